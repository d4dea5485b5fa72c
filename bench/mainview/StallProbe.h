// How long the GUI thread keeps its events waiting: a 10 ms timer on it, and how much later than 10 ms
// each of its ticks comes.
#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <vector>

namespace mainviewbench {

struct Stall {
    double lateMs = 0;
    double atMs = 0;  // when the late tick came, from start()
};

struct StallFigures {
    int ticks = 0;
    double maxMs = 0;
    double p99Ms = 0;
    std::vector<Stall> worst;  // the longest stalls, longest first
};

class StallProbe : public QObject {
public:
    static constexpr int kIntervalMs = 10;

    StallProbe();
    // Forgets the ticks so far and starts a phase.
    void start();
    void stop();
    // The phase's figures, with the `keep` longest stalls.
    StallFigures figures(std::size_t keep) const;

private:
    using Clock = std::chrono::steady_clock;
    void tick();

    QTimer timer_;
    Clock::time_point started_;
    Clock::time_point last_;
    std::vector<Stall> lateness_;
};

}  // namespace mainviewbench
