// The correction that keeps sound in step with pictures: what is cut from a late block and what
// silence goes before an early one.
#include <gtest/gtest.h>

#include "AudioSync.h"

namespace {

using kvplay::audio::syncAdjustment;

// Times are in microseconds and counts are in frames at 8000 Hz, so 1 ms is 8 frames.
struct SyncCase {
    const char* name;
    int64_t heardAtUs;
    int64_t backlogUs;  // sound waiting before the block
    int64_t dueUs;
    int64_t blockFrames;
    int64_t dropFrames;
    int64_t silenceFrames;
};

class AudioSyncTest : public ::testing::TestWithParam<SyncCase> {};

TEST_P(AudioSyncTest, Adjustment) {
    const SyncCase& c = GetParam();
    // The arguments go in the order heard-at, due, backlog, rate, block size, which differs from
    // the order of the fields.
    const auto a = syncAdjustment(c.heardAtUs, c.dueUs, c.backlogUs, 8000, c.blockFrames);
    EXPECT_EQ(a.dropFrames, c.dropFrames);
    EXPECT_EQ(a.silenceFrames, c.silenceFrames);
}

// 40 ms late or early is tolerated; past that, all of the lateness is cut. For example, 41 ms late
// cuts 41,000 × 8000 / 1,000,000 = 328 frames. 300 ms late would cut 2400 frames, but a 100 ms
// backlog caps the cut at 800. 100 ms early gives 800 frames of silence, and silence is capped at
// 4000 frames, half a second.
INSTANTIATE_TEST_SUITE_P(
    Cases, AudioSyncTest,
    ::testing::Values(SyncCase{"OnTime", 1'000'000, 0, 1'000'000, 320, 0, 0},
                      SyncCase{"LateWithinTolerance", 1'040'000, 500'000, 1'000'000, 320, 0, 0},
                      SyncCase{"EarlyWithinTolerance", 960'000, 0, 1'000'000, 320, 0, 0},
                      SyncCase{"LateCutsTheLateness", 1'041'000, 500'000, 1'000'000, 1000, 328, 0},
                      SyncCase{"VeryLateCutsTheWholeBlockOnly", 3'000'000, 2'500'000, 1'000'000, 320, 320, 0},
                      SyncCase{"LateCutsNoMoreThanTheBacklog", 1'300'000, 100'000, 1'000'000, 4000, 800, 0},
                      SyncCase{"LateWithoutBacklogIsLeftAlone", 1'300'000, 0, 1'000'000, 4000, 0, 0},
                      SyncCase{"EarlyGetsSilence", 900'000, 0, 1'000'000, 320, 0, 800},
                      SyncCase{"VeryEarlyGetsHalfASecondAtOnce", 0, 0, 3'000'000, 320, 0, 4000}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
