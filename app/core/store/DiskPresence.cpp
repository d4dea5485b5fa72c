/*
 * Decides from sysfs and the mount table, without opening anything, whether an attached disk is
 * unchanged. It checks the same name, a nonzero size and an equal disk sequence number. A card
 * must also be mounted at its recorded point from that disk.
 */
#include "DiskPresence.h"

#include <algorithm>

#include "MountTable.h"
#include "SysfsTree.h"

namespace tarn {

bool diskStillPresent(const DiskInfo& attached, const SystemPaths& paths) {
    const SysfsTree sysfs(paths.sysRoot);
    const std::optional<BlockDisk> disk = sysfs.disk(attached.name);
    if (!disk || disk->sectors == 0 || disk->diskseq != attached.diskseq)
        return false;
    if (!attached.isCard())
        return true;
    const std::vector<MountEntry> mounts = readMountTable(paths.mountInfo);
    return std::any_of(mounts.begin(), mounts.end(), [&](const MountEntry& mount) {
        return mount.mountPoint == attached.mountPoint && sysfs.diskOfDevice(mount.major, mount.minor) == attached.name;
    });
}

}  // namespace tarn
