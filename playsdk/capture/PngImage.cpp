#include "PngImage.h"

#include <png.h>
#include <zlib.h>

#include <new>

namespace kvplay {
namespace {

void appendToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    // No exception may pass through libpng: a full memory is reported its own way, outside the handler.
    bool appended = true;
    try {
        out->insert(out->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        appended = false;
    }
    if (!appended)
        png_error(png, "out of memory");
}

void noFlush(png_structp) {}

// libpng reports errors by long jump; this frame holds nothing that needs destroying.
bool writeRows(png_structp png, png_infop info, const uint8_t* rgb, int32_t width, int32_t height, std::size_t stride) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Speed over size: level 1 with run-length matching wrote a grainy 1080p picture in a quarter of the
    // defaults' time, and smaller than Huffman coding alone.
    png_set_compression_level(png, 1);
    png_set_compression_strategy(png, Z_RLE);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, info);
    for (int32_t y = 0; y < height; ++y)
        png_write_row(png, rgb + static_cast<std::size_t>(y) * stride);
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

bool encodePng(const uint8_t* rgb, int32_t width, int32_t height, std::size_t stride, std::vector<uint8_t>& out) {
    out.clear();
    // Huffman coding alone saves little on noisy pictures: reserve about what it leaves.
    out.reserve(static_cast<std::size_t>(height) * stride * 3 / 4);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    png_set_write_fn(png, &out, appendToVector, noFlush);
    const bool written = writeRows(png, info, rgb, width, height, stride);
    png_destroy_write_struct(&png, &info);
    return written;
}

}  // namespace kvplay
