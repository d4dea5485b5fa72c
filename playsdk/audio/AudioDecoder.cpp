/*
 * Decodes one audio frame's payload to interleaved 16-bit PCM. decode rejects implausible rates
 * and channel counts, then prepare keeps or reopens the single backend the codec needs: inline
 * PCM, a VoiceDecoder or an FFmpeg decoder. Each block from audioBlocks goes through decodeBlock
 * to that backend. Backend state carries across frames until the format changes.
 */
#include "AudioDecoder.h"

extern "C" {
#include <libavcodec/codec_id.h>
}

#include "AudioBlocks.h"
#include "AudioCodecs.h"
#include "FfmpegAudioDecoder.h"
#include "VoiceDecoder.h"

namespace kvplay::audio {

namespace {

constexpr uint32_t kMinRate = 4000;
constexpr uint32_t kMaxRate = 192000;
constexpr int kMaxChannels = 8;

// The FFmpeg decoder of codecs other than PCM and the voice codec; AV_CODEC_ID_NONE for none.
AVCodecID ffmpegCodec(uint8_t codec) {
    if (codec == kCodecAlaw)
        return AV_CODEC_ID_PCM_ALAW;
    if (codec == kCodecUlaw)
        return AV_CODEC_ID_PCM_MULAW;
    if (codec == kCodecAac)
        return AV_CODEC_ID_AAC;
    if (isPlainG726Codec(codec))
        return AV_CODEC_ID_ADPCM_G726;
    return AV_CODEC_ID_NONE;
}

bool isMonoOnly(uint8_t codec) {
    return isVoiceCodec(codec) || isPlainG726Codec(codec);
}

}  // namespace

AudioDecoder::AudioDecoder() = default;
AudioDecoder::~AudioDecoder() = default;

// Opens the decoder for the frame's format unless the one open already fits.
bool AudioDecoder::prepare(uint8_t codec, int rate, int channels) {
    // A repeat of the same format keeps the open decoder. The result still says whether one
    // opened, so a format that failed once fails again on each frame without a retry.
    if (codec == codec_ && rate == rate_ && channels == channels_)
        return codec == kCodecPcm || decoder_ || voice_;
    codec_ = codec;
    rate_ = rate;
    channels_ = channels;
    // Both are cleared first so at most one backend is set; decodeBlock picks by which is
    // non-null.
    decoder_.reset();
    voice_.reset();
    if (codec == kCodecPcm)
        return true;
    if (isVoiceCodec(codec)) {
        voice_ = VoiceDecoder::open(codec);
        return voice_ != nullptr;
    }
    const AVCodecID id = ffmpegCodec(codec);
    if (id == AV_CODEC_ID_NONE)
        return false;
    FfmpegAudioSetup setup{.codecId = id, .sampleRate = rate, .channels = channels};
    if (isPlainG726Codec(codec))
        setup.bitsPerCodedSample = g726CodeBits(codec);
    decoder_ = FfmpegAudioDecoder::open(setup);
    return decoder_ != nullptr;
}

bool AudioDecoder::decodeBlock(std::span<const uint8_t> block, std::vector<int16_t>& pcm) {
    if (codec_ == kCodecPcm) {
        const std::size_t samples = block.size() / 2;
        pcm.reserve(pcm.size() + samples);
        for (std::size_t i = 0; i < samples; ++i)
            pcm.push_back(static_cast<int16_t>(block[2 * i] | block[2 * i + 1] << 8));
        return true;
    }
    if (voice_)
        return voice_->decode(block, pcm);
    // Non-null here: prepare succeeded for an FFmpeg codec.
    return decoder_->decode(block, pcm);
}

bool AudioDecoder::decode(const rfs::KVFrameHeader& header, std::span<const uint8_t> payload,
                          std::vector<int16_t>& pcm) {
    const uint32_t rate = header.audio.sampleRate;
    const int channels = header.audio.channels;
    if (rate < kMinRate || rate > kMaxRate || channels == 0 || channels > kMaxChannels)
        return false;
    if (isMonoOnly(header.codec) && channels != 1)
        return false;
    if (!prepare(header.codec, static_cast<int>(rate), channels))
        return false;
    outputRate_ = static_cast<int>(rate);
    outputChannels_ = channels;
    for (const auto block : audioBlocks(header.codec, payload, header.audio.blockSize))
        if (!decodeBlock(block, pcm))
            return false;
    // For AAC the decoder's last frame decides rate and channels; while no frame has come out,
    // frameRate is 0 and the header's values stay.
    if (codec_ == kCodecAac && decoder_->frameRate() > 0) {
        outputRate_ = decoder_->frameRate();
        outputChannels_ = decoder_->frameChannels();
    }
    return true;
}

}  // namespace kvplay::audio
