// The sizes the disk chooser shows, in MB or GiB with one decimal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tarn {

// "%0.1fG" of the size in GiB above 1000 MB, else "%0.1fM"; the same in every locale.
std::string formatSize(uint64_t megabytes);

// "free/total"; the free part reads "0.0M" when it exceeds the total and is empty when unknown.
std::string sizeText(std::optional<uint64_t> freeMegabytes, uint64_t totalMegabytes);

}  // namespace tarn
