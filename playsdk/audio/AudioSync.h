// Keeping sound in step with the pictures: before a block is queued, the moment it will be heard is
// compared with the moment the picture of the same timestamp is due, and the block is trimmed or delayed.
#pragma once

#include <cstdint>

namespace kvplay::audio {

// A difference within this is left alone: smaller corrections would be heard as clicks for nothing.
constexpr int64_t kSyncToleranceUs = 40'000;
// Silence added to one block at most; a larger gap is closed over the following blocks.
constexpr int64_t kMaxSilenceUs = 500'000;

struct SyncAdjustment {
    int64_t dropFrames = 0;     // sample frames to cut from the start of the block
    int64_t silenceFrames = 0;  // sample frames of silence to queue before it
};

// heardAtUs: when the block's first sample would be heard; dueUs: when its picture is shown; backlogUs:
// the sound waiting before the block's newest frame (queued on the device, or held back here). Cutting
// can only win back that backlog: lateness beyond it (timestamps behind the pictures') is left alone
// rather than cutting every block to nothing.
SyncAdjustment syncAdjustment(int64_t heardAtUs, int64_t dueUs, int64_t backlogUs, int rate, int64_t blockFrames);

}  // namespace kvplay::audio
