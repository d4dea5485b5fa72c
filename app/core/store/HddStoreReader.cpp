// The frame source's calls over KVPlayHDD.
#include "KVPlayHDD.h"
#include "ReaderLock.h"
#include "StoreReader.h"

namespace tarn {
namespace {

// Reading goes on to the end of each event: stopping at its newest key frame would lose the frames
// recorded after it, up to a whole group of pictures per event.
constexpr int kReadToEventEnd = 0;
constexpr int kUnused = 5;
constexpr int kNormalDisk = 0;
constexpr int kGroup = 0;

// Copies a list the library owns; the copy must be taken before the lock is let go.
template <class List, class Record>
int copyList(int result, const List& list, std::vector<Record>& out) {
    // A failed library call passes its code through and leaves out untouched.
    if (result != 0)
        return result;
    // A negative count, or a nonzero count with no array, is answered with -1 instead of being
    // read.
    if (list.count < 0 || (list.count > 0 && list.list == nullptr))
        return -1;
    // assign replaces whatever out held, so an empty list clears it.
    out.assign(list.list, list.list + list.count);
    return 0;
}

// Implements StoreReader by forwarding each call to the matching KVrfs_ or rfs_ function inside
// locked, translating the enum steps into the library's separate calls. Lists the library owns are
// copied out while the lock is still held. The class has no fields, so one instance serves every
// caller.
class HddStoreReader final : public StoreReader {
public:
    const char* sourceName() const override { return "RfsFrameInterfaceSub::seek"; }
    int findEventLine() const override { return 429; }

    int init(int maxChannels, int motionAreas) const override {
        return locked([&] { return KVrfs_init_hdd(maxChannels, motionAreas); });
    }
    // The mode is global to the library: it is set and used under one lock.
    int addDisk(int id, const std::string& path, bool directory) const override {
        return locked([&] {
            // 1 selects a directory store and 0 a raw path, and the add that follows reads this
            // mode.
            KVrfs_mode_set(directory ? 1 : 0);
            return KVrfs_add_disk_hdd(id, path.c_str(), kNormalDisk, kGroup, nullptr);
        });
    }
    int removeDisk(int id) const override {
        return locked([&] { return KVrfs_remove_disk_hdd(id); });
    }
    int setWriteProtect(bool on) const override {
        return locked([&] { return KVrfs_set_write_protect_hdd(on ? 1 : 0); });
    }

    int findStart(const rfs_find_param_t& param, void* out) const override {
        return locked([&] { return KVrfs_find_start_hdd(&param, out); });
    }
    int monthDays(const rfs_find_param_t& param, std::array<uint32_t, 31>& days) const override {
        return locked([&] {
            // A non-negative result is a search handle, and it is stopped before the lock is
            // released, so no search stays open after the days are filled. The result is returned
            // either way.
            const int result = KVrfs_find_start_hdd(&param, days.data());
            if (result >= 0)
                KVrfs_find_stop_hdd(result);
            return result;
        });
    }
    int findStop(int search) const override {
        return locked([&] { return KVrfs_find_stop_hdd(search); });
    }
    int events(int search, int slot, std::vector<rfs_event_t>& out) const override {
        return locked([&] {
            // Zeroed so the list's fields start defined before the library fills them.
            rfs_event_list_t list{};
            return copyList(KVrfs_get_event_hdd(search, slot, &list), list, out);
        });
    }
    int eventSeek(int search, int slot, const rfs_time_t& from, const rfs_time_t& to) const override {
        return locked([&] { return KVrfs_event_seek_hdd(search, slot, &from, &to, 0); });
    }
    int moveCursor(int search, int slot, CursorStep step, rfs_event_t& out) const override {
        return locked([&] {
            // Next is taken after the switch rather than in a case, so every path returns,
            // including a step value outside the enum.
            switch (step) {
                case CursorStep::Current:
                    return KVrfs_get_current_event_hdd(search, slot, &out);
                case CursorStep::Previous:
                    return KVrfs_get_pre_event_hdd(search, slot, &out);
                case CursorStep::Next:
                    break;
            }
            return KVrfs_get_next_event_hdd(search, slot, &out);
        });
    }

    int pictures(int search, int slot, rfs_pic_list_t& out) const override {
        return locked([&] { return KVrfs_get_pic_hdd(search, slot, &out); });
    }

    int readStart(int chn) const override {
        return locked([&] { return KVrfs_read_start_hdd(chn); });
    }
    int readStop(int fd) const override {
        return locked([&] { return KVrfs_read_stop_hdd(fd); });
    }
    int timeSeek(int fd, const rfs_time_t& at, int direction, const rfs_event_t& event) const override {
        return locked([&] { return KVrfs_tseek_hdd(fd, &at, direction, kUnused, &event, kReadToEventEnd); });
    }
    int read(int fd, void* buffer, int length, int* skip) const override {
        return locked([&] { return KVrfs_read_hdd(fd, buffer, length, skip, nullptr); });
    }
    int readKeyFrame(int fd, KeyFrameStep step, int n, void* buffer, int length, int* skip) const override {
        return locked([&] {
            // As in moveCursor, Previous falls to the call after the switch, which also catches
            // any value outside the enum; n is passed only to the next and previous calls.
            switch (step) {
                case KeyFrameStep::Current:
                    return KVrfs_get_current_kframe_hdd(fd, buffer, length, skip, nullptr);
                case KeyFrameStep::Next:
                    return KVrfs_get_next_kframe_hdd(fd, buffer, length, skip, n, nullptr);
                case KeyFrameStep::Previous:
                    break;
            }
            return KVrfs_get_prev_kframe_hdd(fd, buffer, length, skip, n, nullptr);
        });
    }
    int readPicture(int fd, const rfs_pic_t& picture, void* buffer, int length, int* leading) const override {
        return locked([&] { return KVrfs_read_pic_hdd(fd, &picture, buffer, length, leading); });
    }

    int labelsStart(const rfs_find_param_t& param, const char* pattern) const override {
        return locked([&] { return rfs_find_label_start(&param, pattern); });
    }
    int labels(int slot, std::vector<rfs_label_t>& out) const override {
        return locked([&] {
            rfs_label_list_t list{};
            // Same copying rule as events: the library's label list is copied while the lock is
            // held.
            return copyList(rfs_get_label(slot, &list), list, out);
        });
    }
    int labelsStop() const override {
        return locked([] { return rfs_find_label_stop(); });
    }
    int setLabel(int operation, const rfs_label_request_t& request) const override {
        return locked([&] { return rfs_set_label(operation, &request); });
    }

    // This reader keeps no thumbnails, so thumbnail always answers -1 and ignores its arguments.
    bool keepsThumbnails() const override { return false; }
    int thumbnail(const rfs_event_t&, void*, int*) const override { return -1; }
};

}  // namespace

// A function-local static built on the first call and returned to every caller; the reader holds
// no state, so sharing it needs nothing beyond the lock inside each call.
const StoreReader& hddStoreReader() {
    static const HddStoreReader reader;
    return reader;
}

}  // namespace tarn
