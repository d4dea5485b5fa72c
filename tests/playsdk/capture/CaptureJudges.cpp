/*
 * Reads captured images back with readers other than the library's own. libpng and libturbojpeg
 * handle PNG and JPEG, and an ffmpeg command handles BMP and the raw RGB24 and I420 layouts, each
 * giving unpadded blue, green, red rows. formatOfImage recognizes a capture by its signature or
 * its size. referenceOfLastPicture has ffmpeg decode a source stream, keeps the last I420 picture
 * and converts it to rows with ffmpeg too, so a test can compare a capture with both.
 * meanAbsoluteDifference is that comparison, and readBytes and writeBytes carry files in and out.
 */
#include "CaptureJudges.h"

#include <png.h>
#include <turbojpeg.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "KVPlay.h"
#include "RunCommand.h"
#include "TempDir.h"

namespace {

std::size_t i420Size(int width, int height) {
    // A full luma plane plus two chroma planes at half width and half height, rounded up. 160 × 96
    // gives 15360 + 2 × 80 × 48 = 23040, and 3 × 3 gives 9 + 2 × 2 × 2 = 17.
    return std::size_t(width) * height + 2 * std::size_t((width + 1) / 2) * ((height + 1) / 2);
}

// The WIDTHxHEIGHT text that ffmpeg's -s option takes.
std::string size(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

// ffmpeg reading the input (with its options) and writing blue, green, red rows.
std::optional<DecodedImage> ffmpegBgr(const std::string& input, int width, int height) {
    // The picture is written to standard output ("-").
    const CommandResult r =
        runCommand(std::string(FFMPEG_PATH) + " -v error -nostdin " + input + " -f rawvideo -pix_fmt bgr24 -");
    // Only exactly one picture of the given size is accepted; a different size or several frames
    // give none.
    if (r.exitStatus != 0 || r.out.size() != std::size_t(width) * height * 3)
        return std::nullopt;
    return DecodedImage{width, height, Bytes(r.out.begin(), r.out.end())};
}

std::optional<DecodedImage> readPng(const Bytes& file) {
    // The simplified libpng interface needs a zeroed image with its version set before reading.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size()))
        return std::nullopt;
    if (image.format != PNG_FORMAT_RGB) {  // 8-bit RGB without alpha is what was asked for
        png_image_free(&image);
        return std::nullopt;
    }
    // libpng converts to blue, green, red order while reading, to match DecodedImage's layout.
    image.format = PNG_FORMAT_BGR;
    // PNG_IMAGE_SIZE is row bytes times height for the requested 3-byte format.
    DecodedImage out{int(image.width), int(image.height), Bytes(PNG_IMAGE_SIZE(image))};
    // A row stride of 0 lets libpng use the minimal stride, so the rows carry no padding.
    if (!png_image_finish_read(&image, nullptr, out.bgr.data(), 0, nullptr))
        return std::nullopt;
    return out;
}

std::optional<DecodedImage> readJpeg(const Bytes& file) {
    // The handle may be null; both paths below free it only when it exists.
    tjhandle handle = tjInitDecompress();
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    std::optional<DecodedImage> out;
    // The turbojpeg calls take a non-const buffer pointer.
    auto* data = const_cast<unsigned char*>(file.data());
    if (handle && tjDecompressHeader3(handle, data, file.size(), &width, &height, &subsampling, &colorspace) == 0) {
        DecodedImage image{width, height, Bytes(std::size_t(width) * height * 3)};
        // A pitch of 0 means tightly packed rows of width × 3 bytes.
        if (tjDecompress2(handle, data, file.size(), image.bgr.data(), width, 0, height, TJPF_BGR, 0) == 0)
            out = std::move(image);
    }
    if (handle)
        tjDestroy(handle);
    return out;
}

}  // namespace

std::optional<int32_t> formatOfImage(const Bytes& image, int width, int height) {
    static const uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The 8-byte PNG file signature.
    if (image.size() >= 8 && std::memcmp(image.data(), kPng, 8) == 0)
        return KVPLAY_CAPTURE_PNG;
    // JPEG data begins with the start-of-image marker FF D8 followed by the FF of the next marker.
    if (image.size() >= 3 && image[0] == 0xff && image[1] == 0xd8 && image[2] == 0xff)
        return KVPLAY_CAPTURE_JPEG;
    if (image.size() >= 2 && image[0] == 'B' && image[1] == 'M')
        return KVPLAY_CAPTURE_BMP;
    // The raw formats have no signature, so they are told apart only by size, after the
    // signatures: a raw image whose bytes happen to begin with 'B','M' is taken as BMP.
    if (image.size() == std::size_t(width) * height * 3)
        return KVPLAY_CAPTURE_RGB24;
    if (image.size() == i420Size(width, height))
        return KVPLAY_CAPTURE_I420;
    return std::nullopt;
}

std::optional<DecodedImage> readCapture(const std::filesystem::path& file, int32_t format, int width, int height) {
    switch (format) {
        case KVPLAY_CAPTURE_PNG:
            return readPng(readBytes(file));
        case KVPLAY_CAPTURE_JPEG:
            return readJpeg(readBytes(file));
        case KVPLAY_CAPTURE_BMP:
            // A BMP carries its own size; width and height here serve only ffmpegBgr's size check.
            return ffmpegBgr("-f bmp_pipe -i " + quoted(file), width, height);
        case KVPLAY_CAPTURE_RGB24:
            // The bytes are read as bgr24, so a capture of this format is expected with blue first
            // in each pixel.
            return ffmpegBgr("-f rawvideo -pix_fmt bgr24 -s " + size(width, height) + " -i " + quoted(file), width,
                             height);
        case KVPLAY_CAPTURE_I420:
            return ffmpegBgr("-f rawvideo -pix_fmt yuv420p -s " + size(width, height) + " -i " + quoted(file), width,
                             height);
    }
    // Any other format value has no reader.
    return std::nullopt;
}

std::optional<ReferencePicture> referenceOfLastPicture(const std::filesystem::path& stream, const std::string& format,
                                                       int width, int height) {
    TempDir dir;
    const auto frames = dir.path() / "frames.yuv";
    // The decoder's own sample values, whatever range it tags them with: our pictures carry them as they are.
    const std::string pixelFormat = format == "mjpeg" ? "yuvj420p" : "yuv420p";
    const CommandResult decoded =
        runCommand(std::string(FFMPEG_PATH) + " -v error -nostdin -f " + format + " -i " + quoted(stream) +
                   " -fps_mode passthrough -f rawvideo -pix_fmt " + pixelFormat + " " + quoted(frames));
    const Bytes all = readBytes(frames);
    const std::size_t frameSize = i420Size(width, height);
    // The output must be a whole number of pictures of the given size.
    if (decoded.exitStatus != 0 || all.empty() || all.size() % frameSize != 0)
        return std::nullopt;
    // The last frameSize bytes are the last picture; bgr is filled in below.
    ReferencePicture reference{width, height, Bytes(all.end() - std::ptrdiff_t(frameSize), all.end()), {}};
    const auto last = dir.path() / "last.yuv";
    writeBytes(last, reference.i420);
    const auto bgr =
        ffmpegBgr("-f rawvideo -pix_fmt yuv420p -s " + size(width, height) + " -i " + quoted(last), width, height);
    if (!bgr)
        return std::nullopt;
    reference.bgr = bgr->bgr;
    return reference;
}

double meanAbsoluteDifference(const Bytes& a, const Bytes& b) {
    if (a.size() != b.size() || a.empty())
        return 1e9;
    uint64_t sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += std::abs(int(a[i]) - int(b[i]));
    // For example, {10, 20} against {13, 16} gives (3 + 4) / 2 = 3.5.
    return double(sum) / double(a.size());
}

Bytes readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened reads as empty, since both iterators are then at end.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::filesystem::path& file, const Bytes& bytes) {
    // An existing file is truncated first.
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
