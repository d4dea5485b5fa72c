// Opens the input, held in memory, as one of our MP4 record files and reads every record, then seeks by
// time and by key frame: a damaged file is refused or read, never a crash, and each record is as long as announced.
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "SeedMode.h"
#include "CKVMP4RecordFile.h"
#include "Mp4FileReader.h"
#include "SeedRecords.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define MP4_FUZZ_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define MP4_FUZZ_SANITIZED 1
#endif
#endif

namespace {

using kvplay::record::Mp4FileReader;

// A replay outside the sanitizers gets 1.5 GiB of address space, so that an input that makes the reader
// allocate without bound fails there as under libFuzzer's memory limit. The sanitizers reserve far more
// address space for themselves and have limits of their own.
void limitMemory() {
#ifndef MP4_FUZZ_SANITIZED
    static const bool limited = [] {
        const rlimit limit{1536ul << 20, 1536ul << 20};
        return setrlimit(RLIMIT_AS, &limit) == 0;
    }();
    (void)limited;
#endif
}

constexpr int kMaxReads = 4096;

void writeMp4(const std::string& path, const fuzzseeds::Records& records) {
    kvplay::record::CKVMP4RecordFile file;
    if (file.Open(path.c_str(), false, 0, 0, true, nullptr) != 0)
        return;
    for (const auto& record : records) {
        int length = static_cast<int>(record.size());
        file.WriteFrame(record.data(), length);
    }
    file.Close();
}

void writeSeeds(const std::string& folder) {
    using rfssim::VideoCodecKind;
    writeMp4(folder + "/h264.mp4", fuzzseeds::videoRecords(VideoCodecKind::H264, rfs::CodecH264, 5, 2));
    // One picture: small enough that most mutations land in the tables.
    writeMp4(folder + "/h264-one.mp4", fuzzseeds::videoRecords(VideoCodecKind::H264, rfs::CodecH264, 1, 1));
    writeMp4(folder + "/h265-alaw.mp4",
             withAlaw(fuzzseeds::videoRecords(VideoCodecKind::H265, rfs::CodecH265, 4, 2)));
    // Virtual key frames: a jump to one decodes its I frame first.
    auto withVirtual = fuzzseeds::videoRecords(VideoCodecKind::H264, rfs::CodecH264, 6, 3);
    withVirtual[3][4] = rfs::FrameVirtual;
    writeMp4(folder + "/h264-virtual.mp4", withVirtual);
}

// The input as a file with a path, without touching the disk; emptied and refilled for every input.
const std::string& memoryFile(int& fd) {
    static int descriptor = memfd_create("mp4-reader-fuzz", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(descriptor);
    fd = descriptor;
    return path;
}

// Reads up to kMaxReads records on; every record must be as long as nextFrameLength said.
void readOn(Mp4FileReader& reader, uint64_t fileSize) {
    std::vector<uint8_t> buffer;
    for (int i = 0; i < kMaxReads; ++i) {
        const int expected = reader.nextFrameLength();
        if (expected <= 0)
            return;
        // A record holds at most the file's bytes, its header and a restored voice or ADTS header.
        if (static_cast<uint64_t>(expected) > fileSize + 64 + 40)
            __builtin_trap();
        buffer.assign(static_cast<std::size_t>(expected), 0);
        int length = expected;
        if (reader.readFrame(buffer.data(), length) != 0)
            return;
        if (length != expected)
            __builtin_trap();
        const rfs::KVFrameHeader header = rfs::readFrameHeader(buffer.data());
        if (uint64_t{header.framesize} + rfs::kFrameHeaderSize != static_cast<uint64_t>(length))
            __builtin_trap();
    }
}

}  // namespace

// With TARN_FUZZ_SEEDS=folder the program writes its seed inputs there and ends, before any fuzzing.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return fuzzseeds::writeSeedsWhenAsked([](const std::string& folder) { writeSeeds(folder); }, std::_Exit);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    limitMemory();
    int fd;
    const std::string& path = memoryFile(fd);
    if (fd < 0 || ftruncate(fd, 0) != 0 || (size > 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)))
        return 0;

    Mp4FileReader reader;
    if (reader.open(path) != 0)
        return 0;
    readOn(reader, size);
    int64_t first = 0, last = 0;
    const bool haveRange = reader.timeRange(first, last) == 0;
    const int keys = reader.keyFrameCount();
    for (const int index : {-1, 0, keys / 2, keys - 1, keys}) {
        if (reader.seekToKeyFrame(index) == 0)
            readOn(reader, size);
    }
    if (haveRange) {
        // Unsigned sums: the times come from the file and may be anything.
        const auto u = [](int64_t t) { return static_cast<uint64_t>(t); };
        for (const uint64_t at : {u(first), u(first) / 2 + u(last) / 2, u(last), u(last) + 1}) {
            if (reader.seekToTime(static_cast<int64_t>(at)) == 0)
                readOn(reader, size);
        }
    }
    return 0;
}
