/*
 * Paints a synthetic grainy scene frame by frame, encodes it as H.264 packets, and can wrap each
 * packet in a frame record with a KVFrameHeader in front. grainyStream gives the packets in the
 * order the encoder returns them. grainyRecords takes that vector and numbers the records by their
 * position in it.
 */
#include "GrainyStream.h"

#include <cstring>

#include "rfs/FrameRecord.h"
#include "rfssim/ScenePainter.h"

std::vector<rfssim::EncodedPacket> grainyStream(int frames, int64_t startUs) {
    const rfssim::VideoSettings settings{
        rfssim::VideoCodecKind::H264, kGrainyWidth, kGrainyHeight, 25, 50, 4'000'000, 2};
    rfssim::VideoEncoder encoder(settings);
    rfssim::ScenePainter painter(settings.width, settings.height, 1, "CH 1", settings.grain);
    std::vector<rfssim::EncodedPacket> packets;
    // Frame i is painted at startUs + i × 40,000 µs, and i % 50 == 0 asks for a key frame at
    // frames 0, 50, 100 and so on. One encode call may return no packet or several, so the packet
    // count can differ from the frame count until flush.
    for (int i = 0; i < frames; ++i)
        for (auto& p : encoder.encode(painter.paint(startUs + i * kGrainyFrameUs, i), i, i % 50 == 0))
            packets.push_back(std::move(p));
    // Packets the encoder still holds after the last frame are appended here.
    for (auto& p : encoder.flush())
        packets.push_back(std::move(p));
    return packets;
}

std::vector<std::vector<uint8_t>> grainyRecords(const std::vector<rfssim::EncodedPacket>& packets, uint64_t startUs) {
    std::vector<std::vector<uint8_t>> records;
    for (std::size_t i = 0; i < packets.size(); ++i) {
        const std::vector<uint8_t>& bytes = packets[i].bytes;
        rfs::KVFrameHeader h{};
        h.FrameTag = rfs::KVFrameTag;
        h.frameType = packets[i].keyFrame ? rfs::FrameI : rfs::FrameP;
        h.codec = rfs::CodecH264;
        h.frameNo = static_cast<uint32_t>(i);
        h.framesize = static_cast<uint32_t>(bytes.size());
        // Time and number follow the packet's position, not the painted frame. For example, packet
        // 3 gets frameNo 3 and startUs + 120,000.
        h.Time = h.timestamp = startUs + i * kGrainyFrameUs;
        h.video.width = kGrainyWidth;
        h.video.height = kGrainyHeight;
        h.video.frameRate = 25;
        // The payload always starts at kFrameHeaderSize, and the header's own bytes fill the start
        // of the record.
        std::vector<uint8_t> record(rfs::kFrameHeaderSize + bytes.size());
        std::memcpy(record.data(), &h, sizeof h);
        std::copy(bytes.begin(), bytes.end(), record.begin() + rfs::kFrameHeaderSize);
        records.push_back(std::move(record));
    }
    return records;
}
