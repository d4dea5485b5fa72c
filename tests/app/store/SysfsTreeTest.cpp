// Reading the disks and the partition-to-disk links of a sysfs tree made of plain files.
#include <gtest/gtest.h>

#include <algorithm>

#include "FakeSystemTree.h"
#include "SysfsTree.h"
#include "TempDir.h"

using namespace tarn;

namespace {

// The tree used by every test in this fixture. sdb has a size, diskseq 9, a vendor padded with
// spaces, a model, and a partition sdb1 linked as 8:17. sdc has no diskseq and is linked itself as
// 8:32. sdd has a size that is not a number.
class SysfsTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree_.addDisk("sdb", "1000", 9);
        tree_.setAttribute("sdb", "device/vendor", "ATA     \n");
        tree_.setAttribute("sdb", "device/model", "ST1000DM003\n");
        tree_.addPartition("sdb", "sdb1", 8, 17);
        tree_.addDisk("sdc", "2000");
        tree_.numberDisk("sdc", 8, 32);
        tree_.addDisk("sdd", "many");
    }

    // Sorted so that comparisons do not depend on the order in which disks() returns the disks.
    std::vector<std::string> diskNames() const {
        std::vector<std::string> names;
        for (const BlockDisk& disk : sysfs_.disks())
            names.push_back(disk.name);
        std::sort(names.begin(), names.end());
        return names;
    }

    // Declaration order matters: members are built in this order, so the temporary folder exists
    // before tree_ fills it, and tree_ exists before sysfs_ takes its sys root.
    TempDir dir_;
    FakeSystemTree tree_{dir_.path()};
    SysfsTree sysfs_{tree_.paths().sysRoot};
};

}  // namespace

TEST_F(SysfsTreeTest, ListsWholeDisksWithReadableSizes) {
    // sdb1 is linked under class/block but is a partition, and sdd's size cannot be read, so
    // neither is listed.
    EXPECT_EQ(diskNames(), (std::vector<std::string>{"sdb", "sdc"})) << "no partition, no malformed size";
    const std::optional<BlockDisk> sdb = sysfs_.disk("sdb");
    ASSERT_TRUE(sdb);
    EXPECT_EQ(sdb->sectors, 1000u);
    EXPECT_EQ(sdb->diskseq, 9u);
    // The vendor's padding is trimmed, and vendor and model are joined with one space.
    EXPECT_EQ(sdb->model, "ATA ST1000DM003");
}

TEST_F(SysfsTreeTest, FindsOneDiskByNameOnly) {
    EXPECT_TRUE(sysfs_.disk("sdc"));
    // Only a plain name of a listed disk is found. Partitions, disks with unreadable sizes,
    // unknown names, the empty name, dot names and names containing a slash all give nothing.
    for (const char* name : {"sdb1", "sdd", "sdx", "", ".", "..", "../block/sdb", "sdb/sdb1"})
        EXPECT_FALSE(sysfs_.disk(name)) << name;
}

TEST_F(SysfsTreeTest, MapsADeviceNumberToItsWholeDisk) {
    EXPECT_EQ(sysfs_.diskOfDevice(8, 17), "sdb") << "a partition belongs to the disk that holds it";
    EXPECT_EQ(sysfs_.diskOfDevice(8, 32), "sdc") << "a volume on the whole disk";
    // No link exists for 8:18 or 0:31 in the fake tree, so no disk is found.
    EXPECT_EQ(sysfs_.diskOfDevice(8, 18), std::nullopt);
    EXPECT_EQ(sysfs_.diskOfDevice(0, 31), std::nullopt);
}

// A sys root that does not exist gives empty results from all three calls instead of an error.
TEST(SysfsTree, AMissingTreeHasNoDisks) {
    const SysfsTree sysfs("/nonexistent/sys");
    EXPECT_TRUE(sysfs.disks().empty());
    EXPECT_FALSE(sysfs.disk("sda"));
    EXPECT_FALSE(sysfs.diskOfDevice(8, 0));
}
