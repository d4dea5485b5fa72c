// The whole disks of the running system, as libudev enumerates them.
#pragma once

#include <vector>

#include "BlockDisk.h"

namespace tarn {

// Every block device of type "disk", whether worth listing or not; empty when udev cannot be asked.
std::vector<BlockDisk> listDisksWithUdev();

}  // namespace tarn
