// A sound device of a play instance: the player here, the microphone side with two-way talk. The
// operations keep the design's order.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kvplay::audio {

class BaseAudio {
public:
    BaseAudio() = default;
    virtual ~BaseAudio() = default;
    BaseAudio(const BaseAudio&) = delete;
    BaseAudio& operator=(const BaseAudio&) = delete;

    // 16-bit PCM to the device; 0, or -1 when the device cannot be opened (the PCM is lost).
    virtual int32_t write(const int16_t* samples, std::size_t count) = 0;
    virtual int32_t setVolume(int32_t volume) = 0;
    virtual int32_t getVolume() = 0;
    virtual int32_t setMute(bool mute) = 0;
    virtual bool getMute() = 0;
    // Whether the device takes sound in rather than giving it out.
    virtual bool capturesSound() const { return false; }
    virtual int32_t openDevice() = 0;
    virtual void closeDevice() = 0;
};

}  // namespace kvplay::audio
