// The audio decoder against ffmpeg's own decoding of the same bytes, its resets on format changes, and
// the headers it refuses.
#include <gtest/gtest.h>

#include <cstdlib>

#include "AudioDecoder.h"
#include "TempDir.h"
#include "ToneReference.h"

namespace {

using kvplay::audio::AudioDecoder;
using rfssim::AudioCodecKind;
using rfssim::AudioSettings;

std::vector<int16_t> decodeAll(AudioDecoder& decoder, const AudioSettings& audio, const std::vector<Bytes>& frames) {
    std::vector<int16_t> pcm;
    for (const Bytes& frame : frames)
        EXPECT_TRUE(decoder.decode(toneHeader(audio, frame), frame, pcm));
    return pcm;
}

struct CodecCase {
    const char* name;
    AudioSettings audio;
    std::size_t frames;
    int tolerance;  // largest difference to ffmpeg's samples
};

class AudioDecodeCodecTest : public ::testing::TestWithParam<CodecCase> {
protected:
    TempDir dir;
};

TEST_P(AudioDecodeCodecTest, DecodesLikeFfmpeg) {
    const CodecCase& c = GetParam();
    const auto frames = toneFrames(c.audio, c.frames);
    AudioDecoder decoder;
    const auto pcm = decodeAll(decoder, c.audio, frames);
    EXPECT_EQ(decoder.outputRate(), c.audio.rate);
    EXPECT_EQ(decoder.outputChannels(), 1);

    const auto expected = ffmpegReference(c.audio, frames, dir.path());
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(pcm.size(), expected.size());
    int worst = 0;
    for (std::size_t i = 0; i < pcm.size(); ++i)
        worst = std::max(worst, std::abs(pcm[i] - expected[i]));
    EXPECT_LE(worst, c.tolerance);
    // The tone is there: not silence that would match anything silent.
    EXPECT_GT(*std::max_element(pcm.begin(), pcm.end()), 2000);
}

AudioSettings settings(AudioCodecKind codec, int rate = 8000, bool voiceHeader = false, int g726Bits = 4) {
    return AudioSettings{codec, g726Bits, rate, voiceHeader};
}

// 51 frames of 40 ms fill whole packets of ffmpeg's raw G.726 reader at every rate.
INSTANTIATE_TEST_SUITE_P(
    Codecs, AudioDecodeCodecTest,
    ::testing::Values(CodecCase{"Pcm", settings(AudioCodecKind::Pcm, 16000), 10, 0},
                      CodecCase{"Alaw", settings(AudioCodecKind::Alaw), 10, 0},
                      CodecCase{"AlawBehindVoiceHeaders", settings(AudioCodecKind::Alaw, 8000, true), 10, 0},
                      CodecCase{"Ulaw48k", settings(AudioCodecKind::Ulaw, 48000), 10, 0},
                      CodecCase{"ImaAdpcm", settings(AudioCodecKind::ImaAdpcm), 8, 0},
                      CodecCase{"ImaAdpcmBehindVoiceHeaders", settings(AudioCodecKind::ImaAdpcm, 8000, true), 8, 0},
                      CodecCase{"Voice16k", settings(AudioCodecKind::VoiceG726, 8000, true, 2), 51, 0},
                      CodecCase{"Voice24k", settings(AudioCodecKind::VoiceG726, 8000, true, 3), 51, 0},
                      CodecCase{"Voice32k", settings(AudioCodecKind::VoiceG726, 8000, true, 4), 51, 0},
                      CodecCase{"Voice40k", settings(AudioCodecKind::VoiceG726, 8000, true, 5), 51, 0},
                      CodecCase{"Voice32kWithoutHeaders", settings(AudioCodecKind::VoiceG726), 51, 0},
                      CodecCase{"G726At16k", settings(AudioCodecKind::G726, 8000, false, 2), 51, 0},
                      CodecCase{"G726At24k", settings(AudioCodecKind::G726, 8000, false, 3), 51, 0},
                      CodecCase{"G726At32kBehindVoiceHeaders", settings(AudioCodecKind::G726, 8000, true, 4), 51, 0},
                      CodecCase{"G726At40kSampledAt16kHz", settings(AudioCodecKind::G726, 16000, false, 5), 51, 0},
                      CodecCase{"Aac16kHz", settings(AudioCodecKind::Aac, 16000), 20, 1},
                      CodecCase{"Aac48kHzBehindVoiceHeaders", settings(AudioCodecKind::Aac, 48000, true), 20, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The decoder's state runs on from frame to frame: decoded one frame at a time or all frames in one
// payload, a stream gives the same samples.
TEST(AudioDecodeStateTest, StateRunsOnAcrossFrames) {
    const AudioSettings audio = settings(AudioCodecKind::G726, 8000, false, 3);
    const auto frames = toneFrames(audio, 6);
    AudioDecoder framewise;
    const auto separate = decodeAll(framewise, audio, frames);

    Bytes joined;
    for (const Bytes& frame : frames)
        joined.insert(joined.end(), frame.begin(), frame.end());
    rfs::KVFrameHeader header = toneHeader(audio, joined);
    header.audio.blockSize = static_cast<uint16_t>(frames[0].size());
    AudioDecoder whole;
    std::vector<int16_t> together;
    ASSERT_TRUE(whole.decode(header, joined, together));
    EXPECT_EQ(separate, together);
}

struct ChangeCase {
    const char* name;
    AudioSettings before;
    AudioSettings after;
};

class AudioDecodeChangeTest : public ::testing::TestWithParam<ChangeCase> {};

// After a change of codec or rate, the decoder gives what a fresh one gives; ADPCM and AAC decoders that
// kept their state would differ in the first samples.
TEST_P(AudioDecodeChangeTest, StartsAfreshOnAFormatChange) {
    const ChangeCase& c = GetParam();
    const auto before = toneFrames(c.before, 5);
    const auto after = toneFrames(c.after, 5);
    AudioDecoder decoder;
    decodeAll(decoder, c.before, before);
    const auto changed = decodeAll(decoder, c.after, after);
    EXPECT_EQ(decoder.outputRate(), c.after.rate);

    AudioDecoder fresh;
    const auto expected = decodeAll(fresh, c.after, after);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(changed, expected);

    // The check can fail: decoding the same frames on from the state the first stream left differs.
    AudioDecoder carried;
    decodeAll(carried, c.after, after);
    EXPECT_NE(decodeAll(carried, c.after, after), expected);
}

INSTANTIATE_TEST_SUITE_P(Changes, AudioDecodeChangeTest,
                         ::testing::Values(ChangeCase{"G726RateChange", settings(AudioCodecKind::G726, 8000, false, 4),
                                                      settings(AudioCodecKind::G726, 16000, false, 4)},
                                           ChangeCase{"VoiceToPlainG726",
                                                      settings(AudioCodecKind::VoiceG726, 8000, false, 4),
                                                      settings(AudioCodecKind::G726, 8000, false, 4)},
                                           ChangeCase{"AacRateChange", settings(AudioCodecKind::Aac, 16000),
                                                      settings(AudioCodecKind::Aac, 8000)},
                                           ChangeCase{"AlawToVoice40k", settings(AudioCodecKind::Alaw),
                                                      settings(AudioCodecKind::VoiceG726, 8000, true, 5)}),
                         [](const auto& info) { return std::string(info.param.name); });

// Headers that cannot describe sound, and codecs without a decoder: refused before decoding.
TEST(AudioDecodeRefusalTest, RefusesImplausibleHeadersAndUnknownCodecs) {
    const AudioSettings audio = settings(AudioCodecKind::Alaw);
    const Bytes frame = toneFrames(audio, 1).front();
    struct Case {
        const char* name;
        void (*change)(rfs::KVFrameHeader&);
    };
    const Case cases[] = {
        {"rate 3999", [](rfs::KVFrameHeader& h) { h.audio.sampleRate = 3999; }},
        {"rate 192001", [](rfs::KVFrameHeader& h) { h.audio.sampleRate = 192001; }},
        {"no channels", [](rfs::KVFrameHeader& h) { h.audio.channels = 0; }},
        {"9 channels", [](rfs::KVFrameHeader& h) { h.audio.channels = 9; }},
        {"stereo voice codec",
         [](rfs::KVFrameHeader& h) {
             h.codec = 6;
             h.audio.channels = 2;
         }},
        {"stereo G.726",
         [](rfs::KVFrameHeader& h) {
             h.codec = 38;
             h.audio.channels = 2;
         }},
        {"codec 8", [](rfs::KVFrameHeader& h) { h.codec = 8; }},
        {"codec 11", [](rfs::KVFrameHeader& h) { h.codec = 11; }},
        {"codec 40", [](rfs::KVFrameHeader& h) { h.codec = 40; }},
    };
    for (const Case& c : cases) {
        rfs::KVFrameHeader header = toneHeader(audio, frame);
        c.change(header);
        AudioDecoder decoder;
        std::vector<int16_t> pcm;
        EXPECT_FALSE(decoder.decode(header, frame, pcm)) << c.name;
        EXPECT_TRUE(pcm.empty()) << c.name;
        // The refusal leaves the decoder usable for the next good frame.
        EXPECT_TRUE(decoder.decode(toneHeader(audio, frame), frame, pcm)) << c.name;
        EXPECT_EQ(pcm.size(), frame.size()) << c.name;
    }
}

// The plausible extremes of the header pass, and a frame without a whole block is dropped, not an error.
TEST(AudioDecodeRefusalTest, AcceptsTheRangeEndsAndDropsFramesWithoutBlocks) {
    const AudioSettings audio = settings(AudioCodecKind::Ulaw);
    const Bytes frame = toneFrames(audio, 1).front();
    for (const uint32_t rate : {4000u, 192000u}) {
        rfs::KVFrameHeader header = toneHeader(audio, frame);
        header.audio.sampleRate = rate;
        header.audio.channels = 8;
        AudioDecoder decoder;
        std::vector<int16_t> pcm;
        EXPECT_TRUE(decoder.decode(header, frame, pcm)) << rate;
        EXPECT_EQ(pcm.size(), frame.size()) << rate;
        EXPECT_EQ(decoder.outputRate(), static_cast<int>(rate));
        EXPECT_EQ(decoder.outputChannels(), 8);
    }
    rfs::KVFrameHeader header = toneHeader(audio, frame);
    header.audio.blockSize = 0;
    AudioDecoder decoder;
    std::vector<int16_t> pcm;
    EXPECT_TRUE(decoder.decode(header, frame, pcm));
    EXPECT_TRUE(pcm.empty());
}

// Garbage in an AAC frame ends at a decoder error; what the blocks before it gave stays.
TEST(AudioDecodeRefusalTest, GarbageEndsTheFrameAtADecoderError) {
    const AudioSettings audio = settings(AudioCodecKind::Aac, 16000);
    const auto frames = toneFrames(audio, 1);
    Bytes payload = frames[0];
    // An ADTS sync word before a sampling frequency index that does not exist.
    payload.insert(payload.end(), frames[0].size(), 0xFF);
    rfs::KVFrameHeader header = toneHeader(audio, payload);
    header.audio.blockSize = static_cast<uint16_t>(frames[0].size());
    AudioDecoder decoder;
    std::vector<int16_t> pcm;
    EXPECT_FALSE(decoder.decode(header, payload, pcm));
    EXPECT_EQ(pcm.size(), 1024u);
}

}  // namespace
