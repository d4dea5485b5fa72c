// What a disk's sysfs attributes make of it, and which disks are worth looking at for a store.
#include <gtest/gtest.h>

#include <map>

#include "BlockDisk.h"

using namespace tarn;

namespace {

using Attributes = std::map<std::string, std::string>;

// readBlockDisk is given a lookup over the map. A key that is not in the map returns nullopt,
// which is how a case says the attribute is absent. The name defaults to "sdb".
std::optional<BlockDisk> diskFrom(const Attributes& attributes, const std::string& name = "sdb") {
    return readBlockDisk(name, [&attributes](const std::string& attribute) -> std::optional<std::string> {
        const auto found = attributes.find(attribute);
        return found == attributes.end() ? std::nullopt : std::optional<std::string>(found->second);
    });
}

}  // namespace

// The values keep the kernel's trailing newline. The size used here is above the signed 32-bit
// range, so it must be read into a wider type.
TEST(BlockDisk, ReadsSizeAndDiskSequence) {
    const std::optional<BlockDisk> disk = diskFrom({{"size", "3907029168\n"}, {"diskseq", "42\n"}});
    ASSERT_TRUE(disk);
    EXPECT_EQ(disk->name, "sdb");
    EXPECT_EQ(disk->sectors, 3907029168u);
    EXPECT_EQ(disk->diskseq, 42u);
    EXPECT_EQ(diskFrom({{"size", "8"}})->diskseq, 0u) << "kernels before 5.15 have no diskseq";
}

// Each of these attribute sets must yield no disk. They cover a missing, empty, non-numeric,
// negative, beyond-64-bit or space-split size. They also cover a diskseq that is present but not a
// number.
TEST(BlockDisk, MalformedNumbersLeaveTheDiskOut) {
    for (const Attributes& attributes : std::vector<Attributes>{
             {},
             {{"size", ""}},
             {{"size", "12ab\n"}},
             {{"size", "-5\n"}},
             {{"size", "99999999999999999999999\n"}},
             {{"size", "1 2\n"}},
             {{"size", "8\n"}, {"diskseq", "x\n"}},
         })
        EXPECT_FALSE(diskFrom(attributes)) << (attributes.count("size") ? attributes.at("size") : "(no size)");
}

// The model is the trimmed vendor, a space and the trimmed model, with control bytes dropped.
// device/name is used only when both vendor and model are empty. A blank model line counts as
// empty, and with "Generic" as vendor the name is ignored.
TEST(BlockDisk, ModelIsVendorThenProduct) {
    struct Case {
        Attributes attributes;
        std::string model;
    };
    const Case cases[] = {
        {{{"device/vendor", "ATA     \n"}, {"device/model", "WDC WD10EZEX-08M\n"}}, "ATA WDC WD10EZEX-08M"},
        {{{"device/model", "  Ultra Fit \n"}}, "Ultra Fit"},
        {{{"device/vendor", "SanDisk \n"}}, "SanDisk"},
        {{{"device/name", "SD32G\n"}}, "SD32G"},  // a memory card names itself only
        {{{"device/vendor", "Generic\n"}, {"device/model", "\n"}, {"device/name", "ignored\n"}}, "Generic"},
        {{{"device/model",
           "Ctl\x01\x1b"
           "Char\n"}},
         "CtlChar"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        Attributes attributes = c.attributes;
        // A valid size is added to each case, because without one readBlockDisk yields no disk at
        // all. That would hide the model check.
        attributes["size"] = "8";
        const std::optional<BlockDisk> disk = diskFrom(attributes);
        ASSERT_TRUE(disk) << "missing text never hides a disk";
        EXPECT_EQ(disk->model, c.model);
    }
}

// worthListing rejects disks with a zero size, the ram, zram and sr devices, and a SCSI device of
// type 5. It also rejects loop devices without a backing file. A device of type 0 and a loop
// device with a backing_file are listed.
TEST(BlockDisk, ListsOnlyDisksThatCanHoldAStore) {
    struct Case {
        const char* name;
        Attributes attributes;
        bool listed;
    };
    const Case cases[] = {
        {"sdb", {{"size", "8"}}, true},
        {"nvme0n1", {{"size", "8"}}, true},
        {"mmcblk0", {{"size", "8"}, {"device/name", "SD32G"}}, true},
        {"sdc", {{"size", "0"}}, false},
        {"ram0", {{"size", "8"}}, false},
        {"zram0", {{"size", "8"}}, false},
        {"sr0", {{"size", "8"}}, false},
        {"sdd", {{"size", "8"}, {"device/type", "5\n"}}, false},  // an optical drive on a SCSI bridge
        {"sde", {{"size", "8"}, {"device/type", "0\n"}}, true},
        {"loop0", {{"size", "0"}}, false},
        {"loop1", {{"size", "8"}}, false},  // no image attached
        {"loop2", {{"size", "8"}, {"loop/backing_file", "/srv/disk.img\n"}}, true},
    };
    for (const Case& c : cases) {
        const std::optional<BlockDisk> disk = diskFrom(c.attributes, c.name);
        ASSERT_TRUE(disk) << c.name;
        EXPECT_EQ(worthListing(*disk), c.listed) << c.name;
    }
}
