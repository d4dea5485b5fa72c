// Where disk discovery looks at the system: the sysfs root, the device folder and the mount table.
// Tests point these at a tree of their own.
#pragma once

#include <filesystem>

namespace tarn {

struct SystemPaths {
    std::filesystem::path sysRoot = "/sys";
    std::filesystem::path devRoot = "/dev";
    std::filesystem::path mountInfo = "/proc/self/mountinfo";
};

}  // namespace tarn
