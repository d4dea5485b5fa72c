/*
 * Works out the disk parameter block for a disk of a given size: paramFor places a file table, an
 * event table and the index copies ahead of each partition's data files, and diskGeometry lowers
 * the per-partition file count from the bare-disk bound until the last partition ends inside the
 * disk.
 */
#include "DiskGeometry.h"

#include "StoreFormat.h"
#include "rfs/IndexRecords.h"

namespace storebench {
namespace {

constexpr uint32_t kFileTableOffset = 4096;
constexpr uint64_t kFirstPartition = 4 * kMiB;  // the parameter block lives below
constexpr uint32_t kSwitchCount = 1;

constexpr uint64_t alignUp(uint64_t value, uint64_t alignment) {
    return (value + alignment - 1) / alignment * alignment;
}

rfs::disk_param_t paramFor(uint64_t diskBytes, uint32_t files) {
    rfs::disk_param_t p{};
    p.magic = rfs::kDiskMagic;
    p.total_size = static_cast<uint32_t>(diskBytes / kMiB);
    p.part_count = kPartitions;
    p.fs_type = 3;
    p.version_lo = rfs::kVersionLo;
    p.version_hi = rfs::kVersionHi;
    p.file_table_offset = kFileTableOffset;
    // The event table starts at the first 4 KiB boundary after one file-table entry per file.
    p.event_table_offset =
        static_cast<uint32_t>(alignUp(kFileTableOffset + files * sizeof(rfs::index_file_info), 4096));
    p.index_size = static_cast<uint32_t>(
        alignUp(p.event_table_offset + uint64_t{files} * kEventsPerFile * sizeof(rfs::index_event_info), kMiB));
    p.switch_a = kSwitchCount;
    p.switch_b = kSwitchCount;
    p.dataFileSize = kDataFileSize;
    // Each partition opens with kIndexCopies index areas, then its data files.
    p.data_offset = rfs::kIndexCopies * p.index_size;
    for (int i = 0; i < kPartitions; ++i) {
        // Partitions lie back to back from 4 MiB, each data_offset plus files data files long.
        p.part_start[i] = kFirstPartition + i * (p.data_offset + uint64_t{files} * kDataFileSize);
        p.index_valid[i] = 0x0F;
    }
    return p;
}

uint64_t storeEnd(const rfs::disk_param_t& p, uint32_t files) {
    return p.part_start[kPartitions - 1] + p.data_offset + uint64_t{files} * kDataFileSize;
}

}  // namespace

DiskGeometry diskGeometry(uint64_t diskBytes) {
    // The index areas grow with the file count, so count down from what the bare disk would hold.
    uint32_t files = static_cast<uint32_t>(diskBytes / kPartitions / kDataFileSize);
    // Each step shrinks the index too, so the loop stops at the largest count that fits.
    while (storeEnd(paramFor(diskBytes, files), files) > diskBytes)
        --files;
    return DiskGeometry{paramFor(diskBytes, files), files};
}

}  // namespace storebench
