// A failing disk at every step: the reads and writes one attach and a first listing make (with the
// repairs they do) are counted, then that is repeated on a fresh copy of the store once for every call,
// failing the call with EIO and again shortening it. The reader must survive each run, and a clean attach
// afterwards must still list everything complete the store held. An export by `tarn export` is swept the same way through
// an interposed pread, since tarn reads through the shared library.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <tuple>

#include "ReaderFixture.h"
#include "RunCommand.h"
#include "SparseCopy.h"

namespace {

namespace fs = std::filesystem;

fs::path pathOf(int fd) {
    char link[PATH_MAX] = {};
    const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link - 1);
    return n > 0 ? fs::path(std::string(link, static_cast<std::size_t>(n))) : fs::path();
}

bool isFile(int fd, const fs::path& file) {
    std::error_code error;
    return fs::equivalent(pathOf(fd), file, error);
}

enum class Disturbance { None, Fail, Shorten };

// The sweep's shim: counts every transfer, disturbs call `at`; reads of `bad` always fail, as bad
// sectors do.
struct Sweep {
    int calls = 0;
    int at = 0;
    Disturbance how = Disturbance::None;
    fs::path badFile;
    uint64_t badFrom = 0;
    uint64_t badTo = 0;
};
Sweep gSweep;

// Counts the call; true when it is to fail. A shortened call moves half the bytes asked for.
bool failsNow(std::size_t& length) {
    if (++gSweep.calls != gSweep.at)
        return false;
    if (gSweep.how == Disturbance::Shorten) {
        length /= 2;
        return false;
    }
    errno = EIO;
    return true;
}

ssize_t sweepPread(int fd, void* buffer, std::size_t length, off_t offset) {
    if (failsNow(length))
        return -1;
    const uint64_t begin = static_cast<uint64_t>(offset);
    if (!gSweep.badFile.empty() && begin < gSweep.badTo && begin + length > gSweep.badFrom &&
        isFile(fd, gSweep.badFile)) {
        errno = EIO;
        return -1;
    }
    return ::pread(fd, buffer, length, offset);
}

ssize_t sweepPwrite(int fd, const void* buffer, std::size_t length, off_t offset) {
    if (failsNow(length))
        return -1;
    return ::pwrite(fd, buffer, length, offset);
}

enum class Damage { PowerLoss, UnreadablePrimaryIndex, LabelChangeCutShort };

struct SweepCase {
    const char* name;
    Damage damage;
};
void PrintTo(const SweepCase& c, std::ostream* out) { *out << c.name; }

rfssim::ScenarioLabel label(int channel, rfs::CalendarTime time, std::string name) {
    rfssim::ScenarioLabel l;
    l.channel = channel;
    l.time = time;
    l.name = std::move(name);
    return l;
}

// Two channels with complete recordings and labels, and the damage that the attach repairs.
rfssim::Scenario damagedStore(StoreLayout layout, Damage damage) {
    rfssim::Scenario s;
    s.layout = layout;
    s.channels = 2;
    s.video = tinyVideo();
    s.partitions = {rfssim::PartitionSettings{4, 0x0F}};
    rfssim::Recording first = recording(1, at(1, 9, 0), at(1, 9, 0, 20));
    first.eventSeconds = 10;
    s.recordings = {first, recording(2, at(1, 9, 0), at(1, 9, 0, 10))};
    s.labelList = {label(1, at(1, 9, 0, 5), "door"), label(2, at(1, 9, 0, 6), "gate")};
    if (damage == Damage::PowerLoss) {
        rfssim::Recording lost = recording(1, at(1, 9, 1), at(1, 9, 1, 10));
        lost.powerLoss = rfssim::PowerLoss{};
        s.recordings.push_back(lost);
    }
    s.labelWriteFlag = damage == Damage::LabelChangeCutShort;
    return s;
}

using EventKey = std::tuple<uint32_t, uint32_t, uint32_t, uint32_t>;  // record, data start, length, start
using LabelKey = std::tuple<int, uint32_t, std::string>;

class FaultSweepTest : public ReaderFixture,
                       public ::testing::WithParamInterface<std::tuple<StoreLayout, SweepCase>> {
protected:
    void TearDown() override {
        kvrfs::resetIoShim();
        gSweep = {};
        ReaderFixture::TearDown();
    }

    // The events of both channels and the labels of the store attached now.
    static std::pair<std::set<EventKey>, std::set<LabelKey>> listing() {
        std::pair<std::set<EventKey>, std::set<LabelKey>> found;
        Search search(3, at(1, 0, 0), at(1, 23, 59, 59), 2);
        const int handle = KVrfs_find_start_hdd(search.get(), nullptr);
        for (int slot = 0; handle >= 0 && slot < 2; ++slot) {
            rfs_event_list_t events{};
            if (KVrfs_get_event_hdd(handle, slot, &events) != 0)
                continue;
            for (int i = 0; i < events.count; ++i) {
                const rfs_event_t& e = events.list[i];
                found.first.emplace(e.record_id, e.data_start, e.data_len, rfs::packTime(e.start));
            }
        }
        if (handle >= 0)
            KVrfs_find_stop_hdd(handle);
        Search labels(3, at(1, 0, 0), at(1, 23, 59, 59), 2);
        if (rfs_find_label_start(labels.get(), "") == 0) {
            for (int slot = 0; slot < 2; ++slot) {
                rfs_label_list_t out{};
                if (rfs_get_label(slot, &out) == 0)
                    for (int i = 0; i < out.count; ++i)
                        found.second.emplace(out.list[i].chn, out.list[i].number, out.list[i].name);
            }
            rfs_find_label_stop();
        }
        return found;
    }

    // What a clean attach of `store` lists; the disk is removed after.
    std::pair<std::set<EventKey>, std::set<LabelKey>> cleanListing(const TestStore& store) {
        kvrfs::resetIoShim();
        EXPECT_EQ(attach(store), 0);
        const auto found = listing();
        KVrfs_remove_disk_hdd(0);
        return found;
    }

    static void installShim(int at, Disturbance how) {
        gSweep.calls = 0;
        gSweep.at = at;
        gSweep.how = how;
        kvrfs::setIoShim(kvrfs::IoShim{sweepPread, sweepPwrite});
    }
};

}  // namespace

TEST_P(FaultSweepTest, EveryFailedOrShortTransferOfAnAttachLosesNothingComplete) {
    const auto& [layout, c] = GetParam();
    rfssim::StoreManifest manifest;
    const TestStore pristine = write(damagedStore(layout, c.damage), "pristine", &manifest);
    TestStore work = pristine;
    work.path = dir_.path() / "work";
    const auto useBadSectors = [&] {
        if (c.damage != Damage::UnreadablePrimaryIndex)
            return;
        const uint64_t area = work.indexArea(0, 0);
        gSweep.badFile = work.indexFile(0);
        gSweep.badFrom = area;
        gSweep.badTo = area + work.param().index_size;
    };

    // What the store holds complete (disk 0), and what a clean attach of it lists.
    std::set<EventKey> complete;
    for (const rfssim::WrittenFile& f : manifest.files)
        for (const rfssim::WrittenEvent& e : f.events)
            if (f.type == rfs::RecordingFile && e.magic == rfs::kEventMagic)
                complete.emplace(static_cast<uint32_t>(f.partition) << 16 | f.fileIndex, e.dataStart, e.dataLen,
                                 rfs::packTime(e.start));
    ASSERT_GE(complete.size(), 3u);
    copyStore(pristine.path, work.path);
    const auto before = cleanListing(work);
    ASSERT_EQ(before.second.size(), 2u);
    for (const EventKey& e : complete)
        ASSERT_TRUE(before.first.count(e)) << "a clean attach lists the complete event of file "
                                           << (std::get<0>(e) & 0xFFFF) << " at " << std::get<1>(e);

    copyStore(pristine.path, work.path);
    useBadSectors();
    installShim(0, Disturbance::None);
    ASSERT_EQ(attach(work), 0);
    listing();
    const int calls = gSweep.calls;
    KVrfs_remove_disk_hdd(0);
    ASSERT_GT(calls, 0);
    std::cout << "[ sweep    ] " << calls << " transfers, each failed and shortened in turn\n";

    for (const Disturbance how : {Disturbance::Fail, Disturbance::Shorten})
        for (int k = 1; k <= calls; ++k) {
            const std::string run = std::string(how == Disturbance::Fail ? "failing" : "shortening") + " transfer " +
                                    std::to_string(k) + " of " + std::to_string(calls);
            copyStore(pristine.path, work.path);
            gSweep = {};
            useBadSectors();
            installShim(k, how);
            lines_.clear();
            const int result = attach(work);
            EXPECT_TRUE(result == KVRFS_OK || result == KVRFS_ERR_FAILED || result == KVRFS_ERR_NO_MEMORY)
                << run << ": " << result;
            if (result == KVRFS_OK)
                listing();
            KVrfs_remove_disk_hdd(0);
            gSweep = {};
            // Every event a clean attach listed before, the complete ones of the manifest among them.
            const auto after = cleanListing(work);
            for (const EventKey& e : before.first)
                EXPECT_TRUE(after.first.count(e)) << run << ": the event of file " << (std::get<0>(e) & 0xFFFF)
                                                  << " at " << std::get<1>(e) << " is no longer listed";
            for (const LabelKey& l : before.second)
                EXPECT_TRUE(after.second.count(l)) << run << ": label " << std::get<2>(l) << " is no longer listed";
            if (HasFailure()) {
                std::string said;
                for (const std::string& line : lines_)
                    said += line;
                ADD_FAILURE() << run << ", the reader said:\n" << said;
                return;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Stores, FaultSweepTest,
                         ::testing::Combine(::testing::Values(StoreLayout::Directory, StoreLayout::RawImage),
                                            ::testing::Values(SweepCase{"power_loss", Damage::PowerLoss},
                                                              SweepCase{"unreadable_primary_index",
                                                                        Damage::UnreadablePrimaryIndex},
                                                              SweepCase{"label_change_cut_short",
                                                                        Damage::LabelChangeCutShort})),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == StoreLayout::Directory ? "dir_" : "raw_") +
                                    std::get<1>(info.param).name;
                         });

namespace {

// `tarn export` reads through the shared library, where the shim above cannot reach: its reads of the
// store are counted and disturbed by an interposed pread instead.
class ExportSweepTest : public ReaderFixture, public ::testing::WithParamInterface<StoreLayout> {
protected:
    // Runs the export with read `at` of the store disturbed (0: none); the number of reads it made.
    CommandResult exportWith(const fs::path& store, const fs::path& output, int at, Disturbance how) {
        std::string asan = std::getenv("ASAN_OPTIONS") != nullptr ? std::getenv("ASAN_OPTIONS") : "";
        // The interposer comes before the sanitizer's runtime, which that is told to accept.
        asan += std::string(asan.empty() ? "" : ":") + "verify_asan_link_order=0";
        const std::string command =
            "LD_PRELOAD=" + ::quoted(FAULT_PRELOAD_PATH) + " ASAN_OPTIONS=" + ::quoted(fs::path(asan)) +
            " FAULT_STORE=" + quoted(fs::canonical(store)) + " FAULT_AT=" + std::to_string(at) +
            " FAULT_MODE=" + (how == Disturbance::Shorten ? "short" : "fail") + " FAULT_COUNT=" +
            quoted(dir_.path() / "reads") + " " + quoted(TARN_PATH) + " export " + quoted(store) +
            " --channel 1 --from '2026-12-01 09:00:00' --to '2026-12-01 09:00:19' -o " + quoted(output);
        return runCommand(command);
    }

    int readsCounted() const {
        std::ifstream in(dir_.path() / "reads");
        int n = -1;
        in >> n;
        return n;
    }
};

bool ffprobeReads(const fs::path& file) {
    const CommandResult r = runCommand(std::string(FFPROBE_PATH) + " -v error -show_streams " + quoted(file));
    return r.exitStatus == 0 && r.err.empty() && r.out.find("codec_type=video") != std::string::npos;
}

// The number of frames of each stream, as ffprobe counts them.
std::string frameCounts(const fs::path& file) {
    return runCommand(std::string(FFPROBE_PATH) + " -v error -show_entries stream=nb_frames -of csv=p=0 " +
                      quoted(file))
        .out;
}

bool digestHolds(const fs::path& file) {
    const fs::path sidecar = file.string() + ".sha256";
    return fs::exists(sidecar) &&
           runCommand("cd " + quoted(file.parent_path()) + " && sha256sum --status -c " + quoted(sidecar.filename()))
                   .exitStatus == 0;
}

// Standard error without the progress lines: one "tarn: " line.
bool oneSentence(const std::string& err) {
    std::istringstream lines(err);
    std::string line;
    std::vector<std::string> kept;
    while (std::getline(lines, line))
        if (line.rfind("exporting: ", 0) != 0 && !line.empty())
            kept.push_back(line);
    return kept.size() == 1 && kept[0].rfind("tarn: ", 0) == 0;
}

}  // namespace

// After any one read fails or comes back short, the export's file is either complete and in place (ffprobe
// reads it, its SHA-256 holds) or absent; what a read failure interrupts may be kept only as the partial
// file, complete in itself; no temporary file is left.
TEST_P(ExportSweepTest, AFailedReadLeavesACompleteFileOrNone) {
    rfssim::Scenario s;
    s.layout = GetParam();
    s.channels = 1;
    s.video = tinyVideo();
    s.partitions = {rfssim::PartitionSettings{4, 0x0F}};
    s.eventsPerFile = 2;  // the span crosses from one data file into the next
    rfssim::Recording r = recording(1, at(1, 9, 0), at(1, 9, 0, 20));
    r.eventSeconds = 5;
    r.audio = true;
    s.recordings = {r};
    const TestStore pristine = write(s, "pristine");
    const fs::path work = dir_.path() / "work";
    const fs::path folder = dir_.path() / "out";
    const fs::path output = folder / "out.mp4";
    const fs::path partial = folder / "out.partial.mp4";

    copyStore(pristine.path, work);
    fs::create_directory(folder);
    const CommandResult clean = exportWith(work, output, 0, Disturbance::None);
    ASSERT_EQ(clean.exitStatus, 0) << clean.err;
    ASSERT_TRUE(ffprobeReads(output));
    const std::string frames = frameCounts(output);
    const int reads = readsCounted();
    ASSERT_GT(reads, 0) << "the interposer saw no read of the store";
    std::cout << "[ sweep    ] " << reads << " reads of the export, each failed and shortened in turn\n";

    int complete = 0, refused = 0, partials = 0;
    for (const Disturbance how : {Disturbance::Fail, Disturbance::Shorten})
        for (int k = 1; k <= reads; ++k) {
            const std::string run = std::string(how == Disturbance::Fail ? "failing" : "shortening") + " read " +
                                    std::to_string(k) + " of " + std::to_string(reads);
            copyStore(pristine.path, work);
            fs::remove_all(folder);
            fs::create_directory(folder);
            const CommandResult e = exportWith(work, output, k, how);
            ASSERT_TRUE(e.exitStatus == 0 || e.exitStatus == 1) << run << ": status " << e.exitStatus << "\n" << e.err;
            EXPECT_EQ(e.err.find("ERROR: AddressSanitizer"), std::string::npos) << run << "\n" << e.err;
            EXPECT_EQ(e.err.find("runtime error:"), std::string::npos) << run << "\n" << e.err;
            ++(e.exitStatus == 0 ? complete : refused);
            partials += fs::exists(partial) ? 1 : 0;
            if (e.exitStatus == 0) {
                EXPECT_TRUE(ffprobeReads(output)) << run;
                EXPECT_TRUE(digestHolds(output)) << run;
                EXPECT_EQ(frameCounts(output), frames) << run << ": a successful export lost frames\n" << e.err;
            } else {
                EXPECT_FALSE(fs::exists(output)) << run << ": a failed export left " << output;
                EXPECT_TRUE(oneSentence(e.err)) << run << ": " << e.err;
                if (fs::exists(partial)) {
                    EXPECT_TRUE(ffprobeReads(partial)) << run;
                    EXPECT_TRUE(digestHolds(partial)) << run;
                }
            }
            for (const fs::directory_entry& f : fs::directory_iterator(folder)) {
                const std::string name = f.path().filename().string();
                EXPECT_TRUE(name == "out.mp4" || name == "out.mp4.sha256" || name == "out.partial.mp4" ||
                            name == "out.partial.mp4.sha256")
                    << run << ": left " << name;
            }
            if (HasFailure())
                return;
        }
    std::cout << "[ sweep    ] " << complete << " exports complete, " << refused << " refused, " << partials
              << " of them keeping the frames before the failure\n";
    EXPECT_GT(refused, 0) << "no disturbed read made the export fail: the interposer missed the reads";
}

INSTANTIATE_TEST_SUITE_P(Layouts, ExportSweepTest, ::testing::Values(StoreLayout::Directory, StoreLayout::RawImage),
                         [](const auto& info) { return info.param == StoreLayout::Directory ? "directory" : "image"; });
