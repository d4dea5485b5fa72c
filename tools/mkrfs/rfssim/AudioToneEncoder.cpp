/*
 * Turns each channel's test tone into audio frame payloads for every codec a scenario can ask for.
 * encodeToneFrames computes frames × audioFrameSamples samples, then codedFrames codes them: A-law
 * and PCM directly, the rest through an FFmpeg encoder that openEncoder opens and encodePackets
 * feeds and drains. The byte streams of sample coders are split evenly by cutStream, while packet
 * coders give one packet per frame and AAC gets an ADTS header. An optional 4-byte voice header is
 * then put before each frame, and audioCodecNumber gives the number stored for each codec.
 */
#include "rfssim/AudioToneEncoder.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include "rfssim/AlawTone.h"
#include "rfssim/SimError.h"

namespace rfssim {
namespace {

// A 256-byte block is a 4-byte header plus 252 bytes of 4-bit codes, so it holds 504 samples plus
// the one in the header: 505, the count audioFrameSamples returns.
constexpr int kImaBlockBytes = 256;  // FFmpeg's IMA ADPCM encoder takes powers of two only
constexpr int kAacFrameSamples = 1024;

// FFmpeg's free functions take the address of the pointer, so each deleter passes the address of
// its by-value copy.
struct ContextDeleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using Context = std::unique_ptr<AVCodecContext, ContextDeleter>;

// Samples are numbered at audio.rate, so the tone stays continuous from one call to the next.
std::vector<int16_t> toneSamples(const AudioSettings& audio, int userChannel, int64_t firstSample, std::size_t count) {
    std::vector<int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = toneSample(userChannel, firstSample + static_cast<int64_t>(i), audio.rate);
    return samples;
}

Context openEncoder(const AudioSettings& audio) {
    // µ-law is the fallback and serves Ulaw. Alaw and Pcm never come here, because codedFrames
    // codes them itself.
    AVCodecID id = AV_CODEC_ID_PCM_MULAW;
    if (audio.codec == AudioCodecKind::ImaAdpcm)
        id = AV_CODEC_ID_ADPCM_IMA_WAV;
    else if (audio.codec == AudioCodecKind::VoiceG726 || audio.codec == AudioCodecKind::G726)
        id = AV_CODEC_ID_ADPCM_G726;
    else if (audio.codec == AudioCodecKind::Aac)
        id = AV_CODEC_ID_AAC;
    const AVCodec* codec = avcodec_find_encoder(id);
    if (codec == nullptr)
        throw SimError(std::string("FFmpeg has no ") + avcodec_get_name(id) + " encoder");
    Context context(avcodec_alloc_context3(codec));
    if (!context)
        throw SimError("out of memory");
    context->sample_rate = audio.rate;
    av_channel_layout_default(&context->ch_layout, 1);
    // Takes the encoder's first listed sample format; encodePackets writes planar float for AAC
    // and 16-bit integers otherwise.
    context->sample_fmt = codec->sample_fmts[0];
    // G.726's rate is bits per sample times sample rate: 2 bits at 8000 Hz gives 16,000 bit/s.
    // Every other encoder gets 32 kbit/s.
    context->bit_rate = id == AV_CODEC_ID_ADPCM_G726 ? int64_t{audio.g726Bits} * audio.rate : 32'000;
    // G.726 is defined at 8 kHz; at other rates it is only a sample coder.
    context->strict_std_compliance = FF_COMPLIANCE_UNOFFICIAL;
    AVDictionary* options = nullptr;
    if (id == AV_CODEC_ID_ADPCM_IMA_WAV)
        av_dict_set_int(&options, "block_size", kImaBlockBytes, 0);
    const int opened = avcodec_open2(context.get(), codec, &options);
    av_dict_free(&options);
    if (opened < 0)
        throw SimError(std::string("cannot open the ") + avcodec_get_name(id) + " encoder");
    return context;
}

// Every packet the encoder gives for the samples, fed in its frame size, then drained.
std::vector<std::vector<uint8_t>> encodePackets(AVCodecContext* context, const std::vector<int16_t>& samples) {
    std::unique_ptr<AVFrame, FrameDeleter> frame(av_frame_alloc());
    std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    if (!frame || !packet)
        throw SimError("out of memory");
    std::vector<std::vector<uint8_t>> packets;
    auto drain = [&] {
        while (avcodec_receive_packet(context, packet.get()) == 0) {
            packets.emplace_back(packet->data, packet->data + packet->size);
            av_packet_unref(packet.get());
        }
    };
    // A frame_size of 0 means the encoder takes any count, so all samples go in one frame.
    const std::size_t step = context->frame_size > 0 ? static_cast<std::size_t>(context->frame_size) : samples.size();
    for (std::size_t at = 0; at < samples.size(); at += step) {
        frame->format = context->sample_fmt;
        frame->sample_rate = context->sample_rate;
        // The last frame may be short when the sample count is not a multiple of the step.
        frame->nb_samples = static_cast<int>(std::min(step, samples.size() - at));
        av_channel_layout_default(&frame->ch_layout, 1);
        if (av_frame_get_buffer(frame.get(), 0) < 0)
            throw SimError("out of memory");
        for (int i = 0; i < frame->nb_samples; ++i) {
            const int16_t sample = samples[at + static_cast<std::size_t>(i)];
            // Planar float wants values in [-1, 1), so samples are divided by 32768.
            if (context->sample_fmt == AV_SAMPLE_FMT_FLTP)
                reinterpret_cast<float*>(frame->data[0])[i] = static_cast<float>(sample) / 32768.0f;
            else
                reinterpret_cast<int16_t*>(frame->data[0])[i] = sample;
        }
        const int sent = avcodec_send_frame(context, frame.get());
        // Unref releases the buffer so the next av_frame_get_buffer allocates one for the next
        // chunk.
        av_frame_unref(frame.get());
        if (sent < 0)
            throw SimError(std::string("the ") + context->codec->name + " encoder refused the tone");
        drain();
    }
    // A null frame flushes the encoder, and the drain then collects the packets it still held
    // back.
    avcodec_send_frame(context, nullptr);
    drain();
    return packets;
}

// The bytes of sample coders (one code per sample), cut into frames of `frames` equal parts.
std::vector<std::vector<uint8_t>> cutStream(const std::vector<std::vector<uint8_t>>& packets, std::size_t frames) {
    std::vector<uint8_t> stream;
    for (const auto& packet : packets)
        stream.insert(stream.end(), packet.begin(), packet.end());
    // Integer division: any bytes left past frames × frameBytes are dropped. For example, 1,000
    // bytes cut into 3 frames gives 333 each, and 1 byte is lost.
    const std::size_t frameBytes = stream.size() / frames;
    std::vector<std::vector<uint8_t>> cut;
    for (std::size_t f = 0; f < frames; ++f)
        cut.emplace_back(stream.begin() + static_cast<std::ptrdiff_t>(f * frameBytes),
                         stream.begin() + static_cast<std::ptrdiff_t>((f + 1) * frameBytes));
    return cut;
}

// An AAC frame as recorders send it: behind an ADTS header (LC, no CRC).
std::vector<uint8_t> withAdtsHeader(const std::vector<uint8_t>& frame, int rate) {
    // ADTS sampling-frequency indexes in order: 48000 is index 3, 16000 is index 8, 8000 is index
    // 11.
    static constexpr std::array<int, 13> kRates = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                                   22050, 16000, 12000, 11025, 8000,  7350};
    const auto index = static_cast<int>(std::find(kRates.begin(), kRates.end(), rate) - kRates.begin());
    // The ADTS length counts the 7 header bytes too.
    const std::size_t length = 7 + frame.size();
    constexpr int kChannels = 1;
    // Sync word and MPEG-4 with no CRC (0xFFF1). Profile 1 (LC) then fills the top bits of byte 2,
    // ahead of the rate index and channel count. The 13-bit length is spread over bytes 3–5.
    // Buffer fullness 0x7FF fills the rest, with one raw block. For example, a 300-byte frame has
    // length 307: byte 4 is 38, and byte 5 is 0x7F.
    std::vector<uint8_t> adts = {0xFF,
                                 0xF1,
                                 static_cast<uint8_t>(1 << 6 | index << 2 | kChannels >> 2),
                                 static_cast<uint8_t>((kChannels & 3) << 6 | (length >> 11 & 3)),
                                 static_cast<uint8_t>(length >> 3),
                                 static_cast<uint8_t>((length & 7) << 5 | 0x1F),
                                 0xFC};
    adts.insert(adts.end(), frame.begin(), frame.end());
    return adts;
}

std::vector<std::vector<uint8_t>> codedFrames(const AudioSettings& audio, const std::vector<int16_t>& samples,
                                              std::size_t frames) {
    std::vector<std::vector<uint8_t>> coded;
    // Both are coded here one sample at a time: A-law as one byte each, PCM as two bytes, low byte
    // first.
    if (audio.codec == AudioCodecKind::Alaw || audio.codec == AudioCodecKind::Pcm) {
        const std::size_t perFrame = samples.size() / frames;
        for (std::size_t f = 0; f < frames; ++f) {
            std::vector<uint8_t>& bytes = coded.emplace_back();
            for (std::size_t i = f * perFrame; i < (f + 1) * perFrame; ++i) {
                if (audio.codec == AudioCodecKind::Alaw) {
                    bytes.push_back(linearToAlaw(samples[i]));
                } else {
                    bytes.push_back(static_cast<uint8_t>(samples[i]));
                    bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(samples[i]) >> 8));
                }
            }
        }
        return coded;
    }
    const Context context = openEncoder(audio);
    auto packets = encodePackets(context.get(), samples);
    // These encoders give a continuous code stream whose packets do not match the 40 ms frames, so
    // the stream is split evenly instead.
    if (audio.codec == AudioCodecKind::Ulaw || audio.codec == AudioCodecKind::VoiceG726 ||
        audio.codec == AudioCodecKind::G726)
        return cutStream(packets, frames);
    // One packet per frame; AAC's first packets carry the encoder's delay, its last ones are left over.
    if (packets.size() < frames)
        throw SimError("the " + std::string(context->codec->name) + " encoder gave too few frames");
    // Surplus packets are dropped, so exactly `frames` frames come back.
    packets.resize(frames);
    if (audio.codec == AudioCodecKind::Aac)
        for (auto& packet : packets)
            packet = withAdtsHeader(packet, audio.rate);
    return packets;
}

}  // namespace

uint8_t audioCodecNumber(const AudioSettings& audio) {
    switch (audio.codec) {
        case AudioCodecKind::Pcm:
            return 0;
        case AudioCodecKind::Alaw:
            return 1;
        case AudioCodecKind::Ulaw:
            return 2;
        case AudioCodecKind::ImaAdpcm:
            return 3;
        case AudioCodecKind::VoiceG726:
            // g726Bits is bits per sample, 2..5, giving codes 4..7 here and 36..39 below.
            return static_cast<uint8_t>(2 + audio.g726Bits);
        case AudioCodecKind::Aac:
            return 10;
        case AudioCodecKind::G726:
            return static_cast<uint8_t>(34 + audio.g726Bits);
    }
    // Reached only for a value outside the enumerators; it answers as A-law.
    return 1;
}

int audioFrameSamples(const AudioSettings& audio) {
    if (audio.codec == AudioCodecKind::ImaAdpcm)
        return 2 * (kImaBlockBytes - 4) + 1;
    if (audio.codec == AudioCodecKind::Aac)
        return kAacFrameSamples;
    // For example, 320 samples at 8000 Hz, or 1920 at 48000 Hz.
    return audio.rate / 25;  // 40 ms
}

std::vector<std::vector<uint8_t>> encodeToneFrames(const AudioSettings& audio, int userChannel, int64_t firstSample,
                                                   std::size_t frames) {
    // Returns before any encoder is opened, and before any division by a frame count of 0.
    if (frames == 0)
        return {};
    const auto samples =
        toneSamples(audio, userChannel, firstSample, frames * static_cast<std::size_t>(audioFrameSamples(audio)));
    auto coded = codedFrames(audio, samples, frames);
    if (audio.voiceHeader)
        for (auto& frame : coded) {
            // The header's length counts 16-bit words, little-endian in its last two bytes. A
            // 160-byte frame gives 80, which is written as 0x50 0x00.
            const std::size_t words = frame.size() / 2;
            frame.insert(frame.begin(), {0x00, 0x01, static_cast<uint8_t>(words), static_cast<uint8_t>(words >> 8)});
        }
    return coded;
}

}  // namespace rfssim
