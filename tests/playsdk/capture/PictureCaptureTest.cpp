// Captured pictures in every format, to files and to callbacks, read back by readers that are not ours
// and compared with ffmpeg's decode of the same picture; the file name's extension choosing the format;
// writes that fail.
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstring>
#include <filesystem>

#include "CaptureFixture.h"
#include "CaptureSources.h"

namespace {

namespace fs = std::filesystem;

// One capture format: its API value, the extension that selects it when capturing to a file, and
// how far its colours may stray from ffmpeg's.
struct FormatCase {
    const char* name;
    int32_t format;
    const char* extension;
    double tolerance;  // mean difference of a colour byte from ffmpeg's conversion of the same picture
};

// libyuv and ffmpeg round the conversion differently by a level or two; JPEG loses a little more.
const FormatCase kFormats[] = {
    {"Bmp", KVPLAY_CAPTURE_BMP, ".bmp", 2.5},      {"Png", KVPLAY_CAPTURE_PNG, ".png", 2.5},
    {"Jpeg", KVPLAY_CAPTURE_JPEG, ".jpg", 3.0},    {"Rgb24", KVPLAY_CAPTURE_RGB24, ".rgb24", 2.5},
    {"I420", KVPLAY_CAPTURE_I420, ".yuv420", 2.5},
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const FormatCase& c, std::ostream* out) {
    *out << c.name;
}

enum class Destination { File, Callback };

using FormatParam = std::tuple<SourceKind, FormatCase, Destination>;

// Gives test names such as H264_1920x1080_Png_Callback.
std::string nameOf(const ::testing::TestParamInfo<FormatParam>& info) {
    const auto& [source, format, destination] = info.param;
    return std::string(source == SourceKind::LargeH264 ? "H264_1920x1080" : "Mjpeg_705x577") + "_" + format.name +
           (destination == Destination::File ? "_File" : "_Callback");
}

// Copies four bytes in host byte order; memcpy avoids an unaligned read.
uint32_t get32(const Bytes& b, std::size_t at) {
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

}  // namespace

class CaptureFormatTest : public CaptureTest, public ::testing::WithParamInterface<FormatParam> {};

TEST_P(CaptureFormatTest, ReadersSeeTheDecodedPicture) {
    const auto& [kind, format, destination] = GetParam();
    const CaptureSource& source = captureSource(kind);
    // Shows the source's records and returns the instance handle.
    void* h = showing(source.records);
    const fs::path file = dir_.path() / (std::string("picture") + format.extension);
    if (destination == Destination::File) {
        // No format is passed here: the extension in the file name picks it.
        ASSERT_EQ(KVPlayCapturePicture(h, file.c_str()), 0);
    } else {
        CaptureDelivery delivered;
        // collectCapture fills delivered. Exactly one image must come back, tagged with the format
        // that was asked for. It is then written to the same file, so both destinations are
        // checked the same way.
        ASSERT_EQ(KVPlayCapturePictureToBuf(h, reinterpret_cast<void*>(&collectCapture), &delivered, format.format), 0);
        ASSERT_EQ(delivered.images.size(), 1u);
        EXPECT_EQ(delivered.values[0], format.format);
        writeBytes(file, delivered.images[0]);
    }
    const Bytes image = readBytes(file);
    // The bytes themselves must show the requested format at the source's size.
    EXPECT_EQ(formatOfImage(image, source.width, source.height), format.format);

    const auto decoded = readCapture(file, format.format, source.width, source.height);
    ASSERT_TRUE(decoded) << "the reader refused the image";
    EXPECT_EQ(decoded->width, source.width);
    EXPECT_EQ(decoded->height, source.height);
    // The tolerance is a mean over colour bytes, so a few large errors can hide among many exact
    // ones.
    EXPECT_LE(meanAbsoluteDifference(decoded->bgr, source.reference.bgr), format.tolerance);

    if (format.format == KVPLAY_CAPTURE_I420) {
        // No colour conversion is involved, so every plane byte must equal ffmpeg's decode.
        EXPECT_EQ(meanAbsoluteDifference(image, source.reference.i420), 0.0) << "planes differ from the decode";
    }
    if (format.format == KVPLAY_CAPTURE_BMP) {
        // Rows padded to 4 bytes, counted in the file and image sizes; top-down.
        const std::size_t rows = ((std::size_t(source.width) * 3 + 3) & ~std::size_t{3}) * source.height;
        // 54 is the 14-byte file header plus the 40-byte info header. Offset 2 holds the file
        // size, 34 the image size and 22 the height, which is negative for top-down rows.
        ASSERT_EQ(image.size(), 54 + rows);
        EXPECT_EQ(get32(image, 2), image.size());
        EXPECT_EQ(get32(image, 34), rows);
        EXPECT_EQ(int32_t(get32(image, 22)), -source.height);
    }
}

// 2 sources × 5 formats × 2 destinations gives 20 tests.
INSTANTIATE_TEST_SUITE_P(Formats, CaptureFormatTest,
                         ::testing::Combine(::testing::Values(SourceKind::LargeH264, SourceKind::OddMjpeg),
                                            ::testing::ValuesIn(kFormats),
                                            ::testing::Values(Destination::File, Destination::Callback)),
                         nameOf);

namespace {

struct FileNameCase {
    const char* name;
    const char* folder;  // made first; null for none
    const char* file;
    int32_t format;
};

void PrintTo(const FileNameCase& c, std::ostream* out) {
    *out << c.name;
}

// The first three video records of the stored stream, whose pictures are 160 × 96; the stream must
// hold at least three.
std::vector<Record> smallVideo() {
    const std::vector<Record> video = videoOnly(storedStream());
    return {video.begin(), video.begin() + 3};
}

}  // namespace

class CaptureFileNameTest : public CaptureTest, public ::testing::WithParamInterface<FileNameCase> {};

TEST_P(CaptureFileNameTest, ExtensionOfTheFileNameChoosesTheFormat) {
    const FileNameCase& c = GetParam();
    void* h = showing(smallVideo());
    fs::path file = dir_.path();
    // The folder is made before the capture, so a dot in the folder's name is present but must be
    // ignored.
    if (c.folder) {
        file /= c.folder;
        fs::create_directory(file);
    }
    file /= c.file;
    ASSERT_EQ(KVPlayCapturePicture(h, file.c_str()), 0);
    // 160 × 96 is the size of the stored stream's pictures.
    EXPECT_EQ(formatOfImage(readBytes(file), 160, 96), c.format);
}

// The extension match ignores case, and only the text after the last dot counts. A missing or
// unknown extension falls back to JPEG.
INSTANTIATE_TEST_SUITE_P(Names, CaptureFileNameTest,
                         ::testing::Values(FileNameCase{"UpperCasePng", nullptr, "a.PNG", KVPLAY_CAPTURE_PNG},
                                           FileNameCase{"MixedCasePng", nullptr, "a.Png", KVPLAY_CAPTURE_PNG},
                                           FileNameCase{"Jpg", nullptr, "a.jpg", KVPLAY_CAPTURE_JPEG},
                                           FileNameCase{"UpperCaseJpg", nullptr, "a.JPG", KVPLAY_CAPTURE_JPEG},
                                           FileNameCase{"NoExtension", nullptr, "picture", KVPLAY_CAPTURE_JPEG},
                                           FileNameCase{"ExtensionOfTheFolderOnly", "dir.png", "file",
                                                        KVPLAY_CAPTURE_JPEG},
                                           FileNameCase{"LastDotCounts", nullptr, "a.bmp.rgb24", KVPLAY_CAPTURE_RGB24},
                                           FileNameCase{"Yuv420", nullptr, "a.yuv420", KVPLAY_CAPTURE_I420},
                                           FileNameCase{"Bmp", nullptr, "a.bmp", KVPLAY_CAPTURE_BMP},
                                           FileNameCase{"UnknownExtension", nullptr, "a.gif", KVPLAY_CAPTURE_JPEG}),
                         [](const auto& info) { return std::string(info.param.name); });

// Writes that fail leave no file this capture made, and never remove one that was there.
class CaptureWriteTest : public CaptureTest {};

TEST_F(CaptureWriteTest, FailedWriteToAnExistingFileKeepsIt) {
    void* h = showing(smallVideo());
    // /dev/full opens, but every write fails with ENOSPC. The checks below prove the capture did
    // not remove a file it had not created.
    EXPECT_EQ(KVPlayCapturePicture(h, "/dev/full"), -1);  // every write fails with no space left
    struct stat s {};
    ASSERT_EQ(::stat("/dev/full", &s), 0) << "the device was removed";
    EXPECT_TRUE(S_ISCHR(s.st_mode));
}

TEST_F(CaptureWriteTest, FailedWriteRemovesTheFileItCreated) {
    void* h = showing(smallVideo());
    const fs::path file = dir_.path() / "picture.bmp";
    // Files of this process may not grow past 1000 bytes: the BMP write fails part way.
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // 1000 bytes is far below this BMP, which is 54 + 480 × 96 = 46,134 bytes.
    small.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const int32_t result = KVPlayCapturePicture(h, file.c_str());
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(CaptureWriteTest, ReplacesWhatAnExistingFileHeld) {
    void* h = showing(smallVideo());
    const fs::path file = dir_.path() / "picture.rgb24";
    // The old file holds 200,000 bytes, more than the capture writes. Its size afterwards shows it
    // was truncated, not overwritten in place with old bytes left at the end.
    writeBytes(file, Bytes(200'000, 0x55));
    ASSERT_EQ(KVPlayCapturePicture(h, file.c_str()), 0);
    EXPECT_EQ(fs::file_size(file), 160u * 96 * 3);
}
