#include "VoiceDecoder.h"

#include <algorithm>

extern "C" {
#include <libavcodec/codec_id.h>
}

#include "AudioCodecs.h"
#include "VoiceHeader.h"

namespace kvplay::audio {

namespace {
constexpr int kVoiceRate = 8000;
constexpr std::size_t kImaBlockHeader = 4;
constexpr std::size_t kImaGroup = 4;  // bytes of codes FFmpeg decodes at a time: 8 samples
}  // namespace

VoiceDecoder::VoiceDecoder(uint8_t codec, std::unique_ptr<FfmpegAudioDecoder> decoder)
    : codec_(codec), decoder_(std::move(decoder)) {}

std::unique_ptr<VoiceDecoder> VoiceDecoder::open(uint8_t codec) {
    if (!isVoiceCodec(codec))
        return nullptr;
    FfmpegAudioSetup setup{.sampleRate = kVoiceRate, .channels = 1};
    if (codec == kCodecImaAdpcm) {
        setup.codecId = AV_CODEC_ID_ADPCM_IMA_WAV;
        setup.bitsPerCodedSample = 4;
    } else {
        setup.codecId = AV_CODEC_ID_ADPCM_G726;
        setup.bitsPerCodedSample = g726CodeBits(codec);
    }
    auto decoder = FfmpegAudioDecoder::open(setup);
    if (!decoder)
        return nullptr;
    return std::unique_ptr<VoiceDecoder>(new VoiceDecoder(codec, std::move(decoder)));
}

std::span<const uint8_t> VoiceDecoder::withoutVoiceHeader(std::span<const uint8_t> block) {
    return hasVoiceHeader(block, block.size()) ? block.subspan(kVoiceHeaderSize) : block;
}

std::optional<std::size_t> VoiceDecoder::samplesIn(std::span<const uint8_t> block) const {
    const std::size_t body = withoutVoiceHeader(block).size();
    if (codec_ != kCodecImaAdpcm)
        return body * 8 / static_cast<std::size_t>(g726CodeBits(codec_));
    if (body < kImaBlockHeader)
        return std::nullopt;
    return 2 * (body - kImaBlockHeader) + 1;
}

bool VoiceDecoder::decode(std::span<const uint8_t> block, std::vector<int16_t>& pcm) {
    const auto body = withoutVoiceHeader(block);
    if (codec_ != kCodecImaAdpcm)
        return decoder_->decode(body, pcm);
    if (body.size() < kImaBlockHeader)
        return false;
    const std::size_t codes = body.size() - kImaBlockHeader;
    if (codes % kImaGroup == 0)
        return decoder_->decode(body, pcm);
    // FFmpeg takes whole 4-byte groups of codes only: the last group is filled up, and the samples of the
    // filling dropped. Every block starts from its own header, so nothing of the filling stays behind.
    std::vector<uint8_t> filled(body.begin(), body.end());
    filled.resize(kImaBlockHeader + (codes / kImaGroup + 1) * kImaGroup);
    const std::size_t before = pcm.size();
    if (!decoder_->decode(filled, pcm))
        return false;
    pcm.resize(std::min(pcm.size(), before + 2 * codes + 1));
    return true;
}

}  // namespace kvplay::audio
