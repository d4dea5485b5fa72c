// The blocks of one audio frame's payload.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kvplay::audio {

// The payload of one 'A' frame cut into its blocks of blockSize bytes; empty means drop the frame:
// blockSize 0 or larger than the payload. When the payload starts with 00 01 and the next 16-bit LE
// word equals (blockSize-4)/2, every block carries a 4-byte voice header: skipped here for every codec
// except the voice codec (3..7), which gets its blocks whole. A trailing partial block is dropped.
std::vector<std::span<const uint8_t>> audioBlocks(uint8_t codec, std::span<const uint8_t> payload, uint16_t blockSize);

}  // namespace kvplay::audio
