// Where a store named by the user is read from and by which reader: a folder, an image, a disk's raw
// device, or a memory card's mounted volume. The program's command line and its disk chooser both
// end here, so a path means the same in both.
#pragma once

#include <optional>
#include <string>

#include "DiskInfo.h"
#include "StoreProbe.h"
#include "SystemPaths.h"

namespace tarn {

struct StoreLocation {
    std::string path;    // what the reader attaches
    bool card = false;   // read by the card reader
    bool directory = false;
    // The disk whose presence is watched while the store is attached; none for folders and images.
    std::optional<DiskInfo> disk;
    StoreProbe probe;
};

// A folder (a card's when its store version says so), an image, or a block device (through a mounted
// FAT volume of it that holds a card's store, else raw). nullopt with one sentence in `reason` when the
// path holds no usable store.
std::optional<StoreLocation> locateStore(const std::string& path, const SystemPaths& paths, std::string& reason);

// The store of a disk the chooser listed.
std::optional<StoreLocation> locateListedDisk(const DiskInfo& disk, std::string& reason);

}  // namespace tarn
