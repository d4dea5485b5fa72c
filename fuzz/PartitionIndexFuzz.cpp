// Lays the input over partition 0's index area (partition record, file table, the first events of each
// event block) of a valid disk image, then attaches and runs month, day, event and picture searches
// and walks their cursors: whatever the index says, the reader must not crash or read out of bounds.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "SeedMode.h"
#include "DiskSession.h"
#include "rfs/IndexRecords.h"

namespace {

using storefuzz::BaseStore;
using storefuzz::InputReader;

// Event records laid over the front of each event block; the rest of a block keeps the store's bytes.
constexpr std::size_t kEventsPerBlock = 16;

struct IndexLayout {
    uint64_t area = 0;
    uint32_t files = 0;
    uint64_t fileTable = 0;
    uint64_t eventTable = 0;
    uint32_t eventsPerFile = 0;

    explicit IndexLayout(const BaseStore& store)
        : area(store.indexArea(0)),
          files(store.manifest.filesPerPartition.at(0)),
          fileTable(area + store.manifest.param.file_table_offset),
          eventTable(area + store.manifest.param.event_table_offset),
          eventsPerFile(rfs::eventsPerFile(store.manifest.param.dataFileSize)) {}

    uint64_t eventBlock(uint32_t file) const {
        return eventTable + static_cast<uint64_t>(file) * eventsPerFile * sizeof(rfs::index_event_info);
    }
};

// The input after the control bytes, in the order laid: the partition record, the file table, then
// kEventsPerBlock event records of every file.
void layIndex(InputReader& in) {
    const BaseStore& store = storefuzz::diskStore();
    const IndexLayout layout(store);
    storefuzz::Overlay& overlay = storefuzz::Overlay::instance();
    auto lay = [&](uint64_t offset, std::size_t length) {
        const std::size_t n = std::min(length, in.left());
        overlay.lay(store.path, offset, in.rest(), n);
        in.skip(n);
    };
    lay(layout.area, sizeof(rfs::part_info_t));
    lay(layout.fileTable, layout.files * sizeof(rfs::index_file_info));
    for (uint32_t f = 0; f < layout.files; ++f)
        lay(layout.eventBlock(f), kEventsPerBlock * sizeof(rfs::index_event_info));
}

void writeSeeds() {
    const BaseStore& store = storefuzz::diskStore();
    const IndexLayout layout(store);
    std::vector<uint8_t> seed{0, 0x03, 0, 0, 0};
    auto append = [&](uint64_t offset, std::size_t length) {
        const std::vector<uint8_t> bytes = storefuzz::readBytes(store.path, offset, length);
        seed.insert(seed.end(), bytes.begin(), bytes.end());
    };
    append(layout.area, sizeof(rfs::part_info_t));
    append(layout.fileTable, layout.files * sizeof(rfs::index_file_info));
    for (uint32_t f = 0; f < layout.files; ++f)
        append(layout.eventBlock(f), kEventsPerBlock * sizeof(rfs::index_event_info));
    storefuzz::writeSeed("store-index", seed);
    // The store's own index with a medium error partway: the index copies take over.
    for (const uint8_t failing : {2, 5, 9}) {
        seed[4] = failing;
        storefuzz::writeSeed("store-index-failing-read-" + std::to_string(failing), seed);
    }
}

void walkCursor(int handle, int slot, int steps) {
    rfs_event_t event{};
    KVrfs_get_current_event_hdd(handle, slot, &event);
    for (int i = 0; i < steps; ++i)
        KVrfs_get_next_event_hdd(handle, slot, &event);
    for (int i = 0; i < steps + 1; ++i)
        KVrfs_get_pre_event_hdd(handle, slot, &event);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return fuzzseeds::writeSeedsWhenAsked([](const std::string&) { writeSeeds(); });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputReader in(data, size);
    // Control bytes: the record-type mask (0 for all), the channels, the span's end second (from
    // 9:00:00; 0 stands for a whole day), search options and the medium read that fails (0 none).
    const uint8_t recordType = in.byte();
    const uint8_t channels = in.byte();
    const uint8_t endSecond = in.byte();
    const uint8_t options = in.byte();
    storefuzz::Overlay::instance().failRead(in.byte());
    layIndex(in);

    storefuzz::DiskSession session;
    if (!session.attached())
        return 0;

    const rfs_time_t from = storefuzz::timeAt(0);
    const rfs_time_t to = endSecond == 0 ? storefuzz::timeAt(59, 59, 23) : storefuzz::timeAt(endSecond % 60, endSecond / 60);
    const int32_t types = recordType == 0 ? -1 : recordType;

    uint32_t days[31] = {};
    for (uint8_t dataType = 0; dataType < 2; ++dataType) {
        storefuzz::SearchParam month(dataType, 0, channels, from, to, types);
        KVrfs_find_start_hdd(&month.param, days);
    }

    storefuzz::SearchParam merged(0, 2, channels, from, to, types);
    merged.param.skip_empty = options & 1;
    rfs_event_list_t list{};
    const int32_t mergedHandle = KVrfs_find_start_hdd(&merged.param, &list);
    if (mergedHandle >= 0 && mergedHandle < 64) {
        const rfs_time_t seekStart = storefuzz::timeAt(3);
        const rfs_time_t seekEnd = storefuzz::timeAt(9);
        KVrfs_event_seek_hdd(mergedHandle, 0, &seekStart, &seekEnd, options & 2 ? 1 : 0);
        walkCursor(mergedHandle, 0, list.count + 1);
        KVrfs_find_stop_hdd(mergedHandle);
    }

    storefuzz::SearchParam perChannel(0, 3, channels, from, to, types);
    const int32_t channelHandle = KVrfs_find_start_hdd(&perChannel.param, nullptr);
    if (channelHandle >= 0 && channelHandle < 64) {
        for (int slot = 0; slot < 4; ++slot) {
            rfs_event_list_t slotList{};
            if (KVrfs_get_event_hdd(channelHandle, slot, &slotList) == 0)
                walkCursor(channelHandle, slot, slotList.count > 8 ? 8 : slotList.count);
        }
        KVrfs_find_stop_hdd(channelHandle);
    }

    storefuzz::SearchParam pictures(1, 2, channels, from, to, types);
    rfs_event_list_t unused{};
    const int32_t pictureHandle = KVrfs_find_start_hdd(&pictures.param, &unused);
    if (pictureHandle >= 0 && pictureHandle < 64) {
        rfs_pic_list_t picList{};
        KVrfs_get_pic_hdd(pictureHandle, 0, &picList);
        KVrfs_find_stop_hdd(pictureHandle);
    }
    return 0;
}
