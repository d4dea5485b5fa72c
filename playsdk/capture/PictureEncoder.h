// One decoded picture (I420 planes with any strides) encoded as a capture image: a BMP file, a PNG or
// JPEG file of the picture converted as studio-range BT.601 video, top-down blue, green, red rows
// without padding, or the I420 planes packed tightly (chroma rounded up at odd sizes).
#pragma once

#include <cstdint>
#include <vector>

#include "CaptureFormat.h"
#include "KVPlay.h"

namespace kvplay {

// True with the whole image in out; false for a picture without planes or when memory or an encoder
// fails.
bool encodePicture(const KVPlayPictureDescriptor& picture, CaptureFormat format, std::vector<uint8_t>& out);
// The picture encoded in the format its file name asks for and written to that file.
bool capturePictureToFile(const KVPlayPictureDescriptor& picture, const char* path);

}  // namespace kvplay
