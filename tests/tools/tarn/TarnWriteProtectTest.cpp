// tarn leaves a store bit-identical unless told to write: an image of a recorder that lost power while
// recording is searched and exported as repaired, its SHA-256 unchanged, until --repair writes the
// repairs. Also the sentence for a store the user may not read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "Mp4Probe.h"
#include "ScenarioStores.h"
#include "TarnCommand.h"
#include "TempDir.h"
#include "rfs/IndexRecords.h"
#include "rfssim/StoreWriter.h"

namespace {

// The whole day, so search lists every event the image holds.
constexpr const char* kFrom = "2026-12-01 00:00:00";
constexpr const char* kTo = "2026-12-01 23:59:59";

class TarnWriteProtect : public ::testing::Test {
protected:
    // Builds a one-channel raw disk image with two recordings: a 20-second one cut into 10-second
    // events, and a 10-second one that ends in a power loss.
    void SetUp() override {
        rfssim::Scenario s;
        s.layout = rfssim::StoreLayout::RawImage;
        s.channels = 1;
        s.video = tinyVideo();
        s.partitions = {rfssim::PartitionSettings{2, 0x0F}};
        rfssim::Recording before;
        before.from = *rfs::parseTime("2026-12-01 09:00:00");
        before.to = *rfs::parseTime("2026-12-01 09:00:20");
        before.eventSeconds = 10;
        rfssim::Recording lost;
        lost.from = *rfs::parseTime("2026-12-01 09:01:00");
        lost.to = *rfs::parseTime("2026-12-01 09:01:10");
        // Default settings: per the scenario keys, the loss comes inside the last event, leaving
        // its record still being written and its file unclosed.
        lost.powerLoss = rfssim::PowerLoss{};
        s.recordings = {before, lost};
        image_ = dir_.path() / "disk.img";
        const rfssim::StoreManifest manifest = rfssim::writeStore(s, image_);
        // Keeps the start of the event whose record still carries the writing magic; if several
        // did, the last one found would win.
        for (const rfssim::WrittenFile& f : manifest.files)
            for (const rfssim::WrittenEvent& e : f.events)
                if (e.magic == rfs::kEventWritingMagic)
                    lastStart_ = rfs::formatTime(e.start);
        ASSERT_FALSE(lastStart_.empty()) << "the simulator left no event being written";
    }

    // SHA-256 of the whole image, compared before and after each command.
    std::string digest() const { return sha256(image_); }

    CommandResult search(std::vector<std::string> extra = {}) const {
        // --json so the listed events can be parsed and compared as a whole.
        std::vector<std::string> args = {"search", image_.string(), "--store-channels", "1", "--from", kFrom,
                                         "--to",   kTo,             "--json"};
        args.insert(args.end(), extra.begin(), extra.end());
        return tarn(args);
    }

    TempDir dir_;
    std::filesystem::path image_;
    std::string lastStart_;
};

}  // namespace

TEST_F(TarnWriteProtect, SearchesAndExportsAnUncleanImageWithoutChangingIt) {
    const std::string before = digest();

    const CommandResult listed = search();
    ASSERT_EQ(listed.exitStatus, 0) << listed.err;
    const nlohmann::json events = nlohmann::json::parse(listed.out, nullptr, false);
    ASSERT_TRUE(events.is_array()) << listed.out;
    // Three events: the two 10-second events of the first recording, and the one cut short by the
    // power loss.
    ASSERT_EQ(events.size(), 3u) << listed.out;
    const nlohmann::json& last = events.back();
    EXPECT_EQ(last["start"], lastStart_) << "the cut recording's last event, completed in memory";
    // The unfinished event must still be given an end after its start.
    ASSERT_GT(last["end"].get<std::string>(), lastStart_);
    EXPECT_EQ(digest(), before) << "search";

    const std::filesystem::path output = dir_.path() / "last.mp4";
    // Exports exactly the cut event's range, so its frames must be readable without writing to the
    // image.
    const CommandResult exported = tarn({"export", image_.string(), "--channel", "1", "--from", lastStart_, "--to",
                                         last["end"].get<std::string>(), "-o", output.string()});
    ASSERT_EQ(exported.exitStatus, 0) << exported.err;
    const nlohmann::json info = probe(output);
    ASSERT_FALSE(info["streams"].empty());
    EXPECT_EQ(info["streams"][0]["codec_name"], "h264");
    // The probe gives nb_frames as text, so it is converted before the comparison.
    EXPECT_GT(std::stoi(info["streams"][0]["nb_frames"].get<std::string>()), 0);
    EXPECT_EQ(digest(), before) << "export";

    // Written to the medium, the repairs list the same events.
    const CommandResult repaired = search({"--repair"});
    ASSERT_EQ(repaired.exitStatus, 0) << repaired.err;
    EXPECT_EQ(nlohmann::json::parse(repaired.out, nullptr, false), events);
    // The --repair search changes the image; a plain search afterwards must leave the new digest
    // as it is.
    EXPECT_NE(digest(), before) << "--repair writes";
    const std::string after = digest();
    EXPECT_EQ(search().exitStatus, 0);
    EXPECT_EQ(digest(), after) << "nothing is left to repair";
}

TEST_F(TarnWriteProtect, NamesTheWaysToReadAStoreTheUserMayNotOpen) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root opens a file of mode 000, so the refusal cannot show";
    // Mode 000 makes the image unreadable for an ordinary user. Mode 0644 is restored straight
    // after the one search that needs it.
    ASSERT_EQ(::chmod(image_.c_str(), 0), 0);
    const CommandResult r = search();
    ::chmod(image_.c_str(), 0644);
    EXPECT_TRUE(refusedInOneLine(r));
    // The refusal must point to all three ways: read rights to block devices, the disk group, or
    // an image made with dd.
    for (const char* way : {"rights to read block devices", "\"disk\" group", "image of the disk made with dd"})
        EXPECT_NE(r.err.find(way), std::string::npos) << way << ": " << r.err;
}
