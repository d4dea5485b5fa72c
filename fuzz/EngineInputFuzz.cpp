// Feeds a sequence of frame records into one decode-only instance, which decodes them all and drains:
// any record, of any codec and length, is refused or decoded, never a crash, a read past a picture or a hang.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "SeedMode.h"
#include "KVPlay.h"
#include "LogSink.h"
#include "SeedRecords.h"

namespace {

// Input layout: records one after the other, each a little-endian 16-bit word and up to that many bytes
// (bits 0..14). A length of 0 queues the end-of-stream marker. The record's payload length is made to
// agree with its length unless bit 15 is set, so that most records get past the length check.
constexpr uint16_t kKeepLength = 0x8000;
constexpr int kMaxRecords = 64;

// Reads the first and last byte of every row of the three planes: a picture whose planes are smaller
// than its size says is caught here.
int32_t touchPicture(KVPlayPictureDescriptor* picture, void* user) {
    if (picture->width <= 0 || picture->height <= 0 || !picture->luma || !picture->chromaU || !picture->chromaV)
        __builtin_trap();
    unsigned sum = 0;
    const int chromaWidth = (picture->width + 1) / 2;
    for (int y = 0; y < picture->height; ++y)
        sum += picture->luma[y * picture->lumaStride] + picture->luma[y * picture->lumaStride + picture->width - 1];
    for (int y = 0; y < (picture->height + 1) / 2; ++y) {
        const int row = y * picture->chromaStride;
        sum += picture->chromaU[row] + picture->chromaU[row + chromaWidth - 1];
        sum += picture->chromaV[row] + picture->chromaV[row + chromaWidth - 1];
    }
    auto* touched = static_cast<volatile unsigned*>(user);
    *touched = *touched + sum;
    return 0;  // handled: nothing to draw
}

void writeSeeds(const std::string& folder) {
    using fuzzseeds::Records;
    auto pack = [](const Records& records) {
        std::vector<uint8_t> input;
        for (const auto& r : records) {
            if (r.size() >= kKeepLength)
                continue;
            input.push_back(static_cast<uint8_t>(r.size()));
            input.push_back(static_cast<uint8_t>(r.size() >> 8));
            input.insert(input.end(), r.begin(), r.end());
        }
        return input;
    };
    const Records h264 = fuzzseeds::videoRecords(rfssim::VideoCodecKind::H264, rfs::CodecH264, 6, 3);
    const Records h265 = fuzzseeds::videoRecords(rfssim::VideoCodecKind::H265, rfs::CodecH265, 6, 3, 6, 6 * kFrameUs);
    const Records mjpeg = fuzzseeds::mjpegRecords(2, 12, 12 * kFrameUs);
    fuzzseeds::writeSeed(folder, "h264", pack(h264));
    fuzzseeds::writeSeed(folder, "h265-alaw", pack(withAlaw(h265)));
    // One codec after another in one instance: the decoder is replaced twice.
    Records mixed(h264.begin(), h264.begin() + 3);
    mixed.insert(mixed.end(), h265.begin(), h265.begin() + 3);
    mixed.insert(mixed.end(), mjpeg.begin(), mjpeg.end());
    fuzzseeds::writeSeed(folder, "h264-h265-mjpeg", pack(mixed));
    Records narrow;
    for (const auto& r : h264)
        narrow.push_back(fuzzseeds::withThreeByteStartCodes(r));
    fuzzseeds::writeSeed(folder, "h264-three-byte-codes", pack(narrow));
}

void* startInstance() {
    static const bool ready = [] {
        kvplay::setLogCapture([](const std::string&) {});
        KVPlayInitPlayLib(1, 1, nullptr);
        KVPlaySetMaxHardwareDecodeNumber(0);
        return true;
    }();
    (void)ready;
    // A shortage met by an earlier input would refuse this one's records.
    KVPlayClearFlag(1);
    void* h = KVPlayCreatePlayInstance(6);
    if (!h)
        return nullptr;
    KVPlayPlayOptions options{};
    options.noHardwareDecode = 1;
    KVPlaySetPlayWndEx(h, 0, &options);
    KVPlaySetCushionRange(h, 0, 0);  // no pacing: pictures are taken as soon as they are decoded
    return h;
}

}  // namespace

// With TARN_FUZZ_SEEDS=folder the program writes its seed inputs there and ends, before any fuzzing.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return fuzzseeds::writeSeedsWhenAsked([](const std::string& folder) { writeSeeds(folder); }, std::_Exit);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    void* h = startInstance();
    if (!h)
        return 0;
    volatile unsigned touched = 0;
    KVPlayCallbackTable table{};
    table.user = const_cast<unsigned*>(&touched);
    table.render = touchPicture;
    KVPlayRegisterManyCallbacks(h, &table);
    KVPlayStartPlay(h);

    std::vector<uint8_t> record;
    int records = 0;
    while (size >= 2 && records++ < kMaxRecords) {
        const uint16_t word = static_cast<uint16_t>(data[0] | data[1] << 8);
        data += 2;
        size -= 2;
        const std::size_t length = std::min<std::size_t>(word & ~kKeepLength, size);
        if (length == 0) {
            KVPlayInputNetFrame(h, nullptr, 0);
            continue;
        }
        record.assign(data, data + length);
        data += length;
        size -= length;
        if (!(word & kKeepLength) && length >= rfs::kFrameHeaderSize) {
            const uint32_t payload = static_cast<uint32_t>(length - rfs::kFrameHeaderSize);
            std::memcpy(record.data() + offsetof(rfs::KVFrameHeader, framesize), &payload, sizeof payload);
        }
        KVPlayInputNetFrame(h, record.data(), static_cast<int32_t>(record.size()));
    }
    // Everything queued is decoded before the instance goes: the marker is last, so an empty queue means
    // every record has been taken for decoding, and stopping waits for the one in the decoder.
    KVPlayInputNetFrame(h, nullptr, 0);
    while (KVPlayGetNetPlayBufNum(h) > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    KVPlayStopPlay(h);
    KVPlayDestroyPlayInstance(h);
    return 0;
}
