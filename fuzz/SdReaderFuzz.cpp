// Lays the input over an SD card store's first index copy (partition record, file table, first events
// of each block) and over an event's thumbnail and frame records, then attaches the card and runs its
// searches, count and presence queries, thumbnails and reads: no input may crash the SD reader.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "SeedMode.h"
#include "KVPlaySD.h"
#include "StoreFixture.h"
#include "rfs/IndexRecords.h"

namespace {

using storefuzz::BaseStore;
using storefuzz::InputReader;

// Only the first 16 event records of each file's event block are laid from the input; the rest of
// each block keeps the store's bytes.
constexpr std::size_t kEventsPerBlock = 16;
// Caps how much input the thumbnail takes, so longer thumbnails keep their tail and leave more of
// the input for the frame records.
constexpr std::size_t kMaxThumbnailBytes = 1024;
constexpr int kReadBuffer = 64 * 1024;

// One place to lay input: `length` is the most it takes, and Overlay::lay also cuts it at the
// file's end.
struct Stretch {
    std::filesystem::path file;
    uint64_t offset;
    std::size_t length;
};

// In input order: the partition record, the file table and event records of index copy 0, then the
// thumbnail of channel 0's first event and its frame records, which take whatever is left.
std::vector<Stretch> stretches() {
    const BaseStore& store = storefuzz::cardStore();
    const rfs::disk_param_t& param = store.manifest.param;
    const uint64_t area = store.indexArea(0);
    const uint32_t files = store.manifest.filesPerPartition.at(0);
    const uint32_t eventsPerFile = rfs::eventsPerFile(param.dataFileSize);
    std::vector<Stretch> list{
        {store.indexFile(0), area, sizeof(rfs::part_info_t)},
        {store.indexFile(0), area + param.file_table_offset, files * sizeof(rfs::index_file_info_sd)},
    };
    for (uint32_t f = 0; f < files; ++f)
        list.push_back({store.indexFile(0), area + rfs::eventBlockOffset(param.event_table_offset, f, eventsPerFile),
                        kEventsPerBlock * sizeof(rfs::index_event_info)});
    // Without a recording file of store channel 0 that has events, the list ends after the index,
    // and input beyond the index is never laid.
    const rfssim::WrittenFile* file = storefuzz::recordingFile(store, 0);
    if (file != nullptr) {
        const rfssim::WrittenEvent& event = file->events.front();
        list.push_back({store.dataFile(file->fileIndex), event.thumbnailOffset,
                        std::min<std::size_t>(event.thumbnailLength, kMaxThumbnailBytes)});
        list.push_back({store.dataFile(file->fileIndex), event.dataStart, event.dataLen});
    }
    return list;
}

// Each stretch takes min(length, bytes left); once the input is used up, n is 0, lay ignores it,
// and later stretches keep the store's bytes.
void layInput(InputReader& in) {
    storefuzz::Overlay& overlay = storefuzz::Overlay::instance();
    for (const Stretch& stretch : stretches()) {
        const std::size_t n = std::min(stretch.length, in.left());
        overlay.lay(stretch.file, stretch.offset, in.rest(), n);
        in.skip(n);
    }
}

void writeSeeds() {
    // Control bytes: channels 0x03 (bits for channels 1 and 2), mode 0, record type 1, options 0,
    // no failing read.
    std::vector<uint8_t> seed{0x03, 0, 1, 0, 0};
    for (const Stretch& stretch : stretches()) {
        const std::vector<uint8_t> bytes =
            storefuzz::readBytes(stretch.file, stretch.offset, std::min<std::size_t>(stretch.length, 32 * 1024));
        seed.insert(seed.end(), bytes.begin(), bytes.end());
    }
    storefuzz::writeSeed("card-index", seed);
    // Mode 0x16 seeks to second 6 with rfs_tseek_for_index and reads with rfs_read; options 0x05
    // asks for per-channel lists, skips empty events and passes 1 as the search's last argument.
    seed[1] = 0x16;
    seed[3] = 0x05;
    storefuzz::writeSeed("card-index-per-channel", seed);
    // The fourth medium read of the input fails.
    seed[4] = 4;
    storefuzz::writeSeed("card-index-failing-read", seed);
}

// The param keeps the `bits` pointer, so the caller's array must outlive every call that uses it.
rfs_find_param_t searchParam(uint8_t type, const uint8_t* bits, rfs_time_t from, rfs_time_t to, int32_t types) {
    rfs_find_param_t param{};
    param.search_type = type;
    param.record_type = types;
    param.chnCnt = 8;
    param.chnBit = bits;
    param.start = from;
    param.end = to;
    return param;
}

// Reads the current event, steps forward `steps` times, then steps back one more time than that,
// so the cursor is pushed past its start.
void walk(int handle, int slot, int steps) {
    rfs_sd_event_t event{};
    rfs_get_current_event(handle, slot, &event);
    for (int i = 0; i < steps; ++i)
        rfs_get_next_event(handle, slot, &event);
    for (int i = 0; i <= steps; ++i)
        rfs_get_pre_event(handle, slot, &event);
}

void readEvent(const rfs_sd_event_t& event, uint8_t mode) {
    std::vector<uint8_t> thumbnail(4096);
    int size = static_cast<int>(thumbnail.size());
    // `size` goes in as the buffer's capacity.
    rfs_get_first_thumbnail(0, 0, event.record_id, event.thumbnail_offset, 0, 0, 0, 0, thumbnail.data(), &size);

    const int handle = rfs_read_start(event.chn);
    if (handle < 0)
        return;
    // Bits 0–3 give the seek second (9:00:00 to 9:00:15), bit 4 picks the index seek, bit 5 is
    // passed as the third argument, and bits 6–7 pick the read call.
    const rfs_time_t at = storefuzz::timeAt(mode % 16);
    const int32_t seek = mode & 0x10 ? rfs_tseek_for_index(handle, &at, mode & 0x20 ? 1 : 0, 0, &event)
                                     : rfs_tseek(handle, &at, mode & 0x20 ? 1 : 0, 0, &event);
    if (seek >= 0) {
        std::vector<uint8_t> buffer(kReadBuffer);
        int skip = 0;
        rfs_read_pos_t pos{};
        // At most 64 reads; the first result of 0 or less ends the loop.
        for (int i = 0; i < 64; ++i) {
            int32_t result = 0;
            switch (mode >> 6) {
            case 0:
                result = rfs_read(handle, buffer.data(), kReadBuffer, &skip, &pos);
                break;
            case 1:
                // The count argument cycles through 1, 2 and 3.
                result = rfs_get_next_kframe(handle, buffer.data(), kReadBuffer, &skip, 1 + i % 3, &pos);
                break;
            case 2:
                result = rfs_get_prev_kframe(handle, buffer.data(), kReadBuffer, &skip, 1 + i % 3, &pos);
                break;
            default:
                result = rfs_get_current_kframe(handle, buffer.data(), kReadBuffer, &skip, &pos);
                break;
            }
            if (result <= 0)
                break;
        }
    }
    // Called even when the seek failed, because the handle was opened.
    rfs_read_stop(handle);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return fuzzseeds::writeSeedsWhenAsked([](const std::string&) { writeSeeds(); });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputReader in(data, size);
    // Control bytes: the channels, the read mode, the record types (0 for all) and the search options
    // (bit 0 per-channel lists, bit 1 the last days' search, bit 2 skip empty events, bit 3 redundant),
    // then the medium read that fails (0 none).
    const uint8_t channels = in.byte();
    const uint8_t mode = in.byte();
    const uint8_t recordType = in.byte();
    const uint8_t options = in.byte();
    // Set before anything is read; reads are counted from 1 until Overlay::clear at the end of the
    // input.
    storefuzz::Overlay::instance().failRead(in.byte());
    layInput(in);

    // Installed for every input before the disk is attached, so the attach's reads already go
    // through the overlay.
    storefuzz::Overlay::instance().install();
    // Setting up the handle tables costs more than a whole input: once per process.
    static const bool initialised = rfs_init(64, 20) == 0;
    (void)initialised;
    if (rfs_add_disk(0, storefuzz::cardStore().path.c_str(), (options >> 3) & 1, 0, nullptr) == 0) {
        // Only the first byte is set, so `channels` can select channels 1 to 8 at most.
        const uint8_t bits[32] = {channels};
        const int32_t types = recordType == 0 ? -1 : recordType;
        // The whole of 1 December; the store's recordings lie around 9:00.
        const rfs_time_t dayStart = storefuzz::timeAt(0, 0, 0);
        const rfs_time_t dayEnd = storefuzz::timeAt(59, 59, 23);

        rfs_time_t first{};
        rfs_time_t last{};
        rfs_get_start_end_time(&first, &last);
        uint8_t present[32] = {};
        rfs_is_chn_have_record(present, dayStart, dayEnd);

        uint32_t days[31] = {};
        rfs_find_param_t month = searchParam(0, bits, dayStart, dayEnd, types);
        rfs_find_start(&month, days, 0);
        // One count for each half hour of the day.
        uint32_t halfHours[48] = {};
        rfs_find_param_t count = searchParam(1, bits, dayStart, dayEnd, types);
        count.find_mode = options & 8 ? 2 : 1;
        rfs_find_start(&count, halfHours, 0);

        rfs_find_param_t list = searchParam(options & 1 ? 3 : 2, bits, dayStart, dayEnd, types);
        list.skip_empty = (options >> 2) & 1;
        // The last days' search takes find mode 4 and a zeroed end time.
        if (options & 2) {
            list.find_mode = 4;
            list.end = rfs_time_t{};
        }
        rfs_sd_event_list_t merged{};
        // Per-channel searches pass no list; the last argument is 1 to 5 (options 0x05 gives 1).
        const int32_t handle = rfs_find_start(&list, options & 1 ? nullptr : &merged, 1 + options % 5);
        // Handle tables were set up for 64 handles by rfs_init.
        if (handle >= 0 && handle < 64) {
            for (int slot = 0; slot < 4; ++slot) {
                rfs_sd_event_list_t events{};
                if (rfs_get_event(handle, slot, &events) != 0)
                    continue;
                const rfs_time_t seekStart = storefuzz::timeAt(3);
                const rfs_time_t seekEnd = storefuzz::timeAt(9);
                rfs_event_seek(handle, slot, &seekStart, &seekEnd, mode & 1);
                // At most 8 steps are walked and at most 2 events are read, which bounds the work
                // per input.
                walk(handle, slot, std::min(events.count, 8));
                for (int i = 0; i < std::min(events.count, 2); ++i)
                    readEvent(events.list[i], mode);
            }
            rfs_find_stop(handle);
        }
    }
    // Stops every handle 0 to 63, opened or not, so no search or read of this input stays open for
    // the next one.
    for (int handle = 0; handle < 64; ++handle) {
        rfs_read_stop(handle);
        rfs_find_stop(handle);
    }
    rfs_remove_disk(0);
    // Clears the sizes the attach let grow and the overlay's patches, writes, read count and
    // failing read, so the next input meets the same store.
    storefuzz::resetGrowingSizes();
    storefuzz::Overlay::instance().clear();
    return 0;
}
