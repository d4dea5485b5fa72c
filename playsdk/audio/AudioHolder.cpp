/*
 * Holds one play instance's WaveAudioPlay behind a mutex. feed checks the format, creates or
 * restarts the player when rate, channels or bits per sample change, then passes the frame on.
 * Volume, mute, callbacks and picture clock are kept here too, so that a player made or restarted
 * later gets them in configureLocked.
 */
#include "AudioHolder.h"

#include <new>

namespace kvplay::audio {

bool playableAudioFormat(const rfs::KVFrameHeader& header) {
    return header.audio.sampleRate >= 4000 && header.audio.sampleRate <= 192000 && header.audio.channels >= 1 &&
           header.audio.channels <= 8;
}

AudioHolder::AudioHolder() = default;
AudioHolder::~AudioHolder() = default;

void AudioHolder::configureLocked(const rfs::KVFrameHeader& header) {
    channels_ = header.audio.channels;
    bitsPerSample_ = header.audio.bitsPerSample;
    sampleRate_ = header.audio.sampleRate;
    // An existing player is stopped and restarted in place, then gets the held levels, callbacks
    // and clock again below.
    if (player_) {
        player_->stop();
        player_->restart();
    } else {
        // With nothrow, an allocation failure leaves player_ null and feed returns -1.
        player_.reset(new (std::nothrow) WaveAudioPlay(makeAudioSink()));
        if (!player_)
            return;
    }
    player_->setVolume(volume_);
    player_->setMute(mute_);
    player_->setCallbacks(callbacks_);
    player_->setPictureClock(pictureClock_);
}

int32_t AudioHolder::feed(const rfs::KVFrameHeader& header, std::span<const uint8_t> payload) {
    if (!playableAudioFormat(header))
        return -1;
    std::lock_guard guard(lock_);
    if (header.audio.channels != channels_ || header.audio.bitsPerSample != bitsPerSample_ ||
        header.audio.sampleRate != sampleRate_)
        configureLocked(header);
    if (!player_)
        return -1;
    player_->feed(header, payload);
    return 0;
}

void AudioHolder::closeSound() {
    std::lock_guard guard(lock_);
    if (player_)
        player_->stop();
    // Zeroing the format makes the next feed reconfigure, since no playable frame has 0 channels.
    channels_ = bitsPerSample_ = 0;
    sampleRate_ = 0;
    volume_ = kDefaultVolume;
    mute_ = false;
}

void AudioHolder::dropQueued() {
    std::lock_guard guard(lock_);
    if (player_)
        player_->dropQueued();
}

int32_t AudioHolder::setVolume(int32_t volume) {
    std::lock_guard guard(lock_);
    volume_ = clampVolume(volume);
    // With no player yet, the clamped level is only stored and 0 is returned; configureLocked
    // applies it later.
    return player_ ? player_->setVolume(volume_) : 0;
}

int32_t AudioHolder::getVolume() {
    std::lock_guard guard(lock_);
    return player_ ? player_->getVolume() : volume_;
}

int32_t AudioHolder::setMute(bool mute) {
    std::lock_guard guard(lock_);
    mute_ = mute;
    return player_ ? player_->setMute(mute) : 0;
}

int32_t AudioHolder::getMute() {
    std::lock_guard guard(lock_);
    return (player_ ? player_->getMute() : mute_) ? 1 : 0;
}

void AudioHolder::setCallbacks(const AudioCallbacks& callbacks) {
    std::lock_guard guard(lock_);
    callbacks_ = callbacks;
    if (player_)
        player_->setCallbacks(callbacks);
}

void AudioHolder::setPictureClock(PictureClock clock) {
    std::lock_guard guard(lock_);
    pictureClock_ = clock;
    // A copy stays in pictureClock_ for later players; the argument is moved into the current one.
    if (player_)
        player_->setPictureClock(std::move(clock));
}

}  // namespace kvplay::audio
