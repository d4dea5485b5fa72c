// Follows one window's played time from a helper thread every 2 ms, as bench/render does: a clock starts
// with the first picture, and each new played time is late by how far the wall clock has gone past that
// picture's place on it.
#pragma once

#include <chrono>
#include <cstdint>

class playSD;

namespace playbackbench {

struct PictureWatch {
    int64_t worstLateUs = 0;
    int64_t worstGapUs = 0;  // the longest time between two pictures
    int pictures = 0;

    // Runs until the time. The run must keep its instance meanwhile (no seek, no stop): the played time is
    // read on this thread while the GUI thread owns the run.
    void run(const playSD& player, std::chrono::steady_clock::time_point until);
};

}  // namespace playbackbench
