// Showing pictures: when the next one is due, the render work item that shows it, and the play modes
// that change the pace.
#include "CNetStreamPlay.h"
#include "Clock.h"
#include "LogSink.h"
#include "PacingInterval.h"
#include "PlayLib.h"
#include "RenderTimer.h"
#include "WorkPool.h"

namespace kvplay {
namespace {

// Repaint timers take ms; waits and the blank repaint are in microseconds. A picture due within
// 3000 us either way counts as on time.
constexpr int32_t kModePause = 3;
constexpr int32_t kModeSingleFrame = 48;
constexpr int32_t kModeBlank = 49;
constexpr int64_t kRepaintMs = 40;
constexpr int64_t kBlankRepaintUs = 30000;
constexpr int64_t kDeferBeyondUs = 66666;
constexpr int64_t kOnTimeUs = 3000;

// Modes 17 to 20, which play key frames only when setPlayMode gets parameter 0.
bool isKeyFramesMode(int32_t mode) {
    return mode >= 17 && mode <= 20;
}

}  // namespace

// Runs renderWork on the shared pool. Callers set renderQueued_ first, so at most one render is
// pending per instance.
void CNetStreamPlay::submitRender() {
    WorkPool::instance().submit([this] { renderWork(); });
}

void CNetStreamPlay::renderFromTimer(void* self) {
    static_cast<CNetStreamPlay*>(self)->submitRender();
}

// Runs under listLock_. Mode 49 renders at once, even before start. Otherwise the wait is the
// pacing interval d counted from the last picture's wall time. Example: last picture at 1,000,000
// us, d 40000, now 1010 ms gives a wait of 30000 and a timer at 1040 ms. A wait of 100000 defers.
// A wait of -5000 renders now and restarts the count from now.
void CNetStreamPlay::scheduleRenderLocked() {
    if (playMode_ == kModeBlank) {
        if (!renderQueued_) {
            renderQueued_ = true;
            submitRender();
        }
        return;
    }
    if (!started_ || renderQueued_)
        return;
    renderQueued_ = true;
    renderDeferred_ = false;
    awaitingPicture_ = false;
    const int64_t nowMs = engineClock().nowMs();
    // Nothing decoded: a picture on screen is repainted every 40 ms, marked as awaiting a picture;
    // with none, nothing stays pending.
    if (pictures_.empty()) {
        if (pictureOnScreen_) {
            renderDeferred_ = true;
            awaitingPicture_ = true;
            RenderTimer::instance().add(nowMs + kRepaintMs, renderFromTimer, this);
        } else {
            renderQueued_ = false;
        }
        return;
    }
    if (pacingOff_) {
        submitRender();
        return;
    }
    const PictureDescriptor& next = *pictures_.front();
    const uint64_t timestamp = next.frameHeader().timestamp;
    // No reference yet: show the first picture now and make its wall time and timestamp the base
    // for the next interval.
    if (lastRenderWallUs_ == 0 || lastPictureTimestamp_ == 0) {
        lastRenderWallUs_ = nowMs * 1000;
        lastPictureTimestamp_ = timestamp;
        lastPictureKey_ = next.isKey();
        submitRender();
        return;
    }

    PacingInput pacing;
    pacing.timestamp = timestamp;
    pacing.lastTimestamp = lastPictureTimestamp_;
    pacing.key = next.isKey();
    pacing.lastKey = lastPictureKey_;
    pacing.reverse = reverse_;
    pacing.mode = playMode_;
    pacing.live = type_ == InstanceType::NetStream;
    pacing.cushionMs = cushionMs_;
    uint64_t newest = 0;
    pacing.haveBuffered = input_.newestTimestamp(newest);
    pacing.bufferedMs = static_cast<int64_t>(newest - lastPictureTimestamp_) / 1000;
    const int64_t d = pacingInterval(pacing);

    const int64_t wait = lastRenderWallUs_ + d - nowMs * 1000;
    // The base is not moved here, so each repaint measures the wait again from the same last
    // picture.
    if (wait > kDeferBeyondUs) {
        // Far away: repaint the picture on screen every 40 ms until it is due, so changes show quickly.
        renderDeferred_ = true;
        RenderTimer::instance().add(nowMs + kRepaintMs, renderFromTimer, this);
        return;
    }
    // Due soon enough: the base moves on by exactly d, so timer delays do not add up over
    // pictures.
    lastRenderWallUs_ += d;
    lastPictureTimestamp_ = timestamp;
    lastPictureKey_ = next.isKey();
    if (wait > kOnTimeUs) {
        RenderTimer::instance().add(lastRenderWallUs_ / 1000, renderFromTimer, this);
        return;
    }
    if (wait <= -kOnTimeUs)
        lastRenderWallUs_ = nowMs * 1000;  // late: carry on from now instead of catching up in a burst
    submitRender();
}

void CNetStreamPlay::scheduleNewPictureLocked() {
    // A repaint that is only waiting because nothing was decoded would hold the new picture back up to
    // 40 ms (and cap unpaced play at two pictures per repaint): the new picture is scheduled now.
    if (renderQueued_ && awaitingPicture_ && RenderTimer::instance().cancelFor(this))
        renderQueued_ = false;
    scheduleRenderLocked();
}

// A false result leaves current_ as it is, and renderWork still repaints it. Nothing is taken
// while paused with a picture on screen, or while deferred with no single step pending. Taking a
// picture frees a list place, so decoding is kicked again.
bool CNetStreamPlay::takePictureForScreen() {
    std::unique_ptr<PictureDescriptor> taken;
    {
        std::lock_guard guard(listLock_);
        if (!started_ || (playMode_ == kModePause && pictureOnScreen_))
            return false;
        if ((renderDeferred_ && !stepRequested_) || pictures_.empty())
            return false;
        stepRequested_ = false;
        taken = std::move(pictures_.front());
        pictures_.pop_front();
        // The single step is done once its picture is taken; until then it waits for one.
        if (playMode_ == kModeSingleFrame)
            playMode_ = kModePause;
        kickDecodeLocked();
    }
    std::lock_guard picture(pictureLock_);
    current_ = std::move(taken);
    pictureOnScreen_ = true;
    return true;
}

// Repaints of one frame number are counted once. lastKeyTypes_ holds the types of the last two key
// pictures, and the smart-codec flag is set if either was virtual. Size and codec are refreshed
// only when rendered_.count returns true; the 40 adds the header to the payload size.
void CNetStreamPlay::countRendered(const PictureDescriptor& picture) {
    const rfs::KVFrameHeader h = picture.frameHeader();
    std::lock_guard time(timeLock_);
    if (playedTime_ != 0)
        playedTime_ = static_cast<int64_t>(h.Time);
    if (h.frameNo == lastCountedSequence_)
        return;
    lastCountedSequence_ = h.frameNo;
    if (picture.isKey()) {
        lastKeyTypes_[0] = lastKeyTypes_[1];
        lastKeyTypes_[1] = h.frameType;
    }
    if (rendered_.count(h.framesize + 40, engineClock().nowMs())) {
        renderedWidth_ = picture.width;
        renderedHeight_ = picture.height;
        renderedCodec_ = h.codec;
        smartCodec_ = lastKeyTypes_[0] == rfs::FrameVirtual || lastKeyTypes_[1] == rfs::FrameVirtual;
    }
}

void CNetStreamPlay::reportUpdateFailure() {
    countShortage();
    logInstanceLine(this, channel_, "===vane [resources shortage] update fail");
}

// The still picture kept_ is not counted and answers no captures. A draw result of -2 counts a
// shortage, and captures learn whether the draw gave 0.
void CNetStreamPlay::showCurrentPicture() {
    std::shared_ptr<PictureDescriptor> shown;
    bool still;
    {
        std::lock_guard picture(pictureLock_);
        shown = current_;
        still = current_ == kept_;
    }
    if (!shown)
        return;
    if (!still)
        countRendered(*shown);
    CaptureRequests captures = still ? CaptureRequests{} : takeCaptureRequests();
    const int32_t drawn = render_.update(*shown);
    if (drawn == -2)
        reportUpdateFailure();
    answerCaptureRequests(std::move(captures), *shown, drawn == 0);
}

// Redraws the blank picture every 30 ms while started in mode 49, waiting on stopping_ instead of
// sleeping.
void CNetStreamPlay::renderBlankWhileMode49() {
    while (started_ && playMode_ == kModeBlank) {
        if (blank_ && render_.update(*blank_) == -2)
            reportUpdateFailure();
        engineClock().waitEvent(stopping_, kBlankRepaintUs);
    }
}

// After drawing, renderQueued_ is cleared under listLock_ and the next render is scheduled before
// workIdle_ waiters wake.
void CNetStreamPlay::renderWork() {
    if (playMode_ == kModeBlank)
        renderBlankWhileMode49();
    else {
        takePictureForScreen();
        if (started_)
            showCurrentPicture();
    }
    std::lock_guard guard(listLock_);
    renderQueued_ = false;
    if (started_)
        scheduleRenderLocked();
    workIdle_.notify_all();
}

// Mode, key-frame settings, open sound, volume and mute are read before stop and put back
// afterwards.
void CNetStreamPlay::restart(bool reverse) {
    int32_t mode;
    bool keyOnly, latched, sound;
    {
        std::lock_guard guard(listLock_);
        mode = playMode_;
        keyOnly = keyFramesOnly_;
        latched = keyFrameModeLatched_;
    }
    sound = soundOpen_;
    // Stopping closes the sound and resets its levels; a restart keeps what the caller set.
    const int32_t volume = audio_.getVolume();
    const bool mute = audio_.getMute() != 0;
    stop();
    {
        // Restored before starting, so that nothing scheduled after the start sees the reset mode.
        std::lock_guard guard(listLock_);
        playMode_ = mode;
        keyFramesOnly_ = keyOnly;
        keyFrameModeLatched_ = latched;
        reverse_ = reverse;
    }
    start();
    if (sound)
        openSound();
    audio_.setVolume(volume);
    audio_.setMute(mute);
}

// Mode 49 restarts a started instance so its render work enters the blank loop. Modes 2 and 50
// restart forward or reverse and keep the previous mode, so they are never stored. Mode 48 sets
// stepRequested_ so one picture is taken even when deferred. Parameter 0 in modes 17 to 20 turns
// on key frames only and latches it; other cases clear key frames only but keep the latch.
int32_t CNetStreamPlay::setPlayMode(int32_t mode, int32_t parameter) {
    // Sound already queued would go on at the old pace, or through a pause.
    if (mode != 1 && playMode_ == 1)
        audio_.dropQueued();
    if (mode == kModeBlank && playMode_ != kModeBlank) {
        if (!started_) {
            playMode_ = kModeBlank;
        } else {
            stop();
            playMode_ = kModeBlank;
            start();
        }
        return 0;
    }
    if (started_ && mode != playMode_) {
        if (mode == 2 || mode == 50) {
            restart(mode == 50);
        } else {
            std::lock_guard guard(listLock_);
            playMode_ = mode;
            if (mode == kModeSingleFrame)
                stepRequested_ = true;
        }
    }
    std::lock_guard guard(listLock_);
    if (parameter == 0 && isKeyFramesMode(playMode_)) {
        keyFramesOnly_ = true;
        keyFrameModeLatched_ = true;
    } else {
        keyFramesOnly_ = false;
    }
    return 0;
}

// enable 0 turns pacing off and keeps the old cushion; otherwise the cushion is clamped, so 50
// gives 100 and 8000 gives 5000.
int32_t CNetStreamPlay::setCushionRange(int32_t enable, int32_t milliseconds) {
    std::lock_guard guard(listLock_);
    pacingOff_ = enable == 0;
    if (enable != 0)
        cushionMs_ = milliseconds < 100 ? 100 : (milliseconds > 5000 ? 5000 : milliseconds);
    return 0;
}

}  // namespace kvplay
