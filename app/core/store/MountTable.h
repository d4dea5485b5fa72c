// The mounted file systems as /proc/self/mountinfo lists them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarn {

struct MountEntry {
    unsigned major = 0;  // of the device holding the file system
    unsigned minor = 0;
    std::string mountPoint;  // with the kernel's octal escapes undone
    std::string fsType;
    std::string source;
};

// One line of mountinfo; nullopt when it does not have the kernel's shape.
std::optional<MountEntry> parseMountInfoLine(std::string_view line);

// Every well-formed line of the file; malformed lines are left out, a missing file gives none.
std::vector<MountEntry> readMountTable(const std::filesystem::path& mountInfo);

// The file systems a memory card is formatted with.
bool isFatFileSystem(std::string_view fsType);

}  // namespace tarn
