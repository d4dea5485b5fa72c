// The voice codec's decoder: one block at a time, 16-bit mono PCM out, the ADPCM state kept from block
// to block. Codec 3 is IMA ADPCM in the WAV block layout (4-byte header: first sample LE16, step
// index, 0; then 4-bit codes, low nibble first); 4..7 are G.726 at 16, 24, 32 and 40 kbit/s.
// A block may start with a voice header, which is skipped.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "FfmpegAudioDecoder.h"

namespace kvplay::audio {

class VoiceDecoder {
public:
    // Null when codec is not 3..7 or the decoder cannot be had.
    static std::unique_ptr<VoiceDecoder> open(uint8_t codec);

    uint8_t codec() const { return codec_; }

    // The samples a block decodes to: IMA ADPCM 2*(B-4)+1 for a block of B bytes (after any voice
    // header), G.726 one per whole code. nullopt when the block cannot be decoded at all (an IMA ADPCM
    // block shorter than its header).
    std::optional<std::size_t> samplesIn(std::span<const uint8_t> block) const;

    // Appends the block's samples; false on a decoder error.
    bool decode(std::span<const uint8_t> block, std::vector<int16_t>& pcm);

private:
    VoiceDecoder(uint8_t codec, std::unique_ptr<FfmpegAudioDecoder> decoder);
    static std::span<const uint8_t> withoutVoiceHeader(std::span<const uint8_t> block);

    uint8_t codec_;
    std::unique_ptr<FfmpegAudioDecoder> decoder_;
};

}  // namespace kvplay::audio
