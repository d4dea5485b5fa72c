// JPEG files of 24-bit RGB pictures at quality 90, chroma subsampled 2 × 2 like the video they come from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kvplay {

// Rows of red, green, blue bytes, stride bytes apart; false when the encoder fails.
bool encodeJpeg(const uint8_t* rgb, int32_t width, int32_t height, std::size_t stride, std::vector<uint8_t>& out);

}  // namespace kvplay
