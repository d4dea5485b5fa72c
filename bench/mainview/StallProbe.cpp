#include "StallProbe.h"

#include <algorithm>
#include <cmath>

namespace mainviewbench {

namespace {

double msBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

}  // namespace

StallProbe::StallProbe() {
    // A coarse timer may fire up to 5 % early or late by design; the precise one says what the loop did.
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kIntervalMs);
    connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
}

void StallProbe::start() {
    lateness_.clear();
    started_ = last_ = Clock::now();
    timer_.start();
}

void StallProbe::stop() {
    timer_.stop();
}

void StallProbe::tick() {
    const Clock::time_point now = Clock::now();
    lateness_.push_back(Stall{msBetween(last_, now) - kIntervalMs, msBetween(started_, now)});
    last_ = now;
}

StallFigures StallProbe::figures(std::size_t keep) const {
    StallFigures f;
    f.ticks = static_cast<int>(lateness_.size());
    if (lateness_.empty())
        return f;
    std::vector<Stall> sorted = lateness_;
    std::sort(sorted.begin(), sorted.end(), [](const Stall& a, const Stall& b) { return a.lateMs > b.lateMs; });
    f.maxMs = sorted.front().lateMs;
    // Nearest rank: the value 99 % of the ticks do not exceed.
    const auto rank = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(sorted.size())));
    f.p99Ms = sorted[sorted.size() - rank].lateMs;
    sorted.resize(std::min(keep, sorted.size()));
    f.worst = std::move(sorted);
    return f;
}

}  // namespace mainviewbench
