// Grid playback: the main view plays four channels of 704x576 H.264 at 25 fps in the 2x2 grid (windows of
// about 640x400) for 60 s, through the program's own playback runs and frame sources over a store
// written by mkrfs. Run it under an X server: `xvfb-run -a -s "-screen 0 1600x1000x24"
// build/bin/playback_bench [--seconds N] [--with-exports N [--export-priority normal,nice,batch,idle]]`.
// First, in the same session, render_bench gives the engine-only figures (four instances fed from memory
// straight into four X windows). For each grid window it reports how late pictures appear (a clock
// started with the window's first picture; each new played time's lateness against it, as render_bench
// measures), the longest gap between two pictures, and the CPU time this process spent per window
// (getrusage / wall / 4; the X server's own work not counted).
// Goals: lateness at most the engine-only figure + 10 ms and at most one frame interval (40 ms); CPU under
// 10 % of one core per window and at most 1.5 times the engine-only figure.
//
// With --with-exports N the grid plays again, once for each priority named, while N cut exports of the
// same store (channel k's five minutes for the k-th) run on their own threads through the program's
// export routine, each started again when it ends, and the windows' figures are set beside those of the
// run alone. Goal, reported only: the same pictures (+-1) and worst lateness and longest gap each at most
// 40 ms more than alone.
#include <sys/resource.h>

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CutExportLoad.h"
#include "EngineOnlyRun.h"
#include "EventPump.h"
#include "GridSession.h"
#include "GridStore.h"
#include "PictureWatch.h"
#include "Widget_LocalPlayback_Video.h"

namespace {

using Clock = std::chrono::steady_clock;
using playbackbench::CutExportLoad;
using playbackbench::EngineFigures;
using playbackbench::ExportPriority;
using playbackbench::PictureWatch;

constexpr int kWindows = 4;
constexpr int kDefaultSeconds = 60;
constexpr int kStartTimeoutMs = 10'000;
constexpr double kFrameIntervalMs = 40;
constexpr double kLateAllowanceMs = 10;
constexpr double kCpuGoalPercent = 10;
constexpr double kCpuFactorGoal = 1.5;
constexpr int kPictureAllowance = 1;
constexpr double kLoadedAllowanceMs = 40;

struct Options {
    int seconds = kDefaultSeconds;
    int exports = 0;
    std::vector<ExportPriority> priorities{ExportPriority::Normal};
};

struct GridFigures {
    std::array<PictureWatch, kWindows> watches;
    bool allStarted = false;
    double cpuPercentPerWindow = 0;
    QString surfaces;
    std::optional<CutExportLoad::Figures> exports;
};

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

const char* valueOf(int argc, char** argv, const char* name) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return argv[i + 1];
    return nullptr;
}

std::optional<Options> optionsFrom(int argc, char** argv) {
    Options options;
    if (const char* seconds = valueOf(argc, argv, "--seconds"))
        options.seconds = std::max(1, std::atoi(seconds));
    if (const char* exports = valueOf(argc, argv, "--with-exports"))
        options.exports = std::clamp(std::atoi(exports), 0, kWindows);
    if (const char* names = valueOf(argc, argv, "--export-priority")) {
        options.priorities.clear();
        std::istringstream list(names);
        for (std::string name; std::getline(list, name, ',');) {
            const std::optional<ExportPriority> priority = playbackbench::priorityNamed(name);
            if (!priority) {
                std::fprintf(stderr, "unknown export priority %s (normal, nice, batch or idle)\n", name.c_str());
                return std::nullopt;
            }
            options.priorities.push_back(*priority);
        }
    }
    return options;
}

const char* verdict(bool met) {
    return met ? "met" : "NOT met";
}

QString loadAverage() {
    QFile file("/proc/loadavg");
    if (!file.open(QIODevice::ReadOnly))
        return "?";
    return QString::fromLatin1(file.readLine()).section(' ', 0, 2);
}

// One run of the grid from the recording's start; with `exports` cuts, that many exports run beside it.
std::optional<GridFigures> playGrid(const QString& store, int seconds, int exports, ExportPriority priority) {
    GridFigures figures;
    gridbench::GridSession session(store);
    std::unique_ptr<CutExportLoad> load;
    if (exports > 0) {
        load = std::make_unique<CutExportLoad>(store, exports, priority);
        if (const std::string missing = load->unready(); !missing.empty()) {
            std::fprintf(stderr, "%s\n", missing.c_str());
            return std::nullopt;
        }
        load->start();
    }
    const double cpuBefore = cpuSeconds();
    const Clock::time_point start = Clock::now();
    const Clock::time_point until = start + std::chrono::seconds(seconds);
    session.startPlaying(gridbench::kRecordingStart);
    std::vector<std::thread> threads;
    for (int i = 0; i < kWindows; ++i)
        threads.emplace_back(&PictureWatch::run, &figures.watches[i], std::cref(*session.windows()[i]->player()),
                             until);
    figures.allStarted = session.waitUntilPlaying(kStartTimeoutMs);
    const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    gridbench::pumpFor(static_cast<int>(std::max<int64_t>(0, remaining.count())));
    for (std::thread& t : threads)
        t.join();
    if (load)
        figures.exports = load->stop();
    const double cpu = cpuSeconds() - cpuBefore;
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    figures.cpuPercentPerWindow = 100.0 * cpu / wall / kWindows;
    figures.surfaces = session.surfaceSizes();
    return figures;
}

void printWindows(const GridFigures& figures) {
    for (int i = 0; i < kWindows; ++i) {
        const PictureWatch& w = figures.watches[i];
        std::printf("  grid window %d: %d pictures, latest %.1f ms late, longest gap between pictures %.1f ms\n", i + 1,
                    w.pictures, w.worstLateUs / 1000.0, w.worstGapUs / 1000.0);
    }
}

// The loaded run's windows beside the run alone; true when every window met the loaded goal.
bool compare(const GridFigures& alone, const GridFigures& loaded) {
    std::printf("  %-6s | %-34s | %-34s | %s\n", "window", "alone: pictures, late, gap",
                "with exports: pictures, late, gap", "change");
    bool met = loaded.allStarted;
    for (int i = 0; i < kWindows; ++i) {
        const PictureWatch& a = alone.watches[i];
        const PictureWatch& l = loaded.watches[i];
        const double lateA = a.worstLateUs / 1000.0;
        const double gapA = a.worstGapUs / 1000.0;
        const double lateL = l.worstLateUs / 1000.0;
        const double gapL = l.worstGapUs / 1000.0;
        std::printf(
            "  %-6d | %6d %9.1f ms %9.1f ms     | %6d %9.1f ms %9.1f ms     | %+4d pictures, late %+6.1f ms, "
            "gap %+6.1f ms\n",
            i + 1, a.pictures, lateA, gapA, l.pictures, lateL, gapL, l.pictures - a.pictures, lateL - lateA,
            gapL - gapA);
        met = met && std::abs(l.pictures - a.pictures) <= kPictureAllowance && lateL - lateA <= kLoadedAllowanceMs &&
              gapL - gapA <= kLoadedAllowanceMs;
    }
    return met;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (QGuiApplication::platformName() != "xcb") {
        std::fprintf(stderr, "playback_bench needs an X display (run it under xvfb-run -a)\n");
        return 1;
    }
    const std::optional<Options> options = optionsFrom(argc, argv);
    if (!options)
        return 1;
    const int seconds = options->seconds;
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

    std::printf("grid: four windows of the main view for %d s (load average %s) ...\n", seconds,
                qPrintable(loadAverage()));
    std::fflush(stdout);
    const std::optional<GridFigures> alone = playGrid(store, seconds, 0, ExportPriority::Normal);
    if (!alone)
        return 1;
    std::printf("  picture surfaces: %s\n", qPrintable(alone->surfaces));
    if (!alone->allStarted)
        std::printf("  not every window was playing in the 2x2 grid within %d ms\n", kStartTimeoutMs);

    const double lateGoalMs = std::min(engine->worstLateMs() + kLateAllowanceMs, kFrameIntervalMs);
    bool lateMet = alone->allStarted;
    printWindows(*alone);
    for (const PictureWatch& w : alone->watches)
        lateMet = lateMet && w.pictures > 0 && w.worstLateUs / 1000.0 <= lateGoalMs;
    const double perWindow = alone->cpuPercentPerWindow;
    std::printf("  grid CPU: %.1f %% of one core per window (%.2f x the engine only)\n", perWindow,
                perWindow / engine->cpuPercentPerWindow);
    std::printf("lateness goal <= %.1f ms (engine only %.1f ms + %.0f ms, at most %.0f ms): %s\n", lateGoalMs,
                engine->worstLateMs(), kLateAllowanceMs, kFrameIntervalMs, verdict(lateMet));
    std::printf("CPU goal < %.0f %% per window and <= %.1f x the engine only: %s\n", kCpuGoalPercent, kCpuFactorGoal,
                verdict(perWindow < kCpuGoalPercent && perWindow <= kCpuFactorGoal * engine->cpuPercentPerWindow));
    if (options->exports == 0)
        return 0;

    int status = 0;
    for (const ExportPriority priority : options->priorities) {
        std::printf("grid with %d cut exports, export threads %s, for %d s (load average %s) ...\n", options->exports,
                    playbackbench::priorityText(priority), seconds, qPrintable(loadAverage()));
        std::fflush(stdout);
        const std::optional<GridFigures> loaded = playGrid(store, seconds, options->exports, priority);
        if (!loaded || !loaded->exports) {
            status = 1;
            continue;
        }
        if (!loaded->allStarted)
            std::printf("  not every window was playing in the 2x2 grid within %d ms\n", kStartTimeoutMs);
        printWindows(*loaded);
        const CutExportLoad::Figures& exported = *loaded->exports;
        std::printf("  process CPU with the exports: %.1f %% of one core per window\n", loaded->cpuPercentPerWindow);
        std::printf("  exports: %d files, %.1f MB, total %.1f MB/s\n", exported.files, exported.megabytes,
                    exported.megabytesPerSecond);
        if (!exported.failure.empty())
            std::printf("  export failure: %s\n", exported.failure.c_str());
        const bool met = compare(*alone, *loaded);
        std::printf("with exports (%s): same pictures +-%d, lateness and gap each up by at most %.0f ms: %s\n",
                    playbackbench::priorityText(priority), kPictureAllowance, kLoadedAllowanceMs, verdict(met));
    }
    return status;
}
