// One disk of the chooser: a hard disk whose store is read through the raw device, or a memory card
// whose store is read through its mounted FAT volume.
#pragma once

#include <cstdint>
#include <string>

namespace tarn {

struct DiskInfo {
    std::string devicePath;  // "/dev/sdb", shown as the disk's number
    std::string name;        // kernel name, "sdb"
    uint64_t diskseq = 0;    // tells this disk from a later one under the same name; 0 when the kernel has none
    std::string model;
    std::string sizeText;    // "free/total"
    std::string fileSystem;  // "FAT" for a card, else the store's file system name
    std::string mountPoint;  // a card's FAT volume; empty for a hard disk

    bool isCard() const { return !mountPoint.empty(); }
};

// A disk that may hold a store but that this user may not open.
struct UnreadableDisk {
    std::string devicePath;
    std::string model;
};

}  // namespace tarn
