/*
 * Converts G.726 voice payloads into G.711 A-law bytes in two stages. toAlaw forces the frame
 * header to 8 kHz mono with a usable block size and decodes it to 16-bit PCM through decoder_;
 * encode then passes that PCM through an FFmpeg A-law encoder. The encoder context is opened on
 * first use and then kept. frame_ and packet_ are allocated once and reused by every call, so
 * calls on one instance share them.
 */
#include "G726Transcoder.h"

#include <algorithm>
#include <limits>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include "RecordCodecs.h"

namespace kvplay::record {

namespace {
constexpr int kVoiceRate = 8000;  // A-law bytes do not depend on it
}

// Either allocation may yield null. toAlaw checks both before any use.
G726Transcoder::G726Transcoder() : frame_(av_frame_alloc()), packet_(av_packet_alloc()) {}
G726Transcoder::~G726Transcoder() = default;

AVCodecContext* G726Transcoder::encoder() {
    if (encoder_)
        return encoder_.get();
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PCM_ALAW);
    if (codec == nullptr)
        return nullptr;
    std::unique_ptr<AVCodecContext, audio::FfmpegDeleter> context(avcodec_alloc_context3(codec));
    if (!context)
        return nullptr;
    context->sample_rate = kVoiceRate;
    av_channel_layout_default(&context->ch_layout, 1);
    context->sample_fmt = AV_SAMPLE_FMT_S16;
    // On failure the deleter frees the context and encoder_ stays empty, so the next call tries to
    // open it again.
    if (avcodec_open2(context.get(), codec, nullptr) < 0)
        return nullptr;
    encoder_ = std::move(context);
    return encoder_.get();
}

bool G726Transcoder::encode(const std::vector<int16_t>& pcm, std::vector<uint8_t>& alaw) {
    AVCodecContext* context = encoder();
    if (context == nullptr)
        return false;
    frame_->format = AV_SAMPLE_FMT_S16;
    frame_->sample_rate = kVoiceRate;
    frame_->nb_samples = static_cast<int>(pcm.size());
    av_channel_layout_default(&frame_->ch_layout, 1);
    // Alignment 0 lets FFmpeg choose. The buffer holds pcm.size() mono S16 samples.
    const bool filled = av_frame_get_buffer(frame_.get(), 0) >= 0;
    if (filled)
        std::copy(pcm.begin(), pcm.end(), reinterpret_cast<int16_t*>(frame_->data[0]));
    const bool sent = filled && avcodec_send_frame(context, frame_.get()) >= 0;
    // Released before checking the send, so the buffer is freed on every path.
    av_frame_unref(frame_.get());
    if (!sent)
        return false;
    // Drains every packet the encoder has ready, appending each in order, until it reports that
    // none is left.
    while (avcodec_receive_packet(context, packet_.get()) == 0) {
        alaw.insert(alaw.end(), packet_->data, packet_->data + packet_->size);
        av_packet_unref(packet_.get());
    }
    return true;
}

std::optional<std::vector<uint8_t>> G726Transcoder::toAlaw(const rfs::KVFrameHeader& header,
                                                           std::span<const uint8_t> payload) {
    if (!isG726Codec(header.codec) || !frame_ || !packet_)
        return std::nullopt;
    // Recorders' voice is 8 kHz mono whatever the header says, and a block size of 0 or beyond the
    // payload means the payload is one block: files were always written so.
    rfs::KVFrameHeader voice = header;
    voice.audio.sampleRate = kVoiceRate;
    voice.audio.channels = 1;
    // Example: a 320-byte payload with blockSize 0 or 500 is decoded as one 320-byte block.
    if (voice.audio.blockSize == 0 || voice.audio.blockSize > payload.size()) {
        // blockSize is 16-bit, so a larger payload cannot be described as one block.
        if (payload.size() > std::numeric_limits<uint16_t>::max())
            return std::nullopt;
        voice.audio.blockSize = static_cast<uint16_t>(payload.size());
    }
    std::vector<int16_t> pcm;
    if (!decoder_.decode(voice, payload, pcm) || pcm.empty())
        return std::nullopt;
    std::vector<uint8_t> alaw;
    // A-law yields one byte per sample.
    alaw.reserve(pcm.size());
    if (!encode(pcm, alaw))
        return std::nullopt;
    return alaw;
}

}  // namespace kvplay::record
