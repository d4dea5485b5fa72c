// What a store holds, read without writing anything to it: the parameter block and each partition's
// info from its primary index copy. `tarn info` shows it; the program lists disks and decides with it
// whether an attach would write to the medium.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rfs/DiskParam.h"
#include "rfs/IndexRecords.h"

namespace tarn {

enum class StoreKind { Directory, Image, BlockDevice };

struct PartitionSummary {
    int number = 0;
    bool readable = false;
    uint8_t validCopies = 0;
    rfs::part_info_t info{};
    // The recorder was writing here and a recording or picture file of it is still marked as being
    // written: the attach closes it (a partition marked bad is left alone).
    bool fileLeftOpen = false;
};

struct StoreProbe {
    std::string path;
    StoreKind kind = StoreKind::Image;
    rfs::disk_param_t param{};
    bool sdCard = false;  // by its store version
    std::vector<PartitionSummary> partitions;
    uint32_t freeFiles = 0;  // over the readable partitions

    // Free space in MB: each free file is one data file.
    uint64_t freeMegabytes() const;
    // The latest recording end over the readable partitions; nullopt when none holds a recording.
    std::optional<rfs::PackedTime> newestRecording() const;
    // Whether attaching would repair something on the medium: a disk state above 2, a file the recorder
    // was writing when it stopped, or an interrupted label change.
    bool attachWouldWrite() const;
};

// The store's kind from what the path names; nullopt (with a reason) when it names nothing usable.
std::optional<StoreKind> storeKindOf(const std::string& path, std::string& reason);

// Opens the path read-only and nothing else. Fails with one sentence in `reason` when the path holds no
// readable store.
std::optional<StoreProbe> probeStore(const std::string& path, std::string& reason);

}  // namespace tarn
