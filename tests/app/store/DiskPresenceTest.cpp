// The presence watch of an attached disk: the same disk under its name, and a card still mounted.
#include <gtest/gtest.h>

#include <functional>

#include "DiskPresence.h"
#include "FakeSystemTree.h"
#include "TempDir.h"

using namespace tarn;

namespace {

// A hard disk sdb and a card mmcblk0 whose first partition is mounted at "<dir>/SD CARD"; another disk
// sdc with a partition that nothing has mounted.
struct AttachedDisks {
    // The disks get sequence numbers 11, 12 and 13. The card's partition has the device number
    // 179:1 that the mount line names. The device number 8:33 of sdc1 serves as another disk's
    // volume.
    AttachedDisks() {
        tree.addDisk("sdb", "3907029168", 11);
        tree.addDisk("mmcblk0", "62333952", 12);
        tree.addPartition("mmcblk0", "mmcblk0p1", 179, 1);
        tree.addDisk("sdc", "2048", 13);
        tree.addPartition("sdc", "sdc1", 8, 33);
        tree.setMountInfo({cardMountedFrom("179:1")});
    }

    std::string cardMountedFrom(const std::string& device) const {
        // This builds a mountinfo line with the space in "SD CARD" escaped as \040, as the kernel
        // writes it. A match with card() therefore requires the reader to unescape the mount
        // point.
        return "41 28 " + device + " / " + dir.path().string() + "/SD\\040CARD rw,relatime - vfat /dev/x rw";
    }

    // The third value is the sequence number given to addDisk. The hard disk records no mount
    // point, while the card records its unescaped mount path.
    DiskInfo hardDisk() const { return DiskInfo{"/dev/sdb", "sdb", 11, "", "", "PRIVATE", ""}; }
    DiskInfo card() const {
        return DiskInfo{"/dev/mmcblk0", "mmcblk0", 12, "", "", "FAT", (dir.path() / "SD CARD").string()};
    }

    // dir is declared before tree, so it is built first and outlives it. tree's constructor uses
    // dir.path().
    TempDir dir;
    FakeSystemTree tree{dir.path()};
};

}  // namespace

TEST(DiskPresence, StaysPresentWhileNothingChanges) {
    const AttachedDisks disks;
    EXPECT_TRUE(diskStillPresent(disks.hardDisk(), disks.tree.paths()));
    EXPECT_TRUE(diskStillPresent(disks.card(), disks.tree.paths()));
}

// The attribute is removed and the recorded number is 0, so neither side has a sequence number and
// the disk is matched by name alone. Compare this with "diskseq gone" below, where 11 was
// recorded.
TEST(DiskPresence, AKernelWithoutDiskSequenceNumbersGoesByTheName) {
    const AttachedDisks disks;
    disks.tree.removeAttribute("sdb", "diskseq");
    DiskInfo attached = disks.hardDisk();
    attached.diskseq = 0;
    EXPECT_TRUE(diskStillPresent(attached, disks.tree.paths()));
}

TEST(DiskPresence, NoticesWhenADiskGoesOrIsReplaced) {
    struct Case {
        const char* what;
        std::function<void(const AttachedDisks&)> change;
    };
    const Case cases[] = {
        {"entry removed", [](const AttachedDisks& d) { d.tree.removeDisk("sdb"); }},
        {"size 0", [](const AttachedDisks& d) { d.tree.setAttribute("sdb", "size", "0\n"); }},
        {"size malformed", [](const AttachedDisks& d) { d.tree.setAttribute("sdb", "size", "n/a\n"); }},
        {"new diskseq", [](const AttachedDisks& d) { d.tree.setAttribute("sdb", "diskseq", "14\n"); }},
        {"diskseq gone", [](const AttachedDisks& d) { d.tree.removeAttribute("sdb", "diskseq"); }},
    };
    for (const Case& c : cases) {
        // A fresh setup for each case keeps one change from leaking into the next.
        const AttachedDisks disks;
        c.change(disks);
        EXPECT_FALSE(diskStillPresent(disks.hardDisk(), disks.tree.paths())) << c.what;
    }
}

// A card counts as present only while its own partition is mounted at the recorded path. Another
// disk's volume at that path, or an unreadable mount table, counts as absent.
TEST(DiskPresence, NoticesWhenACardIsNoLongerMountedWhereItWas) {
    struct Case {
        const char* what;
        std::function<void(const AttachedDisks&)> change;
    };
    const Case cases[] = {
        {"unmounted", [](const AttachedDisks& d) { d.tree.setMountInfo({}); }},
        {"another disk's volume there",
         [](const AttachedDisks& d) { d.tree.setMountInfo({d.cardMountedFrom("8:33")}); }},
        {"mount table unreadable", [](const AttachedDisks& d) { std::filesystem::remove(d.tree.paths().mountInfo); }},
        {"card removed", [](const AttachedDisks& d) { d.tree.removeDisk("mmcblk0"); }},
        {"new diskseq", [](const AttachedDisks& d) { d.tree.setAttribute("mmcblk0", "diskseq", "15\n"); }},
    };
    for (const Case& c : cases) {
        const AttachedDisks disks;
        c.change(disks);
        EXPECT_FALSE(diskStillPresent(disks.card(), disks.tree.paths())) << c.what;
    }
}
