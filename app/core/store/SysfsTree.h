// The block devices of a sysfs tree read as plain files, under a root that tests can replace.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "BlockDisk.h"

namespace tarn {

class SysfsTree {
public:
    explicit SysfsTree(std::filesystem::path sysRoot) : sysRoot_(std::move(sysRoot)) {}

    // Every whole disk under class/block, in no particular order, whether worth listing or not. Entries
    // whose size cannot be read are left out.
    std::vector<BlockDisk> disks() const;
    // One disk by its kernel name; nullopt when it is gone, is a partition, or its values are malformed.
    std::optional<BlockDisk> disk(const std::string& name) const;
    // The kernel name of the whole disk that holds the device major:minor (the device itself or the disk
    // a partition belongs to); nullopt when sysfs knows no such device.
    std::optional<std::string> diskOfDevice(unsigned major, unsigned minor) const;

private:
    std::filesystem::path classBlock() const { return sysRoot_ / "class" / "block"; }
    std::optional<BlockDisk> diskAt(const std::filesystem::path& entry) const;

    std::filesystem::path sysRoot_;
};

}  // namespace tarn
