// The store probe on stores written by the recorder simulator: what it reads, why it refuses a store,
// and that it never changes a medium, even one that an attach would repair.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <string_view>
#include <vector>

#include "RecordFile.h"
#include "ScenarioParts.h"
#include "StoreProbe.h"
#include "StoreReader.h"
#include "TempDir.h"
#include "TestStore.h"
#include "rfssim/StoreWriter.h"

namespace fs = std::filesystem;

namespace {

// Each medium is a way of writing the scenario: a folder of files, one raw image, or a folder
// marked as an SD card's store.
enum class Medium { Folder, Image, SdCard };

// One channel with two 10 s recordings, on day 1 and on day 2, so that the newest recording can be
// told apart by its day.
rfssim::Scenario scenarioOn(Medium medium) {
    rfssim::Scenario s;
    s.layout = medium == Medium::Image ? StoreLayout::RawImage : StoreLayout::Directory;
    s.kind = medium == Medium::SdCard ? rfssim::StoreKind::SdCard : rfssim::StoreKind::HardDisk;
    s.channels = 1;
    s.video = tinyVideo();
    // A folder holds one partition; an image gets two, so the probe must add up over partitions.
    s.partitions.assign(medium == Medium::Image ? 2 : 1, rfssim::PartitionSettings{3, 0x0F});
    s.recordings = {recording(1, at(1, 9, 0), at(1, 9, 0, 10)), recording(1, at(2, 9, 0), at(2, 9, 0, 10))};
    return s;
}

// A directory layout is written to "store" and an image to "disk.img". The layout is taken from
// the scenario, which scenarioOn always sets.
TestStore writeStore(const fs::path& dir, const rfssim::Scenario& scenario) {
    TestStore store;
    store.layout = *scenario.layout;
    store.path = dir / (store.directory() ? "store" : "disk.img");
    rfssim::writeStore(scenario, store.path);
    return store;
}

// The file's size and each data extent with its offset: holes read as zeros and need no reading, which
// keeps multi-gigabyte sparse images quick. A write into a hole makes it data and so changes the hash.
void hashFile(const fs::path& file, std::size_t& hash) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot open " + file.string());
    // Multiply, then XOR with the chunk's hash. The order of mixing matters, so the same bytes in
    // another order give another hash.
    const auto mix = [&hash](std::string_view bytes) { hash = hash * 1000003 ^ std::hash<std::string_view>{}(bytes); };
    const auto mixNumber = [&mix](off_t n) { mix(std::string_view(reinterpret_cast<const char*>(&n), sizeof n)); };
    // The size is mixed in first, so a change that only grows or shrinks the file into a hole
    // still changes the hash.
    mixNumber(::lseek(fd, 0, SEEK_END));
    std::vector<char> chunk(1 << 20);
    // SEEK_DATA fails once no data lies at or after the offset, and the negative result ends the
    // loop.
    for (off_t at = ::lseek(fd, 0, SEEK_DATA); at >= 0; at = ::lseek(fd, at, SEEK_DATA)) {
        // SEEK_HOLE gives the end of this data extent; at the latest this is the file's end.
        const off_t end = ::lseek(fd, at, SEEK_HOLE);
        // The extent's start is mixed in, so the same bytes moved to another offset give another
        // hash.
        mixNumber(at);
        while (at < end) {
            const ssize_t n =
                ::pread(fd, chunk.data(), static_cast<std::size_t>(std::min<off_t>(end - at, 1 << 20)), at);
            // A read error or an early end stops this extent, and the check below then stops the
            // whole file.
            if (n <= 0)
                break;
            mix(std::string_view(chunk.data(), static_cast<std::size_t>(n)));
            at += n;
        }
        if (at < end)
            break;
    }
    ::close(fd);
}

// Every byte of the store: the image, or each file of the folder in name order.
std::size_t contentHash(const TestStore& store) {
    std::size_t hash = 0;
    if (!store.directory()) {
        hashFile(store.path, hash);
        return hash;
    }
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(store.path))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        hash = hash * 1000003 ^ std::hash<std::string>{}(file.filename().string());
        hashFile(file, hash);
    }
    return hash;
}

// A damage that changes the parameter block, with a matching check sum unless told not to.
std::function<void(const TestStore&)> blockChange(void (*change)(rfs::disk_param_t&), bool fixCheckSum = true) {
    return [=](const TestStore& store) {
        rfs::disk_param_t param = store.param();
        change(param);
        store.setParam(param, fixCheckSum);
    };
}

// Throws with the probe's reason; gtest reports an exception thrown in a test as a failure of that
// test.
tarn::StoreProbe probeOrFail(const TestStore& store) {
    std::string reason;
    const auto probe = tarn::probeStore(store.path, reason);
    if (!probe)
        throw std::runtime_error("the probe refused " + store.path.string() + ": " + reason);
    return *probe;
}

class StoreProbeTest : public ::testing::Test {
protected:
    TempDir dir_;
};

struct ReadCase {
    const char* name;
    Medium medium;
    uint32_t dataFileSize;
};

// gtest prints a parameter through this, so a failure names the case.
void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.name;
}

class ProbeReads : public StoreProbeTest, public ::testing::WithParamInterface<ReadCase> {};

}  // namespace

// Each partition's values are compared with copy 0 of that partition's info in the store, and the
// totals are summed over all partitions.
TEST_P(ProbeReads, TheBlockAndEachPartitionFromItsPrimaryCopy) {
    const ReadCase& c = GetParam();
    rfssim::Scenario scenario = scenarioOn(c.medium);
    scenario.dataFileSize = c.dataFileSize;
    const TestStore store = writeStore(dir_.path(), scenario);
    const tarn::StoreProbe probe = probeOrFail(store);

    EXPECT_EQ(probe.kind, c.medium == Medium::Image ? tarn::StoreKind::Image : tarn::StoreKind::Directory);
    EXPECT_EQ(probe.sdCard, c.medium == Medium::SdCard);
    EXPECT_EQ(probe.param.check_sum, store.param().check_sum);
    ASSERT_EQ(probe.partitions.size(), c.medium == Medium::Image ? 2u : 1u);
    // Free files add up over partitions, and the newest recording is the largest rec_end of any
    // partition.
    uint32_t freeFiles = 0;
    rfs::PackedTime newest = 0;
    for (int p = 0; p < static_cast<int>(probe.partitions.size()); ++p) {
        const rfs::part_info_t info = store.partInfo(p, 0);
        EXPECT_TRUE(probe.partitions[p].readable) << p;
        EXPECT_EQ(probe.partitions[p].validCopies, 0x0F) << p;
        // Copied out: the records are packed, and a reference to a misaligned field is not allowed.
        const rfs::part_info_t found = probe.partitions[p].info;
        EXPECT_EQ(uint16_t{found.file_nr}, uint16_t{info.file_nr}) << p;
        EXPECT_EQ(rfs::PackedTime{found.rec_end}, rfs::PackedTime{info.rec_end}) << p;
        freeFiles += info.free_nr;
        newest = std::max(newest, info.rec_end);
    }
    ASSERT_GT(freeFiles, 0u);
    EXPECT_EQ(probe.freeFiles, freeFiles);
    // Megabytes are free files times the file size in MiB: 0x40000000 >> 20 = 1024 per file for
    // the image, 0x10000000 >> 20 = 256 for the others.
    EXPECT_EQ(probe.freeMegabytes(), uint64_t{freeFiles} * (c.dataFileSize >> 20));
    ASSERT_TRUE(probe.newestRecording().has_value());
    EXPECT_EQ(*probe.newestRecording(), newest);
    EXPECT_EQ(rfs::unpackTime(newest).day, 2) << "the second day's recording is the newest";
    // A freshly written store needs no repair, so the probe must not predict a write.
    EXPECT_FALSE(probe.attachWouldWrite());
}

// The case names become test names, so they use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Stores, ProbeReads,
                         ::testing::Values(ReadCase{"folder", Medium::Folder, 0x10000000},
                                           ReadCase{"image_of_1GiB_files", Medium::Image, 0x40000000},
                                           ReadCase{"sd_card", Medium::SdCard, 0x10000000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreProbeTest, AStoreWithoutRecordingsHasNoNewestRecording) {
    rfssim::Scenario scenario = scenarioOn(Medium::Image);
    scenario.recordings.clear();
    const tarn::StoreProbe probe = probeOrFail(writeStore(dir_.path(), scenario));
    EXPECT_EQ(probe.partitions.size(), 2u);
    EXPECT_FALSE(probe.newestRecording().has_value());
}

// A partition start near the top of the 64-bit range lies past any real offset. The store is still
// accepted, but only the first partition is readable and counted free.
TEST_F(StoreProbeTest, APartitionPlacedBeyondAnyOffsetIsUnreadable) {
    const TestStore store = writeStore(dir_.path(), scenarioOn(Medium::Image));
    rfs::disk_param_t param = store.param();
    param.part_start[1] = std::numeric_limits<uint64_t>::max() - 8;
    store.setParam(param);
    const tarn::StoreProbe probe = probeOrFail(store);
    ASSERT_EQ(probe.partitions.size(), 2u);
    EXPECT_TRUE(probe.partitions[0].readable);
    EXPECT_FALSE(probe.partitions[1].readable);
    EXPECT_EQ(probe.freeFiles, store.partInfo(0, 0).free_nr);
}

// Each case damages a fresh store in its own temporary folder. The reason must begin with the
// store path and contain the case's phrase.
TEST_F(StoreProbeTest, NamesWhatIsWrongWithAStoreItRefuses) {
    struct Case {
        const char* what;
        Medium medium;
        std::function<void(const TestStore&)> damage;
        const char* says;
    };
    const Case cases[] = {
        {"no magic", Medium::Image, blockChange([](rfs::disk_param_t& p) { p.magic = 0; }),
         "holds no rfs parameter block"},
        {"a damaged block", Medium::Folder, blockChange([](rfs::disk_param_t& p) { p.total_size ^= 1; }, false),
         "check sum mismatch"},
        {"an unknown version", Medium::Image, blockChange([](rfs::disk_param_t& p) { p.version_lo = 9; }),
         "store version 2.9"},
        {"too many partitions", Medium::Image, blockChange([](rfs::disk_param_t& p) { p.part_count = 5; }),
         "lists 5 partitions"},
        {"an image cut short", Medium::Image, [](const TestStore& s) { fs::resize_file(s.path, 300); },
         "too short or cannot be read"},
        {"a folder without index files", Medium::Folder,
         [](const TestStore& s) {
             // Every index copy is removed, not only the first.
             for (int copy = 0; copy < rfs::kIndexCopies; ++copy)
                 fs::remove(s.indexFile(copy));
         },
         "holds no readable rfs index file"},
        {"a card's version in an image", Medium::Image,
         blockChange([](rfs::disk_param_t& p) { p.version_lo = rfs::kSdVersionLo; }), "an SD card's store is a folder"},
        {"nothing at the path", Medium::Image, [](const TestStore& s) { fs::remove(s.path); }, "cannot be opened"},
    };
    for (const Case& c : cases) {
        const TempDir dir;
        const TestStore store = writeStore(dir.path(), scenarioOn(c.medium));
        c.damage(store);
        std::string reason;
        EXPECT_FALSE(tarn::probeStore(store.path, reason).has_value()) << c.what;
        EXPECT_EQ(reason.rfind(store.path.string(), 0), 0u) << c.what << ": " << reason;
        EXPECT_NE(reason.find(c.says), std::string::npos) << c.what << ": " << reason;
    }
}

// As the reader does, a folder whose index0 block is damaged is read with the next block that is whole.
TEST_F(StoreProbeTest, AFolderWithADamagedFirstBlockIsReadFromTheNextIndexFile) {
    const TestStore store = writeStore(dir_.path(), scenarioOn(Medium::Folder));
    const rfs::disk_param_t whole = store.param();
    rfs::disk_param_t damaged = whole;
    damaged.total_size ^= 1;
    // The block is written raw, with its old check sum, so index0 no longer passes its check.
    writeRecord(store.indexFile(0), rfs::kDiskParamOffset, damaged);
    const tarn::StoreProbe probe = probeOrFail(store);
    // The probe's block must equal the whole one byte for byte.
    EXPECT_EQ(std::memcmp(&probe.param, &whole, sizeof whole), 0);
    ASSERT_FALSE(probe.partitions.empty());
    EXPECT_TRUE(probe.partitions[0].readable);
    EXPECT_TRUE(probe.newestRecording().has_value());
}

// What the probe predicts is what a real attach then does: every case is probed, the medium must be
// byte-identical afterwards, and the attach that follows changes it exactly when the probe said so.
TEST_F(StoreProbeTest, NeverWritesAndForeseesEveryRepairOfAnAttach) {
    struct Case {
        const char* what;
        Medium medium;
        bool powerLoss;
        bool labelWriteFlag;
        uint8_t diskState;
        bool attachWrites;
        bool repairedBefore = false;  // attached once already: the partition stays active, its files closed
    };
    const Case cases[] = {
        {"a clean folder", Medium::Folder, false, false, 0, false},
        {"a clean image", Medium::Image, false, false, 0, false},
        {"a disk state to repair", Medium::Image, false, false, 3, true},
        {"a partition left active", Medium::Folder, true, false, 0, true},
        {"an active partition and a disk state to repair", Medium::Image, true, false, 3, true},
        {"an interrupted label change in an image", Medium::Image, false, true, 0, true},
        {"an interrupted label change in a folder", Medium::Folder, false, true, 0, true},
        {"a card's disk state, which its reader keeps", Medium::SdCard, false, false, 3, false},
        {"a card's partition left active", Medium::SdCard, true, false, 0, true},
        {"an active partition repaired before", Medium::Image, true, false, 0, false, true},
        {"a card's active partition repaired before", Medium::SdCard, true, false, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        rfssim::Scenario scenario = scenarioOn(c.medium);
        scenario.labelWriteFlag = c.labelWriteFlag;
        // A power loss during the last recording leaves its partition active, which an attach then
        // repairs.
        if (c.powerLoss)
            scenario.recordings.back().powerLoss = rfssim::PowerLoss{};
        const TestStore store = writeStore(dir.path(), scenario);
        // The disk state is written with a fixed check sum, so the block stays valid and only the
        // state needs repair.
        if (c.diskState != 0) {
            rfs::disk_param_t param = store.param();
            param.disk_state = c.diskState;
            store.setParam(param);
        }
        // A card gets the SD reader and any other store the hard-disk reader, so each case
        // attaches the way its medium is attached.
        const tarn::StoreReader& reader = c.medium == Medium::SdCard ? tarn::sdStoreReader() : tarn::hddStoreReader();
        ASSERT_EQ(reader.init(64, 20), 0);
        // An attach and detach before hashing puts the repair into the baseline, so a second
        // attach is expected to write nothing.
        if (c.repairedBefore) {
            ASSERT_EQ(reader.addDisk(0, store.path, store.directory()), 0);
            reader.removeDisk(0);
        }

        const std::size_t before = contentHash(store);
        const tarn::StoreProbe probe = probeOrFail(store);
        EXPECT_EQ(contentHash(store), before) << "the probe changed the medium";
        EXPECT_EQ(probe.attachWouldWrite(), c.attachWrites);

        ASSERT_EQ(reader.addDisk(0, store.path, store.directory()), 0);
        reader.removeDisk(0);
        EXPECT_EQ(contentHash(store) != before, c.attachWrites) << "the attach did otherwise";
    }
}

// The reader takes its access mode from a global at every data-file open: probing an image must not
// switch a folder store that is being read to the image's mode.
TEST_F(StoreProbeTest, ProbingLeavesAnAttachedStoreReadable) {
    // Separate subfolders keep the two stores' paths apart.
    fs::create_directory(dir_.path() / "a");
    fs::create_directory(dir_.path() / "b");
    const TestStore folder = writeStore(dir_.path() / "a", scenarioOn(Medium::Folder));
    const TestStore image = writeStore(dir_.path() / "b", scenarioOn(Medium::Image));
    const tarn::StoreReader& reader = tarn::hddStoreReader();
    ASSERT_EQ(reader.init(64, 20), 0);
    ASSERT_EQ(reader.addDisk(0, folder.path, true), 0);

    // The image is probed while the folder store is attached. The folder must still be read
    // afterwards.
    probeOrFail(image);

    Search search(3, at(1, 0, 0), at(3, 0, 0), 1);
    const int handle = reader.findStart(*search.get(), nullptr);
    ASSERT_GE(handle, 0);
    std::vector<rfs_event_t> events;
    ASSERT_EQ(reader.events(handle, 0, events), 0);
    ASSERT_FALSE(events.empty());
    // Data files are opened only here, after the probe, which is where the reader takes its access
    // mode.
    const int fd = reader.readStart(0);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(reader.timeSeek(fd, events[0].start, 1, events[0]), 0);
    std::vector<char> buffer(256 * 1024);
    int skip = 0;
    // At least one byte must be read from the start of the first event.
    EXPECT_GT(reader.read(fd, buffer.data(), static_cast<int>(buffer.size()), &skip), 0);
    // Resources are released in the reverse order of their acquisition: the read, then the search,
    // then the disk.
    reader.readStop(fd);
    reader.findStop(handle);
    reader.removeDisk(0);
}
