// Finds the disks attached to the PC that hold a recorder store. It only reads: nothing is written,
// repaired or attached.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "BlockDisk.h"
#include "DiskInfo.h"
#include "SystemPaths.h"

namespace tarn {

struct DiskScan {
    std::vector<DiskInfo> disks;             // in the order of their kernel names
    std::vector<UnreadableDisk> unreadable;  // the user lacks the rights to look at these
};

// The whole disks to look at, before the listing rules.
using DiskLister = std::function<std::vector<BlockDisk>()>;
// Opens the device read-only and closes it again: 0, or the errno of the failure.
using OpenCheck = std::function<int(const std::string& devicePath)>;

int openReadOnly(const std::string& devicePath);

// Whether an errno of opening says the user lacks the rights, and the one sentence that names the
// ways out: the same ones the program's notice about unreadable disks names.
bool refusedForRights(int error);
std::string unreadableStoreText(const std::string& path);

class DiskScanner {
public:
    // The running system: disks from udev, devices in /dev, this process's mount table.
    DiskScanner();
    DiskScanner(SystemPaths paths, DiskLister listDisks, OpenCheck openCheck = openReadOnly);

    DiskScan scan() const;

private:
    SystemPaths paths_;
    DiskLister listDisks_;
    OpenCheck openCheck_;
};

}  // namespace tarn
