// The recorder's disk format as the benchmark stores use it: four partitions of 256 MiB data files.
#pragma once

#include <cstdint>

#include "rfs/DiskParam.h"

namespace storebench {

constexpr uint64_t kMiB = 1024 * 1024;
constexpr int kPartitions = 4;
constexpr uint32_t kDataFileSize = 0x10000000;
constexpr uint32_t kEventsPerFile = rfs::eventsPerFile(kDataFileSize);
constexpr uint32_t kMediaStart = rfs::mediaStart(kDataFileSize);
constexpr uint32_t kEntrySize = 32;  // one key-frame index entry
constexpr int kDiskId = 0;

}  // namespace storebench
