// libudev and the plain sysfs reader must see the same disks of the running system.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "SysfsTree.h"
#include "UdevDisks.h"

using namespace tarn;

namespace {

using DiskFacts = std::tuple<std::string, uint64_t, uint64_t, std::string>;

// Keeps only the disks that worthListing accepts and sorts their facts, so the udev and sysfs
// lists compare regardless of their order.
std::vector<DiskFacts> listedFacts(const std::vector<BlockDisk>& disks) {
    std::vector<DiskFacts> facts;
    for (const BlockDisk& disk : disks)
        if (worthListing(disk))
            facts.emplace_back(disk.name, disk.sectors, disk.diskseq, disk.model);
    std::sort(facts.begin(), facts.end());
    return facts;
}

// Builds the failure message: one line per disk with name, sectors, diskseq and quoted model.
std::string describe(const std::vector<DiskFacts>& facts) {
    std::string text;
    for (const auto& [name, sectors, diskseq, model] : facts)
        text += name + " " + std::to_string(sectors) + " #" + std::to_string(diskseq) + " '" + model + "'\n";
    return text;
}

}  // namespace

// This test reads the real /sys and udev, so it needs at least one block device on the machine.
// The counts are compared before filtering, and the facts only for the disks worth listing.
TEST(UdevDisks, AgreesWithTheSysfsReaderOnTheRunningSystem) {
    const std::vector<BlockDisk> fromUdev = listDisksWithUdev();
    const std::vector<BlockDisk> fromSysfs = SysfsTree("/sys").disks();
    ASSERT_FALSE(fromSysfs.empty()) << "this system shows no block device in /sys";
    EXPECT_EQ(fromUdev.size(), fromSysfs.size()) << "udev lists whole disks only, as the sysfs reader does";
    const std::vector<DiskFacts> udevFacts = listedFacts(fromUdev);
    EXPECT_EQ(udevFacts, listedFacts(fromSysfs)) << "udev:\n" << describe(udevFacts);
}
