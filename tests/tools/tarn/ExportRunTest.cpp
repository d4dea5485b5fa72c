// The one export routine of the program and of tarn, over a source that plays a store's frames as told:
// where the frames end up after a complete export, a stop, a read failure and a refused write, and the
// SHA-256 beside every file that is kept, checked by sha256sum.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ExportRun.h"
#include "FileDigest.h"
#include "Mp4Probe.h"
#include "RunCommand.h"
#include "ScenarioStores.h"
#include "StoredFrames.h"
#include "TempDir.h"

namespace {

// Plays stored frames, then the normal end, or a reader code after `failAt` frames.
class ScriptedSource : public tarn::RfsFrameInterface {
public:
    // failAt is stored as size_t, so -1 becomes the largest size_t value. next_ never reaches it,
    // and the source then ends normally.
    ScriptedSource(std::vector<StoredFrame> frames, int failAt) : frames_(std::move(frames)), failAt_(failAt) {}
    ~ScriptedSource() override = default;

    int openEvent(const rfs_event_t*, const tarn::FrameSourceTime*, const tarn::FrameSourceTime*) override { return 0; }
    int openChannel(const tarn::FrameSourceParams&) override { return 0; }
    int seek(const tarn::FrameSourceTime&) override { return 0; }
    void setDirection(int) override {}

    // Returns -15 once failAt_ frames have been handed out. After the last frame it returns 0 with
    // both pointers null, which is the normal end. The failure check comes first, so a failAt of 0
    // fails before any frame is given.
    int getNextFrame(const uint8_t** payload, const rfs::KVFrameHeader** header) override {
        *payload = nullptr;
        *header = nullptr;
        if (next_ == failAt_)
            return -15;
        if (next_ >= frames_.size())
            return 0;
        const StoredFrame& frame = frames_[next_++];
        // Header and payload are copied into one buffer laid out as a frame record. Both pointers
        // stay valid only until the next call overwrites record_.
        record_.assign(reinterpret_cast<const uint8_t*>(&frame.header),
                       reinterpret_cast<const uint8_t*>(&frame.header) + rfs::kFrameHeaderSize);
        // Copies framesize bytes of the payload, so the stored payload must hold at least that
        // many.
        record_.insert(record_.end(), frame.payload.begin(), frame.payload.begin() + frame.header.framesize);
        *header = reinterpret_cast<const rfs::KVFrameHeader*>(record_.data());
        *payload = record_.data() + rfs::kFrameHeaderSize;
        return 0;
    }

private:
    std::vector<StoredFrame> frames_;
    size_t failAt_;
    size_t next_ = 0;
    std::vector<uint8_t> record_;
};

// The video frames of channel 1's first event in the export store: ten seconds, 250 pictures.
std::vector<StoredFrame> firstEventPictures() {
    const ScenarioStore& store = exportStore(rfssim::VideoCodecKind::H264);
    for (const rfssim::WrittenFile& f : store.manifest.files) {
        // Store channel 0 is channel 1. Files without events are skipped, and the first file that
        // has events gives its first event.
        if (f.storeChannel != 0 || f.events.empty())
            continue;
        std::vector<StoredFrame> frames =
            readStoredFrames(store.path / ("file" + std::to_string(f.fileIndex)), f.events[0].dataStart,
                             f.events[0].dataLen);
        // Audio is dropped, so the source plays only pictures and outcome.frames counts pictures.
        std::erase_if(frames, [](const StoredFrame& s) { return s.header.frameType == rfs::FrameAudio; });
        return frames;
    }
    // With no such file the list is empty, and every case expecting frames would fail.
    return {};
}

// Where an export leaves its file: at the target name, under the .partial name, or nowhere.
enum class Kept { AtTarget, AsPartial, Nothing };

struct RunCase {
    const char* name;
    int failAt;    // -1: the source ends normally
    int stopAfter;  // -1: never asked to stop
    bool keepWhenStopped;
    tarn::ExportStatus status;
    Kept kept;
    // The count that outcome.frames must report.
    uint64_t frames;

    friend void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }
};

// Complete keeps all 250 pictures. A failure after 60 keeps those 60 under the .partial name, and
// a failure at once keeps nothing. A stop after 30 progress reports keeps the 30 at the target
// only when keepWhenStopped is set.
const RunCase kRunCases[] = {
    {"Complete", -1, -1, false, tarn::ExportStatus::Complete, Kept::AtTarget, 250},
    {"ReadFailureAfterSomeFrames", 60, -1, false, tarn::ExportStatus::ReadFailed, Kept::AsPartial, 60},
    {"ReadFailureAtOnce", 0, -1, false, tarn::ExportStatus::ReadFailed, Kept::Nothing, 0},
    {"StoppedAndDiscarded", -1, 30, false, tarn::ExportStatus::Stopped, Kept::Nothing, 30},
    {"StoppedAndKept", -1, 30, true, tarn::ExportStatus::Stopped, Kept::AtTarget, 30},
};

class ExportRunTest : public ::testing::TestWithParam<RunCase> {
protected:
    TempDir dir;
};

TEST_P(ExportRunTest, LeavesTheFramesWhereTheOutcomeSays) {
    const RunCase& c = GetParam();
    ScriptedSource source(firstEventPictures(), c.failAt);
    const auto target = dir.path() / "clip.mp4";
    uint64_t reported = 0;
    // The stop callback compares the number of progress calls with stopAfter. The progress
    // callback ignores its two numbers and only counts calls, so stopAfter 30 stops once 30
    // reports have come in.
    const tarn::ExportOutcome outcome = tarn::exportFrames(
        source, {target, false, c.keepWhenStopped}, [&] { return c.stopAfter >= 0 && reported >= uint64_t(c.stopAfter); },
        [&](uint64_t, uint64_t) { ++reported; });

    EXPECT_EQ(outcome.status, c.status) << outcome.error;
    EXPECT_EQ(outcome.frames, c.frames);
    const auto partial = dir.path() / "clip.partial.mp4";
    // The expected path: the target, the .partial name, or empty when nothing is kept.
    const std::filesystem::path kept = c.kept == Kept::AtTarget ? target : c.kept == Kept::AsPartial ? partial : "";
    EXPECT_EQ(outcome.file, kept);
    if (kept.empty()) {
        EXPECT_TRUE(std::filesystem::is_empty(dir.path()));  // no temporary file either
        return;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);  // the file and its digest
    // The frame count in the kept MP4 must equal the count the outcome reports.
    EXPECT_EQ(probe(kept)["streams"][0]["nb_frames"], std::to_string(c.frames));
    const CommandResult check =
        runCommand("cd '" + dir.path().string() + "' && sha256sum -c '" + kept.filename().string() + ".sha256'");
    EXPECT_EQ(check.exitStatus, 0) << check.out << check.err;
}

INSTANTIATE_TEST_SUITE_P(Outcomes, ExportRunTest, ::testing::ValuesIn(kRunCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ExportRun, StartsAtTheFirstKeyFrame) {
    TempDir dir;
    std::vector<StoredFrame> frames = firstEventPictures();
    frames.erase(frames.begin());  // the event's key frame: the pictures up to the next one cannot be decoded
    ScriptedSource source(frames, -1);
    const tarn::ExportOutcome outcome = tarn::exportFrames(source, {dir.path() / "clip.mp4"}, {}, {});
    ASSERT_EQ(outcome.status, tarn::ExportStatus::Complete) << outcome.error;
    // The first key frame left after the removal. Everything before it is skipped by the export.
    const auto key = std::find_if(frames.begin(), frames.end(),
                                  [](const StoredFrame& f) { return f.header.frameType == rfs::FrameI; });
    // The count covers the frames from that key frame to the end.
    EXPECT_EQ(outcome.frames, static_cast<uint64_t>(frames.end() - key));
    // firstUs reports the time of that key frame, not of the first frame played.
    EXPECT_EQ(outcome.firstUs, key->header.Time);
}

TEST(ExportRun, NeverReplacesAFileThatIsThere) {
    TempDir dir;
    const auto target = dir.path() / "clip.mp4";
    // Eight bytes that the export must leave untouched.
    std::ofstream(target) << "evidence";
    ScriptedSource source(firstEventPictures(), -1);
    const tarn::ExportOutcome outcome = tarn::exportFrames(source, {target}, {}, {});
    EXPECT_EQ(outcome.status, tarn::ExportStatus::WriteFailed);
    EXPECT_NE(outcome.error.find(target.string()), std::string::npos) << outcome.error;
    // Still the 8 bytes written above.
    EXPECT_EQ(std::filesystem::file_size(target), 8u);
    // Only the existing file remains, with no digest and no temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(ExportRun, AFolderThatCannotBeWrittenFailsNamingTheFile) {
    TempDir dir;
    const auto target = dir.path() / "missing" / "clip.mp4";
    ScriptedSource source(firstEventPictures(), -1);
    const tarn::ExportOutcome outcome = tarn::exportFrames(source, {target}, {}, {});
    EXPECT_EQ(outcome.status, tarn::ExportStatus::WriteFailed);
    EXPECT_NE(outcome.error.find(target.string()), std::string::npos) << outcome.error;
    // No file is reported when nothing could be written.
    EXPECT_TRUE(outcome.file.empty());
}

TEST(ExportRun, PicturesWithoutAKeyFrameGiveNothingToExport) {
    TempDir dir;
    std::vector<StoredFrame> frames = firstEventPictures();
    // With every key frame gone, no picture can start the export.
    std::erase_if(frames, [](const StoredFrame& f) { return f.header.frameType == rfs::FrameI; });
    ScriptedSource source(frames, -1);
    EXPECT_EQ(tarn::exportFrames(source, {dir.path() / "clip.mp4"}, {}, {}).status,
              tarn::ExportStatus::NothingToExport);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(FileDigest, MatchesSha256sum) {
    TempDir dir;
    const auto file = dir.path() / "bytes.bin";
    // 3 MiB of 'x' plus four bytes of tail, so the digest runs over several megabytes and an end
    // that is not a round size.
    std::ofstream(file, std::ios::binary) << std::string(3 << 20, 'x') << "tail";
    const CommandResult sum = runCommand("sha256sum '" + file.string() + "'");
    ASSERT_EQ(sum.exitStatus, 0);
    // The first 64 characters of sha256sum's line are the hex digest, and the file name follows
    // them.
    EXPECT_EQ(tarn::sha256Of(file).value_or(""), sum.out.substr(0, 64));
    // A file that does not exist gives no value rather than an exception.
    EXPECT_FALSE(tarn::sha256Of(dir.path() / "absent").has_value());
}

}  // namespace
