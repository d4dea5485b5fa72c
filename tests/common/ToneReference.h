// Audio frames from the simulator's encoders, and what ffmpeg decodes from the same bytes: the judge of
// the audio decoder and of the simulator's audio.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Mp4Probe.h"
#include "rfs/FrameRecord.h"
#include "rfssim/AudioToneEncoder.h"

using Bytes = std::vector<uint8_t>;

constexpr int64_t kToneStartSecond = 1'764'579'600;  // 2026-12-01 09:00:00

inline std::vector<Bytes> toneFrames(const rfssim::AudioSettings& audio, std::size_t frames) {
    return rfssim::encodeToneFrames(audio, 1, kToneStartSecond * audio.rate, frames);
}

// The header the simulator writes before such a frame.
inline rfs::KVFrameHeader toneHeader(const rfssim::AudioSettings& audio, const Bytes& payload) {
    rfs::KVFrameHeader header{};
    header.FrameTag = rfs::KVFrameTag;
    header.frameType = rfs::FrameAudio;
    header.codec = rfssim::audioCodecNumber(audio);
    header.framesize = static_cast<uint32_t>(payload.size());
    header.audio.sampleRate = static_cast<uint32_t>(audio.rate);
    header.audio.channels = 1;
    header.audio.bitsPerSample = 16;
    header.audio.blockSize = static_cast<uint16_t>(payload.size());
    return header;
}

// The coded bytes of the frames end to end, their voice headers left out.
inline Bytes codedStream(const std::vector<Bytes>& frames, bool voiceHeader) {
    Bytes stream;
    for (const Bytes& frame : frames)
        stream.insert(stream.end(), frame.begin() + (voiceHeader ? 4 : 0), frame.end());
    return stream;
}

// IMA ADPCM blocks in a WAV file, the container ffmpeg reads them from.
inline Bytes imaAdpcmWav(const Bytes& blocks, int blockBytes, int rate) {
    auto le = [](Bytes& out, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    const auto samplesPerBlock = static_cast<uint32_t>(2 * (blockBytes - 4) + 1);
    Bytes wav = {'R', 'I', 'F', 'F'};
    le(wav, static_cast<uint32_t>(4 + 8 + 20 + 8 + blocks.size()), 4);
    wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    le(wav, 20, 4);
    le(wav, 0x11, 2);  // IMA ADPCM
    le(wav, 1, 2);
    le(wav, static_cast<uint32_t>(rate), 4);
    le(wav, static_cast<uint32_t>(rate) * static_cast<uint32_t>(blockBytes) / samplesPerBlock, 4);
    le(wav, static_cast<uint32_t>(blockBytes), 2);
    le(wav, 4, 2);
    le(wav, 2, 2);
    le(wav, samplesPerBlock, 2);
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    le(wav, static_cast<uint32_t>(blocks.size()), 4);
    wav.insert(wav.end(), blocks.begin(), blocks.end());
    return wav;
}

// What ffmpeg decodes from the file, as 16-bit samples.
inline std::vector<int16_t> ffmpegSamples(const std::string& inputOptions, const std::filesystem::path& file) {
    const std::string out = ffmpegOutput(inputOptions + " -i " + quoted(file) + " -f s16le -", kRawSource);
    std::vector<int16_t> samples(out.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(static_cast<uint8_t>(out[2 * i]) | static_cast<uint8_t>(out[2 * i + 1]) << 8);
    return samples;
}

// ffmpeg's decoding of the frames' coded bytes, read the way their codec's raw files are.
inline std::vector<int16_t> ffmpegReference(const rfssim::AudioSettings& audio, const std::vector<Bytes>& frames,
                                            const std::filesystem::path& dir) {
    using Kind = rfssim::AudioCodecKind;
    const Bytes stream = codedStream(frames, audio.voiceHeader);
    const std::string rate = std::to_string(audio.rate);
    const auto file = dir / "coded";
    std::string options;
    switch (audio.codec) {
        case Kind::Alaw:
            options = "-f alaw -ar " + rate + " -ac 1";
            break;
        case Kind::Ulaw:
            options = "-f mulaw -ar " + rate + " -ac 1";
            break;
        case Kind::Pcm:
            options = "-f s16le -ar " + rate + " -ac 1";
            break;
        case Kind::VoiceG726:
        case Kind::G726:
            options = "-f g726 -code_size " + std::to_string(audio.g726Bits) + " -sample_rate " + rate;
            break;
        case Kind::Aac:
            options = "-f aac";
            break;
        case Kind::ImaAdpcm:
            writeFile(file, imaAdpcmWav(stream, static_cast<int>(frames.front().size()) - (audio.voiceHeader ? 4 : 0),
                                        audio.rate));
            return ffmpegSamples("-f wav", file);
    }
    writeFile(file, stream);
    return ffmpegSamples(options, file);
}
