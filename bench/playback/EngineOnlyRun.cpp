/*
 * Runs render_bench as a child and waits for it to finish, then parses its standard output line by
 * line into per-window lateness and gap figures plus one CPU figure; the child's error output
 * passes straight through to this process.
 */
#include "EngineOnlyRun.h"

#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <cstdio>

namespace playbackbench {

namespace {

// render_bench plays 60 s after encoding its loop.
constexpr int kChildTimeoutMs = 240'000;

}  // namespace

// 0 when no window line was read.
double EngineFigures::worstLateMs() const {
    return lateMs.empty() ? 0 : *std::max_element(lateMs.begin(), lateMs.end());
}

std::optional<EngineFigures> runEngineOnly() {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(RENDER_BENCH_PATH, QStringList());
    // A timeout, a crash or a non-zero exit all give nothing; kill matters only after a timeout,
    // when the child still runs.
    if (!child.waitForFinished(kChildTimeoutMs) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0) {
        child.kill();
        return std::nullopt;
    }
    EngineFigures figures;
    bool cpuRead = false;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        int window = 0;
        int pictures = 0;
        double late = 0;
        double gap = 0;
        double cpu = 0;
        // Only lines that match the whole window pattern count, and other report lines are
        // ignored; in the CPU pattern, %% matches a literal percent sign.
        if (std::sscanf(line.constData(), "window %d: %d pictures, latest %lf ms late, longest gap between pictures %lf ms",
                        &window, &pictures, &late, &gap) == 4) {
            figures.lateMs.push_back(late);
            figures.gapMs.push_back(gap);
        } else if (std::sscanf(line.constData(), "CPU: %lf %%", &cpu) == 1) {
            figures.cpuPercentPerWindow = cpu;
            cpuRead = true;
        }
    }
    // At least one window line and the CPU line are needed; a later CPU line overwrites an earlier
    // one.
    if (figures.lateMs.empty() || !cpuRead)
        return std::nullopt;
    return figures;
}

}  // namespace playbackbench
