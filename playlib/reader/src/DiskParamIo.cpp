/*
 * Reads, validates and writes back the disk parameter block at its fixed offset. In raw mode the
 * block lives on the drive or disk image; in directory mode it lives in each index file copy. When
 * reading a directory store, the copies are tried in order and the first valid block wins. Writing
 * goes to every copy and succeeds if any one of them took the block. Validation adds a partition
 * count limit to the format checks made against the profile's version.
 */
#include "DiskParamIo.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "MessageLine.h"
#include "ReaderProfile.h"

namespace kvrfs {

using rfs::disk_param_t;

namespace {

void reportUnopened(const std::string& path) {
    message("open file %s failed\n", path.c_str());
    // strerror(errno) reports the failure of the open that was just attempted, as long as message
    // does not change errno first.
    message("open disk: %s\n", std::strerror(errno));
}

// The block at its offset in an opened drive or index file.
std::optional<disk_param_t> readBlock(AccessMode mode, const StoreFile& file) {
    disk_param_t param;
    // Only a transfer of exactly sizeof bytes counts; a short read and a failed read are both
    // rejected.
    if (file.readAt(&param, rfs::kDiskParamOffset, sizeof param) != static_cast<int64_t>(sizeof param)) {
        if (mode == AccessMode::Raw)
            message("kv_read file %s failed\n", file.name().c_str());
        else
            message("write file %s failed\n", file.name().c_str());
        return std::nullopt;
    }
    return param;
}

}  // namespace

// Reads without validating, so the caller gets whatever block is stored there.
std::optional<disk_param_t> readDiskParam(AccessMode mode, const std::string& path) {
    const StoreFile file = StoreFile::openIndex(mode, path, -1, OpenFor::Read);
    if (!file.isOpen()) {
        reportUnopened(path);
        return std::nullopt;
    }
    return readBlock(mode, file);
}

bool validateDiskParam(const disk_param_t& param) {
    const uint32_t sum = rfs::diskParamCheckSum(param);
    const uint16_t versionLo = readerProfile().versionLo;
    if (!rfs::isValidDiskParam(param, versionLo)) {
        message("not valid rfs format, check_sum:%#x%c=%#x,magic:%d%c=%d, version:(%d/%d)-(%d/%d)\n", param.check_sum,
                param.check_sum == sum ? '=' : '!', sum, static_cast<int>(param.magic),
                param.magic == rfs::kDiskMagic ? '=' : '!', static_cast<int>(rfs::kDiskMagic), param.version_hi,
                param.version_lo, rfs::kVersionHi, versionLo);
        return false;
    }
    // Partition tables hold four entries; a larger count would index past them.
    if (param.part_count > rfs::kMaxPartitions) {
        message("not valid rfs format, part_count:%d\n", param.part_count);
        return false;
    }
    return true;
}

std::optional<disk_param_t> readValidDiskParam(AccessMode mode, const std::string& path) {
    if (mode == AccessMode::Raw) {
        auto param = readDiskParam(mode, path);
        if (!param || !validateDiskParam(*param))
            return std::nullopt;
        return param;
    }
    int firstOpened = -1;
    for (int copy = 0; copy < rfs::kIndexCopies; ++copy) {
        const StoreFile file = StoreFile::openIndex(mode, path, copy, OpenFor::Read);
        if (!file.isOpen())
            continue;
        // firstOpened records the first copy that opened. If copy 0 opens but fails validation and
        // copy 1 passes, the message reads "index0 bad, use index1".
        if (firstOpened < 0)
            firstOpened = copy;
        const auto param = readBlock(mode, file);
        if (!param || !validateDiskParam(*param))
            continue;
        if (copy != firstOpened)
            message("disk param of index%d bad, use index%d\n", firstOpened, copy);
        return param;
    }
    // The open failure is reported only when no copy opened at all; copies that opened but failed
    // validation produce only validateDiskParam's own message.
    if (firstOpened < 0)
        reportUnopened(path);
    return std::nullopt;
}

// param is changed by this call: its check_sum is recomputed before any write.
bool writeDiskParamBack(AccessMode mode, const std::string& path, disk_param_t& param) {
    if (mode == AccessMode::Raw) {
        const StoreFile drive = StoreFile::openDrive(path, OpenFor::ReadWrite);
        // The checksum is recomputed even when the drive failed to open, so the caller's param
        // changes either way.
        param.check_sum = rfs::diskParamCheckSum(param);
        message("disk param check sum=%#x,disk_state=%d\n", param.check_sum, param.disk_state);
        if (!drive.isOpen() || drive.writeAt(&param, rfs::kDiskParamOffset, sizeof param) != sizeof param) {
            message("write file %s failed\n", path.c_str());
            return false;
        }
        return true;
    }

    bool anyWritten = false;
    for (int copy = 0; copy < rfs::kIndexCopies; ++copy) {
        const StoreFile file = StoreFile::openIndex(mode, path, copy, OpenFor::Write);
        if (!file.isOpen()) {
            message("open file %s failed\n", file.name().c_str());
            continue;
        }
        param.check_sum = rfs::diskParamCheckSum(param);
        message("disk param check sum=%#x,disk_state=%d\n", param.check_sum, param.disk_state);
        const int64_t n = file.writeAt(&param, rfs::kDiskParamOffset, sizeof param);
        // IoSeekFailed separates a failed seek from a short write in the log.
        if (n == IoSeekFailed) {
            message("lseek file %s failed\n", file.name().c_str());
        } else if (n != sizeof param) {
            message("write file %s failed\n", file.name().c_str());
        } else {
            anyWritten = true;
        }
    }
    // One good copy is enough for success; copies that fail are only logged.
    if (!anyWritten)
        message("set disk param to all index failed :%s\n", path.c_str());
    return anyWritten;
}

}  // namespace kvrfs
