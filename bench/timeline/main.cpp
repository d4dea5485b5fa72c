// Timeline painting: a 1600x135 timeline with four rows of 2,000 recordings each (mixed record types,
// 10 s to 2 min long, some overlapping) painted into an image at every zoom level, the view on the
// playing pointer at midday. Prints the median time per paint; goal: under 5 ms at every level.
// Run it as `build/bin/timeline_bench` (it uses Qt's offscreen platform unless told otherwise).
#include <QApplication>
#include <QImage>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "Widget_LocalPlayback_TimeCtrl.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRecordsPerRow = 2000;
constexpr int kPaints = 200;
constexpr std::array<uint32_t, 6> kTypes{0x1, 0x2, 0x4, 0x400, 0x2000, 0x10};

rfs_time_t packed(int secondOfDay) {
    rfs_time_t time{};
    time.year = 26;
    time.month = 12;
    time.day = 1;
    time.hour = static_cast<uint8_t>(secondOfDay / 3600);
    time.minute = static_cast<uint8_t>(secondOfDay / 60 % 60);
    time.second = static_cast<uint8_t>(secondOfDay % 60);
    return time;
}

std::vector<rfs_event_t> busyDay(std::mt19937& random) {
    std::uniform_int_distribution<int> length(10, 120);
    std::uniform_int_distribution<int> overlap(0, 30);
    std::uniform_int_distribution<size_t> type(0, kTypes.size() - 1);
    const int step = 86000 / kRecordsPerRow;
    std::vector<rfs_event_t> day(kRecordsPerRow);
    for (int i = 0; i < kRecordsPerRow; ++i) {
        const int start = std::max(0, i * step - overlap(random));
        day[i].rec_type = kTypes[type(random)];
        day[i].start = packed(start);
        day[i].end = packed(std::min(start + length(random), 86399));
    }
    return day;
}

double medianPaintMs(Widget_LocalPlayback_TimeCtrl& timeline, QImage& image) {
    std::vector<double> times;
    for (int i = 0; i < kPaints; ++i) {
        const auto start = Clock::now();
        timeline.render(&image);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + kPaints / 2, times.end());
    return times[kPaints / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    Widget_LocalPlayback_TimeCtrl timeline;
    timeline.resize(1600, 135);
    timeline.show();
    std::mt19937 random(20261201);
    for (int row = 0; row < Widget_LocalPlayback_TimeCtrl::kMaxRows; ++row) {
        const std::vector<rfs_event_t> day = busyDay(random);
        timeline.addRecords(row, day.data(), static_cast<int>(day.size()));
        timeline.setPlaying(row, true);
    }
    timeline.setPointerTime(0, 12, 0, 0);  // the view follows the pointer once and on every zoom

    QImage image(timeline.size(), QImage::Format_ARGB32_Premultiplied);
    for (int level = 0; level < 6; ++level) {
        if (level > 0)
            timeline.btnZoomOut();
        const double ms = medianPaintMs(timeline, image);
        std::printf("level %d (%3d min ticks, view from %s): median %.3f ms per paint\n", level,
                    timeline::tickMinutes(level), qPrintable(timeline.leftTime().toString("hh:mm")), ms);
    }
    return 0;
}
