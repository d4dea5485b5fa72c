#include "StoreProbe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

#include "rfs/LabelRecords.h"

namespace tarn {
namespace {

// A store file opened for reading only: the probe must never change a medium, not even by opening it
// for writing.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const std::string& name) : fd_(::open(name.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~ReadOnlyFile() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }

    // The whole record from offset; false when the file ends first, the read fails or the offset lies
    // beyond what a file offset can address.
    template <class Record>
    bool readAt(Record& record, uint64_t offset) const {
        return readBytes(&record, sizeof record, offset);
    }

    bool readBytes(void* buffer, std::size_t length, uint64_t offset) const {
        constexpr uint64_t maxOffset = static_cast<uint64_t>(std::numeric_limits<off_t>::max());
        if (!isOpen() || length > maxOffset || offset > maxOffset - length)
            return false;
        auto* bytes = static_cast<unsigned char*>(buffer);
        std::size_t done = 0;
        while (done < length) {
            const ssize_t n = ::pread(fd_, bytes + done, length - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

private:
    int fd_;
};

std::string indexFileName(const std::string& folder, int copy) {
    return folder + "/index" + std::to_string(copy);
}

// A block that a reader would take, as a hard disk's or as an SD card's.
bool usableBlock(const rfs::disk_param_t& param) {
    return (rfs::isValidDiskParam(param, rfs::kVersionLo) || rfs::isValidDiskParam(param, rfs::kSdVersionLo)) &&
           param.part_count <= rfs::kMaxPartitions;
}

// The block as stored: at byte 256 of an image or a drive. In a folder, the first index file's block
// that is usable, as the reader takes it when index0's is damaged; with none usable, the first one read,
// so that the caller can say what is wrong with it.
bool readParameterBlock(const std::string& path, StoreKind kind, rfs::disk_param_t& param) {
    if (kind != StoreKind::Directory)
        return ReadOnlyFile(path).readAt(param, rfs::kDiskParamOffset);
    bool read = false;
    for (int copy = 0; copy < rfs::kIndexCopies; ++copy) {
        rfs::disk_param_t block{};
        const ReadOnlyFile file(indexFileName(path, copy));
        if (!file.isOpen() || !file.readAt(block, rfs::kDiskParamOffset))
            continue;
        if (!read || usableBlock(block))
            param = block;
        read = true;
        if (usableBlock(block))
            return true;
    }
    return read;
}

// Where a partition's index copy starts: in its own index file in a folder, on the drive otherwise.
// Nullopt when the block's numbers overflow.
std::optional<uint64_t> indexCopyStart(StoreKind kind, const rfs::disk_param_t& param, int partition, int copy) {
    const uint64_t start = param.part_start[partition];
    if (kind == StoreKind::Directory)
        return start;
    const uint64_t skipped = static_cast<uint64_t>(copy) * param.index_size;
    if (start > std::numeric_limits<uint64_t>::max() - skipped)
        return std::nullopt;
    return start + skipped;
}

// Where a partition's primary index copy is: its file and the copy's first byte in it.
struct PrimaryCopy {
    std::string file;
    uint64_t start = 0;
};

std::optional<PrimaryCopy> primaryCopy(const std::string& path, StoreKind kind, const rfs::disk_param_t& param,
                                       int partition) {
    const auto copies = rfs::chooseIndexCopies(param.index_valid[partition]);
    if (!copies)
        return std::nullopt;
    const auto offset = indexCopyStart(kind, param, partition, copies->primary);
    if (!offset)
        return std::nullopt;
    return PrimaryCopy{kind == StoreKind::Directory ? indexFileName(path, copies->primary) : path, *offset};
}

// One partition's info from its primary copy.
bool readPartitionInfo(const PrimaryCopy& copy, rfs::part_info_t& info) {
    return ReadOnlyFile(copy.file).readAt(info, copy.start) && info.magic == rfs::kPartMagic;
}

// Whether the file table holds a recording or picture file still marked as being written, as the
// recorder leaves it when it stops mid-file. A card's file records are 8 bytes longer.
bool fileLeftOpen(const PrimaryCopy& copy, const StoreProbe& store, const rfs::part_info_t& info) {
    const std::size_t stride = store.sdCard ? sizeof(rfs::index_file_info_sd) : sizeof(rfs::index_file_info);
    std::vector<unsigned char> table(stride * info.file_nr);
    if (table.empty() || !ReadOnlyFile(copy.file).readBytes(table.data(), table.size(),
                                                            copy.start + store.param.file_table_offset))
        return false;
    for (std::size_t at = 0; at < table.size(); at += stride) {
        rfs::index_file_info file{};
        std::memcpy(&file, table.data() + at, sizeof file);
        if (file.magic == rfs::kFileMagic && file.eseq == rfs::kOpenFileSeq &&
            (file.type == rfs::RecordingFile || file.type == rfs::PictureFile))
            return true;
    }
    return false;
}

// A folder store keeps its labels in label0; an SD card keeps none.
bool hasLabelArea(const StoreProbe& store) {
    return !store.sdCard && (store.param.label_offset != 0 || store.kind == StoreKind::Directory);
}

// Whether a label change was interrupted: attaching then rescans the area and clears the flag. A label
// area that cannot be read is not written to.
bool labelChangeInterrupted(const StoreProbe& store) {
    if (!hasLabelArea(store))
        return false;
    const bool directory = store.kind == StoreKind::Directory;
    const ReadOnlyFile area(directory ? store.path + "/label0" : store.path);
    rfs::label_head_t head{};
    return area.readAt(head, directory ? 0 : store.param.label_offset) && head.write_flag != 0;
}

std::string whyInvalid(const rfs::disk_param_t& p) {
    if (p.magic != rfs::kDiskMagic)
        return "it holds no rfs parameter block";
    if ((p.version_lo != rfs::kVersionLo && p.version_lo != rfs::kSdVersionLo) || p.version_hi != rfs::kVersionHi)
        return "its store version " + std::to_string(p.version_hi) + "." + std::to_string(p.version_lo) +
               " is neither a hard-disk store (2.3) nor an SD card's (2.4)";
    if (rfs::diskParamCheckSum(p) != p.check_sum)
        return "its parameter block is damaged (check sum mismatch)";
    return "its parameter block lists " + std::to_string(p.part_count) + " partitions (at most 4 exist)";
}

}  // namespace

uint64_t StoreProbe::freeMegabytes() const {
    return uint64_t{freeFiles} * rfs::normalisedDataFileSize(param.dataFileSize) >> 20;
}

std::optional<rfs::PackedTime> StoreProbe::newestRecording() const {
    std::optional<rfs::PackedTime> newest;
    for (const PartitionSummary& part : partitions)
        // Copied out of the packed record: std::max takes references, which a misaligned field cannot give.
        if (const rfs::PackedTime end = part.info.rec_end; part.readable && end != 0)
            newest = std::max(newest.value_or(0), end);
    return newest;
}

bool StoreProbe::attachWouldWrite() const {
    // Only a hard disk's reader repairs the disk state; both close a partition the recorder left open,
    // unless the partition is marked bad.
    if (!sdCard && param.disk_state > 2)
        return true;
    const bool partitionLeftOpen = std::any_of(partitions.begin(), partitions.end(), [](const PartitionSummary& p) {
        return p.readable && p.fileLeftOpen;
    });
    return partitionLeftOpen || labelChangeInterrupted(*this);
}

std::optional<StoreKind> storeKindOf(const std::string& path, std::string& reason) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        reason = path + " cannot be opened: " + std::strerror(errno);
        return std::nullopt;
    }
    if (S_ISDIR(st.st_mode))
        return StoreKind::Directory;
    if (S_ISBLK(st.st_mode))
        return StoreKind::BlockDevice;
    if (S_ISREG(st.st_mode))
        return StoreKind::Image;
    reason = path + " is neither a directory, a disk image nor a block device";
    return std::nullopt;
}

std::optional<StoreProbe> probeStore(const std::string& path, std::string& reason) {
    const auto kind = storeKindOf(path, reason);
    if (!kind)
        return std::nullopt;

    StoreProbe store;
    store.path = path;
    store.kind = *kind;
    if (!readParameterBlock(path, *kind, store.param)) {
        reason = *kind == StoreKind::Directory
                     ? path + " holds no readable rfs index file (index0 to index3)"
                     : path + " is too short or cannot be read: it holds no rfs parameter block";
        return std::nullopt;
    }
    store.sdCard = store.param.version_lo == rfs::kSdVersionLo;
    if (store.sdCard && *kind != StoreKind::Directory) {
        reason = path + " holds an SD card's store version (2.4), but an SD card's store is a folder";
        return std::nullopt;
    }
    const uint16_t version = store.sdCard ? rfs::kSdVersionLo : rfs::kVersionLo;
    if (!rfs::isValidDiskParam(store.param, version) || store.param.part_count > rfs::kMaxPartitions) {
        reason = path + " is not a usable rfs store: " + whyInvalid(store.param);
        return std::nullopt;
    }

    for (int p = 0; p < store.param.part_count; ++p) {
        PartitionSummary part;
        part.number = p;
        part.validCopies = store.param.index_valid[p];
        const std::optional<PrimaryCopy> copy = primaryCopy(path, *kind, store.param, p);
        part.readable = copy && readPartitionInfo(*copy, part.info);
        if (part.readable) {
            store.freeFiles += part.info.free_nr;
            // The file table is read only where the recorder was writing: it is large on a large disk.
            part.fileLeftOpen = part.info.active == 1 && part.info.state < 2 && fileLeftOpen(*copy, store, part.info);
        }
        store.partitions.push_back(part);
    }
    return store;
}

}  // namespace tarn
