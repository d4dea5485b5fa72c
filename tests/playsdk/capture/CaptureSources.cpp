/*
 * Builds, at most once per process, the two streams that the capture tests show. The H.264 source
 * takes the first four records of largeVideo(1). The MJPEG source has ffmpeg encode four JPEGs at
 * 705 × 577 and wraps each one as a video record. For both sources, the payloads after each frame
 * header are joined into a raw stream file, and ffmpeg's decode of the last picture becomes the
 * reference. captureSource caches each kind in a map under a mutex and hands out references, which
 * stay valid because map nodes never move.
 */
#include "CaptureSources.h"

#include <fstream>
#include <map>
#include <mutex>
#include <stdexcept>

#include "../FrameRecords.h"
#include "RunCommand.h"
#include "TempDir.h"

namespace {

// Pictures per source; the reference is ffmpeg's decode of the fourth.
constexpr int kPictures = 4;

std::vector<Record> oddMjpegRecords(int width, int height) {
    TempDir dir;
    const auto pattern = dir.path() / "p%d.jpg";
    const CommandResult made =
        // The test source rounds its own size to even numbers: the odd size comes from scaling.
        runCommand(std::string(FFMPEG_PATH) +
                   " -v error -nostdin -f lavfi -i testsrc2=size=720x576:rate=25 -vf scale=" + std::to_string(width) +
                   ":" + std::to_string(height) + " -frames:v " + std::to_string(kPictures) +
                   " -pix_fmt yuvj420p -c:v mjpeg -q:v 3 -f image2 " + quoted(pattern));
    // An ffmpeg failure ends the test setup with an exception rather than giving an empty source.
    if (made.exitStatus != 0)
        throw std::runtime_error("ffmpeg made no JPEG pictures: " + made.err);
    std::vector<Record> records;
    for (int i = 0; i < kPictures; ++i) {
        // ffmpeg's image2 numbering starts at 1, so picture i is read from p(i+1).jpg.
        const Bytes jpeg = readBytes(dir.path() / ("p" + std::to_string(i + 1) + ".jpg"));
        records.push_back(
            videoRecord(rfs::CodecMjpeg, true, uint32_t(i), kStartUs + uint64_t(i) * kFrameUs, width, height, jpeg));
    }
    return records;
}

CaptureSource make(SourceKind kind) {
    // The H.264 source starts with no records and gets them just below; the MJPEG source is built
    // in one step.
    CaptureSource s = kind == SourceKind::LargeH264
                          ? CaptureSource{"H264_1920x1080", {}, "h264", 1920, 1080, {}}
                          : CaptureSource{"Mjpeg_705x577", oddMjpegRecords(705, 577), "mjpeg", 705, 577, {}};
    if (kind == SourceKind::LargeH264) {
        const std::vector<Record> video = largeVideo(1);
        // Needs at least four records in largeVideo(1).
        s.records.assign(video.begin(), video.begin() + kPictures);
    }
    TempDir dir;
    const auto stream = dir.path() / "stream";
    {
        std::ofstream out(stream, std::ios::binary);
        for (const Record& r : s.records)
            out.write(reinterpret_cast<const char*>(r.data()) + rfs::kFrameHeaderSize,
                      std::streamsize(r.size() - rfs::kFrameHeaderSize));
    }
    auto reference = referenceOfLastPicture(stream, s.format, s.width, s.height);
    if (!reference)
        throw std::runtime_error(std::string("ffmpeg gave no reference picture of ") + s.name);
    s.reference = std::move(*reference);
    return s;
}

}  // namespace

const CaptureSource& captureSource(SourceKind kind) {
    static std::mutex lock;
    static std::map<SourceKind, CaptureSource> sources;
    // The lock is held while make runs, so concurrent first callers wait and ffmpeg runs once per
    // kind.
    std::lock_guard guard(lock);
    auto it = sources.find(kind);
    if (it == sources.end())
        it = sources.emplace(kind, make(kind)).first;
    return it->second;
}
