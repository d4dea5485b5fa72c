#include "PictureWatch.h"

#include <algorithm>
#include <thread>

#include "playSD.h"

namespace playbackbench {

// Polls the player's played time and records the worst lateness and longest gap, measured against
// a wall clock anchored at the first picture.
void PictureWatch::run(const playSD& player, std::chrono::steady_clock::time_point until) {
    using namespace std::chrono;
    int64_t first = 0;
    int64_t last = 0;
    steady_clock::time_point origin{};
    steady_clock::time_point previous{};
    while (steady_clock::now() < until) {
        const int64_t played = player.playedTimeUs();
        const steady_clock::time_point now = steady_clock::now();
        // A zero or unchanged played time means no new picture; last stays 0 until the first
        // picture, which anchors the clock and has no gap.
        if (played > 0 && played != last) {
            if (last == 0) {
                first = played;
                origin = now;
            } else {
                worstGapUs = std::max<int64_t>(worstGapUs, duration_cast<microseconds>(now - previous).count());
            }
            // Example: the first picture is at played 1,000,000 us and seen at origin; played
            // 1,040,000 seen 45 ms later is due at 40 ms, so it is 5 ms late.
            const steady_clock::time_point due = origin + microseconds(played - first);
            worstLateUs = std::max<int64_t>(worstLateUs, duration_cast<microseconds>(now - due).count());
            previous = now;
            ++pictures;
            last = played;
        }
        // The 2 ms poll limits how precisely a picture's arrival can be seen.
        std::this_thread::sleep_for(milliseconds(2));
    }
}

}  // namespace playbackbench
