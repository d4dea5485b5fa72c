// Writing a finished image to a file named by the caller.
#pragma once

#include <cstdint>
#include <span>

namespace kvplay {

// Writes the bytes to the file (UTF-8 path), replacing what an existing file held: true when all of
// them reached it. A failed write leaves no file behind that this call created; a file that was there
// before is never removed.
bool writeCaptureFile(const char* path, std::span<const uint8_t> bytes);

}  // namespace kvplay
