// The disk scan over a fake system: real stores written by the recorder simulator as devices and as
// a card's mounted volume, and disks that must stay out of the list.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <memory>

#include "DiskScanner.h"
#include "FakeSystemTree.h"
#include "StoreLocation.h"
#include "StoreProbe.h"
#include "SysfsTree.h"
#include "TempDir.h"
#include "TestStore.h"
#include "rfssim/StoreWriter.h"

using namespace tarn;
namespace fs = std::filesystem;

namespace {

constexpr uint32_t kLargestTotal = 0xFFFFFFFF;  // MB, more than any volume has free

rfssim::Scenario smallStore(rfssim::StoreKind kind, StoreLayout layout) {
    rfssim::Scenario scenario;
    scenario.kind = kind;
    scenario.layout = layout;
    scenario.channels = 1;
    scenario.video = rfssim::VideoSettings{rfssim::VideoCodecKind::H264, 160, 96, 5, 10, 100'000};
    scenario.partitions = {rfssim::PartitionSettings{2, 0x0F}};
    rfssim::Recording recording;
    recording.from = rfs::CalendarTime{2026, 12, 1, 9, 0, 0};
    recording.to = rfs::CalendarTime{2026, 12, 1, 9, 0, 10};
    scenario.recordings.push_back(recording);
    return scenario;
}

TestStore simulatedStore(const rfssim::Scenario& scenario, const fs::path& path) {
    rfssim::writeStore(scenario, path);
    return TestStore{path, *scenario.layout};
}

void makeZeroFile(const fs::path& path, uintmax_t bytes) {
    FakeSystemTree::writeFile(path, "");
    fs::resize_file(path, bytes);
}

std::string sectorsOf(const fs::path& device) {
    return std::to_string(fs::file_size(device) / 512);
}

size_t contentHash(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string chunk(1 << 20, '\0');
    size_t hash = 0;
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0)
        hash = hash * 1000003 ^
               std::hash<std::string_view>{}(std::string_view(chunk.data(), static_cast<size_t>(in.gcount())));
    return hash;
}

// Every file under the folders with the content hash of its inode; a file linked under several names
// is read once.
std::map<fs::path, size_t> contentHashes(const std::vector<fs::path>& folders) {
    std::map<fs::path, size_t> hashes;
    std::map<ino_t, size_t> byInode;
    for (const fs::path& folder : folders)
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
            struct stat status {};
            if (!entry.is_regular_file() || stat(entry.path().c_str(), &status) != 0)
                continue;
            const auto [known, added] = byInode.try_emplace(status.st_ino, 0);
            if (added)
                known->second = contentHash(entry.path());
            hashes[entry.path()] = known->second;
        }
    return hashes;
}

// Megabytes free on the volume holding the path, counted the way the scan must count them.
uint64_t freeMegabytes(const fs::path& path) {
    struct statvfs volume {};
    EXPECT_EQ(statvfs(path.c_str(), &volume), 0);
    return static_cast<uint64_t>(volume.f_bfree) * volume.f_frsize >> 20;
}

double megabytesIn(const std::string& sizeText) {
    const double value = std::stod(sizeText);
    return sizeText.back() == 'G' ? value * 1024 : value;
}

// One system with every kind of disk the scan meets. Written once: the stores take a while.
class DiskScannerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = std::make_unique<TempDir>();
        tree_ = std::make_unique<FakeSystemTree>(dir_->path());
        const FakeSystemTree& t = *tree_;
        const fs::path media = dir_->path() / "media";

        // A recorder's hard disk, its total changed to one the recorder never writes.
        const TestStore hardDisk =
            simulatedStore(smallStore(rfssim::StoreKind::HardDisk, StoreLayout::RawImage), t.device("sdb"));
        rfs::disk_param_t param = hardDisk.param();
        param.total_size = 2000000;
        hardDisk.setParam(param);
        hardDiskFreeFiles_ = hardDisk.partInfo(0, 0).free_nr;
        t.addDisk("sdb", sectorsOf(t.device("sdb")), 21);
        t.setAttribute("sdb", "device/vendor", "ATA     \n");
        t.setAttribute("sdb", "device/model", "WDC WD10EZEX-08M\n");

        // A disk whose recorder lost power while recording: attaching it would repair it. No model text,
        // and a file system code the chooser has no name for.
        rfssim::Scenario interrupted = smallStore(rfssim::StoreKind::HardDisk, StoreLayout::RawImage);
        interrupted.recordings[0].powerLoss = rfssim::PowerLoss{};
        const TestStore repairable = simulatedStore(interrupted, t.device("sdc"));
        param = repairable.param();
        param.fs_type = 9;
        repairable.setParam(param);
        t.addDisk("sdc", sectorsOf(t.device("sdc")), 22);

        // A memory card: its raw device holds no store, its first partition's FAT volume does, mounted
        // at a path with a space. A second, empty FAT volume on the card comes first in the mount table.
        const TestStore card =
            simulatedStore(smallStore(rfssim::StoreKind::SdCard, StoreLayout::Directory), media / "SD CARD");
        param = card.param();
        param.total_size = kLargestTotal;
        card.setParam(param);
        fs::create_directories(media / "SPARE");
        makeZeroFile(t.device("mmcblk0"), 4 << 20);
        t.addDisk("mmcblk0", "62333952", 23);
        t.setAttribute("mmcblk0", "device/name", "SD32G\n");
        t.addPartition("mmcblk0", "mmcblk0p1", 179, 1);
        t.addPartition("mmcblk0", "mmcblk0p2", 179, 2);

        // A USB stick whose FAT volume holds a hard disk's store copied into a folder: not a card, and
        // its raw device holds nothing.
        simulatedStore(smallStore(rfssim::StoreKind::HardDisk, StoreLayout::Directory), media / "STICK");
        makeZeroFile(t.device("sde"), 4 << 20);
        t.addDisk("sde", "8192", 25);
        t.setAttribute("sde", "device/vendor", "Generic\n");
        t.addPartition("sde", "sde1", 8, 65);

        // A blank disk.
        makeZeroFile(t.device("sdd"), 4 << 20);
        t.addDisk("sdd", "8192", 24);

        // Disks this user may not open (sdf), or that fail otherwise (sdg); both hold a store.
        for (const char* name : {"sdf", "sdg"}) {
            fs::create_hard_link(t.device("sdb"), t.device(name));
            t.addDisk(name, sectorsOf(t.device(name)));
        }
        t.setAttribute("sdf", "device/vendor", "Kingston");
        t.setAttribute("sdf", "device/model", "DT 100 G3");

        // Devices that must be skipped although they hold a store.
        for (const char* name : {"ram0", "zram0", "sr0", "sdh", "sdi", "sdj", "sdk", "loop0", "loop1"}) {
            fs::create_hard_link(t.device("sdb"), t.device(name));
            t.addDisk(name, sectorsOf(t.device(name)));
        }
        t.setAttribute("sdh", "size", "0\n");
        t.setAttribute("sdi", "device/type", "5\n");  // optical
        t.setAttribute("sdj", "size", "12ab\n");
        t.setAttribute("sdk", "diskseq", "seven\n");
        t.setAttribute("loop1", "loop/backing_file", "/srv/disk.img\n");  // an image attached: listed

        const std::string mountRest = " rw,relatime shared:7 - vfat /dev/x rw,fmask=0022";
        t.setMountInfo({
            "22 1 254:0 / / rw,relatime - ext4 /dev/vda rw",                 // the system's own disk
            "40 22 179:2 / " + (media / "SPARE").string() + mountRest,       // the card's empty volume
            "this line is not one of the kernel's",                          // skipped
            "41 22 179:1 / " + media.string() + "/SD\\040CARD" + mountRest,  // the card's store
            "42 22 8:65 / " + (media / "STICK").string() + " rw - exfat /dev/sde1 rw",
            "43 22 8:65 / /elsewhere rw",  // cut short
        });
    }

    static void TearDownTestSuite() {
        tree_.reset();
        dir_.reset();
    }

    // Opens for real, except sdf (closed to this user), sdg (failing) and where a test says the open fails.
    static DiskScan scan(std::map<std::string, int> openFailures = {}) {
        openFailures.insert({{"sdf", EACCES}, {"sdg", EIO}});
        const SystemPaths paths = tree_->paths();
        const DiskScanner scanner(
            paths, [&paths] { return SysfsTree(paths.sysRoot).disks(); },
            [&openFailures](const std::string& devicePath) {
                const auto failure = openFailures.find(fs::path(devicePath).filename().string());
                return failure != openFailures.end() ? failure->second : openReadOnly(devicePath);
            });
        return scanner.scan();
    }

    static const DiskInfo& listed(const DiskScan& scan, const std::string& name) {
        for (const DiskInfo& disk : scan.disks)
            if (disk.name == name)
                return disk;
        throw std::runtime_error(name + " is not listed");
    }

    static std::unique_ptr<TempDir> dir_;
    static std::unique_ptr<FakeSystemTree> tree_;
    static uint16_t hardDiskFreeFiles_;
};

std::unique_ptr<TempDir> DiskScannerTest::dir_;
std::unique_ptr<FakeSystemTree> DiskScannerTest::tree_;
uint16_t DiskScannerTest::hardDiskFreeFiles_ = 0;

}  // namespace

TEST_F(DiskScannerTest, ListsTheDisksHoldingAStoreInKernelOrder) {
    std::vector<std::string> names;
    for (const DiskInfo& disk : scan().disks)
        names.push_back(disk.name);
    EXPECT_EQ(names, (std::vector<std::string>{"sdb", "sdc", "loop1", "mmcblk0"}));
}

TEST_F(DiskScannerTest, DescribesAHardDiskFromItsStore) {
    ASSERT_EQ(hardDiskFreeFiles_, 1)
        << "the simulator's store changed; the expected free space below is one 256 MB file";
    const DiskInfo disk = listed(scan(), "sdb");
    EXPECT_EQ(disk.devicePath, tree_->device("sdb").string());
    EXPECT_EQ(disk.diskseq, 21u);
    EXPECT_EQ(disk.model, "ATA WDC WD10EZEX-08M");
    EXPECT_EQ(disk.sizeText, "256.0M/1953.1G");
    EXPECT_EQ(disk.fileSystem, "PRIVATE");
    EXPECT_FALSE(disk.isCard());
}

TEST_F(DiskScannerTest, ListsADiskWithoutModelTextOrKnownFileSystem) {
    const DiskInfo disk = listed(scan(), "sdc");
    EXPECT_EQ(disk.model, "");
    EXPECT_EQ(disk.fileSystem, "");
    EXPECT_EQ(disk.diskseq, 22u);
}

TEST_F(DiskScannerTest, DescribesACardFromItsMountedVolume) {
    const fs::path volume = dir_->path() / "media" / "SD CARD";
    const uint64_t freeBefore = freeMegabytes(volume);
    // The card's raw device may be closed to this user: the store is read through the volume.
    const DiskInfo disk = listed(scan({{"mmcblk0", EACCES}}), "mmcblk0");
    const uint64_t freeAfter = freeMegabytes(volume);
    EXPECT_EQ(disk.mountPoint, volume.string());
    EXPECT_TRUE(disk.isCard());
    EXPECT_EQ(disk.fileSystem, "FAT");
    EXPECT_EQ(disk.model, "SD32G");
    EXPECT_EQ(disk.diskseq, 23u);
    const size_t slash = disk.sizeText.find('/');
    ASSERT_NE(slash, std::string::npos) << disk.sizeText;
    EXPECT_EQ(disk.sizeText.substr(slash + 1), "4194304.0G") << "the total from the card's parameter block";
    // Others write to the same volume meanwhile; one decimal of a GiB is the text's own precision.
    const double shownFree = megabytesIn(disk.sizeText.substr(0, slash));
    EXPECT_GE(shownFree, std::min(freeBefore, freeAfter) - 60.0) << disk.sizeText;
    EXPECT_LE(shownFree, std::max(freeBefore, freeAfter) + 60.0) << disk.sizeText;
}

TEST_F(DiskScannerTest, ReportsDisksItMayNotOpenApart) {
    for (const int error : {EACCES, EPERM}) {
        const DiskScan found = scan({{"sdc", error}, {"mmcblk0", error}});
        ASSERT_EQ(found.unreadable.size(), 2u) << "a card is read through its volume, sdg fails otherwise";
        EXPECT_EQ(found.unreadable[0].devicePath, tree_->device("sdc").string());
        EXPECT_EQ(found.unreadable[0].model, "");
        EXPECT_EQ(found.unreadable[1].devicePath, tree_->device("sdf").string());
        EXPECT_EQ(found.unreadable[1].model, "Kingston DT 100 G3");
        EXPECT_EQ(found.disks.size(), 3u);
    }
}

TEST_F(DiskScannerTest, ADeviceClosedByItsModeIsUnreadable) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root opens a file of mode 000; the injected failures above stand in for it";
    const fs::path device = tree_->device("sdd");
    fs::permissions(device, fs::perms::none);
    const DiskScan found = scan();
    fs::permissions(device, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(found.unreadable.size(), 2u);
    EXPECT_EQ(found.unreadable[0].devicePath, device.string());
}

TEST_F(DiskScannerTest, LocatingAStoreTheUserMayNotOpenNamesTheWaysToReadIt) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root opens a file of mode 000, so the refusal cannot show";
    const fs::path folder = dir_->path() / "closed folder";
    fs::create_directories(folder);
    for (const fs::path& path : {tree_->device("sdb"), folder}) {
        const fs::perms mode = fs::status(path).permissions();
        fs::permissions(path, fs::perms::none);
        std::string reason;
        const auto location = locateStore(path.string(), tree_->paths(), reason);
        fs::permissions(path, mode);
        EXPECT_FALSE(location) << path;
        EXPECT_EQ(reason, unreadableStoreText(path.string()));
        for (const char* way : {"rights to read block devices", "\"disk\" group", "image of the disk made with dd"})
            EXPECT_NE(reason.find(way), std::string::npos) << way;
    }
}

TEST_F(DiskScannerTest, LeavesEveryStoreByteIdentical) {
    std::string reason;
    const std::optional<StoreProbe> repairable = probeStore(tree_->device("sdc").string(), reason);
    ASSERT_TRUE(repairable) << reason;
    ASSERT_TRUE(repairable->attachWouldWrite()) << "sdc must be a disk that an attach would repair";
    const std::vector<fs::path> folders = {tree_->paths().devRoot, dir_->path() / "media"};
    const std::map<fs::path, size_t> before = contentHashes(folders);
    ASSERT_EQ(scan().disks.size(), 4u);
    EXPECT_EQ(contentHashes(folders), before);
}
