/*
 * Cuts an audio payload into spans of whole blocks that point into it, stripping each block's
 * voice header for non-voice codecs when one is present.
 */
#include "AudioBlocks.h"

#include "AudioCodecs.h"
#include "VoiceHeader.h"

namespace kvplay::audio {

std::vector<std::span<const uint8_t>> audioBlocks(uint8_t codec, std::span<const uint8_t> payload, uint16_t blockSize) {
    std::vector<std::span<const uint8_t>> blocks;
    if (blockSize == 0 || blockSize > payload.size())
        return blocks;
    const bool skipVoiceHeader = !isVoiceCodec(codec) && hasVoiceHeader(payload, blockSize);
    blocks.reserve(payload.size() / blockSize);
    // Payload 10, blockSize 4: blocks at 0 and 4; the last 2 bytes are dropped.
    for (std::size_t at = 0; payload.size() - at >= blockSize; at += blockSize) {
        auto block = payload.subspan(at, blockSize);
        if (skipVoiceHeader)
            block = block.subspan(kVoiceHeaderSize);
        blocks.push_back(block);
    }
    return blocks;
}

}  // namespace kvplay::audio
