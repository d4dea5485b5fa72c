/*
 * Sets up the reader and attaches or detaches disks in the shared registry. initReader checks its
 * two counts and then frees every search and read handle. attachDisk validates a store's parameter
 * block, lets the reader profile accept and prepare it, files a record under the disk id, loads
 * each partition's index into that record and raises the registry-wide maxima. removeDisk frees
 * the record, drops what write protection kept for its path when no other id uses that path, and
 * detaches read handles whose record id names the removed disk.
 */
#include "DiskAttach.h"

#include <algorithm>
#include <new>

#include "DiskParamIo.h"
#include "DiskRegistry.h"
#include "MessageLine.h"
#include "PartitionLoader.h"
#include "ReadHandles.h"
#include "ReaderProfile.h"
#include "SearchHandles.h"

namespace kvrfs {
namespace {

// These match the header's KVRFS_ERR_FAILED, KVRFS_ERR_DISK_ID and KVRFS_ERR_NO_MEMORY.
constexpr int32_t kFailed = -1;
constexpr int32_t kDiskIdTooLarge = -10;
constexpr int32_t kNoMemory = -12;

}  // namespace

int32_t initReader(int maxRecChannels, int moareaNums) {
    DiskRegistry& reg = registry();
    if (maxRecChannels < 1 || maxRecChannels > 128) {
        message("invalid rec channel! init rfs failed!, max_rec_chn:%d\n", maxRecChannels);
        return kFailed;
    }
    // The channel count is stored before moareaNums is checked, so a refused area count still
    // leaves the new channel count in place.
    reg.maxRecChannels = maxRecChannels;
    message("rfs max rec channel is %d\n", maxRecChannels);
    if (moareaNums < 1) {
        message("invalid moarea nums! init rfs failed!\n");
        return kFailed;
    }
    freeAllSearchHandles();
    freeAllReadHandles();
    return 0;
}

int32_t setAccessModeByte(int mode) {
    registry().modeByte = static_cast<uint8_t>(mode);
    return registry().modeByte;
}

int32_t attachDisk(int diskId, const char* path, int diskType, int group) {
    DiskRegistry& reg = registry();
    const ReaderProfile& profile = readerProfile();
    // A redundant disk (type 1) has its group shifted past the normal groups: with groupsPerPass
    // 8, group 2 becomes 10.
    const int groupOffset = diskType == 1 ? profile.groupsPerPass : 0;
    // The unsigned cast makes a negative id compare as huge, so -1 fails this check just like an
    // id at or above maxDisks.
    if (static_cast<unsigned>(diskId) >= static_cast<unsigned>(profile.maxDisks)) {
        message("hdd num > max hdd num, id:%d, max_id:%d\n", diskId, profile.maxDisks);
        return kDiskIdTooLarge;
    }
    // An out-of-range group is refused only when the profile says so; otherwise the disk is kept
    // with group -1.
    const bool knownGroup = static_cast<unsigned>(group) < static_cast<unsigned>(profile.groupsPerPass);
    if (path == nullptr || (!knownGroup && profile.refusesUnknownGroup))
        return kFailed;
    const std::string storePath = path;
    const AccessMode mode = reg.mode();

    auto param = readValidDiskParam(mode, storePath);
    if (!param || !profile.acceptsStore(*param)) {
        message("ret = %d\n", kFailed);
        return kFailed;
    }
    rfs::label_head_t labelHead{};
    // prepareDisk fills labelHead, which is copied into the record once attaching succeeds.
    if (!profile.prepareDisk(diskId, mode, storePath, *param, labelHead)) {
        message("ret = %d\n", kFailed);
        return kFailed;
    }

    auto record = std::unique_ptr<DiskRecord>(new (std::nothrow) DiskRecord);
    if (!record) {
        message("%s", profile.diskRecordFailure);
        return kNoMemory;
    }
    DiskRecord& disk = *record;
    // The record enters the registry before its fields are set, and the partition loop below fills
    // its part entries in place.
    reg.disks[diskId] = std::move(record);
    // Only a data file size of exactly 0x40000000 sets maxEventBlock; any other size leaves it as
    // it was.
    if (param->dataFileSize == 0x40000000)
        reg.maxEventBlock = 0x6000;

    uint32_t freeFiles = 0;
    for (int p = 0; p < param->part_count; ++p) {
        const int result = loadPartition(IndexLocation{mode, storePath, *param, p}, disk.part[p]);
        // A partition whose repair failed is still read as far as the repair got.
        reg.maxFileNr = std::max<uint32_t>(reg.maxFileNr, disk.part[p].file_nr);
        if (result == 0) {
            message("add disk repair record:%s part:%d sucess!\n", storePath.c_str(), p);
        } else {
            message("add disk repair record:%s part:%d failed! ret=%d\n", storePath.c_str(), p, result);
        }
        freeFiles += disk.part[p].free_nr;
    }
    // The free file count times 256 is logged as megabytes: 10 free files print 2560MB.
    message("disk%d free size=%uMB\n", diskId, freeFiles * 256);

    disk.disk_id = diskId;
    disk.param = *param;
    disk.path = storePath;
    disk.label_head = labelHead;
    // maxSwitch only grows: it takes the largest of its current value and both switch fields of
    // this disk.
    reg.maxSwitch = std::max({reg.maxSwitch, param->switch_a, param->switch_b});
    message("add disk max switch is %u\n", reg.maxSwitch);
    disk.type = diskType;
    disk.group = knownGroup ? group + groupOffset : -1;
    return 0;
}

int32_t removeDisk(int diskId) {
    DiskRegistry& reg = registry();
    if (static_cast<unsigned>(diskId) >= static_cast<unsigned>(readerProfile().maxDisks)) {
        message("disk %d out of range\n", diskId);
        return kFailed;
    }
    // An id without a disk counts as success, so removing the same disk twice returns 0 both
    // times.
    if (!reg.disks[diskId]) {
        message("disk %d not added\n", diskId);
        return 0;
    }
    message("disk group  not added, diskid = %d, gfd = %d\n", diskId, reg.disks[diskId]->group);
    // The path is copied before the reset, because the record holding it is freed on the next
    // line.
    const std::string path = reg.disks[diskId]->path;
    reg.disks[diskId].reset();
    // What protection kept in memory belongs to the medium: forget it unless another id still holds it.
    if (std::none_of(reg.disks.begin(), reg.disks.end(), [&](const auto& disk) { return disk && disk->path == path; }))
        dropWrittenInMemory(path);
    // A disk attached later under this id is another medium: no read handle may keep this one's files.
    for (ReadHandle& handle : readHandles()) {
        // A handle's disk is the top byte of its record id: record id 0x03000007 belongs to disk
        // 3.
        if (handle.haveRecordId && static_cast<int>(handle.recordId >> 24) == diskId) {
            handle.dataFile = StoreFile{};
            handle.haveRecordId = false;
        }
    }
    return 0;
}

}  // namespace kvrfs
