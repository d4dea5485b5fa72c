// Seeking from the timeline: the main view plays four channels of 704x576 H.264 at 25 fps (gop 50) in the
// 2x2 grid from a warm page cache, and 50 clicks on the timeline (a mouse press and release on a window's
// row, at seeded random times inside the recordings, the windows taking turns) each move one window. The
// timeline is at its finest zoom, and every click lands at least 10 s from where its window plays, so no
// picture from before the seek can count. A seek should start at most one GOP (2 s) before the clicked time
// and at most two frames after it. The player library reports the time of the first frame it takes for
// decoding, then that of each picture it shows; so from the release the bench times the first frame near
// the clicked time and the moment the played time moves on, when the second picture is on screen (the
// first came before it). Reports median and worst, and how many seeks started after the span instead.
// Goal: every click shows a picture in the span, the worst (second picture) under 200 ms.
// Run it under an X server: `xvfb-run -a -s "-screen 0 1600x1000x24" build/bin/seek_bench`.
#include <QApplication>
#include <QGuiApplication>
#include <QtTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <random>
#include <vector>

#include "EventPump.h"
#include "GridSession.h"
#include "GridStore.h"
#include "TimelineGeometry.h"
#include "Widget_LocalPlayback_TimeCtrl.h"
#include "Widget_LocalPlayback_Video.h"
#include "playSD.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWindows = 4;
constexpr int kClicks = 50;
constexpr unsigned kSeed = 20261201;
constexpr int kMarginSeconds = 5;   // clicks stay this far inside the recordings
constexpr int kAwaySeconds = 10;    // and this far from the picture their window shows
constexpr int64_t kGopUs = 2'000'000;
constexpr int64_t kTwoFramesUs = 80'000;
constexpr int kStartTimeoutMs = 10'000;
constexpr int kPictureTimeoutMs = 3'000;
constexpr int kSettleMs = 300;
constexpr double kGoalMs = 200;

int secondOfDay(const QDateTime& time) {
    return time.time().msecsSinceStartOfDay() / 1000;
}

int playedSecondOfDay(const Widget_LocalPlayback_Video& window) {
    return static_cast<int>(window.player()->playedTimeUs() / 1'000'000 % timeline::kSecondsPerDay);
}

// The timeline's view as it is shown, for the same arithmetic the click goes through.
timeline::View shownView(const Widget_LocalPlayback_TimeCtrl& timeCtrl) {
    timeline::View view;
    view.level = timeCtrl.zoomLevel();
    view.firstTick = timeCtrl.leftTime().msecsSinceStartOfDay() / 1000 / view.tickSeconds();
    view.pixelsPerTick = timeline::pixelsPerTick(timeCtrl.width());
    return view;
}

// A point on the window's row whose time lies inside the recording and away from what the window shows.
std::optional<QPoint> clickPoint(std::mt19937& random, const Widget_LocalPlayback_TimeCtrl& timeCtrl,
                                 const Widget_LocalPlayback_Video& window) {
    const timeline::View view = shownView(timeCtrl);
    std::uniform_int_distribution<int> second(secondOfDay(gridbench::kRecordingStart) + kMarginSeconds,
                                              secondOfDay(gridbench::kRecordingEnd) - kMarginSeconds);
    const int row = window.windowIndex();
    const int y = timeline::kRulerHeight + row * timeline::kRowPitch + timeline::kBarHeight / 2;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int x = timeline::kAreaLeft + timeline::timeToX(view, second(random));
        const std::optional<int> landed = timeline::xToTime(view, x);
        if (landed && second.a() <= *landed && *landed <= second.b() &&
            std::abs(*landed - playedSecondOfDay(window)) >= kAwaySeconds)
            return QPoint(x, y);
    }
    return std::nullopt;
}

enum class Outcome { NotTaken, NoPicture, Shown };

struct SeekResult {
    Outcome outcome = Outcome::NotTaken;
    double firstFrameMs = 0;     // the played time shows the seek's first frame: its decoding has begun
    double secondPictureMs = 0;  // the played time moves on: the second picture is on screen
    int64_t landedUs = 0;        // the first frame's played time minus the clicked time
};

// Presses and releases at the point and follows the played time from the release: the instance takes it from
// the first frame it decodes, then from each picture it shows. The first frame is the first played time within
// a GOP either side of the clicked time (the picture before the click lay at least 10 s away).
SeekResult clickAndWait(Widget_LocalPlayback_TimeCtrl& timeCtrl, const Widget_LocalPlayback_Video& window, QPoint at) {
    std::optional<QTime> asked;
    const QMetaObject::Connection connection = QObject::connect(
        &timeCtrl, &Widget_LocalPlayback_TimeCtrl::SendChangePos, [&](QTime time, int row) {
            if (row == window.windowIndex())
                asked = time;
        });
    QTest::mousePress(&timeCtrl, Qt::LeftButton, {}, at);
    const Clock::time_point released = Clock::now();
    QTest::mouseRelease(&timeCtrl, Qt::LeftButton, {}, at);
    QObject::disconnect(connection);
    if (!asked)
        return {};

    const int64_t clickedUs = QDateTime(gridbench::kRecordingStart.date(), *asked, Qt::UTC).toMSecsSinceEpoch() * 1000;
    const auto sinceRelease = [released] {
        return std::chrono::duration<double, std::milli>(Clock::now() - released).count();
    };
    int64_t first = 0;
    if (!gridbench::pumpUntil(
            [&] {
                first = window.player()->playedTimeUs();
                return std::abs(first - clickedUs) <= kGopUs;
            },
            kPictureTimeoutMs))
        return {Outcome::NoPicture};
    SeekResult result{Outcome::Shown, sinceRelease(), 0, first - clickedUs};
    if (!gridbench::pumpUntil([&] { return window.player()->playedTimeUs() != first; }, kPictureTimeoutMs))
        return {Outcome::NoPicture};
    result.secondPictureMs = sinceRelease();
    return result;
}

struct Spread {
    double median = 0;
    double worst = 0;
};

Spread spreadOf(std::vector<double> times) {
    if (times.empty())
        return {};
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (QGuiApplication::platformName() != "xcb") {
        std::fprintf(stderr, "seek_bench needs an X display (run it under xvfb-run -a)\n");
        return 1;
    }
    const QString store = gridbench::gridStore();
    if (store.isEmpty()) {
        std::fprintf(stderr, "mkrfs could not write the store\n");
        return 1;
    }
    gridbench::warmPageCache(store);

    gridbench::GridSession session(store);
    session.startPlaying(gridbench::kRecordingStart);
    // A window seeks only once it has shown the time of a picture (its one-second tick).
    const bool started = session.waitUntilPlaying(kStartTimeoutMs) &&
                         gridbench::pumpUntil(
                             [&] {
                                 return std::all_of(session.windows().begin(), session.windows().end(),
                                                    [](const Widget_LocalPlayback_Video* w) { return !w->osdTime().isEmpty(); });
                             },
                             kStartTimeoutMs);
    if (!started) {
        std::fprintf(stderr, "the four windows did not start playing in the 2x2 grid\n");
        return 1;
    }
    Widget_LocalPlayback_TimeCtrl& timeCtrl = session.timeline();
    while (timeCtrl.zoomLevel() < timeline::kZoomLevels - 1)
        timeCtrl.btnZoomOut();
    gridbench::pumpFor(kSettleMs);
    const timeline::View view = shownView(timeCtrl);
    std::printf("picture surfaces %s; timeline %d px wide at %d min ticks: %.1f s per pixel\n",
                qPrintable(session.surfaceSizes()), timeCtrl.width(), timeline::tickMinutes(view.level),
                static_cast<double>(view.tickSeconds()) / view.pixelsPerTick);

    std::mt19937 random(kSeed);
    std::vector<double> firstFrames;     // every seek that showed pictures near the clicked time
    std::vector<double> secondPictures;  // those whose first frame lies in the GOP before the clicked time
    int notTaken = 0;
    int noPicture = 0;
    int landedAfter = 0;
    int64_t latestLandingUs = 0;
    for (int click = 0; click < kClicks; ++click) {
        const Widget_LocalPlayback_Video& window = *session.windows()[click % kWindows];
        const std::optional<QPoint> at = clickPoint(random, timeCtrl, window);
        const SeekResult seek = at ? clickAndWait(timeCtrl, window, *at) : SeekResult{};
        if (seek.outcome == Outcome::NotTaken) {
            ++notTaken;
            continue;
        }
        if (seek.outcome == Outcome::NoPicture) {
            ++noPicture;
        } else {
            firstFrames.push_back(seek.firstFrameMs);
            if (seek.landedUs <= kTwoFramesUs)
                secondPictures.push_back(seek.secondPictureMs);
            else
                ++landedAfter;
            latestLandingUs = std::max(latestLandingUs, seek.landedUs);
        }
        gridbench::pumpFor(kSettleMs);
    }

    std::printf("%d clicks: %zu started in the GOP before the clicked time, %d later than two frames after it "
                "(up to %+.2f s), %d showed no pictures near it within %d ms, %d were not taken as seeks\n",
                kClicks, secondPictures.size(), landedAfter, latestLandingUs / 1e6, noPicture, kPictureTimeoutMs,
                notTaken);
    const Spread first = spreadOf(firstFrames);
    std::printf("release to the first frame near the clicked time taken for decoding: median %.1f ms, worst %.1f ms\n",
                first.median, first.worst);
    const Spread second = spreadOf(secondPictures);
    std::printf("release to the second picture on screen, seeks started in the span: median %.1f ms, worst %.1f ms\n",
                second.median, second.worst);
    // The first picture is on screen before the second, so the second's time bounds it from above. A seek whose
    // pictures start after the span never shows one in it and fails the goal.
    const bool met = secondPictures.size() == static_cast<size_t>(kClicks) && second.worst < kGoalMs;
    std::printf("goal: every click shows a picture in the span, the worst under %.0f ms: %s\n", kGoalMs,
                met ? "met" : "NOT met");
    return 0;
}
