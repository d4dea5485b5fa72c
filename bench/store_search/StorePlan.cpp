#include "StorePlan.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "EventSchedule.h"

namespace storebench {
namespace {

// The files the benchmark reads: by track and a time the file holds. Three lie in partition 0, the
// last (day 5) in partition 1; main and second streams, scheduled, motion and alarm recording.
struct FileChoice {
    int track;
    int day;
    int hour;
};
constexpr FileChoice kFilesWithBytes[] = {{0, 2, 12}, {9, 1, 15}, {kChannels + 13, 3, 9}, {2, 4, 20}};

std::vector<FilledFile> fillAllTracks() {
    std::vector<FilledFile> all;
    for (int track = 0; track < kTracks; ++track) {
        std::vector<FilledFile> files =
            fillTrack(track, secondBytes(streamOf(track)), channelSchedule(track % kChannels));
        std::move(files.begin(), files.end(), std::back_inserter(all));
    }
    return all;
}

void markFilesWithBytes(StoreLayout& layout) {
    for (const FileChoice& choice : kFilesWithBytes) {
        const rfs::PackedTime when = rfs::packTime(rfs::fromEpochSeconds(dayStart(choice.day) + choice.hour * 3600));
        const auto file = std::find_if(layout.files.begin(), layout.files.end(), [&](const PlannedFile& f) {
            return f.track == choice.track && f.record.end_time >= when;
        });
        if (file == layout.files.end())
            throw std::logic_error("no data file recorded at the chosen time");
        file->holdsBytes = true;
    }
}

}  // namespace

StoreLayout planStore() {
    StoreLayout layout = layoutStore(diskGeometry(kDiskBytes), fillAllTracks());
    markFilesWithBytes(layout);
    return layout;
}

}  // namespace storebench
