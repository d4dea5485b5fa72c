/*
 * Enumerates the block subsystem with libudev and keeps each device of devtype "disk" as a
 * BlockDisk. listDisksWithUdev opens a context and a scan, creates a device from each listed
 * syspath and passes it to blockDiskOf. blockDiskOf reads attributes through udev and adds the
 * ID_CDROM property to the optical flag. Each udev handle sits in a unique_ptr whose deleter calls
 * the matching unref.
 */
#include "UdevDisks.h"

#include <libudev.h>

#include <cstring>
#include <memory>

namespace tarn {
namespace {

struct UdevUnref {
    void operator()(udev* u) const { udev_unref(u); }
    void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
    void operator()(udev_device* d) const { udev_device_unref(d); }
};
template <typename T>
using UdevPtr = std::unique_ptr<T, UdevUnref>;

bool isSet(const char* value) {
    // Only the exact text "1" counts; null or any other value is false.
    return value != nullptr && std::strcmp(value, "1") == 0;
}

std::optional<BlockDisk> blockDiskOf(udev_device* device) {
    const char* devtype = udev_device_get_devtype(device);
    const char* name = udev_device_get_sysname(device);
    if (devtype == nullptr || std::strcmp(devtype, "disk") != 0 || name == nullptr)
        return std::nullopt;
    std::optional<BlockDisk> disk = readBlockDisk(name, [device](const std::string& attribute) {
        const char* value = udev_device_get_sysattr_value(device, attribute.c_str());
        return value ? std::optional<std::string>(value) : std::nullopt;
    });
    // udev's own probe knows optical drives that do not present themselves as SCSI ones.
    if (disk)
        disk->optical = disk->optical || isSet(udev_device_get_property_value(device, "ID_CDROM"));
    return disk;
}

}  // namespace

std::vector<BlockDisk> listDisksWithUdev() {
    std::vector<BlockDisk> disks;
    // Declared first, so it is unreffed after the enumeration that was made from it.
    const UdevPtr<udev> context(udev_new());
    if (!context)
        return disks;
    const UdevPtr<udev_enumerate> enumeration(udev_enumerate_new(context.get()));
    if (!enumeration || udev_enumerate_add_match_subsystem(enumeration.get(), "block") < 0 ||
        udev_enumerate_scan_devices(enumeration.get()) < 0)
        return disks;
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumeration.get())) {
        const UdevPtr<udev_device> device(udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)));
        // A device that cannot be opened from its syspath is skipped, and the rest of the list
        // still runs.
        if (!device)
            continue;
        if (std::optional<BlockDisk> disk = blockDiskOf(device.get()))
            disks.push_back(std::move(*disk));
    }
    return disks;
}

}  // namespace tarn
