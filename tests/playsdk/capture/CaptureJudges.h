// Independent readers of captured pictures: libpng, libturbojpeg and ffmpeg turn each format back into
// blue, green, red rows, and ffmpeg's own decode of the source stream gives what they should show.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

struct DecodedImage {
    int width = 0;
    int height = 0;
    Bytes bgr;  // rows of blue, green, red bytes, no padding
};

// The capture format (KVPLAY_CAPTURE_*) of an image, by its signature, or by its size for the raw
// formats of a picture of the size; none when it is neither.
std::optional<int32_t> formatOfImage(const Bytes& image, int width, int height);
// The image read back by a reader that is not ours; none when the reader refuses it. The raw formats
// carry no size: they are read as pictures of the size given.
std::optional<DecodedImage> readCapture(const std::filesystem::path& file, int32_t format, int width, int height);

// ffmpeg's decode of a raw stream (ffmpeg's name of its format) as I420 planes of its last picture,
// and those planes converted by ffmpeg into blue, green, red rows.
struct ReferencePicture {
    int width = 0;
    int height = 0;
    Bytes i420;
    Bytes bgr;
};
std::optional<ReferencePicture> referenceOfLastPicture(const std::filesystem::path& stream, const std::string& format,
                                                       int width, int height);

double meanAbsoluteDifference(const Bytes& a, const Bytes& b);
Bytes readBytes(const std::filesystem::path& file);
void writeBytes(const std::filesystem::path& file, const Bytes& bytes);
