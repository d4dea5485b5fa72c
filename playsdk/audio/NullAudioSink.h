// The sink that plays nothing: it opens, takes every sample and holds none.
#pragma once

#include "AudioSink.h"

namespace kvplay::audio {

class NullAudioSink final : public AudioSink {
public:
    bool open(const PcmFormat&, std::string&) override { return true; }
    void close() override {}
    bool queue(const int16_t*, std::size_t) override { return true; }
    std::size_t queuedBytes() override { return 0; }
    void clear() override {}
    int64_t deviceBufferUs() override { return 0; }
};

}  // namespace kvplay::audio
