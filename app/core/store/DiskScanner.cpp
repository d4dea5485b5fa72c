/*
 * Lists the disks that hold a recorder store. scan takes candidates from the lister and drops
 * those the listing rule refuses. It tries each remaining disk first as a card, through a FAT
 * volume mounted from it, and otherwise as a hard disk, through the raw device after an open
 * check. Disks refused for lack of rights go to the unreadable list. Other open failures, and
 * disks without a store, are dropped silently. Both lists are sorted by device path in kernel-name
 * order.
 */
#include "DiskScanner.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>

#include "MountTable.h"
#include "SizeText.h"
#include "StoreProbe.h"
#include "SysfsTree.h"
#include "UdevDisks.h"

namespace tarn {
namespace {

constexpr uint64_t kBytesPerMegabyte = uint64_t{1} << 20;
constexpr const char* kCardFileSystem = "FAT";

using VolumesByDisk = std::map<std::string, std::vector<std::string>>;

// Codes the chooser has no name for stay unnamed.
std::string fileSystemNameOf(uint8_t fsType) {
    return fsType < 8 ? rfs::fileSystemName(fsType) : "";
}

std::optional<uint64_t> freeMegabytesOn(const std::string& mountPoint) {
    struct statvfs volume {};
    if (statvfs(mountPoint.c_str(), &volume) != 0)
        return std::nullopt;
    // Free blocks times the fragment size, floored to whole megabytes; a failing statvfs passes
    // nullopt on to sizeText.
    return static_cast<uint64_t>(volume.f_bfree) * volume.f_frsize / kBytesPerMegabyte;
}

// The mount points of the FAT volumes, by the kernel name of the disk each one lies on.
VolumesByDisk fatVolumesByDisk(const std::vector<MountEntry>& mounts, const SysfsTree& sysfs) {
    VolumesByDisk volumes;
    // A mount whose device maps to no disk is skipped, and a disk with several FAT volumes keeps
    // them in mount-table order.
    for (const MountEntry& mount : mounts)
        if (isFatFileSystem(mount.fsType))
            if (std::optional<std::string> disk = sysfs.diskOfDevice(mount.major, mount.minor))
                volumes[*disk].push_back(mount.mountPoint);
    return volumes;
}

// A card is read through its volume, so it needs no rights on the raw device.
bool describeCard(DiskInfo& info, const std::vector<std::string>& mountPoints) {
    // The first volume whose probe finds a card store wins; volumes with no store, or with a
    // hard-disk store, are passed over.
    for (const std::string& mountPoint : mountPoints) {
        std::string reason;
        const std::optional<StoreProbe> probe = probeStore(mountPoint, reason);
        if (!probe || !probe->sdCard)
            continue;
        info.sizeText = sizeText(freeMegabytesOn(mountPoint), probe->param.total_size);
        info.fileSystem = kCardFileSystem;
        info.mountPoint = mountPoint;
        return true;
    }
    return false;
}

bool describeHardDisk(DiskInfo& info) {
    std::string reason;
    const std::optional<StoreProbe> probe = probeStore(info.devicePath, reason);
    // A raw device whose store reports itself as a card is refused here; it is listed only through
    // a mounted volume.
    if (!probe || probe->sdCard)
        return false;
    info.sizeText = sizeText(probe->freeMegabytes(), probe->param.total_size);
    info.fileSystem = fileSystemNameOf(probe->param.fs_type);
    return true;
}

// sdb before sdaa, as the kernel hands names out.
bool kernelOrder(const std::string& a, const std::string& b) {
    // Shorter names sort first, then text order: "/dev/sdz" comes before "/dev/sdaa", although as
    // plain text "sdaa" < "sdz".
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

}  // namespace

int openReadOnly(const std::string& devicePath) {
    const int fd = open(devicePath.c_str(), O_RDONLY | O_CLOEXEC);
    // The descriptor exists only to test access and is closed at once; on failure, errno is
    // returned before any other call can change it.
    if (fd < 0)
        return errno;
    close(fd);
    return 0;
}

bool refusedForRights(int error) { return error == EACCES || error == EPERM; }

std::string unreadableStoreText(const std::string& path) {
    return path + " cannot be read with your rights: run with the rights to read block devices (as root, or as a "
                  "member of the \"disk\" group after logging in again), or work on an image of the disk made "
                  "with dd";
}

// The running system: default SystemPaths, the udev lister, and openReadOnly as the open check.
DiskScanner::DiskScanner() : DiskScanner(SystemPaths{}, listDisksWithUdev) {}

DiskScanner::DiskScanner(SystemPaths paths, DiskLister listDisks, OpenCheck openCheck)
    : paths_(std::move(paths)), listDisks_(std::move(listDisks)), openCheck_(std::move(openCheck)) {}

DiskScan DiskScanner::scan() const {
    const SysfsTree sysfs(paths_.sysRoot);
    // The mount table is read and mapped to disks once per scan, not once per disk.
    const VolumesByDisk volumes = fatVolumesByDisk(readMountTable(paths_.mountInfo), sysfs);
    DiskScan scan;
    for (const BlockDisk& disk : listDisks_()) {
        if (!worthListing(disk))
            continue;
        DiskInfo info;
        info.devicePath = (paths_.devRoot / disk.name).string();
        info.name = disk.name;
        info.diskseq = disk.diskseq;
        info.model = disk.model;
        // A disk whose FAT volumes hold no card store falls through to the raw-device path.
        if (const auto cardVolumes = volumes.find(disk.name);
            cardVolumes != volumes.end() && describeCard(info, cardVolumes->second)) {
            scan.disks.push_back(std::move(info));
            continue;
        }
        // Only rights failures are reported to the user; a device that fails to open for any other
        // reason is left out.
        if (const int error = openCheck_(info.devicePath); error != 0) {
            if (refusedForRights(error))
                scan.unreadable.push_back(UnreadableDisk{info.devicePath, info.model});
            continue;
        }
        if (describeHardDisk(info))
            scan.disks.push_back(std::move(info));
    }
    std::sort(scan.disks.begin(), scan.disks.end(),
              [](const DiskInfo& a, const DiskInfo& b) { return kernelOrder(a.devicePath, b.devicePath); });
    std::sort(scan.unreadable.begin(), scan.unreadable.end(),
              [](const UnreadableDisk& a, const UnreadableDisk& b) { return kernelOrder(a.devicePath, b.devicePath); });
    return scan;
}

}  // namespace tarn
