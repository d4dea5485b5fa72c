/*
 * Lists and looks up whole block disks by reading a sysfs tree as plain files under a root given
 * at construction. disks walks class/block and disk checks one name. Both pass the entry to
 * diskAt, which skips partitions and hands readBlockDisk the kernel name with a reader of that
 * entry's attribute files. diskOfDevice follows dev/block/major:minor to a device folder and steps
 * up to the disk when that folder is a partition.
 */
#include "SysfsTree.h"

#include <fstream>

namespace tarn {
namespace fs = std::filesystem;
namespace {

// sysfs attributes are at most a page long.
constexpr std::streamsize kMaxAttributeBytes = 4096;

std::optional<std::string> readAttribute(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string text(kMaxAttributeBytes, '\0');
    in.read(text.data(), kMaxAttributeBytes);
    if (in.bad())
        return std::nullopt;
    // Reading less than the buffer sets failbit and eofbit, which is the normal end, so only bad()
    // counts as failure; gcount then trims the string, so a 4-byte file yields a 4-byte string.
    text.resize(static_cast<size_t>(in.gcount()));
    return text;
}

bool present(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

bool isPartition(const fs::path& entry) {
    return present(entry / "partition");
}

// A kernel name is one path component.
bool isPlainName(const std::string& name) {
    // Rejects names such as "..", "." or "a/b", so the lookup stays inside class/block.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

}  // namespace

std::optional<BlockDisk> SysfsTree::diskAt(const fs::path& entry) const {
    if (isPartition(entry))
        return std::nullopt;
    return readBlockDisk(entry.filename().string(),
                         [&entry](const std::string& attribute) { return readAttribute(entry / attribute); });
}

std::vector<BlockDisk> SysfsTree::disks() const {
    std::vector<BlockDisk> found;
    std::error_code error;
    for (fs::directory_iterator entry(classBlock(), error); !error && entry != fs::directory_iterator();
         entry.increment(error))
        if (std::optional<BlockDisk> disk = diskAt(entry->path()))
            found.push_back(std::move(*disk));
    return found;
}

std::optional<BlockDisk> SysfsTree::disk(const std::string& name) const {
    if (!isPlainName(name) || !present(classBlock() / name))
        return std::nullopt;
    return diskAt(classBlock() / name);
}

std::optional<std::string> SysfsTree::diskOfDevice(unsigned major, unsigned minor) const {
    std::error_code error;
    // A partition's folder sits inside its disk's folder.
    const fs::path device =
        fs::canonical(sysRoot_ / "dev" / "block" / (std::to_string(major) + ":" + std::to_string(minor)), error);
    if (error)
        return std::nullopt;
    // A folder block/sdb/sdb2 that holds a partition file gives sdb; a folder without one is taken
    // as the disk itself.
    const fs::path disk = isPartition(device) ? device.parent_path() : device;
    const std::string name = disk.filename().string();
    if (!present(classBlock() / name))
        return std::nullopt;
    return name;
}

}  // namespace tarn
