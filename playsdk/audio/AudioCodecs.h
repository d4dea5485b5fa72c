// Codec numbers of audio frame records ('A' frames), as the decoders treat them.
#pragma once

#include <cstdint>

namespace kvplay::audio {

constexpr uint8_t kCodecPcm = 0;       // 16-bit little-endian samples
constexpr uint8_t kCodecAlaw = 1;      // G.711 A-law
constexpr uint8_t kCodecUlaw = 2;      // G.711 µ-law
constexpr uint8_t kCodecImaAdpcm = 3;  // the voice codec's IMA ADPCM blocks
constexpr uint8_t kCodecAac = 10;      // AAC with ADTS headers

// The voice codec: 3 IMA ADPCM, 4..7 G.726 at 16, 24, 32 and 40 kbit/s. Mono only.
constexpr bool isVoiceCodec(uint8_t codec) {
    return codec >= 3 && codec <= 7;
}

// G.726 at 16, 24, 32 and 40 kbit/s outside the voice codec: 36..39. Mono only.
constexpr bool isPlainG726Codec(uint8_t codec) {
    return codec >= 36 && codec <= 39;
}

// Bits per G.726 code of codecs 4..7 and 36..39: 2..5.
constexpr int g726CodeBits(uint8_t codec) {
    return 2 + (codec & 0x03);
}

}  // namespace kvplay::audio
