// Reading record files back through the library's C interface, and the normalisation that tells what
// reading gives back for a record written: files written through the C interface must come back
// record for record as the normaliser predicts, and as the writer's documented changes say.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "KVPlay.h"
#include "Mp4Fixture.h"

namespace {

using rfssim::VideoCodecKind;
using Bytes = std::vector<uint8_t>;

Bytes payloadOf(const Bytes& record) {
    // The record must be at least as long as the fixed header.
    return {record.begin() + rfs::kFrameHeaderSize, record.end()};
}

// Both headers equal but for the fields named.
void expectHeaderKept(const Bytes& written, const Bytes& readBack, bool codecChanges = false) {
    rfs::KVFrameHeader a = rfs::readFrameHeader(written.data());
    rfs::KVFrameHeader b = rfs::readFrameHeader(readBack.data());
    // The read-back framesize must equal its real payload length. Copying it, and the codec and
    // block size when they may change, leaves memcmp comparing every other header field.
    EXPECT_EQ(b.framesize, readBack.size() - rfs::kFrameHeaderSize);
    a.framesize = b.framesize;
    if (codecChanges) {
        a.codec = b.codec;
        a.audio.blockSize = b.audio.blockSize;
    }
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
}

// Every record in the file, read through the C interface with a buffer that is always large enough.
std::vector<Bytes> readThroughInterface(const std::filesystem::path& path) {
    // The error starts at 1, so the check below proves that opening wrote 0.
    int32_t error = 1;
    void* reader = KVPlayOpenRecordFile(path.c_str(), &error);
    EXPECT_NE(reader, nullptr);
    EXPECT_EQ(error, 0);
    std::vector<Bytes> records;
    Bytes buffer(1 << 20);
    // The loop ends on a zero return, which is the end of the records. A negative return is
    // reported and stops the loop, and a null reader never enters it.
    for (int32_t length;
         reader != nullptr &&
         (length = KVPlayReadRecordFile(reader, buffer.data(), static_cast<int32_t>(buffer.size()), nullptr)) != 0;) {
        EXPECT_GT(length, 0);
        if (length < 0)
            break;
        records.emplace_back(buffer.begin(), buffer.begin() + length);
    }
    EXPECT_EQ(KVPlayCloseRecordFile(reader), 0);
    return records;
}

void writeThroughInterface(const std::filesystem::path& path, const std::vector<Bytes>& records) {
    void* file = KVPlayCreateRecordFile(path.c_str(), 0);
    ASSERT_NE(file, nullptr);
    for (const Bytes& record : records)
        EXPECT_EQ(KVPlayInputRecordFile(file, record.data(), static_cast<int>(record.size()), 0), 0);
    EXPECT_EQ(KVPlayDestroyRecordFile(file), 0);
}

// The deleter lets a std::unique_ptr destroy the normaliser. unique_ptr skips its deleter when the
// handle is null.
struct NormalizerCloser {
    void operator()(void* normalizer) const { KVPlayDestroyRecordNormalizer(normalizer); }
};
using NormalizerHandle = std::unique_ptr<void, NormalizerCloser>;

// Audio behind each video record, at its capture time.
std::vector<Bytes> interleaved(const std::vector<Bytes>& video,
                               const std::function<Bytes(std::size_t, uint64_t)>& audio) {
    // Exactly one audio record follows each video record and gets that video's capture time, so
    // the list holds twice as many records as the video.
    std::vector<Bytes> records;
    for (std::size_t i = 0; i < video.size(); ++i) {
        records.push_back(video[i]);
        records.push_back(audio(i, rfs::readFrameHeader(video[i].data()).Time));
    }
    return records;
}

Bytes toneRecord(uint8_t codec, const Bytes& before, std::size_t i, uint64_t time) {
    Bytes payload = before;
    // The tone starts at the sample number for the record's time, so each record's block follows
    // on from the one before.
    const auto tone = rfssim::alawToneBlock(1, rfssim::sampleNumberAt(static_cast<int64_t>(time)));
    payload.insert(payload.end(), tone.begin(), tone.end());
    return audioRecord(codec, static_cast<uint32_t>(i), time, 8000, payload);
}

// Voice bytes that are not silence, so that an ADPCM decoder's state shows in what follows.
Bytes g726Record(std::size_t i, uint64_t time) {
    Bytes voice(160);
    // The bytes follow k × 37 + i × 11 modulo 256, so every record differs. At 4 bits per sample,
    // 160 bytes hold 320 samples.
    for (std::size_t k = 0; k < voice.size(); ++k)
        voice[k] = static_cast<uint8_t>(k * 37 + i * 11);
    return audioRecord(6, static_cast<uint32_t>(i), time, 8000, voice);  // G.726 at 32 kbit/s: 320 samples
}

// AAC LC, 8 kHz, mono, with a CRC: a 9-byte header (protection_absent clear) before 100 bytes.
Bytes aacWithCrcRecord(std::size_t i, uint64_t time) {
    constexpr std::size_t kLength = 9 + 100;
    // Byte 1 has protection_absent clear. Byte 2 with the top bits of byte 3 gives profile LC,
    // sampling index 11 (8 kHz) and one channel. Bytes 3 to 5 carry the length 109, and the 0x1F
    // and 0xFC bits set buffer fullness to all ones with no extra raw blocks. The last two bytes
    // are the CRC field.
    Bytes frame = {0xFF,
                   0xF0,
                   0x6C,
                   static_cast<uint8_t>(0x40 | (kLength >> 11 & 3)),
                   static_cast<uint8_t>(kLength >> 3),
                   static_cast<uint8_t>((kLength & 7) << 5 | 0x1F),
                   0xFC,
                   0x12,
                   0x34};
    for (std::size_t k = 0; k < 100; ++k)
        frame.push_back(static_cast<uint8_t>(k + i));
    return audioRecord(10, static_cast<uint32_t>(i), time, 8000, frame);
}

struct ReadBackCase {
    const char* name;
    VideoCodecKind kind;
    uint8_t videoCodec;
    std::function<Bytes(std::size_t, uint64_t)> audio;
    // What the writer's documented changes make of an audio record, checked without the normaliser.
    std::function<void(const Bytes& written, const Bytes& readBack)> expectAudio;

    // Gives gtest the case name in place of a byte dump of the struct with its std::function
    // members.
    friend void PrintTo(const ReadBackCase& c, std::ostream* out) { *out << c.name; }
};

const ReadBackCase kReadBackCases[] = {
    {"H264WithAlaw", VideoCodecKind::H264, rfs::CodecH264,
     [](std::size_t i, uint64_t t) { return toneRecord(rfs::CodecG711A, {}, i, t); },
     [](const Bytes& written, const Bytes& readBack) { EXPECT_TRUE(readBack == written); }},
    {"H265WithUlawBehindVoiceHeaders", VideoCodecKind::H265, rfs::CodecH265,
     [](std::size_t i, uint64_t t) {
         // The voice header is 00 01, then 160 as the word count, then 00, in front of the μ-law
         // tone.
         return toneRecord(rfs::CodecG711U, {0x00, 0x01, 160, 0x00}, i, t);
     },
     [](const Bytes& written, const Bytes& readBack) { EXPECT_TRUE(readBack == written); }},
    {"H264WithG726", VideoCodecKind::H264, rfs::CodecH264, g726Record,
     [](const Bytes& written, const Bytes& readBack) {
         const rfs::KVFrameHeader h = rfs::readFrameHeader(readBack.data());
         // G.726 comes back decoded to A-law, so 320 samples become 320 bytes and the codec and
         // block size change. All other header fields stay as written.
         EXPECT_EQ(h.codec, rfs::CodecG711A);
         EXPECT_EQ(h.framesize, 320u);
         EXPECT_EQ(h.audio.blockSize, 320u);
         expectHeaderKept(written, readBack, true);
     }},
    {"H264WithAacCarryingCrcs", VideoCodecKind::H264, rfs::CodecH264, aacWithCrcRecord,
     [](const Bytes& written, const Bytes& readBack) {
         const Bytes before = payloadOf(written);
         const Bytes after = payloadOf(readBack);
         // The 2 CRC bytes are removed, byte 1 gets protection_absent set, and the 100 payload
         // bytes follow a 7-byte header.
         ASSERT_EQ(after.size(), before.size() - 2);
         EXPECT_EQ(after[1], 0xF1) << "the CRC is gone from the header";
         EXPECT_TRUE(Bytes(after.begin() + 7, after.end()) == Bytes(before.begin() + 9, before.end()));
         expectHeaderKept(written, readBack);
     }},
};

class RecordFileReadingTest : public Mp4Fixture, public ::testing::WithParamInterface<ReadBackCase> {};

TEST_P(RecordFileReadingTest, GivesBackEveryRecordAsTheNormaliserPredicts) {
    const ReadBackCase& c = GetParam();
    // Sixteen video frames with a group of pictures of 5, each followed by one audio record, give
    // 32 records.
    const auto records = interleaved(videoRecords(c.kind, c.videoCodec, evenTimes(16), 5), c.audio);
    const auto path = dir.path() / "rec.mp4";
    writeThroughInterface(path, records);
    const auto readBack = readThroughInterface(path);
    ASSERT_EQ(readBack.size(), records.size());

    NormalizerHandle normalizer(KVPlayCreateRecordNormalizer());
    ASSERT_NE(normalizer, nullptr);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const uint8_t* normalized = nullptr;
        // Normalising the records in the order they were written must give each read-back record
        // byte for byte.
        const int32_t length = KVPlayNormalizeRecord(normalizer.get(), records[i].data(),
                                                     static_cast<int32_t>(records[i].size()), &normalized);
        ASSERT_GT(length, 0) << "record " << i;
        EXPECT_TRUE(Bytes(normalized, normalized + length) == readBack[i]) << "record " << i;
        if (rfs::readFrameHeader(records[i].data()).frameType == rfs::FrameAudio) {
            c.expectAudio(records[i], readBack[i]);
        } else {
            // A video payload comes back with four-byte start codes and with its header unchanged
            // except for framesize.
            EXPECT_TRUE(payloadOf(readBack[i]) ==
                        withFourByteStartCodes(std::span(records[i]).subspan(rfs::kFrameHeaderSize)))
                << "record " << i;
            expectHeaderKept(records[i], readBack[i]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, RecordFileReadingTest, ::testing::ValuesIn(kReadBackCases),
                         [](const auto& info) { return std::string(info.param.name); });

class RecordFileReadingCallsTest : public Mp4Fixture {};

// Crafted payloads behind a real key frame: the writer keeps NAL units, not bytes.
TEST_F(RecordFileReadingCallsTest, VideoComesBackAsWholeUnitsBehindFourByteStartCodes) {
    // Each case writes a real key frame first and then one non-key record with a crafted payload.
    // The expected results are as follows. Three-byte codes become four-byte codes. A payload
    // without a code gets one in front. Zero bytes before a code are dropped from the unit they
    // follow. Bytes before the first code become their own unit.
    struct Case {
        const char* name;
        Bytes payload;
        Bytes readBack;
    };
    const Case cases[] = {
        {"three-byte codes", {0, 0, 1, 0x41, 5, 0, 0, 1, 0x41, 6}, {0, 0, 0, 1, 0x41, 5, 0, 0, 0, 1, 0x41, 6}},
        {"no start code", {0x41, 1, 2}, {0, 0, 0, 1, 0x41, 1, 2}},
        {"zero bytes behind a unit",
         {0, 0, 0, 1, 0x41, 7, 0, 0, 0, 0, 0, 1, 0x41, 8},
         {0, 0, 0, 1, 0x41, 7, 0, 0, 0, 1, 0x41, 8}},
        {"bytes before the first code", {9, 0, 0, 1, 0x41}, {0, 0, 0, 1, 9, 0, 0, 0, 1, 0x41}},
    };
    const Bytes key = videoRecords(VideoCodecKind::H264, rfs::CodecH264, evenTimes(1), 1).front();
    for (const Case& c : cases) {
        const Bytes record = videoRecord(rfs::CodecH264, false, 1, kStartUs + kFrameUs, 160, 96, c.payload);
        // Every case writes to the same path, so each write replaces the previous file.
        const auto path = dir.path() / "rec.mp4";
        writeThroughInterface(path, {key, record});
        const auto readBack = readThroughInterface(path);
        ASSERT_EQ(readBack.size(), 2u) << c.name;
        EXPECT_TRUE(payloadOf(readBack[1]) == c.readBack) << c.name;
        expectHeaderKept(record, readBack[1]);

        // A new normaliser for each case, so the cases do not share a normaliser.
        NormalizerHandle normalizer(KVPlayCreateRecordNormalizer());
        const uint8_t* normalized = nullptr;
        const int32_t length =
            KVPlayNormalizeRecord(normalizer.get(), record.data(), static_cast<int32_t>(record.size()), &normalized);
        ASSERT_GT(length, 0) << c.name;
        EXPECT_TRUE(Bytes(normalized, normalized + length) == readBack[1]) << c.name;
    }
}

// A buffer too small is refused with the length needed, and the record stays next.
TEST_F(RecordFileReadingCallsTest, TellsTheLengthNeededAndKeepsTheRecord) {
    const auto path = dir.path() / "rec.mp4";
    writeThroughInterface(path, withAlaw(videoRecords(VideoCodecKind::H264, rfs::CodecH264, evenTimes(3), 3)));
    const auto all = readThroughInterface(path);
    // The full read-through gives the records that the call-by-call reads below must match, in the
    // same order.
    ASSERT_EQ(all.size(), 6u);

    // A null error pointer is accepted when opening.
    void* reader = KVPlayOpenRecordFile(path.c_str(), nullptr);
    ASSERT_NE(reader, nullptr);
    for (const Bytes& expected : all) {
        const auto size = static_cast<int32_t>(expected.size());
        // needed starts at -7, so the check below proves the call wrote the length.
        int32_t needed = -7;
        // A null buffer of size 0, and later a buffer one byte short, are both refused with the
        // record's length. The record is not consumed, so the next full-size read still returns
        // it.
        EXPECT_EQ(KVPlayReadRecordFile(reader, nullptr, 0, &needed), KVPLAY_RECORD_E_BUFFER_TOO_SMALL);
        EXPECT_EQ(needed, size);
        // The buffer is 8 bytes longer than the record and filled with 0xEE, so any write into it,
        // or past the record, shows.
        Bytes buffer(expected.size() + 8, 0xEE);
        needed = -7;
        EXPECT_EQ(KVPlayReadRecordFile(reader, buffer.data(), size - 1, &needed), KVPLAY_RECORD_E_BUFFER_TOO_SMALL);
        EXPECT_EQ(needed, size);
        EXPECT_EQ(buffer[0], 0xEE) << "nothing is written into a buffer too small";
        ASSERT_EQ(KVPlayReadRecordFile(reader, buffer.data(), size, &needed), size);
        EXPECT_TRUE(Bytes(buffer.begin(), buffer.begin() + size) == expected);
        EXPECT_EQ(buffer[expected.size()], 0xEE) << "nothing is written past the record";
    }
    for (int again = 0; again < 2; ++again) {
        int32_t needed = -7;
        // Past the last record, reading returns 0 and sets needed to 0, and it keeps doing so on
        // repeated calls.
        EXPECT_EQ(KVPlayReadRecordFile(reader, nullptr, 0, &needed), 0) << "the end stays the end";
        EXPECT_EQ(needed, 0);
    }
    EXPECT_EQ(KVPlayCloseRecordFile(reader), 0);
    // A null handle makes a read report a damaged file and makes close return -1.
    EXPECT_EQ(KVPlayReadRecordFile(nullptr, nullptr, 0, nullptr), KVPLAY_RECORD_E_DAMAGED);
    EXPECT_EQ(KVPlayCloseRecordFile(nullptr), -1);
}

TEST_F(RecordFileReadingCallsTest, OpenTellsWhyThereIsNoHandle) {
    const auto ours = dir.path() / "ours.mp4";
    writeThroughInterface(ours, videoRecords(VideoCodecKind::H264, rfs::CodecH264, evenTimes(6), 3));
    const Bytes whole = readFile(ours);
    const auto cut = dir.path() / "cut.mp4";
    // The first half of a valid file, so a damaged file is one that opening rejects rather than a
    // missing one.
    writeFile(cut, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2)));
    const auto text = dir.path() / "notes.mp4";
    writeFile(text, Bytes{'n', 'o', 't', 'e', 's', '\n'});
    const auto empty = dir.path() / "empty.mp4";
    writeFile(empty, {});
    const auto marked = dir.path() / "marked.mp4";
    // Sixty-four zero bytes with a four-character mark at offset 20. Opening must report it as
    // foreign, not damaged.
    Bytes mark(64, 0);
    std::memcpy(mark.data() + 20, "IMKH", 4);
    writeFile(marked, mark);
    const auto foreign = dir.path() / "foreign.mp4";
    ffmpegOutput("-f lavfi -i testsrc=size=160x96:rate=25:duration=1 -c:v libx264 -pix_fmt yuv420p " + quoted(foreign),
                 "error");
    ASSERT_TRUE(std::filesystem::exists(foreign));

    struct Case {
        const char* name;
        std::filesystem::path path;
        int32_t error;
    };
    const Case cases[] = {
        {"missing", dir.path() / "missing.mp4", KVPLAY_RECORD_E_NOT_FOUND},
        {"cut short", cut, KVPLAY_RECORD_E_DAMAGED},
        {"text", text, KVPLAY_RECORD_E_DAMAGED},
        {"empty", empty, KVPLAY_RECORD_E_DAMAGED},
        {"another maker's mark", marked, KVPLAY_RECORD_E_FOREIGN},
        {"written by another program", foreign, KVPLAY_RECORD_E_FOREIGN},
    };
    for (const Case& c : cases) {
        int32_t error = 1;
        void* reader = KVPlayOpenRecordFile(c.path.c_str(), &error);
        EXPECT_EQ(reader, nullptr) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        // The reader is null in every case. Closing it only exercises the null path, and the
        // result is ignored.
        KVPlayCloseRecordFile(reader);
    }
    int32_t error = 1;
    // A null path is reported as damaged, not as not found.
    EXPECT_EQ(KVPlayOpenRecordFile(nullptr, &error), nullptr);
    EXPECT_EQ(error, KVPLAY_RECORD_E_DAMAGED);
    if (geteuid() != 0) {  // root reads whatever the mode says
        // With every permission removed from an existing valid file, opening must report access
        // denied.
        std::filesystem::permissions(ours, std::filesystem::perms::none);
        EXPECT_EQ(KVPlayOpenRecordFile(ours.c_str(), &error), nullptr);
        EXPECT_EQ(error, KVPLAY_RECORD_E_ACCESS_DENIED);
    }
}

// What the writer refuses has no normal form either.
TEST_F(RecordFileReadingCallsTest, NormaliserRefusesWhatTheWriterRefuses) {
    const Bytes key = videoRecord(rfs::CodecH264, true, 0, kStartUs, 160, 96, Bytes{0, 0, 0, 1, 0x65, 1});
    Bytes wrongTag = key;
    // Flipping the first byte breaks the record's tag.
    wrongTag[0] ^= 0xFF;
    Bytes thumbnail = key;
    // Byte 4 is set to the thumbnail frame type, which the writer refuses.
    thumbnail[4] = rfs::FrameThumbnail;
    Bytes longer = key;
    longer[12] += 1;  // framesize beyond the record
    // Thirty bytes is shorter than the record header.
    const Bytes shortRecord(key.begin(), key.begin() + 30);
    const struct {
        const char* name;
        const Bytes& record;
    } cases[] = {{"another tag", wrongTag},
                 {"a thumbnail", thumbnail},
                 {"framesize past the end", longer},
                 {"shorter than a header", shortRecord}};

    NormalizerHandle normalizer(KVPlayCreateRecordNormalizer());
    void* file = KVPlayCreateRecordFile((dir.path() / "rec.mp4").c_str(), 0);
    ASSERT_NE(file, nullptr);
    // The key frame is accepted first, so the file is open and writing when each bad record is
    // offered.
    ASSERT_EQ(KVPlayInputRecordFile(file, key.data(), static_cast<int>(key.size()), 0), 0);
    for (const auto& c : cases) {
        const auto length = static_cast<int32_t>(c.record.size());
        EXPECT_EQ(KVPlayInputRecordFile(file, c.record.data(), length, 0), -1) << c.name;
        // normalized starts non-null, so the check below proves that a refusal clears it to
        // nullptr.
        const uint8_t* normalized = key.data();
        EXPECT_EQ(KVPlayNormalizeRecord(normalizer.get(), c.record.data(), length, &normalized), -1) << c.name;
        EXPECT_EQ(normalized, nullptr) << c.name;
    }
    EXPECT_EQ(KVPlayDestroyRecordFile(file), 0);

    const uint8_t* normalized = nullptr;
    const auto length = static_cast<int32_t>(key.size());
    // A null normaliser, a null record or a null output pointer each make normalising return -1,
    // and destroying a null normaliser also returns -1.
    EXPECT_EQ(KVPlayNormalizeRecord(nullptr, key.data(), length, &normalized), -1);
    EXPECT_EQ(KVPlayNormalizeRecord(normalizer.get(), nullptr, length, &normalized), -1);
    EXPECT_EQ(KVPlayNormalizeRecord(normalizer.get(), key.data(), length, nullptr), -1);
    EXPECT_EQ(KVPlayDestroyRecordNormalizer(nullptr), -1);
}

}  // namespace
