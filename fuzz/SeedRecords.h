// Frame records for the seed corpora of the targets that take them: small real H.264, H.265 and MJPEG
// pictures and A-law voice, made by the simulator's encoders when the seeds are asked for, never kept.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "../tests/playsdk/FrameRecords.h"
#include "rfssim/AlawTone.h"
#include "rfssim/JpegEncoder.h"

namespace fuzzseeds {

using Records = std::vector<std::vector<uint8_t>>;

inline Records videoRecords(rfssim::VideoCodecKind kind, uint8_t codec, int frames, int gop, uint32_t firstNo = 0,
                            int64_t firstUs = 0) {
    rfssim::quietCodecLogging();
    Records records;
    const auto packets = encodeVideo(kind, frames, gop);
    for (std::size_t i = 0; i < packets.size(); ++i)
        records.push_back(videoRecord(codec, packets[i].keyFrame, firstNo + static_cast<uint32_t>(i),
                                      kStartUs + firstUs + static_cast<int64_t>(i) * kFrameUs, 160, 96,
                                      packets[i].bytes));
    return records;
}

inline Records mjpegRecords(int frames, uint32_t firstNo = 0, int64_t firstUs = 0) {
    Records records;
    rfssim::ScenePainter painter(160, 96, 1, "CH 1");
    for (int i = 0; i < frames; ++i) {
        const uint64_t time = kStartUs + firstUs + static_cast<int64_t>(i) * kFrameUs;
        const auto jpeg = rfssim::encodeJpeg(painter.paint(static_cast<int64_t>(time), i));
        records.push_back(videoRecord(rfs::CodecMjpeg, true, firstNo + static_cast<uint32_t>(i), time, 160, 96, jpeg));
    }
    return records;
}

// The record with every 4-byte start code of its payload narrowed to 3 bytes, as some recorders write.
inline std::vector<uint8_t> withThreeByteStartCodes(const std::vector<uint8_t>& record) {
    std::vector<uint8_t> out(record.begin(), record.begin() + rfs::kFrameHeaderSize);
    for (std::size_t i = rfs::kFrameHeaderSize; i < record.size(); ++i) {
        if (i + 4 <= record.size() && record[i] == 0 && record[i + 1] == 0 && record[i + 2] == 0 && record[i + 3] == 1)
            continue;
        out.push_back(record[i]);
    }
    rfs::KVFrameHeader header = rfs::readFrameHeader(out.data());
    header.framesize = static_cast<uint32_t>(out.size() - rfs::kFrameHeaderSize);
    std::memcpy(out.data(), &header, sizeof header);
    return out;
}

inline void writeSeed(const std::string& folder, const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace fuzzseeds
