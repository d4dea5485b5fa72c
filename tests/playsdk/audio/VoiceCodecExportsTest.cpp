// The voice codec's decoding calls of the library's C interface.
#include <gtest/gtest.h>

#include <cstring>

#include "KVPlay.h"
#include "TempDir.h"
#include "ToneReference.h"

namespace {

using rfssim::AudioCodecKind;
using rfssim::AudioSettings;

// A zeroed state record, released at the end.
class VoiceState {
public:
    // The record starts all zero, so before any successful reset its decoder field is null and
    // decoding answers HI_VOICE_E_NOT_READY, as RefusesBadArgumentsAndCallsOutOfOrder checks.
    VoiceState() { std::memset(&state_, 0, sizeof state_); }
    // A reset with codec 0 releases the decoder and clears decoderCodec (checked further down), so
    // every test's record is released, even when an ASSERT ends the test early.
    ~VoiceState() { HI_VOICE_DecReset(&state_, 0); }
    // Copies are refused so each record is released by exactly one destructor.
    VoiceState(const VoiceState&) = delete;
    VoiceState& operator=(const VoiceState&) = delete;
    // The pointer stays valid as long as this VoiceState lives.
    HI_VOICE_STATE* get() { return &state_; }

private:
    HI_VOICE_STATE state_;
};

// The samples of one block, or the result code when decoding fails.
std::vector<int16_t> decodeBlock(HI_VOICE_STATE* state, const Bytes& block, int32_t capacity = 4096) {
    // The vector is sized to the capacity passed to the call, so the decoder can write at most
    // capacity samples; it is cut to the reported count afterwards.
    std::vector<int16_t> pcm(static_cast<std::size_t>(capacity));
    int32_t samples = -1;
    const int32_t result =
        HI_VOICE_DecodeFrame(state, block.data(), static_cast<int32_t>(block.size()), pcm.data(), capacity, &samples);
    // Every call through this helper is expected to succeed; a failing result is recorded as a
    // test failure and the helper still returns.
    EXPECT_EQ(result, 0);
    // On failure the vector is emptied, so a comparison sees no samples rather than capacity-many
    // zeros.
    pcm.resize(result == 0 ? static_cast<std::size_t>(samples) : 0);
    return pcm;
}

struct VoiceCase {
    const char* name;
    AudioSettings audio;
    // The number of blocks toneFrames makes for the case.
    std::size_t frames;
};

class VoiceCodecDecodeTest : public ::testing::TestWithParam<VoiceCase> {
protected:
    // Scratch folder for the files ffmpegReference works with.
    TempDir dir;
};

TEST_P(VoiceCodecDecodeTest, DecodesBlocksLikeFfmpeg) {
    const VoiceCase& c = GetParam();
    const auto blocks = toneFrames(c.audio, c.frames);
    // The number a frame header would carry for these settings; the reset takes the same number,
    // and the next checks confirm it is stored in decoderCodec.
    const int32_t codec = rfssim::audioCodecNumber(c.audio);
    VoiceState state;
    // Decoding needs this reset first; without it every block would be refused as not ready.
    ASSERT_EQ(HI_VOICE_DecReset(state.get(), codec), 0);
    EXPECT_EQ(state.get()->decoderCodec, codec);
    std::vector<int16_t> pcm;
    // All blocks go through one state in order, so the ADPCM prediction carries on from block to
    // block as it does in ffmpeg's decode of the whole stream.
    for (const Bytes& block : blocks) {
        const auto samples = decodeBlock(state.get(), block);
        pcm.insert(pcm.end(), samples.begin(), samples.end());
    }
    const auto expected = ffmpegReference(c.audio, blocks, dir.path());
    ASSERT_FALSE(expected.empty());
    // Exact equality: the exported calls must match ffmpeg sample for sample.
    EXPECT_EQ(pcm, expected);

    // A reset starts the ADPCM state afresh: the first block decodes as it did the first time.
    ASSERT_EQ(HI_VOICE_DecReset(state.get(), codec), 0);
    const auto again = decodeBlock(state.get(), blocks.front());
    // std::equal reads only again.size() elements of expected, so this compares the first block's
    // samples with the start of the reference.
    EXPECT_TRUE(std::equal(again.begin(), again.end(), expected.begin()));
}

// For the VoiceG726 cases the bits per code times 8000 Hz give the rate in the names: 2 × 8000 =
// 16 kbit/s up to 5 × 8000 = 40 kbit/s.
INSTANTIATE_TEST_SUITE_P(
    Codecs, VoiceCodecDecodeTest,
    ::testing::Values(VoiceCase{"ImaAdpcm", AudioSettings{AudioCodecKind::ImaAdpcm, 4, 8000, false}, 6},
                      VoiceCase{"ImaAdpcmBehindVoiceHeaders", AudioSettings{AudioCodecKind::ImaAdpcm, 4, 8000, true},
                                6},
                      VoiceCase{"G726At16k", AudioSettings{AudioCodecKind::VoiceG726, 2, 8000, true}, 51},
                      VoiceCase{"G726At24k", AudioSettings{AudioCodecKind::VoiceG726, 3, 8000, false}, 51},
                      VoiceCase{"G726At32k", AudioSettings{AudioCodecKind::VoiceG726, 4, 8000, true}, 51},
                      VoiceCase{"G726At40k", AudioSettings{AudioCodecKind::VoiceG726, 5, 8000, true}, 51}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VoiceCodecCallsTest, RefusesBadArgumentsAndCallsOutOfOrder) {
    VoiceState state;
    int16_t pcm[400];
    int32_t samples = 0;
    const Bytes block(160, 0x5A);
    EXPECT_EQ(HI_VOICE_DecReset(nullptr, 6), HI_VOICE_E_ARGUMENT);
    // Each of these codec numbers is refused; the numbers this file does accept are 3, 4, 5 and 6,
    // and 0 releases.
    for (const int32_t codec : {-1, 1, 2, 8, 10, 38})
        EXPECT_EQ(HI_VOICE_DecReset(state.get(), codec), HI_VOICE_E_ARGUMENT) << codec;
    // A refused reset leaves no decoder behind.
    EXPECT_EQ(state.get()->decoder, nullptr);
    EXPECT_EQ(HI_VOICE_DecodeFrame(state.get(), block.data(), 160, pcm, 400, &samples), HI_VOICE_E_NOT_READY);

    // With a decoder ready, each null pointer and the negative length below is refused on its own.
    ASSERT_EQ(HI_VOICE_DecReset(state.get(), 6), 0);
    EXPECT_EQ(HI_VOICE_DecodeFrame(nullptr, block.data(), 160, pcm, 400, &samples), HI_VOICE_E_ARGUMENT);
    EXPECT_EQ(HI_VOICE_DecodeFrame(state.get(), nullptr, 160, pcm, 400, &samples), HI_VOICE_E_ARGUMENT);
    EXPECT_EQ(HI_VOICE_DecodeFrame(state.get(), block.data(), -1, pcm, 400, &samples), HI_VOICE_E_ARGUMENT);
    EXPECT_EQ(HI_VOICE_DecodeFrame(state.get(), block.data(), 160, nullptr, 400, &samples), HI_VOICE_E_ARGUMENT);
    EXPECT_EQ(HI_VOICE_DecodeFrame(state.get(), block.data(), 160, pcm, 400, nullptr), HI_VOICE_E_ARGUMENT);

    // Release: the decoder is gone until the next reset.
    EXPECT_EQ(HI_VOICE_DecReset(state.get(), 0), 0);
    EXPECT_EQ(state.get()->decoder, nullptr);
    EXPECT_EQ(state.get()->decoderCodec, 0);
    // After a release, decoding answers not ready, as it did before the first reset, not with an
    // argument error.
    EXPECT_EQ(HI_VOICE_DecodeFrame(state.get(), block.data(), 160, pcm, 400, &samples), HI_VOICE_E_NOT_READY);
}

// A buffer too small says how many samples the block needs and leaves the ADPCM state untouched.
TEST(VoiceCodecCallsTest, ShortBufferTellsTheNeedAndKeepsTheState) {
    const AudioSettings audio{AudioCodecKind::VoiceG726, 4, 8000, true};
    const auto blocks = toneFrames(audio, 2);
    VoiceState reference;
    ASSERT_EQ(HI_VOICE_DecReset(reference.get(), 6), 0);
    const auto first = decodeBlock(reference.get(), blocks[0]);
    const auto second = decodeBlock(reference.get(), blocks[1]);
    // 320 samples at 8000 Hz are 40 ms of sound per block.
    ASSERT_EQ(first.size(), 320u);

    VoiceState state;
    ASSERT_EQ(HI_VOICE_DecReset(state.get(), 6), 0);
    EXPECT_EQ(decodeBlock(state.get(), blocks[0]), first);
    // One sample short of what the block needs.
    int16_t pcm[319];
    int32_t samples = 0;
    EXPECT_EQ(
        HI_VOICE_DecodeFrame(state.get(), blocks[1].data(), static_cast<int32_t>(blocks[1].size()), pcm, 319, &samples),
        HI_VOICE_E_CAPACITY);
    // Even when the call fails, it reports the 320 samples the block needs.
    EXPECT_EQ(samples, 320);
    // The retry with exactly 320 samples gives the reference's second block, so the refused call
    // left the ADPCM state as it was.
    EXPECT_EQ(decodeBlock(state.get(), blocks[1], 320), second);
}

TEST(VoiceCodecCallsTest, SayWhatCannotBeDecoded) {
    struct Case {
        const char* name;
        int32_t codec;
        Bytes block;
        int32_t samples;  // what a successful call gives
        int32_t result;
    };
    const Case cases[] = {
        {"IMA ADPCM block shorter than its header", 3, {0x10, 0x00, 0x05}, 0, HI_VOICE_E_DECODE},
        {"IMA ADPCM header alone", 3, {0x10, 0x00, 0x05, 0x00}, 1, 0},
        {"IMA ADPCM step index out of range",
         3,
         {0x10, 0x00, 0x59, 0x00, 0x12, 0x34, 0x56, 0x78},
         0,
         HI_VOICE_E_DECODE},
        {"IMA ADPCM codes beyond whole 4-byte groups",
         3,
         {0x10, 0x00, 0x05, 0x00, 0x12, 0x34, 0x56, 0x78, 0x9A},
         11,
         0},
        {"empty G.726 block", 4, {}, 0, 0},
        {"voice header alone", 5, {0x00, 0x01, 0x00, 0x00}, 0, 0},
        {"G.726 at 24 kbit/s: 8 codes in 3 bytes", 5, {0x12, 0x34, 0x56}, 8, 0},
    };
    for (const Case& c : cases) {
        VoiceState state;
        ASSERT_EQ(HI_VOICE_DecReset(state.get(), c.codec), 0) << c.name;
        int16_t pcm[64];
        int32_t samples = -1;
        EXPECT_EQ(
            HI_VOICE_DecodeFrame(state.get(), c.block.data(), static_cast<int32_t>(c.block.size()), pcm, 64, &samples),
            c.result)
            << c.name;
        // The sample count is checked only for calls meant to succeed.
        if (c.result == 0) {
            EXPECT_EQ(samples, c.samples) << c.name;
        }
    }
}

// Codes beyond the last whole 4-byte group decode as they do inside a longer block.
TEST(VoiceCodecCallsTest, ImaAdpcmBlocksOfAnyLengthDecodeEveryCode) {
    const Bytes block = toneFrames(AudioSettings{AudioCodecKind::ImaAdpcm, 4, 8000, false}, 1).front();
    VoiceState state;
    ASSERT_EQ(HI_VOICE_DecReset(state.get(), 3), 0);
    const auto whole = decodeBlock(state.get(), block);
    // 505 = 1 + 2 × (256 − 4): a 256-byte block of a 4-byte header and 252 bytes of two codes
    // each.
    ASSERT_EQ(whole.size(), 505u);
    // The lengths 5, 6 and 7 leave less than one 4-byte group after the header, and 255 is one
    // byte short of the whole block. One state serves every length, so a match with the start of
    // the whole decode also shows that nothing carried over from the previous call changed the
    // result.
    for (const std::size_t length : {5u, 6u, 7u, 9u, 10u, 11u, 255u}) {
        const Bytes shorter(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(length));
        const auto samples = decodeBlock(state.get(), shorter);
        // For example, length 9 gives 2 × 5 + 1 = 11 samples.
        ASSERT_EQ(samples.size(), 2 * (length - 4) + 1) << length;
        EXPECT_TRUE(std::equal(samples.begin(), samples.end(), whole.begin())) << length;
    }
}

TEST(VoiceCodecCallsTest, VersionTextFitsOrIsRefused) {
    char text[128];
    ASSERT_EQ(HI_VOICE_GetVersion(text, sizeof text), 0);
    const std::string version = text;
    // rfind from position 0 is a starts-with test.
    EXPECT_EQ(version.rfind("KVPlay voice codec ", 0), 0u) << version;

    char small[8];
    // Filling the buffer with '#' shows any partial write by the refused call.
    std::memset(small, '#', sizeof small);
    EXPECT_EQ(HI_VOICE_GetVersion(small, sizeof small), HI_VOICE_E_ARGUMENT);
    EXPECT_EQ(small[0], '#') << "nothing half written";
    // A size equal to the text's length leaves no byte for the terminating zero.
    EXPECT_EQ(HI_VOICE_GetVersion(text, static_cast<int32_t>(version.size())), HI_VOICE_E_ARGUMENT)
        << "no room for the terminator";
    // One byte more than the length fits exactly.
    EXPECT_EQ(HI_VOICE_GetVersion(text, static_cast<int32_t>(version.size() + 1)), 0);
    EXPECT_EQ(HI_VOICE_GetVersion(nullptr, 64), HI_VOICE_E_ARGUMENT);
}

}  // namespace
