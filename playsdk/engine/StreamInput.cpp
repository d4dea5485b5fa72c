// The input side of the stream pipeline: frames into the queue, and out again for decoding.
#include <cinttypes>
#include <ctime>

#include "CNetStreamPlay.h"
#include "Clock.h"
#include "LogSink.h"
#include "PlayLib.h"
#include "WorkPool.h"

namespace kvplay {
namespace {

// Past 200 queued frames, inputFrame answers KVPLAY_E_OUTOFMEMORY; below 100, takeNextFrameLocked
// clears the flag.
constexpr int32_t kHighWater = 200;
constexpr int32_t kLowWater = 100;

// "hh:mm:ss" of a frame time, by UTC rules like every recorder time.
std::string clockText(uint64_t timeUs) {
    // Rounds to the nearest second: 1,499,999 us gives 1 s and 1,500,000 us gives 2 s.
    const std::time_t seconds = static_cast<std::time_t>((timeUs + 500000) / 1000000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}

}  // namespace

// The decoded picture's time; with none, or only the still picture, the played time.
int64_t CNetStreamPlay::timeOnScreen() {
    {
        std::lock_guard picture(pictureLock_);
        if (current_ && current_ != kept_)
            return static_cast<int64_t>(current_->frameHeader().Time);
    }
    return getCurPlayedTime();
}

// An empty frame steers the input: sequence 0 skips what is older than the picture on screen.
int32_t CNetStreamPlay::inputControlMarker(const rfs::KVFrameHeader& header) {
    // Only sequences 0 and 1 act as markers. Sequence 0 arms the skip only while timeOnScreen is
    // nonzero.
    if (header.frameNo > 1)
        return 0;
    if (header.frameNo == 0 && timeOnScreen() != 0) {
        std::lock_guard guard(listLock_);
        skipUntilCurrentTime_ = true;
    }
    return 0;
}

// While the skip is armed, frames older than the screen time (newer in reverse) are dropped; the
// first that passes disarms it. Example: screen at 10:00:05 forward drops 10:00:03 and passes
// 10:00:05.
bool CNetStreamPlay::skipsBeforeCurrentTime(const rfs::KVFrameHeader& header) {
    {
        std::lock_guard guard(listLock_);
        if (!skipUntilCurrentTime_)
            return false;
    }
    const auto now = static_cast<uint64_t>(timeOnScreen());
    if (reverse_ ? header.Time > now : header.Time < now)
        return true;
    std::lock_guard guard(listLock_);
    skipUntilCurrentTime_ = false;
    return false;
}

// The frame is dropped but answered 0. Message 21 comes only from the caller that claims the
// notice.
int32_t CNetStreamPlay::refuseForShortage() {
    if (claimShortageNotice())
        deliver({KVPLAY_MSG_RESOURCE_SHORTAGE});
    return 0;
}

int32_t CNetStreamPlay::inputFrame(const void* frame, int32_t length) {
    if (playMode_ == 49)
        return 0;
    const auto* bytes = static_cast<const uint8_t*>(frame);
    std::unique_ptr<FrameBuffer> copy;
    if (bytes) {
        if (checkInputFrame(bytes, length) != FrameCheck::Valid)
            return -1;
        const rfs::KVFrameHeader header = rfs::readFrameHeader(bytes);
        if (header.framesize == 0)
            return inputControlMarker(header);
        const bool audio = header.frameType == rfs::FrameAudio;
        // Live video is counted as it arrives, before any skip or sequence drop.
        if (type_ == InstanceType::NetStream && !audio) {
            std::lock_guard time(timeLock_);
            inputStatistics_.count(header.framesize + 40, engineClock().nowMs());
        }
        if (skipsBeforeCurrentTime(header))
            return 0;
        if (!audio) {
            std::lock_guard guard(listLock_);
            // A dropped P frame does not move lastInputSequence_. Example: after 10, frames P 12
            // and P 13 are dropped, I 20 is kept, and P 21 is kept.
            if (header.frameType == rfs::FrameP && header.frameNo != lastInputSequence_ + 1)
                return 0;
            lastInputSequence_ = header.frameNo;
            channel_ = header.channel & 0x7f;
        }
        if (playLib().shortageCounter != 0)
            return refuseForShortage();
        copy = FrameBuffer::copyOf(bytes);
        // A failed copy counts a shortage for all instances.
        if (!copy) {
            countShortage();
            logInstanceLine(this, channel_, "===vane [resources shortage] input net frame malloc fail, size:%d, ch:%d",
                            static_cast<int>(FrameBuffer::copySize(bytes)), header.channel & 0x7f);
            return -1;
        }
    } else if (playLib().shortageCounter != 0) {
        return refuseForShortage();
    }

    // Without a window, and unless decode-only, nothing is decoded; the played time follows the
    // input.
    const bool hasWindow = render_.window() != 0 || type_ == InstanceType::Decode;
    int32_t queuedBefore;
    {
        std::lock_guard guard(listLock_);
        if (input_.overBounds(maxInputFrames_)) {
            const DropReport r = input_.dropForRoom();
            logInstanceLine(this, channel_,
                            "===vane drop frame channel:%d, time:(%s %s), frame_size(before, current):(%d, %d), "
                            "max:%d, cache_bytes(before, current):(%" PRId64 ", %" PRId64 "), max_cache_size:%d",
                            channel_.load(), clockText(r.firstDroppedTime).c_str(),
                            clockText(r.lastDroppedTime).c_str(), r.countBefore, r.countAfter, maxInputFrames_,
                            r.bytesBefore, r.bytesAfter, static_cast<int>(kInputByteCap));
        }
        // Counted before the push: with 201 queued, the frame is kept as the 202nd and
        // KVPLAY_E_OUTOFMEMORY is returned.
        queuedBefore = input_.count();
        const uint64_t time = copy ? copy->header().Time : 0;
        input_.push(std::move(copy));
        if (hasWindow) {
            kickDecodeLocked();
        } else if (time != 0) {
            std::lock_guard clock(timeLock_);
            playedTime_ = static_cast<int64_t>(time);
        }
        if (queuedBefore > kHighWater) {
            aboveHighWater_ = true;
            return KVPLAY_E_OUTOFMEMORY;
        }
    }
    return 0;
}

// Pops until a frame is chosen or the queue is empty; frames not chosen, including the end marker,
// are discarded.
std::unique_ptr<FrameBuffer> CNetStreamPlay::takeNextFrameLocked(Messages& messages) {
    std::unique_ptr<FrameBuffer> chosen;
    while (!chosen && !input_.empty()) {
        bool marker;
        std::unique_ptr<FrameBuffer> f = input_.pop(marker);
        if (marker) {
            endMarkerReached_ = true;
            continue;
        }
        switch (f->type()) {
            case rfs::FrameI:
            case rfs::FrameVirtual:
                chosen = std::move(f);
                break;
            case rfs::FrameP:
                if (!keyFramesOnly_)
                    chosen = std::move(f);
                break;
            case rfs::FrameAudio:
                // Sound is heard at normal speed only; otherwise it is let go.
                if (soundOpen_ && playMode_ == 1 && !reverse_)
                    chosen = std::move(f);
                break;
            default:
                break;
        }
    }
    // The flag clears for every type, but only file playback gets message 1.
    if (aboveHighWater_ && input_.count() < kLowWater) {
        aboveHighWater_ = false;
        if (type_ == InstanceType::NetFile)
            messages.push_back(KVPLAY_MSG_NEED_MORE_DATA);
    }
    if (endMarkerReached_) {
        // Reported once: the marker is gone from the queue.
        endMarkerReached_ = false;
        messages.push_back(KVPLAY_MSG_STREAM_END);
    }
    return chosen;
}

// decodeQueued_ keeps further jobs out until it is cleared. Decoding waits while the picture list
// is at maxPictures_.
void CNetStreamPlay::kickDecodeLocked() {
    if (!started_ || input_.empty() || int32_t(pictures_.size()) >= maxPictures_ || decodeQueued_)
        return;
    decodeQueued_ = true;
    WorkPool::instance().submit([this] { decodeWork(); });
}

}  // namespace kvplay
