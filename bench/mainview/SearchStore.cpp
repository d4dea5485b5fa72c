#include "SearchStore.h"

#include <iostream>
#include <iterator>

#include "StoreImage.h"
#include "StoreLayout.h"
#include "rfs/IndexRecords.h"
#include "rfs/PackedTime.h"

namespace mainviewbench {

namespace {

using storebench::ScheduledEvent;

// Room for the four channels' data files with a margin; the image is sparse.
constexpr uint64_t kDiskBytes = uint64_t{128} << 30;
// About 512 kbit/s: the events' data spans are plausible, and a file fills by event count first.
constexpr uint64_t kBytesPerSecond = 64 * 1024;
constexpr uint32_t kEventSeconds = 2;

// Evenly over the day, at least a second apart, none past midnight; the types alternate so that the
// timeline draws every colour.
std::vector<ScheduledEvent> daySchedule(int channel) {
    const int64_t dayStart =
        rfs::toEpochSeconds(rfs::CalendarTime{kSearchDay.year(), kSearchDay.month(), kSearchDay.day()});
    constexpr uint32_t kTypes[] = {rfs::RecNormal, rfs::RecNormal, rfs::RecMotion, rfs::RecIo};
    std::vector<ScheduledEvent> events;
    events.reserve(kEventsPerChannel);
    for (int64_t i = 0; i < kEventsPerChannel; ++i)
        events.push_back(
            {dayStart + i * 86400 / kEventsPerChannel, kEventSeconds, kTypes[(i + channel) % std::size(kTypes)]});
    return events;
}

}  // namespace

QString searchStore(const QString& folder) {
    std::vector<storebench::FilledFile> filled;
    for (int channel = 0; channel < kSearchChannels; ++channel) {
        std::vector<storebench::FilledFile> files =
            storebench::fillTrack(channel, kBytesPerSecond, daySchedule(channel));
        std::move(files.begin(), files.end(), std::back_inserter(filled));
    }
    const storebench::StoreLayout layout =
        storebench::layoutStore(storebench::diskGeometry(kDiskBytes), std::move(filled));
    const std::filesystem::path image = storebench::ensureStoreImage(
        folder.toStdString(), storebench::ImageRecipe{layout, kDiskBytes, 1, {}}, std::cout);
    return QString::fromStdString(image.string());
}

}  // namespace mainviewbench
