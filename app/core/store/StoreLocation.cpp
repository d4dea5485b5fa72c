/*
 * Resolves a user's path to a StoreLocation. storeKindOf sorts it into a folder, an image or a
 * block device; folders and images are probed directly. A block device is mapped through sysfs to
 * its disk and scanned with a DiskScanner limited to that disk. The result is then handled as a
 * listed disk: a card is read through its mount point, anything else through its raw device.
 */
#include "StoreLocation.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstring>

#include "DiskScanner.h"
#include "SysfsTree.h"

namespace tarn {
namespace {

std::optional<StoreLocation> probed(const std::string& path, bool directory, std::optional<DiskInfo> disk,
                                    std::string& reason) {
    // Access rights are checked before probing, so a refused medium reports the unreadable-store
    // text rather than probeStore's failure.
    if (refusedForRights(openReadOnly(path))) {
        reason = unreadableStoreText(path);
        return std::nullopt;
    }
    std::optional<StoreProbe> probe = probeStore(path, reason);
    if (!probe)
        return std::nullopt;
    StoreLocation location;
    location.path = path;
    location.card = probe->sdCard;
    location.directory = directory;
    location.disk = std::move(disk);
    location.probe = std::move(*probe);
    return location;
}

// A block device is looked at as the chooser looks at its disk: through a card volume when one is
// mounted, else raw; a partition stands for its whole disk.
std::optional<StoreLocation> locateBlockDevice(const std::string& path, const SystemPaths& paths,
                                               std::string& reason) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        reason = path + " cannot be opened: " + std::strerror(errno);
        return std::nullopt;
    }
    const SysfsTree sysfs(paths.sysRoot);
    // The device numbers come from st_rdev, the device the node stands for.
    const std::optional<std::string> name = sysfs.diskOfDevice(major(st.st_rdev), minor(st.st_rdev));
    const std::optional<BlockDisk> disk = name ? sysfs.disk(*name) : std::nullopt;
    // A device sysfs cannot place is probed raw with no disk to watch.
    if (!disk)
        return probed(path, false, std::nullopt, reason);
    // The scanner's disk list is just this one disk; the lambda captures disk by reference, and
    // scan runs at once while disk is alive.
    const DiskScan scan = DiskScanner(paths, [&disk] { return std::vector<BlockDisk>{*disk}; }).scan();
    if (!scan.unreadable.empty()) {
        reason = unreadableStoreText(path);
        return std::nullopt;
    }
    // A disk the scan does not list is also probed raw, without a disk.
    if (scan.disks.empty())
        return probed(path, false, std::nullopt, reason);
    return locateListedDisk(scan.disks.front(), reason);
}

}  // namespace

std::optional<StoreLocation> locateListedDisk(const DiskInfo& disk, std::string& reason) {
    // A card is read as a folder at its mount point.
    if (disk.isCard())
        return probed(disk.mountPoint, true, disk, reason);
    return probed(disk.devicePath, false, disk, reason);
}

std::optional<StoreLocation> locateStore(const std::string& path, const SystemPaths& paths, std::string& reason) {
    const std::optional<StoreKind> kind = storeKindOf(path, reason);
    if (!kind)
        return std::nullopt;
    switch (*kind) {
        case StoreKind::Directory:
            return probed(path, true, std::nullopt, reason);
        case StoreKind::Image:
            return probed(path, false, std::nullopt, reason);
        case StoreKind::BlockDevice:
            break;
    }
    return locateBlockDevice(path, paths, reason);
}

}  // namespace tarn
