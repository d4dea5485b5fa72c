/*
 * Wraps one FFmpeg decoder with a reused packet and frame. open sets rate, channel layout and bits
 * per coded sample. decode sends one packet and drains every frame it yields into appendFrame,
 * which copies S16 output and hands other formats to convertFrame's cached libswresample context.
 * The last frame's rate and channels stay readable.
 */
#include "FfmpegAudioDecoder.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace kvplay::audio {

FfmpegAudioDecoder::FfmpegAudioDecoder() : frame_(av_frame_alloc()), packet_(av_packet_alloc()) {}
FfmpegAudioDecoder::~FfmpegAudioDecoder() = default;

std::unique_ptr<FfmpegAudioDecoder> FfmpegAudioDecoder::open(const FfmpegAudioSetup& setup) {
    const AVCodec* codec = avcodec_find_decoder(static_cast<AVCodecID>(setup.codecId));
    if (codec == nullptr)
        return nullptr;
    std::unique_ptr<FfmpegAudioDecoder> decoder(new FfmpegAudioDecoder);
    decoder->context_.reset(avcodec_alloc_context3(codec));
    AVCodecContext* context = decoder->context_.get();
    if (context == nullptr || !decoder->frame_ || !decoder->packet_)
        return nullptr;
    context->sample_rate = setup.sampleRate;
    av_channel_layout_default(&context->ch_layout, setup.channels);
    context->bits_per_coded_sample = setup.bitsPerCodedSample;
    if (avcodec_open2(context, codec, nullptr) < 0)
        return nullptr;
    return decoder;
}

bool FfmpegAudioDecoder::decode(std::span<const uint8_t> packet, std::vector<int16_t>& pcm) {
    if (packet.empty())
        return true;  // an empty packet would drain the decoder for good
    if (av_new_packet(packet_.get(), static_cast<int>(packet.size())) < 0)
        return false;
    // av_new_packet also adds the zeroed padding FFmpeg requires; the bytes are copied so the
    // packet owns them.
    std::memcpy(packet_->data, packet.data(), packet.size());
    const int sent = avcodec_send_packet(context_.get(), packet_.get());
    // The packet is released right after sending, because the decoder keeps its own reference or
    // copy.
    av_packet_unref(packet_.get());
    if (sent < 0)
        return false;
    for (;;) {
        const int received = avcodec_receive_frame(context_.get(), frame_.get());
        // EAGAIN means the decoder wants more input, the normal end of one packet's output; errors
        // and end of stream give false.
        if (received == AVERROR(EAGAIN))
            return true;
        if (received < 0)
            return false;
        const bool appended = appendFrame(pcm);
        // The frame is unreferenced on every path so the next receive starts empty.
        av_frame_unref(frame_.get());
        if (!appended)
            return false;
    }
}

bool FfmpegAudioDecoder::appendFrame(std::vector<int16_t>& pcm) {
    const int channels = frame_->ch_layout.nb_channels;
    if (channels <= 0 || frame_->nb_samples < 0 || frame_->sample_rate <= 0)
        return false;
    frameRate_ = frame_->sample_rate;
    frameChannels_ = channels;
    if (frame_->format != AV_SAMPLE_FMT_S16)
        return convertFrame(pcm);
    const auto* samples = reinterpret_cast<const int16_t*>(frame_->data[0]);
    // Interleaved S16 is appended as is: nb_samples × channels values, e.g. 1024 × 2 = 2048.
    pcm.insert(pcm.end(), samples, samples + std::size_t{static_cast<unsigned>(frame_->nb_samples)} * channels);
    return true;
}

// Planar and floating-point output (AAC gives planar float) becomes interleaved 16-bit samples.
bool FfmpegAudioDecoder::convertFrame(std::vector<int16_t>& pcm) {
    // The resampler is rebuilt only when the input format, channels or rate differ from what it
    // was built for; rate in equals rate out, so it converts layout and sample format only.
    if (!converter_ || converterFormat_ != frame_->format || converterChannels_ != frameChannels_ ||
        converterRate_ != frameRate_) {
        converter_.reset();
        SwrContext* converter = nullptr;
        if (swr_alloc_set_opts2(&converter, &frame_->ch_layout, AV_SAMPLE_FMT_S16, frameRate_, &frame_->ch_layout,
                                static_cast<AVSampleFormat>(frame_->format), frameRate_, 0, nullptr) < 0)
            return false;
        converter_.reset(converter);
        if (swr_init(converter) < 0) {
            converter_.reset();
            return false;
        }
        converterFormat_ = frame_->format;
        converterChannels_ = frameChannels_;
        converterRate_ = frameRate_;
    }
    const std::size_t at = pcm.size();
    // Room for the full frame comes first so swr_convert writes straight into the vector; the size
    // is then cut to what it converted, or back to at on failure.
    pcm.resize(at + std::size_t{static_cast<unsigned>(frame_->nb_samples)} * frameChannels_);
    auto* out = reinterpret_cast<uint8_t*>(pcm.data() + at);
    const int converted = swr_convert(converter_.get(), &out, frame_->nb_samples,
                                      const_cast<const uint8_t**>(frame_->extended_data), frame_->nb_samples);
    if (converted < 0) {
        pcm.resize(at);
        return false;
    }
    pcm.resize(at + std::size_t{static_cast<unsigned>(converted)} * frameChannels_);
    return true;
}

}  // namespace kvplay::audio
