// One input's turn with the hard-disk reader: the simulator's disk image attached in raw mode through
// the overlay, and everything the turn attached, opened or let grow undone at its end.
#pragma once

#include <cstdint>
#include <vector>

#include "KVPlayHDD.h"
#include "StoreFixture.h"

namespace storefuzz {

class DiskSession {
public:
    // Patches must be laid on Overlay::instance() before the session starts.
    DiskSession() {
        Overlay::instance().install();
        // Setting up the handle tables costs more than a whole input: once per process.
        static const bool initialised = KVrfs_init_hdd(64, 20) == 0;
        (void)initialised;
        KVrfs_mode_set(0);
        attached_ = KVrfs_add_disk_hdd(0, diskStore().path.c_str(), 0, 0, nullptr) == 0;
    }

    ~DiskSession() {
        for (int handle = 0; handle < 64; ++handle) {
            KVrfs_read_stop_hdd(handle);
            KVrfs_find_stop_hdd(handle);
        }
        rfs_find_label_stop();
        KVrfs_remove_disk_hdd(0);
        resetGrowingSizes();
        Overlay::instance().clear();
    }

    DiskSession(const DiskSession&) = delete;
    DiskSession& operator=(const DiskSession&) = delete;

    bool attached() const { return attached_; }

private:
    bool attached_ = false;
};

// A search over channels whose bits are `channels`, from `from` to `to`.
struct SearchParam {
    rfs_find_param_t param{};
    uint8_t bits[32] = {};

    SearchParam(uint8_t dataType, uint8_t searchType, uint8_t channels, rfs_time_t from, rfs_time_t to,
                int32_t recordType = -1) {
        param.data_type = dataType;
        param.search_type = searchType;
        param.record_type = recordType;
        param.chnCnt = 8;
        bits[0] = channels;
        param.start = from;
        param.end = to;
        param.chnBit = bits;
    }
};

}  // namespace storefuzz
