// `tarn verify` run as a user runs it: a file `tarn export` wrote matches its store; a copy of it written
// with one record changed, left out or added, a digest that does not fit and a file that is not ours do not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <map>
#include <regex>

#include "KVPlay.h"
#include "Mp4Probe.h"
#include "ScenarioStores.h"
#include "TarnCommand.h"
#include "TempDir.h"

namespace {

using rfssim::VideoCodecKind;
using Record = std::vector<uint8_t>;

// The capture window for the channel-1 exports of the H.264 store. The wrong-channel case later
// matches only kFrom's first 17 characters, up to the minute and its colon, so the second of the
// first frame does not matter.
const std::string kFrom = "2026-12-01 09:00:05";
const std::string kTo = "2026-12-01 09:00:24";

// The four captured pieces of export's summary line, kept as text so the verify line can be
// rebuilt from exactly the same words.
struct Exported {
    std::string frames;
    std::string channel;
    std::string from;
    std::string to;
};

// Runs `tarn export` and reads what it says it wrote.
Exported exportFile(const ScenarioStore& store, const std::filesystem::path& output, std::vector<std::string> options) {
    // Export's own options follow the store and the output, in the order the case lists them.
    std::vector<std::string> args = {"export", store.path.string(), "-o", output.string()};
    args.insert(args.end(), options.begin(), options.end());
    const CommandResult r = tarn(args);
    // EXPECT rather than ASSERT: a failed export still has its output parsed, so the failure shows
    // its text.
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    std::smatch m;
    // Captures the frame count, the channel with its stream kind, and both capture times. The byte
    // count must be present but is not kept.
    const std::regex said(
        R"(exported (\d+) frames \(\d+ bytes\) of (channel \d+ \(\w+ stream\)), captured from ([-0-9 :]+) to ([-0-9 :]+), to )");
    // Without a match the failure is recorded and an empty Exported is returned. The caller's
    // comparisons then fail on empty strings instead of reading unset groups.
    if (!std::regex_search(r.out, m, said)) {
        ADD_FAILURE() << "unexpected output: " << r.out;
        return {};
    }
    // Each sub_match converts to its matched text, filling frames, channel, from and to in that
    // order.
    return {m[1], m[2], m[3], m[4]};
}

CommandResult verify(const ScenarioStore& store, const std::filesystem::path& file,
                     std::vector<std::string> options = {}) {
    // verify takes the store, then the file, then any options such as --channel or
    // --store-channels.
    std::vector<std::string> args = {"verify", store.path.string(), file.string()};
    args.insert(args.end(), options.begin(), options.end());
    return tarn(args);
}

std::vector<Record> readRecords(const std::filesystem::path& file) {
    std::vector<Record> records;
    // A null reader is reported, not thrown; the loop below is then skipped.
    void* reader = KVPlayOpenRecordFile(file.c_str(), nullptr);
    EXPECT_NE(reader, nullptr) << file;
    // Starts at 1 MiB and only ever grows; one successful read fills it with one record.
    Record buffer(1 << 20);
    while (reader != nullptr) {
        int32_t needed = 0;
        const int32_t length =
            KVPlayReadRecordFile(reader, buffer.data(), static_cast<int32_t>(buffer.size()), &needed);
        // The reader reports the size it needs, and the buffer is enlarged to that before reading
        // again. For example, a 1.5 MiB record takes two calls: one that returns the size error
        // and one that returns the record.
        if (length == KVPLAY_RECORD_E_BUFFER_TOO_SMALL) {
            buffer.resize(static_cast<std::size_t>(needed));
            continue;
        }
        EXPECT_GE(length, 0) << file;
        // Zero ends the file. A negative value other than the size error also ends the loop, after
        // the failure above.
        if (length <= 0)
            break;
        // Only the first length bytes belong to this record; the rest of the buffer is left over
        // from larger records.
        records.emplace_back(buffer.begin(), buffer.begin() + length);
    }
    KVPlayCloseRecordFile(reader);
    return records;
}

void writeRecords(const std::filesystem::path& file, const std::vector<Record>& records) {
    // Copies are written through the same record API the export is read with, so only the intended
    // change differs.
    void* writer = KVPlayCreateRecordFile(file.c_str(), 0);
    ASSERT_NE(writer, nullptr);
    for (const Record& record : records) {
        const int32_t result = KVPlayInputRecordFile(writer, record.data(), static_cast<int>(record.size()), 0);
        // A day-changed result counts as written, like 0.
        EXPECT_TRUE(result == 0 || result == KVPLAY_RECORD_DAY_CHANGED);
    }
    // The copy is complete only once its writer is destroyed; verify must not read it before.
    ASSERT_EQ(KVPlayDestroyRecordFile(writer), 0);
}

// The header sits at the start of the record; the payload follows after kFrameHeaderSize bytes.
rfs::KVFrameHeader headerOf(const Record& record) {
    return rfs::readFrameHeader(record.data());
}

// One export-then-verify run. The store is reached through a function so it is built when the test
// runs, and the two option lists go to export and verify separately.
struct MatchCase {
    const char* name;
    std::function<const ScenarioStore&()> store;
    std::vector<std::string> exportOptions;
    std::vector<std::string> verifyOptions;

    // Lets gtest print the case name instead of a byte dump of the parameter.
    friend void PrintTo(const MatchCase& c, std::ostream* out) { *out << c.name; }
};

// Cases with no verify options expect verify to match without being told the channel, stream or
// channel count. The sub-stream case must repeat --store-channels for verify as well.
const MatchCase kMatchCases[] = {
    {"H264WithSoundAcrossEvents",
     []() -> const ScenarioStore& { return exportStore(VideoCodecKind::H264); },
     {"--channel", "1", "--from", kFrom, "--to", kTo},
     {}},
    {"H265AcrossAGap",
     []() -> const ScenarioStore& { return exportStore(VideoCodecKind::H265); },
     {"--channel", "1", "--from", "2026-12-01 09:00:20", "--to", "2026-12-01 09:01:09"},
     {}},
    {"SdCard",
     []() -> const ScenarioStore& { return exportStore(VideoCodecKind::H264, rfssim::StoreKind::SdCard); },
     {"--channel", "1", "--from", kFrom, "--to", kTo},
     {}},
    {"ChannelGiven",
     []() -> const ScenarioStore& { return exportStore(VideoCodecKind::H264); },
     {"--channel", "2", "--from", "2026-12-01 09:00:00", "--to", "2026-12-01 09:00:09"},
     {"--channel", "2"}},
    {"SubStreamNamedThroughTheChannelCount",
     []() -> const ScenarioStore& { return mixedStore(rfssim::StoreLayout::Directory); },
     {"--channel", "1", "--stream", "sub", "--store-channels", "3", "--from", "2026-12-01 09:00:00", "--to",
      "2026-12-01 09:00:19"},
     {"--store-channels", "3"}},
};

class TarnVerifyMatchTest : public ::testing::TestWithParam<MatchCase> {
protected:
    // A fresh directory for each case, so each export writes its own out.mp4 and digest.
    TempDir dir;
};

TEST_P(TarnVerifyMatchTest, AnUntouchedExportMatchesInOneLine) {
    const MatchCase& c = GetParam();
    const auto file = dir.path() / "out.mp4";
    const Exported exported = exportFile(c.store(), file, c.exportOptions);
    // Export leaves a SHA-256 digest beside the file, and verify reads it too.
    ASSERT_TRUE(std::filesystem::exists(file.string() + ".sha256"));
    const CommandResult r = verify(c.store(), file, c.verifyOptions);
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    // The whole line is built from export's words, so the channel text and both times must read
    // the same in both commands. Nothing else may be printed on either stream.
    EXPECT_EQ(r.out, file.string() + " matches the store: " + exported.frames + " frames of " + exported.channel +
                         " from " + exported.from + " to " + exported.to + "\n");
    EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(Exports, TarnVerifyMatchTest, ::testing::ValuesIn(kMatchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One export of channel 1 (video and sound), read back once; each case writes a copy with one change.
class TarnVerifyTest : public ::testing::Test {
protected:
    // Runs once for the suite: one export and one read of its records, shared through held by
    // every test. Each test copies whatever it changes.
    static void SetUpTestSuite() {
        held = new Held;
        held->file = held->dir.path() / "export.mp4";
        // The export's summary is not kept; only the file and its records are used.
        exportFile(store(), held->file, {"--channel", "1", "--from", kFrom, "--to", kTo});
        held->records = readRecords(held->file);
    }
    // Frees the shared state after the last test; held is nulled so nothing reads a freed pointer.
    static void TearDownTestSuite() {
        delete held;
        held = nullptr;
    }
    // The same store every test in the suite verifies against.
    static const ScenarioStore& store() { return exportStore(VideoCodecKind::H264); }

    // The index of the first record of the type after the first hundred: well inside the file.
    static std::size_t firstAfterAHundred(uint8_t frameType) {
        // Starts at index 100 so the chosen record lies well inside the file. With no such record,
        // the failure is recorded and index 0 is returned.
        for (std::size_t i = 100; i < held->records.size(); ++i)
            if (headerOf(held->records[i]).frameType == frameType)
                return i;
        ADD_FAILURE() << "no " << frameType << " frame";
        return 0;
    }

    // Held behind a pointer because SetUpTestSuite is static, and the shared export must outlive
    // each test's own dir.
    struct Held {
        TempDir dir;
        std::filesystem::path file;
        std::vector<Record> records;
    };
    static Held* held;
    // Per-test directory for the changed copies, kept apart from the shared export.
    TempDir dir;
};

TarnVerifyTest::Held* TarnVerifyTest::held = nullptr;

// A change to the records, and what the refusal names; an empty text: the copy matches.
struct Change {
    const char* name;
    // Changes the records in place and returns the text the refusal must contain.
    std::function<std::string(std::vector<Record>&)> apply;
};

TEST_F(TarnVerifyTest, NamesTheFirstDifferenceOfACopyWithOneChange) {
    // The changes aim past record 100, so the export must be well longer than that.
    ASSERT_GT(held->records.size(), 200u);
    const std::size_t p = firstAfterAHundred(rfs::FrameP);
    const std::size_t a = firstAfterAHundred(rfs::FrameAudio);
    // verify counts frames from 1, so record index p is frame p+1.
    const std::string atP = " at frame " + std::to_string(p + 1);
    const Change changes[] = {
        {"written again unchanged", [](std::vector<Record>&) { return std::string(); }},
        {"a video payload byte",
         [&](std::vector<Record>& records) {
             // The last byte of a unit: no start code can appear or vanish with it.
             Record& r = records[p];
             uint8_t& byte = r.back();
             // Always changes the byte: 0xFF becomes 0xFE, and anything else becomes 0xFF.
             byte = byte == 0xFF ? 0xFE : 0xFF;
             // The refusal names the capture time from the changed record's own header, formatted
             // as tarn prints it.
             return "differs from the store" + atP + ", captured at " +
                    rfs::formatTime(rfs::captureCalendarTime(headerOf(r))) + ".";
         }},
        {"a sound payload byte",
         [&](std::vector<Record>& records) {
             // XOR with a nonzero value always changes the byte. Offset 17 past the header needs a
             // sound payload of at least 18 bytes.
             records[a][rfs::kFrameHeaderSize + 17] ^= 0x5A;
             // Only the frame number and the start of the time text are checked here; the field
             // text comes from fieldNamed.
             return " at frame " + std::to_string(a + 1) + ", captured at ";
         }},
        {"frameNo",
         [&](std::vector<Record>& records) {
             // The header is copied out, changed, and copied back over the record's first sizeof h
             // bytes, leaving the payload alone.
             rfs::KVFrameHeader h = headerOf(records[p]);
             h.frameNo += 1000;
             std::memcpy(records[p].data(), &h, sizeof h);
             return atP + ", captured at ";
         }},
        {"frameType",
         [&](std::vector<Record>& records) {
             // Relies on byte 4 of the record being the frame type, which fieldNamed expects to
             // read back as 'V' against 'P'.
             records[p][4] = rfs::FrameVirtual;
             return atP + ", captured at ";
         }},
        {"a record left out",
         [&](std::vector<Record>& records) {
             // With record p gone, file frame p+1 no longer fits, and verify must name the store's
             // P frame that is missing there.
             records.erase(records.begin() + static_cast<std::ptrdiff_t>(p));
             return "is missing a record of the store" + atP + ": a P frame captured at ";
         }},
        {"the last record left out",
         [&](std::vector<Record>& records) {
             records.pop_back();
             // After pop_back, size()+1 is the original count, which is the number of the frame
             // left out. For example, 250 records become 249, and frame 250 is missing.
             return "is missing a record of the store at frame " + std::to_string(records.size() + 1);
         }},
        {"a record added",
         [&](std::vector<Record>& records) {
             // A copy of record p is inserted before it. File frame p+1 still matches store frame
             // p+1, so the surplus is found at frame p+2.
             records.insert(records.begin() + static_cast<std::ptrdiff_t>(p), records[p]);
             return "holds an extra record at frame " + std::to_string(p + 2) +
                    " that the store does not have: a P frame captured at ";
         }},
    };
    // Extra detail for the changes that alter one field or byte. The video change hits the
    // payload's last byte, index size − kFrameHeaderSize − 1 counted from 0. The frameNo change
    // expects both the altered number and the store's.
    const std::map<std::string, std::string> fieldNamed = {
        {"a video payload byte", "payload byte " + std::to_string(held->records[p].size() - rfs::kFrameHeaderSize - 1)},
        {"a sound payload byte", "payload byte 17 is "},
        {"frameNo", "frameNo is " + std::to_string(headerOf(held->records[p]).frameNo + 1000) + " in the file, " +
                        std::to_string(headerOf(held->records[p]).frameNo) + " in the store"},
        {"frameType", "frameType is 'V' in the file, 'P' in the store"},
    };
    for (const Change& change : changes) {
        // Each change starts from an untouched copy, so each written file holds exactly one
        // change.
        std::vector<Record> records = held->records;
        const std::string saying = change.apply(records);
        const auto copy = dir.path() / "copy.mp4";
        writeRecords(copy, records);
        const CommandResult r = verify(store(), copy);
        // Written back unchanged, the copy must match; only the exit status is checked.
        if (saying.empty()) {
            EXPECT_EQ(r.exitStatus, 0) << change.name << ": " << r.err;
            continue;
        }
        // A refusal is one line: the copy's path after "tarn: ", then the difference, then any
        // field detail.
        EXPECT_TRUE(refusedInOneLine(r)) << change.name;
        EXPECT_NE(r.err.find("tarn: " + copy.string() + " "), std::string::npos) << change.name << ": " << r.err;
        EXPECT_NE(r.err.find(saying), std::string::npos) << change.name << ": " << r.err;
        if (const auto named = fieldNamed.find(change.name); named != fieldNamed.end()) {
            EXPECT_NE(r.err.find(named->second), std::string::npos) << change.name << ": " << r.err;
        }
    }
}

// The digest beside the file is checked before any record: a digest that does not fit is named.
TEST_F(TarnVerifyTest, ADigestThatDoesNotFitIsNamed) {
    const auto file = dir.path() / "out.mp4";
    const auto digest = dir.path() / "out.mp4.sha256";
    // The hex digest export wrote: the first 64 characters of the first line of its digest file.
    const std::string good = [] {
        std::ifstream in(held->file.string() + ".sha256");
        std::string line;
        std::getline(in, line);
        return line.substr(0, 64);
    }();
    ASSERT_EQ(good.size(), 64u);
    // Each case pairs a digest line with whether the file's bytes are also altered, and the text
    // the refusal must hold.
    struct Case {
        const char* name;
        std::string digestLine;
        bool fileChanged;
        const char* saying;
    };
    // Lines take the form: digest, two spaces, file name. A first field of 64 hex digits that does
    // not fit is a mismatch. Text, or a digest of 40 digits, counts as no digest at all.
    const Case cases[] = {
        {"another file's digest", std::string(64, 'a') + "  out.mp4", false, "does not match the SHA-256 digest in "},
        {"the file changed after export", good + "  out.mp4", true, "does not match the SHA-256 digest in "},
        {"no digest at all", "out.mp4 was exported today", false, "does not hold a SHA-256 digest"},
        {"a digest cut short", good.substr(0, 40) + "  out.mp4", false, "does not hold a SHA-256 digest"},
    };
    for (const Case& c : cases) {
        // Every case starts from an unchanged copy of the export.
        std::filesystem::copy_file(held->file, file, std::filesystem::copy_options::overwrite_existing);
        if (c.fileChanged) {
            std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
            // Overwrites the byte in the middle of the file while the digest stays the export's
            // own.
            bytes.seekp(static_cast<std::streamoff>(std::filesystem::file_size(file) / 2));
            bytes.put('\x5a');
        }
        // The digest file is rewritten for each case, with a trailing newline.
        std::ofstream(digest) << c.digestLine << "\n";
        const CommandResult r = verify(store(), file);
        EXPECT_TRUE(refusedInOneLine(r)) << c.name;
        EXPECT_NE(r.err.find(c.saying), std::string::npos) << c.name << ": " << r.err;
        // The refusal must name the digest file, not only the file being checked.
        EXPECT_NE(r.err.find(digest.string()), std::string::npos) << c.name << ": " << r.err;
    }
    // The right digest, in capitals as some tools write it, lets the records be compared.
    std::filesystem::copy_file(held->file, file, std::filesystem::copy_options::overwrite_existing);
    std::string upper = good;
    // Differs from export's digest only in the case of its hex letters; the records must then
    // compare and match.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char ch) { return static_cast<char>(std::toupper(ch)); });
    std::ofstream(digest) << upper << "  out.mp4\n";
    const CommandResult r = verify(store(), file);
    EXPECT_EQ(r.exitStatus, 0) << r.err;
}

TEST_F(TarnVerifyTest, RefusesWhatItCannotCompareInOneSentence) {
    const auto text = dir.path() / "notes.mp4";
    // A text file named like an export.
    std::ofstream(text) << "not a video\n";
    const auto foreign = dir.path() / "foreign.mp4";
    // A one-second H.264 test pattern from FFmpeg: a real MP4 file that tarn did not write.
    ffmpegOutput("-f lavfi -i testsrc=size=160x96:rate=25:duration=1 -c:v libx264 -pix_fmt yuv420p " + quoted(foreign),
                 "error");
    struct Case {
        const char* name;
        std::filesystem::path file;
        std::vector<std::string> options;
        std::string saying;
    };
    // Each case expects a one-line refusal containing the given text. Asking for channel 2 of a
    // channel-1 export fails on frame 1, checked once by its position and once by the channel
    // field it names. --stream without --channel, and a channel beyond --store-channels, get their
    // own sentences.
    const Case cases[] = {
        {"a file that does not exist", dir.path() / "missing.mp4", {}, "missing.mp4 does not exist"},
        {"a file that is no MP4 file", text, {}, "notes.mp4 is not an MP4 file tarn exported"},
        {"another program's MP4 file", foreign, {}, "foreign.mp4 was not exported by tarn"},
        {"another channel than the file's",
         held->file,
         {"--channel", "2"},
         "differs from the store at frame 1, captured at " + kFrom.substr(0, 17)},
        {"another channel than the file's, named",
         held->file,
         {"--channel", "2"},
         "channel is 0 in the file, 1 in the store"},
        {"a stream without a channel", held->file, {"--stream", "sub"}, "--stream needs --channel"},
        {"a channel the recorder lacks", held->file, {"--store-channels", "1", "--channel", "2"}, "does not exist"},
    };
    for (const Case& c : cases) {
        const CommandResult r = verify(store(), c.file, c.options);
        EXPECT_TRUE(refusedInOneLine(r)) << c.name;
        EXPECT_NE(r.err.find(c.saying), std::string::npos) << c.name << ": " << r.err;
    }
}

}  // namespace
