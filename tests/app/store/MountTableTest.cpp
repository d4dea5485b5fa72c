// The lines of /proc/self/mountinfo: fields, escapes, and lines that are not the kernel's shape.
#include <gtest/gtest.h>

#include "FakeSystemTree.h"
#include "MountTable.h"
#include "TempDir.h"

using namespace tarn;

// Each line follows the mountinfo field order: mount ID, parent ID, major:minor, root, mount
// point, options, any optional fields, then "-", then the file system type, the source and the
// super options. These cases expect the mount point taken from the fifth field and the type and
// source taken from just after the separator. Three-digit octal escapes are decoded (\040 to a
// space, \011 to a tab, \012 to a newline, \134 to a backslash). A short escape, a non-octal digit
// or a value above one byte (\400) is kept exactly as written.
TEST(MountTable, ParsesWellFormedLines) {
    struct Case {
        const char* line;
        MountEntry entry;
    };
    const Case cases[] = {
        {"36 35 98:0 /mnt1 /mnt2 rw,noatime master:1 - ext3 /dev/root rw,errors=continue",
         {98, 0, "/mnt2", "ext3", "/dev/root"}},
        {"41 28 179:1 / /media/user/SD\\040CARD rw,relatime shared:20 master:3 - vfat /dev/mmcblk0p1 rw,fmask=0022",
         {179, 1, "/media/user/SD CARD", "vfat", "/dev/mmcblk0p1"}},
        {"41 28 8:33 / /media/a\\011b\\012c\\134d rw - exfat /dev/sdc1 rw",
         {8, 33, "/media/a\tb\nc\\d", "exfat", "/dev/sdc1"}},
        {"41 28 8:33 / /media/x\\04y\\9999\\400 rw - msdos /dev/sdc1",
         {8, 33, "/media/x\\04y\\9999\\400", "msdos", "/dev/sdc1"}},
        {"41 28 8:33 / /media/tail\\04 rw - vfat /dev/sdc1 rw", {8, 33, "/media/tail\\04", "vfat", "/dev/sdc1"}},
        {"41 28 8:33 / - rw - vfat /dev/sdc1 rw", {8, 33, "-", "vfat", "/dev/sdc1"}},  // a mount point named "-"
        {"41 28 259:65536 / /mnt rw - vfat /dev/loop0p1 rw", {259, 65536, "/mnt", "vfat", "/dev/loop0p1"}},
    };
    // ASSERT_TRUE ends the whole test on the first line that fails to parse, so entry-> is never
    // reached on an empty optional.
    for (const Case& c : cases) {
        const std::optional<MountEntry> entry = parseMountInfoLine(c.line);
        ASSERT_TRUE(entry) << c.line;
        EXPECT_EQ(entry->major, c.entry.major) << c.line;
        EXPECT_EQ(entry->minor, c.entry.minor) << c.line;
        EXPECT_EQ(entry->mountPoint, c.entry.mountPoint) << c.line;
        EXPECT_EQ(entry->fsType, c.entry.fsType) << c.line;
        EXPECT_EQ(entry->source, c.entry.source) << c.line;
    }
}

// Each of these lines must give no entry. The cases are: too few fields, no "-" after the optional
// fields, nothing after the type, a device number without both numbers or with a non-digit, and a
// minor that does not fit 32 bits (the 259:65536 case above shows minors above 16 bits are kept).
// In the last case the "-" stands where the parent ID belongs, so it is not taken as the
// separator, and no later "-" follows.
TEST(MountTable, RejectsMalformedLines) {
    for (const char* line : {
             "",
             "36 35 98:0",                                         // cut short
             "36 35 98:0 / /mnt rw shared:1 ext4 /dev/sda1 rw",    // no separator
             "36 35 98:0 / /mnt rw - ext4",                        // no source
             "36 35 98-0 / /mnt rw - vfat /dev/sdb1 rw",           // no major:minor
             "36 35 98: / /mnt rw - vfat /dev/sdb1 rw",            // no minor
             "36 35 :1 / /mnt rw - vfat /dev/sdb1 rw",             // no major
             "36 35 a:1 / /mnt rw - vfat /dev/sdb1 rw",            // a major that is no number
             "36 35 8:99999999999 / /mnt rw - vfat /dev/sdb1 rw",  // a minor beyond 32 bits
             "36 - 8:1 / /mnt rw vfat /dev/sdb1 rw",               // a separator among the fixed fields does not count
         })
        EXPECT_FALSE(parseMountInfoLine(line)) << line;
}

// readMountTable keeps only the lines that parse, in file order. It drops "garbage" and the empty
// line, and still reads a last line that has no newline.
TEST(MountTable, ReadsTheWellFormedLinesOfAFile) {
    TempDir dir;
    FakeSystemTree::writeFile(dir.path() / "mountinfo",
                              "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                              "garbage\n"
                              "\n"
                              "23 22 8:17 / /media/card rw - vfat /dev/sdb1 rw");  // no final newline
    const std::vector<MountEntry> entries = readMountTable(dir.path() / "mountinfo");
    // Four lines are written, but only the first and last parse.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].mountPoint, "/");
    EXPECT_EQ(entries[1].mountPoint, "/media/card");
    // A file that does not exist gives an empty list rather than an exception.
    EXPECT_TRUE(readMountTable(dir.path() / "missing").empty());
}

// The match is exact and case-sensitive. Only the three names vfat, msdos and exfat count, so
// "VFAT", "vfat2" and the empty name are refused.
TEST(MountTable, KnowsTheCardFileSystems) {
    for (const char* fsType : {"vfat", "msdos", "exfat"})
        EXPECT_TRUE(isFatFileSystem(fsType)) << fsType;
    for (const char* fsType : {"ext4", "fuseblk", "ntfs3", "VFAT", "vfat2", ""})
        EXPECT_FALSE(isFatFileSystem(fsType)) << fsType;
}
