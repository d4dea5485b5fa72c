// Where a player's PCM goes: one device per player, fed without ever blocking. The SDL backend plays it;
// the null twin swallows it (tests, and machines where sound is not wanted).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kvplay::audio {

// Interleaved signed 16-bit samples.
struct PcmFormat {
    int rate = 0;
    int channels = 0;

    int bytesPerSecond() const { return rate * channels * 2; }
    bool operator==(const PcmFormat&) const = default;
};

class AudioSink {
public:
    virtual ~AudioSink() = default;
    // Opens the device for the format; false with the reason in error.
    virtual bool open(const PcmFormat& format, std::string& error) = 0;
    virtual void close() = 0;
    // Queues the bytes behind what is queued; false when the device refused them.
    virtual bool queue(const int16_t* samples, std::size_t count) = 0;
    // Bytes queued and not yet handed to the device.
    virtual std::size_t queuedBytes() = 0;
    // Drops everything queued.
    virtual void clear() = 0;
    // How long the device's own buffer holds sound before it is heard.
    virtual int64_t deviceBufferUs() = 0;
};

using AudioSinkFactory = std::function<std::unique_ptr<AudioSink>()>;

// The sink of every new player: SDL unless another factory was installed (null restores SDL).
std::unique_ptr<AudioSink> makeAudioSink();
void setAudioSinkFactory(AudioSinkFactory factory);

}  // namespace kvplay::audio
