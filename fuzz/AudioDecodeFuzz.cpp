// Decodes arbitrary audio frame records, a 40-byte header and its payload, with the audio decoder (twice,
// so that state from the first pass meets the second), and the payload's blocks with the voice codec's
// C calls: a damaged frame is refused or decoded, never a crash, and no call writes past the room given.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "AudioDecoder.h"
#include "KVPlay.h"
#include "SeedMode.h"
#include "SeedRecords.h"
#include "rfssim/AudioToneEncoder.h"

namespace {

using rfssim::AudioCodecKind;
using rfssim::AudioSettings;

// Seeds: a few frames of every codec the simulator writes, each as one record.
void writeSeeds(const std::string& folder) {
    const AudioSettings settings[] = {
        {AudioCodecKind::Pcm, 4, 8000, false},      {AudioCodecKind::Alaw, 4, 8000, true},
        {AudioCodecKind::Ulaw, 4, 16000, false},    {AudioCodecKind::ImaAdpcm, 4, 8000, true},
        {AudioCodecKind::VoiceG726, 2, 8000, true}, {AudioCodecKind::VoiceG726, 5, 8000, false},
        {AudioCodecKind::G726, 3, 8000, false},     {AudioCodecKind::G726, 4, 16000, true},
        {AudioCodecKind::Aac, 4, 16000, false},
    };
    int n = 0;
    for (const AudioSettings& audio : settings) {
        const auto frames = rfssim::encodeToneFrames(audio, 1, 0, 3);
        std::vector<uint8_t> payload;
        for (const auto& frame : frames)
            payload.insert(payload.end(), frame.begin(), frame.end());
        rfs::KVFrameHeader header{};
        header.FrameTag = rfs::KVFrameTag;
        header.frameType = rfs::FrameAudio;
        header.codec = rfssim::audioCodecNumber(audio);
        header.audio.sampleRate = static_cast<uint32_t>(audio.rate);
        header.audio.channels = 1;
        header.audio.bitsPerSample = 16;
        header.audio.blockSize = static_cast<uint16_t>(frames.front().size());
        header.framesize = static_cast<uint32_t>(payload.size());
        std::vector<uint8_t> record(sizeof header + payload.size());
        std::memcpy(record.data(), &header, sizeof header);
        std::copy(payload.begin(), payload.end(), record.begin() + sizeof header);
        fuzzseeds::writeSeed(folder, "codec" + std::to_string(header.codec) + "-" + std::to_string(n++), record);
    }
}

// Every block through the voice codec: first without room, which must say what it needs, then with it.
void decodeVoiceBlocks(uint8_t codec, std::span<const uint8_t> payload, uint16_t blockSize) {
    HI_VOICE_STATE state;
    std::memset(&state, 0, sizeof state);
    if (HI_VOICE_DecReset(&state, 3 + codec % 5) != 0)
        __builtin_trap();
    const std::size_t step = blockSize == 0 ? std::max<std::size_t>(payload.size(), 1) : blockSize;
    for (std::size_t at = 0; at < payload.size(); at += step) {
        const auto block = payload.subspan(at, std::min(step, payload.size() - at));
        const auto length = static_cast<int32_t>(block.size());
        int32_t needed = 0;
        const int32_t probe = HI_VOICE_DecodeFrame(&state, block.data(), length, nullptr, 0, &needed);
        if (probe == HI_VOICE_E_DECODE)
            continue;
        if ((probe == 0) != (needed == 0) || (probe != 0 && probe != HI_VOICE_E_CAPACITY) || needed < 0)
            __builtin_trap();
        std::vector<int16_t> pcm(static_cast<std::size_t>(needed) + 1, 0x5A5A);
        int32_t samples = -1;
        const int32_t result = HI_VOICE_DecodeFrame(&state, block.data(), length, pcm.data(), needed, &samples);
        if (result == 0 && samples != needed)
            __builtin_trap();
        if (pcm.back() != 0x5A5A)  // the sample after the room given
            __builtin_trap();
    }
    if (HI_VOICE_DecReset(&state, 0) != 0 || state.decoder != nullptr)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return fuzzseeds::writeSeedsWhenAsked([](const std::string& folder) { writeSeeds(folder); }, std::_Exit);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < rfs::kFrameHeaderSize)
        return 0;
    const rfs::KVFrameHeader header = rfs::readFrameHeader(data);
    const std::span<const uint8_t> payload(data + rfs::kFrameHeaderSize, size - rfs::kFrameHeaderSize);

    kvplay::audio::AudioDecoder decoder;
    std::vector<int16_t> pcm;
    for (int pass = 0; pass < 2; ++pass)
        if (decoder.decode(header, payload, pcm) && (decoder.outputRate() <= 0 || decoder.outputChannels() <= 0))
            __builtin_trap();

    decodeVoiceBlocks(header.codec, payload, header.audio.blockSize);
    return 0;
}
