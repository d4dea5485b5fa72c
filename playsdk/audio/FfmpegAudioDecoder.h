// One FFmpeg audio decoder: packets in, interleaved 16-bit PCM out, converted with libswresample when the
// decoder gives another sample format.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "FfmpegDeleter.h"

namespace kvplay::audio {

struct FfmpegAudioSetup {
    int codecId = 0;  // an AVCodecID
    int sampleRate = 8000;
    int channels = 1;
    int bitsPerCodedSample = 0;  // 0: the decoder's default
};

class FfmpegAudioDecoder {
public:
    // Null when FFmpeg lacks the decoder or refuses the setup.
    static std::unique_ptr<FfmpegAudioDecoder> open(const FfmpegAudioSetup& setup);
    ~FfmpegAudioDecoder();
    FfmpegAudioDecoder(const FfmpegAudioDecoder&) = delete;
    FfmpegAudioDecoder& operator=(const FfmpegAudioDecoder&) = delete;

    // Appends the samples of one packet; false on a decoder error (what came out before stays appended).
    bool decode(std::span<const uint8_t> packet, std::vector<int16_t>& pcm);

    // Rate and channels of the last frame that came out; 0 before the first.
    int frameRate() const { return frameRate_; }
    int frameChannels() const { return frameChannels_; }

private:
    FfmpegAudioDecoder();
    bool appendFrame(std::vector<int16_t>& pcm);
    bool convertFrame(std::vector<int16_t>& pcm);

    std::unique_ptr<AVCodecContext, FfmpegDeleter> context_;
    std::unique_ptr<AVFrame, FfmpegDeleter> frame_;
    std::unique_ptr<AVPacket, FfmpegDeleter> packet_;
    std::unique_ptr<SwrContext, FfmpegDeleter> converter_;
    int converterFormat_ = -1;  // the input the converter was set up for
    int converterChannels_ = 0;
    int converterRate_ = 0;
    int frameRate_ = 0;
    int frameChannels_ = 0;
};

}  // namespace kvplay::audio
