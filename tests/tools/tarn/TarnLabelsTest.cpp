// `tarn labels` and `tarn label add|rename|delete` on a store of their own per test, since they change it
// (with --write, which they refuse to do without).
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include "TarnCommand.h"
#include "TempDir.h"
#include "rfssim/StoreWriter.h"

namespace {

// Builds one scenario label. All the times passed here are well formed, so the result of
// rfs::parseTime is dereferenced directly.
rfssim::ScenarioLabel label(int channel, const char* time, const char* name) {
    rfssim::ScenarioLabel l;
    l.channel = channel;
    l.time = *rfs::parseTime(time);
    l.name = name;
    return l;
}

// The SHA-256 of every file of a folder store, by name.
std::map<std::string, std::string> fileHashes(const std::filesystem::path& store) {
    // Hashes only the folder's top-level entries, keyed by file name, so comparing two maps
    // catches a changed, added or removed file.
    std::map<std::string, std::string> hashes;
    for (const auto& entry : std::filesystem::directory_iterator(store))
        hashes[entry.path().filename().string()] = sha256(entry.path());
    return hashes;
}

// Each test gets a fresh folder store with two channels, one two-second recording and three
// labels, so a test that writes labels cannot affect another.
class TarnLabelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        rfssim::Scenario s;
        s.layout = rfssim::StoreLayout::Directory;
        s.channels = 2;
        s.video = rfssim::VideoSettings{rfssim::VideoCodecKind::H264, 160, 96, 5, 10, 100'000};
        s.partitions = {rfssim::PartitionSettings{2, 0x0F}};
        rfssim::Recording r;
        r.from = *rfs::parseTime("2026-12-01 09:00:00");
        r.to = *rfs::parseTime("2026-12-01 09:00:02");
        s.recordings = {r};
        // With --store-channels 2, the label given channel 3 is listed as channel 1 on the sub
        // stream (3 − 2 = 1), as the expected lists below show.
        s.labelList = {label(1, "2026-12-01 09:00:00", "front door"), label(3, "2026-12-01 09:30:00", "parcel"),
                       label(2, "2026-12-03 18:00:00", "back door")};
        store = (dir.path() / "store").string();
        rfssim::writeStore(s, store);
    }

    // The labels as JSON, parsed.
    nlohmann::json labels(std::vector<std::string> extra = {}) {
        // Always asks for JSON with a channel count of 2, then appends the extra options. A failed
        // run is recorded as a failure but still parsed. Because exceptions are off, bad output
        // gives a discarded value instead of throwing.
        std::vector<std::string> args = {"labels", store, "--store-channels", "2", "--json"};
        args.insert(args.end(), extra.begin(), extra.end());
        const CommandResult r = tarn(args);
        EXPECT_EQ(r.exitStatus, 0) << r.err;
        return nlohmann::json::parse(r.out, nullptr, false);
    }

    // Turns each entry into "number name chN stream", so a whole listing compares as one vector,
    // in the order tarn printed it.
    static std::vector<std::string> names(const nlohmann::json& list) {
        std::vector<std::string> out;
        for (const auto& l : list)
            out.push_back(std::to_string(l["number"].get<int>()) + " " + l["name"].get<std::string>() + " ch" +
                          std::to_string(l["channel"].get<int>()) + " " + l["stream"].get<std::string>());
        return out;
    }

    TempDir dir;
    std::string store;
};

}  // namespace

TEST_F(TarnLabelsTest, ListsByTimeWithChannelAndStream) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::vector<std::string> expected;
    };
    // In "in a span", the window from 09:15 on the 1st to midnight on the 2nd holds only the
    // parcel label at 09:30; front door is at 09:00 and back door is on the 3rd.
    const Case cases[] = {
        {"everything", {}, {"0 front door ch1 main", "1 parcel ch1 sub", "2 back door ch2 main"}},
        {"main streams", {"--stream", "main"}, {"0 front door ch1 main", "2 back door ch2 main"}},
        {"one channel", {"--channels", "2"}, {"2 back door ch2 main"}},
        {"by text", {"--text", "door"}, {"0 front door ch1 main", "2 back door ch2 main"}},
        {"in a span", {"--from", "2026-12-01 09:15:00", "--to", "2026-12-02 00:00:00"}, {"1 parcel ch1 sub"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(names(labels(c.options)), c.expected) << c.name;

    // Without --json the listing is a fixed-width table, and its text is checked byte for byte,
    // header included.
    const CommandResult table = tarn({"labels", store, "--store-channels", "2", "--channels", "1", "--stream", "main"});
    EXPECT_EQ(table.out, "Number  Time                 Channel  Stream  Name\n"
                         "     0  2026-12-01 09:00:00        1  main    front door\n");
}

TEST_F(TarnLabelsTest, AddsRenamesAndDeletes) {
    // The new label gets number 3, the first one after the existing 0 to 2.
    const CommandResult added = tarn({"label", "add", store, "--channel", "2", "--stream", "sub", "--store-channels",
                                      "2", "--time", "2026-12-02 07:00:00", "--name", "courier", "--write"});
    ASSERT_EQ(added.exitStatus, 0) << added.err;
    EXPECT_EQ(added.out, "added label 3 at 2026-12-02 07:00:00 on channel 2 (sub stream): courier\n");
    EXPECT_EQ(tarn({"label", "rename", store, "--number", "0", "--name", "garden gate", "--write"}).exitStatus, 0);
    EXPECT_EQ(tarn({"label", "delete", store, "--number", "2", "--write"}).exitStatus, 0);
    // The numbers survive the changes: deleting 2 leaves a gap rather than renumbering, and the
    // rename keeps number 0.
    EXPECT_EQ(names(labels()),
              (std::vector<std::string>{"0 garden gate ch1 main", "1 parcel ch1 sub", "3 courier ch2 sub"}));
}

TEST_F(TarnLabelsTest, RefusesInOneSentenceAndChangesNothing) {
    // One character over the 43-character limit that the refusal names.
    const std::string tooLong(44, 'n');
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* saying;
    };
    const Case cases[] = {
        {"a name too long", {"label", "add", store, "--channel", "1", "--time", "2026-12-02 07:00:00", "--name", tooLong,
          "--write"},
         "at most 43 characters"},
        {"a bad time", {"label", "add", store, "--channel", "1", "--time", "yesterday", "--name", "x", "--write"},
         "--time takes"},
        {"a number past the area", {"label", "delete", store, "--number", "32768", "--write"}, "from 0 to 32767"},
        {"no such label", {"label", "rename", store, "--number", "7", "--name", "x", "--write"}, "no such label"},
        {"a sub stream without the channel count",
         {"label", "add", store, "--channel", "1", "--stream", "sub", "--time", "2026-12-02 07:00:00", "--name", "x",
          "--write"},
         "--store-channels"},
    };
    // Each refusal must be a single line with status 1 and must contain the case's phrase, so a
    // refusal for the wrong reason fails too.
    for (const Case& c : cases) {
        const CommandResult r = tarn(c.args);
        EXPECT_TRUE(refusedInOneLine(r)) << c.name;
        EXPECT_NE(r.err.find(c.saying), std::string::npos) << c.name << ": " << r.err;
    }
    // After every refused command the original three labels are still listed unchanged.
    EXPECT_EQ(names(labels()), (std::vector<std::string>{"0 front door ch1 main", "1 parcel ch1 sub",
                                                         "2 back door ch2 main"}));
}

TEST_F(TarnLabelsTest, ChangesNothingWithoutWrite) {
    struct Case {
        const char* command;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"add", {"label", "add", store, "--channel", "1", "--time", "2026-12-02 07:00:00", "--name", "x"}},
        {"rename", {"label", "rename", store, "--number", "0", "--name", "x"}},
        {"delete", {"label", "delete", store, "--number", "0"}},
        {"add after a global --repair", {"--repair", "label", "add", store, "--channel", "1", "--time",
                                         "2026-12-02 07:00:00", "--name", "x"}},
    };
    // Hashes are taken before any command runs, so a partial write by any case shows up in the
    // final comparison.
    const auto before = fileHashes(store);
    for (const Case& c : cases) {
        const CommandResult r = tarn(c.args);
        EXPECT_TRUE(refusedInOneLine(r)) << c.command;
        EXPECT_NE(r.err.find("changes the medium: add --write to allow it"), std::string::npos) << c.command << ": "
                                                                                                  << r.err;
    }
    // Every file must be byte-identical, not merely give the same label listing.
    EXPECT_EQ(fileHashes(store), before);
}
