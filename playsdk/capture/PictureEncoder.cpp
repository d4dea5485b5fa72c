/*
 * Encodes an I420 picture into each capture format. PNG and JPEG first convert through libyuv into
 * a temporary tight RGB buffer; BMP is written in place by writeBmp, and the raw formats convert
 * straight into out. encodePicture checks the planes and turns allocation failures into false.
 * capturePictureToFile takes the format from the path before writing the file.
 */
#include "PictureEncoder.h"

#include <libyuv.h>

#include <new>

#include "BmpImage.h"
#include "CaptureFile.h"
#include "JpegImage.h"
#include "PictureDescriptor.h"
#include "PngImage.h"

namespace kvplay {
namespace {

std::size_t rgbStride(const KVPlayPictureDescriptor& p) {
    // Rows are packed without padding: a picture 641 pixels wide has rows of 1923 bytes.
    return static_cast<std::size_t>(p.width) * 3;
}

// Red, green, blue bytes in memory: libyuv's RAW order, which PNG and the JPEG encoder take.
std::vector<uint8_t> rgbRows(const KVPlayPictureDescriptor& p) {
    // The buffer lives only until the encoder call that uses it returns.
    std::vector<uint8_t> rows(rgbStride(p) * static_cast<std::size_t>(p.height));
    libyuv::I420ToRAW(p.luma, p.lumaStride, p.chromaU, p.chromaStride, p.chromaV, p.chromaStride, rows.data(),
                      static_cast<int>(rgbStride(p)), p.width, p.height);
    return rows;
}

// Blue, green, red bytes in memory: libyuv's RGB24 order.
void writeBgrRows(const KVPlayPictureDescriptor& p, std::vector<uint8_t>& out) {
    out.resize(rgbStride(p) * static_cast<std::size_t>(p.height));
    libyuv::I420ToRGB24(p.luma, p.lumaStride, p.chromaU, p.chromaStride, p.chromaV, p.chromaStride, out.data(),
                        static_cast<int>(rgbStride(p)), p.width, p.height);
}

// The decoder's planes keep their padded strides: copied row by row into tight planes.
void writePackedI420(const KVPlayPictureDescriptor& p, std::vector<uint8_t>& out) {
    out.resize(pictureBytes(p.width, p.height));
    // Odd sizes round chroma up: a 5 × 3 picture packs 15 luma bytes, then U and V of 3 × 2 = 6
    // bytes each.
    const int chromaWidth = (p.width + 1) / 2;
    const std::size_t lumaSize = static_cast<std::size_t>(p.width) * p.height;
    const std::size_t chromaSize = static_cast<std::size_t>(chromaWidth) * ((p.height + 1) / 2);
    uint8_t* luma = out.data();
    libyuv::I420Copy(p.luma, p.lumaStride, p.chromaU, p.chromaStride, p.chromaV, p.chromaStride, luma, p.width,
                     luma + lumaSize, chromaWidth, luma + lumaSize + chromaSize, chromaWidth, p.width, p.height);
}

bool encode(const KVPlayPictureDescriptor& p, CaptureFormat format, std::vector<uint8_t>& out) {
    switch (format) {
        case CaptureFormat::Bmp:
            // Sized by bmpFileSize before writeBmp fills it in place.
            out.resize(bmpFileSize(p.width, p.height));
            writeBmp(p, out.data());
            return true;
        case CaptureFormat::Png:
            return encodePng(rgbRows(p).data(), p.width, p.height, rgbStride(p), out);
        case CaptureFormat::Jpeg:
            return encodeJpeg(rgbRows(p).data(), p.width, p.height, rgbStride(p), out);
        case CaptureFormat::Rgb24:
            writeBgrRows(p, out);
            return true;
        case CaptureFormat::I420:
            writePackedI420(p, out);
            return true;
    }
    // Reached only by a value that is none of the enumerators, such as one cast from an unchecked
    // number.
    return false;
}

}  // namespace

bool encodePicture(const KVPlayPictureDescriptor& picture, CaptureFormat format, std::vector<uint8_t>& out) {
    if (!picture.luma || !picture.chromaU || !picture.chromaV || picture.width <= 0 || picture.height <= 0)
        return false;
    // Vector growth in any branch may throw; callers get false instead.
    try {
        return encode(picture, format, out);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool capturePictureToFile(const KVPlayPictureDescriptor& picture, const char* path) {
    if (!path)
        return false;
    std::vector<uint8_t> image;
    // A null path is refused above because captureFormatForPath reads it; an empty path is encoded
    // and then refused by writeCaptureFile.
    return encodePicture(picture, captureFormatForPath(path), image) && writeCaptureFile(path, image);
}

}  // namespace kvplay
