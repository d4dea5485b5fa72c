// Audio tracks: G.726 stored as A-law, AAC stored without its ADTS headers.
#include <gtest/gtest.h>

#include "BoxWalker.h"
#include "Mp4Fixture.h"

namespace {

using rfssim::VideoCodecKind;

// Audio frames interleaved with video frames of the same capture times.
std::vector<std::vector<uint8_t>> interleave(const std::vector<std::vector<uint8_t>>& video,
                                             const std::vector<std::vector<uint8_t>>& audio) {
    // Walks the video in order and, after each video frame, pushes every audio frame whose Time is
    // at or before that frame's time, so audio at equal times lands right behind its video. For
    // example, video at 0 and 40 with audio at 0, 20, 40 and 60 gives v0, a0, v40, a20, a40, a60.
    // Audio must already be in ascending time order, because one late frame holds back all that
    // follow it.
    std::vector<std::vector<uint8_t>> records;
    std::size_t a = 0;
    for (const auto& frame : video) {
        const uint64_t time = rfs::readFrameHeader(frame.data()).Time;
        records.push_back(frame);
        while (a < audio.size() && rfs::readFrameHeader(audio[a].data()).Time <= time)
            records.push_back(audio[a++]);
    }
    // Audio later than the last video frame is appended, so no audio record is dropped.
    records.insert(records.end(), audio.begin() + static_cast<std::ptrdiff_t>(a), audio.end());
    return records;
}

// One G.726 variant: the record's codec byte, the bits each sample takes, whether every payload
// starts with a four-byte voice header, and whether the header's block size and channel count are
// zeroed.
struct G726Case {
    const char* name;
    uint8_t codec;
    int codeSize;  // bits per sample
    bool voiceHeader;
    // Headers as some recorders write them: block size 0 (the whole payload) and no channel count.
    bool unsizedHeaders = false;
};

class Mp4G726Test : public Mp4Fixture, public ::testing::WithParamInterface<G726Case> {};

TEST_P(Mp4G726Test, StoredAsTheAlawOfTheDecodedVoice) {
    const G726Case& c = GetParam();
    const auto source = dir.path() / "voice.g726";
    // The bitrate is 8000 samples per second times codeSize bits, so a code size of 4 asks for 32k
    // and a code size of 5 asks for 40k.
    ffmpegOutput("-f lavfi -i sine=frequency=440:sample_rate=8000:duration=2.2 -ac 1 -c:a g726 -b:a " +
                 std::to_string(8 * c.codeSize) + "k -f g726 " + quoted(source));
    // 51 frames of 40 ms fill whole packets of ffmpeg's raw G.726 reader at every rate.
    constexpr std::size_t kFrames = 51;
    // A 40 ms frame is 320 samples at 8 kHz, so a frame is 80, 120, 160 or 200 bytes for code
    // sizes 2 to 5.
    const std::size_t frameBytes = 320 * c.codeSize / 8;
    auto voice = readFile(source);
    ASSERT_GE(voice.size(), kFrames * frameBytes);
    // The source is cut to exactly the frames that become records and is written back, so the
    // reference decode at the end covers the same voice as the file.
    voice.resize(kFrames * frameBytes);
    writeFile(source, voice);

    std::vector<std::vector<uint8_t>> audio;
    for (std::size_t at = 0; at + frameBytes <= voice.size(); at += frameBytes) {
        std::vector<uint8_t> payload;
        if (c.voiceHeader)
            payload = {0x00, 0x01, static_cast<uint8_t>(frameBytes / 2), 0x00};
        payload.insert(payload.end(), voice.begin() + static_cast<std::ptrdiff_t>(at),
                       voice.begin() + static_cast<std::ptrdiff_t>(at + frameBytes));
        // Audio frame n gets the same time as video frame n from evenTimes, which is what lets
        // interleave put each audio frame right behind its video frame.
        const uint64_t time = kStartUs + audio.size() * kFrameUs;
        audio.push_back(audioRecord(c.codec, static_cast<uint32_t>(audio.size()), time, 8000, payload));
        if (c.unsizedHeaders) {
            // The header is read out of the record, changed, and copied back over the record's
            // first bytes, so the record keeps its length and payload.
            rfs::KVFrameHeader h = rfs::readFrameHeader(audio.back().data());
            h.audio.blockSize = 0;
            h.audio.channels = 0;
            std::memcpy(audio.back().data(), &h, sizeof h);
        }
    }
    // The video has one H.264 frame per audio frame. Its codec byte is 1 and its group of pictures
    // is 10 frames.
    const auto file = writeMp4(interleave(videoRecords(VideoCodecKind::H264, 1, evenTimes(kFrames), 10), audio));

    const auto info = probe(file);
    ASSERT_EQ(info["streams"].size(), 2u);
    EXPECT_EQ(info["streams"][1]["codec_tag_string"], "alaw");
    // The stream must hold one audio packet for each audio record written.
    EXPECT_EQ(info["streams"][1]["nb_frames"], std::to_string(audio.size()));

    // Copies the stored audio out as raw A-law, without decoding it again.
    const std::string stored = ffmpegOutput("-i " + quoted(file) + " -map 0:a -c copy -f alaw -");
    const std::string expected =
        ffmpegOutput("-f g726 -code_size " + std::to_string(c.codeSize) + " -sample_rate 8000 -i " +
                     quoted(source) + " -c:a pcm_alaw -f alaw -", kRawSource);
    // Each 40 ms frame must come out as 320 one-byte A-law samples, whatever code size it was
    // stored with.
    ASSERT_EQ(stored.size(), audio.size() * 320);
    ASSERT_EQ(expected.size(), stored.size());
    EXPECT_TRUE(stored == expected);
}

INSTANTIATE_TEST_SUITE_P(Rates, Mp4G726Test,
                         ::testing::Values(G726Case{"Codec6At32k", 6, 4, false},
                                           G726Case{"Codec38At32kWithVoiceHeader", 38, 4, true},
                                           G726Case{"Codec4At16k", 4, 2, false},
                                           G726Case{"Codec7At40kWithVoiceHeader", 7, 5, true},
                                           G726Case{"Codec37At24kUnsizedHeaders", 37, 3, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ADTS frames of a real AAC stream, cut at the frame lengths their headers give.
std::vector<std::vector<uint8_t>> adtsFrames(const std::vector<uint8_t>& stream) {
    std::vector<std::vector<uint8_t>> frames;
    for (std::size_t at = 0; at + 7 <= stream.size();) {
        // The ADTS frame_length is 13 bits spread over bytes 3 to 5: the low 2 bits of byte 3, all
        // of byte 4, and the top 3 bits of byte 5. For example, bytes 4 and 5 equal to 0x0D and
        // 0xBF give 13 << 3 | 5 = 109.
        const std::size_t length = (stream[at + 3] & 3) << 11 | stream[at + 4] << 3 | stream[at + 5] >> 5;
        // A length shorter than the 7-byte header, or one that runs past the data, stops the cut.
        // A partial last frame is dropped this way.
        if (length < 7 || at + length > stream.size())
            break;
        frames.emplace_back(stream.begin() + static_cast<std::ptrdiff_t>(at),
                            stream.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    }
    return frames;
}

// The same frame with a CRC: protection_absent cleared, two bytes after the 7-byte header.
std::vector<uint8_t> withCrc(std::vector<uint8_t> frame) {
    // Clears protection_absent, the low bit of byte 1, so the header announces a CRC. The two
    // bytes inserted are placeholder bytes, not a computed CRC.
    frame[1] &= 0xFE;
    frame.insert(frame.begin() + 7, {0x12, 0x34});
    const std::size_t length = frame.size();
    // The frame is now 2 bytes longer, so the 13-bit frame_length is written again. Each of bytes
    // 3 and 5 keeps its other bits.
    frame[3] = static_cast<uint8_t>((frame[3] & 0xFC) | (length >> 11 & 3));
    frame[4] = static_cast<uint8_t>(length >> 3);
    frame[5] = static_cast<uint8_t>((frame[5] & 0x1F) | (length & 7) << 5);
    return frame;
}

class Mp4AacTest : public Mp4Fixture, public ::testing::WithParamInterface<bool> {};

TEST_P(Mp4AacTest, StoresRawFramesAndDecodesLikeTheSource) {
    const bool crc = GetParam();
    const auto source = dir.path() / "sound.aac";
    ffmpegOutput("-f lavfi -i sine=frequency=440:sample_rate=16000:duration=1.2 -ac 1 -c:a aac -b:a 32k -f adts " +
                 quoted(source));
    const auto frames = adtsFrames(readFile(source));
    ASSERT_GE(frames.size(), 10u);
    std::vector<std::vector<uint8_t>> audio;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // An AAC frame holds 1024 samples, which is 64 ms at 16 kHz, so the times step by 64,000
        // µs.
        const uint64_t time = kStartUs + i * 64'000;  // 1024 samples at 16 kHz
        audio.push_back(audioRecord(10, static_cast<uint32_t>(i), time, 16000, crc ? withCrc(frames[i]) : frames[i]));
    }
    const auto file = writeMp4(interleave(videoRecords(VideoCodecKind::H264, 1, evenTimes(30), 10), audio));

    const auto info = probe(file);
    ASSERT_EQ(info["streams"].size(), 2u);
    EXPECT_EQ(info["streams"][1]["codec_name"], "aac");
    EXPECT_EQ(info["streams"][1]["sample_rate"], "16000");
    EXPECT_EQ(info["streams"][1]["channels"], 1);
    const auto stored = packets(file, "a");
    ASSERT_EQ(stored.size(), frames.size());
    // frames[i] is the frame without a CRC. The stored packet is therefore the frame minus its
    // 7-byte header, and a frame with a CRC loses 9 bytes.
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(stored[i].size, frames[i].size() - 7) << "frame " << i;
    // Decoding the stored audio must give the same per-frame checksums as decoding the ADTS
    // source.
    EXPECT_EQ(frameChecksums("-i " + quoted(file), "a"), frameChecksums("-i " + quoted(source), "a", kRawSource));

    // Every descriptor length covers exactly what follows it.
    const auto esds = findBox(file, {"moov", "trak", "mdia", "minf", "stbl", "stsd", "mp4a"}, 1);
    ASSERT_TRUE(esds);
    const auto entry = boxBody(file, *esds);
    // An MP4 audio sample entry has 28 bytes of fixed fields before its child boxes, and esds must
    // be the first child here.
    constexpr std::size_t kEntryFields = 28;
    ASSERT_GT(entry.size(), kEntryFields + 12);
    const uint8_t* box = &entry[kEntryFields];
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(box + 4), 4), "esds");
    const std::size_t boxSize = bigEndian(box, 4);
    // The esds box must end exactly where the sample entry ends.
    ASSERT_EQ(kEntryFields + boxSize, entry.size());
    // The ES descriptor starts after the 8-byte box header and 4 bytes of version and flags.
    const uint8_t* es = box + 12;
    EXPECT_EQ(es[0], 3);
    // Each descriptor uses a tag byte plus four length bytes with the length in the last one, so
    // the ES descriptor must run exactly to the box's end.
    EXPECT_EQ(12 + 5 + es[4], boxSize);
    // The descriptor header is skipped, then the 2-byte ES_ID and the 1-byte flags.
    const uint8_t* decoderConfig = es + 5 + 3;
    EXPECT_EQ(decoderConfig[0], 4);
    // DecoderConfigDescriptor has 13 bytes of fixed fields, and then comes DecoderSpecificInfo
    // (tag 5) carrying a 2-byte AudioSpecificConfig.
    const uint8_t* info5 = decoderConfig + 5 + 13;
    EXPECT_EQ(info5[0], 5);
    EXPECT_EQ(info5[4], 2);
    const uint8_t* sl = info5 + 5 + 2;
    // The decoder config's length must cover its 13 fixed bytes plus the 7-byte
    // DecoderSpecificInfo, which makes 20, and must stop right where the SL descriptor starts.
    EXPECT_EQ(decoderConfig[4], sl - (decoderConfig + 5));
    EXPECT_EQ(sl[0], 6);
    EXPECT_EQ(sl[4], 1);
    // The SL config has length 1, one predefined byte, and nothing may follow it in the box.
    EXPECT_EQ(sl + 6, box + boxSize);
}

INSTANTIATE_TEST_SUITE_P(Headers, Mp4AacTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithCrc" : "WithoutCrc"; });

}  // namespace
