/*
 * Lays one track's scheduled events into consecutive data files. Frame data grows upward from
 * dataEnd and key-frame entries grow downward from indexLow. When the current file runs out of
 * room or event slots, the rest of the event continues in a new file as a separate event record.
 */
#include "TrackFiller.h"

#include <algorithm>

#include "StoreFormat.h"

namespace storebench {
namespace {

rfs::PackedTime packedSecond(int64_t second) {
    return rfs::packTime(rfs::fromEpochSeconds(second));
}

// Whole seconds that still fit, keeping the slot of the end marker under the lowest entry free.
uint32_t secondsThatFit(const FilledFile& file, uint64_t bytesPerSecond) {
    if (file.events.size() >= kEventsPerFile)
        return 0;
    // One entry slot is held back for the end marker, and each second costs its bytes plus one
    // entry. For example, 1,000,000 bytes of room at 99,968 bytes per second fits 10 seconds.
    const uint64_t room = file.indexLow - kEntrySize - file.dataEnd;
    return static_cast<uint32_t>(room / (bytesPerSecond + kEntrySize));
}

void appendEvent(FilledFile& file, int64_t start, uint32_t seconds, uint32_t recType, uint64_t bytesPerSecond) {
    rfs::index_event_info e{};
    e.magic = rfs::kEventMagic;
    e.start_time = packedSecond(start);
    e.end_time = packedSecond(start + seconds - 1);  // the second of its last key frame
    e.data_start = file.dataEnd;
    e.data_len = static_cast<uint32_t>(seconds * bytesPerSecond);
    e.kf_top = file.indexLow;
    // kf_low drops 32 bytes per second, and the file's indexLow follows it so the next event's
    // entries go below.
    e.kf_low = file.indexLow - seconds * kEntrySize;
    e.rec_type = recType;
    e.event_no = static_cast<uint16_t>(file.events.size() + 1);
    e.norm = 1;
    file.events.push_back(e);
    file.dataEnd += e.data_len;
    file.indexLow = e.kf_low;
}

}  // namespace

std::vector<FilledFile> fillTrack(int track, uint64_t bytesPerSecond, const std::vector<ScheduledEvent>& schedule) {
    std::vector<FilledFile> files;
    for (const ScheduledEvent& event : schedule) {
        int64_t start = event.start;
        uint32_t left = event.seconds;
        while (left > 0) {
            // Opening a new file and looping again lets the fresh file take the seconds. It gets
            // at least one second only when bytesPerSecond + kEntrySize fits in kDataFileSize −
            // kEntrySize − kMediaStart.
            const uint32_t fit = files.empty() ? 0 : secondsThatFit(files.back(), bytesPerSecond);
            if (fit == 0) {
                files.push_back(FilledFile{track, {}, kMediaStart, kDataFileSize});
                continue;
            }
            // Whatever does not fit here is carried into the next file, starting from the advanced
            // start second.
            const uint32_t seconds = std::min(left, fit);
            appendEvent(files.back(), start, seconds, event.recType, bytesPerSecond);
            start += seconds;
            left -= seconds;
        }
    }
    return files;
}

}  // namespace storebench
