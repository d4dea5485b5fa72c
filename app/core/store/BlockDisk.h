// A whole block device as the kernel describes it, and the rule that decides whether it is worth
// looking at for a store. The same record comes from libudev and from a plain sysfs tree.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tarn {

struct BlockDisk {
    std::string name;      // kernel name, "sdb"
    uint64_t sectors = 0;  // 512-byte units
    uint64_t diskseq = 0;  // 0 when the kernel has none
    std::string model;     // empty when the device says nothing
    bool optical = false;
    bool loopBacked = false;  // a loop device with an image attached
};

// One attribute of the disk by its path relative to the disk's sysfs folder ("size", "device/model");
// nullopt when it is absent.
using AttributeReader = std::function<std::optional<std::string>(const std::string& attribute)>;

// nullopt when the size is missing or malformed, or the disk sequence number is malformed.
std::optional<BlockDisk> readBlockDisk(const std::string& name, const AttributeReader& attribute);

// RAM disks, optical drives, empty devices and loop devices without an image never hold a store.
bool worthListing(const BlockDisk& disk);

// A decimal sysfs number, surrounded by white space at most.
std::optional<uint64_t> parseSysfsNumber(std::string_view text);

}  // namespace tarn
