// Turns G.726 voice frames into G.711 A-law, which MP4 players know: decoded with the audio decoder
// (which keeps each stream's ADPCM state across frames), then A-law encoded by FFmpeg.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "AudioDecoder.h"
#include "FfmpegDeleter.h"
#include "rfs/FrameRecord.h"

namespace kvplay::record {

class G726Transcoder {
public:
    G726Transcoder();
    ~G726Transcoder();
    G726Transcoder(const G726Transcoder&) = delete;
    G726Transcoder& operator=(const G726Transcoder&) = delete;

    // The A-law bytes of a G.726 frame's payload; nullopt when the codec is not G.726, decoding fails or
    // the frame holds no whole block.
    std::optional<std::vector<uint8_t>> toAlaw(const rfs::KVFrameHeader& header, std::span<const uint8_t> payload);

private:
    AVCodecContext* encoder();
    bool encode(const std::vector<int16_t>& pcm, std::vector<uint8_t>& alaw);

    audio::AudioDecoder decoder_;
    std::unique_ptr<AVCodecContext, audio::FfmpegDeleter> encoder_;
    std::unique_ptr<AVFrame, audio::FfmpegDeleter> frame_;
    std::unique_ptr<AVPacket, audio::FfmpegDeleter> packet_;
};

}  // namespace kvplay::record
