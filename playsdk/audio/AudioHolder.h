// The sound of a play instance: makes its player with the first audio frame, restarts it when the
// frames' format changes and keeps volume and mute for it. One lock serialises feeding, opening, closing
// and the levels, whichever thread calls.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>

#include "WaveAudioPlay.h"

namespace kvplay::audio {

class AudioHolder {
public:
    AudioHolder();
    ~AudioHolder();

    // 0; -1 when the frame's format cannot be played or no player can be made.
    int32_t feed(const rfs::KVFrameHeader& header, std::span<const uint8_t> payload);
    // Sound closed: the player stops, the format is forgotten, the levels go back to their defaults.
    void closeSound();
    // Leaving normal speed: what is queued is not heard any more.
    void dropQueued();

    int32_t setVolume(int32_t volume);
    int32_t getVolume();
    int32_t setMute(bool mute);
    int32_t getMute();
    void setCallbacks(const AudioCallbacks& callbacks);
    void setPictureClock(PictureClock clock);

private:
    void configureLocked(const rfs::KVFrameHeader& header);

    std::mutex lock_;
    std::unique_ptr<WaveAudioPlay> player_;
    int channels_ = 0;
    int bitsPerSample_ = 0;
    uint32_t sampleRate_ = 0;
    int32_t volume_ = kDefaultVolume;
    bool mute_ = false;
    AudioCallbacks callbacks_;
    PictureClock pictureClock_;
};

// Whether a frame's format can go to a device: 4000..192000 Hz, 1..8 channels.
bool playableAudioFormat(const rfs::KVFrameHeader& header);

}  // namespace kvplay::audio
