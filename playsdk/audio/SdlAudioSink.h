// The SDL backend: an audio device of its own, fed through SDL's queue.
#pragma once

#include <cstdint>

#include "AudioSink.h"

namespace kvplay::audio {

class SdlAudioSink final : public AudioSink {
public:
    ~SdlAudioSink() override;
    bool open(const PcmFormat& format, std::string& error) override;
    void close() override;
    bool queue(const int16_t* samples, std::size_t count) override;
    std::size_t queuedBytes() override;
    void clear() override;
    int64_t deviceBufferUs() override;

private:
    uint32_t device_ = 0;
    int64_t bufferUs_ = 0;
};

// SDL's audio starts with the first device opened and stops here (the library's deinit).
void stopSdlAudio();

}  // namespace kvplay::audio
