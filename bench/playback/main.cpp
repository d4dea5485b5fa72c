// Grid playback: the main view plays four channels of 704x576 H.264 at 25 fps in the 2x2 grid (windows of
// about 640x400) for 60 s, through the program's own playback runs and frame sources over a store
// written by mkrfs. Run it under an X server: `xvfb-run -a -s "-screen 0 1600x1000x24"
// build/bin/playback_bench [--seconds N]`. First, in the same session, render_bench gives the engine-only
// figures (four instances fed from memory straight into four X windows). For each grid window it reports
// how late pictures appear (a clock started with the window's first picture; each new played time's
// lateness against it, as render_bench measures), the longest gap between two pictures, and the CPU time
// this process spent per window (getrusage / wall / 4; the X server's own work not counted).
// Goals: lateness at most the engine-only figure + 10 ms and at most one frame interval (40 ms); CPU under
// 10 % of one core per window and at most 1.5 times the engine-only figure.
#include <sys/resource.h>

#include <QApplication>
#include <QGuiApplication>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "EngineOnlyRun.h"
#include "EventPump.h"
#include "GridSession.h"
#include "GridStore.h"
#include "PictureWatch.h"
#include "Widget_LocalPlayback_Video.h"

namespace {

using Clock = std::chrono::steady_clock;
using playbackbench::EngineFigures;
using playbackbench::PictureWatch;

constexpr int kWindows = 4;
constexpr int kDefaultSeconds = 60;
constexpr int kStartTimeoutMs = 10'000;
constexpr double kFrameIntervalMs = 40;
constexpr double kLateAllowanceMs = 10;
constexpr double kCpuGoalPercent = 10;
constexpr double kCpuFactorGoal = 1.5;

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int secondsFrom(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--seconds") == 0)
            return std::max(1, std::atoi(argv[i + 1]));
    return kDefaultSeconds;
}

const char* verdict(bool met) {
    return met ? "met" : "NOT met";
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (QGuiApplication::platformName() != "xcb") {
        std::fprintf(stderr, "playback_bench needs an X display (run it under xvfb-run -a)\n");
        return 1;
    }
    const int seconds = secondsFrom(argc, argv);
    const QString store = gridbench::gridStore();
    if (store.isEmpty()) {
        std::fprintf(stderr, "mkrfs could not write the store\n");
        return 1;
    }
    gridbench::warmPageCache(store);

    std::printf("engine only: render_bench, four instances for 60 s ...\n");
    std::fflush(stdout);
    const std::optional<EngineFigures> engine = playbackbench::runEngineOnly();
    if (!engine) {
        std::fprintf(stderr, "render_bench failed or its report could not be read\n");
        return 1;
    }
    for (size_t i = 0; i < engine->lateMs.size(); ++i)
        std::printf("  engine window %zu: latest %.1f ms late, longest gap %.1f ms\n", i + 1, engine->lateMs[i],
                    engine->gapMs[i]);
    std::printf("  engine CPU: %.1f %% of one core per window\n", engine->cpuPercentPerWindow);

    std::printf("grid: four windows of the main view for %d s ...\n", seconds);
    std::fflush(stdout);
    gridbench::GridSession session(store);
    const double cpuBefore = cpuSeconds();
    const Clock::time_point start = Clock::now();
    const Clock::time_point until = start + std::chrono::seconds(seconds);
    session.startPlaying(gridbench::kRecordingStart);
    std::array<PictureWatch, kWindows> watches;
    std::vector<std::thread> threads;
    for (int i = 0; i < kWindows; ++i)
        threads.emplace_back(&PictureWatch::run, &watches[i], std::cref(*session.windows()[i]->player()), until);
    const bool allStarted = session.waitUntilPlaying(kStartTimeoutMs);
    const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    gridbench::pumpFor(static_cast<int>(std::max<int64_t>(0, remaining.count())));
    for (std::thread& t : threads)
        t.join();
    const double cpu = cpuSeconds() - cpuBefore;
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("  picture surfaces: %s\n", qPrintable(session.surfaceSizes()));
    if (!allStarted)
        std::printf("  not every window was playing in the 2x2 grid within %d ms\n", kStartTimeoutMs);

    const double lateGoalMs = std::min(engine->worstLateMs() + kLateAllowanceMs, kFrameIntervalMs);
    bool lateMet = allStarted;
    for (int i = 0; i < kWindows; ++i) {
        const PictureWatch& w = watches[i];
        const double lateMs = w.worstLateUs / 1000.0;
        std::printf("  grid window %d: %d pictures, latest %.1f ms late, longest gap between pictures %.1f ms\n", i + 1,
                    w.pictures, lateMs, w.worstGapUs / 1000.0);
        lateMet = lateMet && w.pictures > 0 && lateMs <= lateGoalMs;
    }
    const double perWindow = 100.0 * cpu / wall / kWindows;
    std::printf("  grid CPU: %.1f %% of one core per window (%.2f x the engine only)\n", perWindow,
                perWindow / engine->cpuPercentPerWindow);
    std::printf("lateness goal <= %.1f ms (engine only %.1f ms + %.0f ms, at most %.0f ms): %s\n", lateGoalMs,
                engine->worstLateMs(), kLateAllowanceMs, kFrameIntervalMs, verdict(lateMet));
    std::printf("CPU goal < %.0f %% per window and <= %.1f x the engine only: %s\n", kCpuGoalPercent, kCpuFactorGoal,
                verdict(perWindow < kCpuGoalPercent && perWindow <= kCpuFactorGoal * engine->cpuPercentPerWindow));
    return 0;
}
