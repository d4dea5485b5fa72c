/*
 * Turns how late or early a block will be heard into frames to cut or silence to add: 100 ms late
 * at 8000 Hz gives up to 800 frames, capped by block and backlog.
 */
#include "AudioSync.h"

#include <algorithm>

namespace kvplay::audio {

SyncAdjustment syncAdjustment(int64_t heardAtUs, int64_t dueUs, int64_t backlogUs, int rate, int64_t blockFrames) {
    SyncAdjustment adjustment;
    const int64_t lateUs = heardAtUs - dueUs;
    if (lateUs > kSyncToleranceUs)
        adjustment.dropFrames = std::min({blockFrames, lateUs * rate / 1'000'000, backlogUs * rate / 1'000'000});
    else if (lateUs < -kSyncToleranceUs)
        adjustment.silenceFrames = std::min(-lateUs, kMaxSilenceUs) * rate / 1'000'000;
    return adjustment;
}

}  // namespace kvplay::audio
