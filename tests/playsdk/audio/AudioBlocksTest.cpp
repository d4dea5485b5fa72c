// How an audio frame's payload is cut into blocks, and where voice headers are skipped.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "AudioBlocks.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Pieces = std::vector<std::pair<std::size_t, std::size_t>>;  // offset and length in the payload

// Eight-byte blocks behind voice headers: 00 01 and (8 - 4) / 2 = 2 words.
const Bytes kWithVoiceHeaders = {0x00, 0x01, 0x02, 0x00, 0x11, 0x12, 0x13, 0x14,
                                 0x00, 0x01, 0x02, 0x00, 0x21, 0x22, 0x23, 0x24};

Bytes counting(std::size_t size) {
    // Byte i is 0x40 + i, so a block's contents show where in the payload it starts.
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(0x40 + i);
    return bytes;
}

struct BlockCase {
    const char* name;
    uint8_t codec;
    Bytes payload;
    uint16_t blockSize;
    Pieces expected;
};

class AudioBlocksTest : public ::testing::TestWithParam<BlockCase> {};

TEST_P(AudioBlocksTest, CutsThePayload) {
    const BlockCase& c = GetParam();
    const auto blocks = kvplay::audio::audioBlocks(c.codec, c.payload, c.blockSize);
    Pieces pieces;
    for (const auto block : blocks)
        pieces.emplace_back(static_cast<std::size_t>(block.data() - c.payload.data()), block.size());
    EXPECT_EQ(pieces, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, AudioBlocksTest,
    ::testing::Values(
        BlockCase{"BlockSizeZeroDropsTheFrame", 1, counting(8), 0, {}},
        BlockCase{"BlockLargerThanThePayloadDropsTheFrame", 1, counting(8), 9, {}},
        BlockCase{"EmptyPayloadHasNoBlocks", 1, {}, 4, {}},
        BlockCase{"OneByteBlocks", 1, counting(3), 1, {{0, 1}, {1, 1}, {2, 1}}},
        // 00 01 00 00 looks like a voice header, but a block of 3 cannot hold one.
        BlockCase{"ThreeByteBlocksHaveNoVoiceHeader", 1, {0x00, 0x01, 0x00, 0x00, 0x01, 0x00}, 3, {{0, 3}, {3, 3}}},
        BlockCase{"FourByteVoiceHeadersLeaveEmptyBlocks",
                  1,
                  {0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00},
                  4,
                  {{4, 0}, {8, 0}}},
        BlockCase{"FourByteBlocksWithoutHeader", 2, counting(8), 4, {{0, 4}, {4, 4}}},
        BlockCase{"TrailingPartialBlockIsDropped", 1, counting(10), 4, {{0, 4}, {4, 4}}},
        BlockCase{"WholePayloadIsOneBlock", 10, counting(7), 7, {{0, 7}}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    VoiceHeaders, AudioBlocksTest,
    ::testing::Values(BlockCase{"SkippedForPcm", 0, kWithVoiceHeaders, 8, {{4, 4}, {12, 4}}},
                      BlockCase{"SkippedForAlaw", 1, kWithVoiceHeaders, 8, {{4, 4}, {12, 4}}},
                      BlockCase{"SkippedForUlaw", 2, kWithVoiceHeaders, 8, {{4, 4}, {12, 4}}},
                      BlockCase{"KeptForImaAdpcm", 3, kWithVoiceHeaders, 8, {{0, 8}, {8, 8}}},
                      BlockCase{"KeptForVoiceG726At16k", 4, kWithVoiceHeaders, 8, {{0, 8}, {8, 8}}},
                      BlockCase{"KeptForVoiceG726At40k", 7, kWithVoiceHeaders, 8, {{0, 8}, {8, 8}}},
                      BlockCase{"SkippedForAac", 10, kWithVoiceHeaders, 8, {{4, 4}, {12, 4}}},
                      BlockCase{"SkippedForG726At16k", 36, kWithVoiceHeaders, 8, {{4, 4}, {12, 4}}},
                      BlockCase{"SkippedForG726At40k", 39, kWithVoiceHeaders, 8, {{4, 4}, {12, 4}}},
                      // The word count must fit the block size: 2 words do not make a 16-byte block.
                      BlockCase{"NotAHeaderWhenTheLengthDisagrees", 1, kWithVoiceHeaders, 16, {{0, 16}}},
                      // Only the payload's start decides, for every block.
                      BlockCase{"DecidedByTheFirstBlock",
                                1,
                                {0x00, 0x01, 0x02, 0x00, 0x11, 0x12, 0x13, 0x14, 0x31, 0x32, 0x33, 0x34, 0x21, 0x22,
                                 0x23, 0x24},
                                8,
                                {{4, 4}, {12, 4}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
