// The picture formats of a capture (the KVPLAY_CAPTURE_* numbers) and the one a file name asks for.
#pragma once

#include <cstdint>
#include <optional>

namespace kvplay {

enum class CaptureFormat : int32_t { Bmp = 0, Png = 1, Jpeg = 2, Rgb24 = 3, I420 = 4 };

// The format of a number given by a caller; none for an unknown number.
std::optional<CaptureFormat> captureFormatOf(int32_t number);
// By the extension of the file name (after the last '.' of the last path component, any case): bmp,
// png, rgb24, yuv420; everything else, and no extension, is JPEG.
CaptureFormat captureFormatForPath(const char* path);

}  // namespace kvplay
