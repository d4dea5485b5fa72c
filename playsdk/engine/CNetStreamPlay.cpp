/*
 * Runs one instance's lifecycle and settings: start and stop drive the started flag, the library's
 * started count and the decode and render work items kept under listLock_, and stop waits on
 * workIdle_ until neither item is queued before closing sound and resetting. Settings are handed
 * to the decoder, render and audio holders. Message targets sit under messageLock_, statistics and
 * played time under timeLock_, and the picture on screen under pictureLock_, which is taken inside
 * listLock_ when both are held. Messages are delivered with no lock held.
 */
#include "CNetStreamPlay.h"

#include <cstring>

#include "BmpImage.h"
#include "Clock.h"
#include "PlayLib.h"
#include "RenderTimer.h"

namespace kvplay {

CNetStreamPlay::CNetStreamPlay(InstanceType type, int32_t maxInputFrames, bool pacingOff)
    : type_(type),
      maxInputFrames_(maxInputFrames),
      pacingOff_(pacingOff),
      decoder_(playLib().decodePolicy),
      blank_(blankPicture()) {
    // The audio holder asks this instance when a picture with a given timestamp is due;
    // pictureDueUs answers nothing unless pictures are paced at normal speed.
    audio_.setPictureClock([this](uint64_t timestamp) { return pictureDueUs(timestamp); });
}

CNetStreamPlay::~CNetStreamPlay() {
    // Work items still running would use a freed instance: stop waits for them.
    stop();
}

int32_t CNetStreamPlay::start() {
    // exchange makes a repeated start count once in the library's started count, matching the
    // single instanceStopped that stop runs.
    if (!started_.exchange(true))
        instanceStarted();
    // Re-arms the stop event that a previous stop set.
    stopping_.reset();
    std::lock_guard guard(listLock_);
    // In play mode 49 only a render is scheduled: no decode is kicked and the still picture is not
    // restored.
    if (playMode_ == 49) {
        scheduleRenderLocked();
        return 0;
    }
    {
        // Taken inside listLock_: the lock order is listLock_ then pictureLock_.
        std::lock_guard picture(pictureLock_);
        if (kept_) {
            current_ = kept_;
            pictureOnScreen_ = true;
        }
    }
    // The picture on screen (the still picture, or the last one before a stop) is repainted at once; the
    // repaint takes no new picture, so the first one decoded is paced from its own schedule.
    if (pictureOnScreen_ && !renderQueued_) {
        // Setting renderQueued_ before submitting keeps a second render from being queued, and
        // stop waits for it to clear.
        renderQueued_ = true;
        renderDeferred_ = true;
        submitRender();
    }
    kickDecodeLocked();
    return 0;
}

int32_t CNetStreamPlay::stop() {
    {
        // A unique_lock is needed so the wait below can release listLock_ while the work items
        // finish.
        std::unique_lock guard(listLock_);
        // Stopping a stopped instance returns 0 and leaves the started count alone.
        if (!started_)
            return 0;
        started_ = false;
        stopping_.set();
        // A deferred render runs once more, finds the instance stopped and ends.
        RenderTimer::instance().fireAllFor(this);
        // A message callback must not call stop: it runs while decodeQueued_ is still true, so
        // this wait would never end.
        workIdle_.wait(guard, [this] { return !decodeQueued_ && !renderQueued_; });
    }
    closeSound();
    {
        std::lock_guard guard(listLock_);
        // Runs only after both items are idle, so no work item sees the queues being cleared.
        resetLocked();
    }
    instanceStopped();
    return 0;
}

// The caller holds listLock_; timeLock_ is taken inside it. The input limit, cushion, still
// picture and sound state are not reset.
void CNetStreamPlay::resetLocked() {
    input_.clear();
    pictures_.clear();
    maxPictures_ = 2;
    decodeQueued_ = renderQueued_ = renderDeferred_ = awaitingPicture_ = false;
    aboveHighWater_ = endMarkerReached_ = discardDecoded_ = stepRequested_ = false;
    lastRenderWallUs_ = 0;
    lastPictureTimestamp_ = 0;
    lastPictureKey_ = false;
    playMode_ = 1;
    keyFramesOnly_ = false;
    keyFrameModeLatched_ = false;
    lastInputSequence_ = 0;
    channel_ = -1;
    reverse_ = false;
    skipUntilCurrentTime_ = false;
    std::lock_guard time(timeLock_);
    playedTime_ = 0;
    rendered_.clear();
    inputStatistics_.clear();
    lastCountedSequence_ = 0;
}

int32_t CNetStreamPlay::setMaxInputFrames(int32_t n) {
    std::lock_guard guard(listLock_);
    // Values below 251 are ignored and still return 0.
    if (n >= 251)
        maxInputFrames_ = n;
    return 0;
}

int32_t CNetStreamPlay::setWindow(uintptr_t window) {
    // disableDirectDraw is set library-wide by the CPU brand check in initPlayLib.
    render_.setWindow(window, !playLib().disableDirectDraw);
    return 0;
}

int32_t CNetStreamPlay::setWindowEx(uintptr_t window, const void* options) {
    const auto* o = static_cast<const KVPlayPlayOptions*>(options);
    // No decoder here draws by itself: refuse rather than answer success and never decode.
    if (o && o->decodeAndRender != 0)
        return -1;
    // With no options, hardware decoding is allowed and the default renderer is used.
    decoder_.setHardwareAllowed(!o || o->noHardwareDecode == 0);
    render_.setWindow(window, (!o || o->renderer == 0) && !playLib().disableDirectDraw);
    return 0;
}

int32_t CNetStreamPlay::setMessageWindow(uintptr_t window, uint32_t messageId, void* user) {
    std::lock_guard guard(messageLock_);
    messageWindow_ = window;
    messageId_ = messageId;
    messageUser_ = user;
    return 0;
}

int32_t CNetStreamPlay::setMessageCallback(MessageCallback callback, void* user) {
    {
        std::lock_guard guard(messageLock_);
        messageCallback_ = callback;
        messageUser_ = user;
    }
    render_.setMessageCallback(callback, user);
    return 0;
}

int32_t CNetStreamPlay::setCrossDayCallback(MessageCallback callback, void* user) {
    std::lock_guard guard(messageLock_);
    crossDayCallback_ = callback;
    crossDayUser_ = user;
    return 0;
}

void CNetStreamPlay::deliver(const Messages& messages) {
    if (messages.empty())
        return;
    MessageCallback callback;
    void* user;
    {
        std::lock_guard guard(messageLock_);
        // X11 windows have no message queue to post to: with a message window set, messages are dropped.
        if (messageWindow_ != 0)
            return;
        // Copied under the lock and called outside it, so a callback can call these setters
        // without blocking on messageLock_.
        callback = messageCallback_;
        user = messageUser_;
    }
    if (callback)
        for (const int32_t code : messages)
            callback(code, user);
}

int32_t CNetStreamPlay::getPlayMode() {
    return playMode_;
}

int32_t CNetStreamPlay::getPictureSize(int32_t* width, int32_t* height) {
    int32_t w, h;
    // When the renderer has no size the outputs are left untouched; 0 is returned either way.
    if (render_.pictureSize(w, h)) {
        if (width)
            *width = w;
        if (height)
            *height = h;
    }
    return 0;
}

int64_t CNetStreamPlay::getCurPlayedTime() {
    std::lock_guard guard(timeLock_);
    return playedTime_;
}

int32_t CNetStreamPlay::openSound() {
    soundOpen_ = true;
    return 0;
}

int32_t CNetStreamPlay::closeSound() {
    if (soundOpen_.exchange(false))
        audio_.closeSound();
    return 0;
}

int32_t CNetStreamPlay::setVolume(int32_t volume) {
    return audio_.setVolume(volume);
}

int32_t CNetStreamPlay::getVolume() {
    return audio_.getVolume();
}

int32_t CNetStreamPlay::setMute(bool mute) {
    return audio_.setMute(mute);
}

int32_t CNetStreamPlay::getMute() {
    return audio_.getMute();
}

int32_t CNetStreamPlay::getFrameInfo(int32_t* info) {
    if (!info)
        return -1;
    std::lock_guard guard(timeLock_);
    // The caller's buffer must hold six values: frame rate, bit rate, width, height, codec and
    // smart codec.
    const int32_t values[6] = {rendered_.framesPerSecond(),
                               rendered_.bitsPerSecond(),
                               renderedWidth_,
                               renderedHeight_,
                               renderedCodec_,
                               smartCodec_};
    std::memcpy(info, values, sizeof values);
    return 0;
}

int32_t CNetStreamPlay::getNetFrameInfo(int32_t* info) {
    if (!info)
        return -1;
    std::lock_guard guard(timeLock_);
    // Only the rate and bit rate are known for input; the other four are zero.
    const int32_t values[6] = {inputStatistics_.framesPerSecond(), inputStatistics_.bitsPerSecond(), 0, 0, 0, 0};
    std::memcpy(info, values, sizeof values);
    return 0;
}

int32_t CNetStreamPlay::getFrameRate() {
    std::lock_guard guard(timeLock_);
    return rendered_.framesPerSecond();
}

int32_t CNetStreamPlay::getBitRate() {
    std::lock_guard guard(timeLock_);
    return rendered_.bitsPerSecond();
}

int32_t CNetStreamPlay::clearFrameBuffers() {
    std::lock_guard guard(listLock_);
    input_.clear();
    pictures_.clear();
    // Also drops the picture of a frame being decoded right now: decodeNextFrame checks this flag
    // after decoding and then clears it.
    discardDecoded_ = true;
    return 0;
}

int32_t CNetStreamPlay::clearTimeAndStatistics() {
    std::lock_guard guard(timeLock_);
    playedTime_ = 0;
    rendered_.clear();
    inputStatistics_.clear();
    return 0;
}

int32_t CNetStreamPlay::registerPictureCallback(const void* setup) {
    const auto* s = static_cast<const KVPlayPictureCallbackSetup*>(setup);
    if (!s)
        return -1;
    render_.setPictureCallback(s->callback, s->user);
    // A setup with no bitmap clears the still picture.
    std::shared_ptr<PictureDescriptor> still = s->bmp ? pictureFromBmp(s->bmp, s->bmpSize) : nullptr;
    std::lock_guard picture(pictureLock_);
    // The screen changes only while it shows the old still picture; a decoded picture on screen
    // stays.
    if (kept_ && current_ == kept_) {
        current_ = still;
        pictureOnScreen_ = current_ != nullptr;
    }
    kept_ = std::move(still);
    return 0;
}

int32_t CNetStreamPlay::registerCallbackTable(const void* table) {
    const auto* t = static_cast<const KVPlayCallbackTable*>(table);
    if (!t)
        return -1;
    // All three sinks receive the same user pointer from the table.
    decoder_.setExternalDecoder(t->decode, t->user);
    render_.setRenderCallback(t->render, t->user);
    audio_.setCallbacks({t->user, t->audioDecode, t->audioOutput});
    return 0;
}

int32_t CNetStreamPlay::getInputQueueLength() {
    std::lock_guard guard(listLock_);
    return input_.count();
}

}  // namespace kvplay
