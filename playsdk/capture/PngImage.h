// PNG files of 24-bit RGB pictures, written for speed: the fastest deflate level with Huffman coding
// only and the Sub filter come out about as small as libpng's defaults on camera pictures, and many
// times faster.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kvplay {

// Rows of red, green, blue bytes, stride bytes apart; false when libpng fails.
bool encodePng(const uint8_t* rgb, int32_t width, int32_t height, std::size_t stride, std::vector<uint8_t>& out);

}  // namespace kvplay
