#include "RecordNormalizer.h"

#include <cstring>
#include <limits>

#include "Adts.h"
#include "NalUnits.h"
#include "RecordCodecs.h"
#include "StartCodeNormalizer.h"
#include "rfs/FrameRecord.h"

namespace kvplay::record {

std::optional<std::span<const uint8_t>> RecordNormalizer::normalize(std::span<const uint8_t> record) {
    if (record.size() < rfs::kFrameHeaderSize)
        return std::nullopt;
    const rfs::KVFrameHeader header = rfs::readFrameHeader(record.data());
    if (!rfs::isFrameHeader(header) || header.framesize > record.size() - rfs::kFrameHeaderSize)
        return std::nullopt;
    const auto payload = record.subspan(rfs::kFrameHeaderSize, header.framesize);
    const bool ok =
        header.frameType == rfs::FrameAudio ? normalizeAudio(header, payload) : normalizeVideo(header, payload);
    if (!ok)
        return std::nullopt;
    return std::span<const uint8_t>(record_);
}

bool RecordNormalizer::normalizeVideo(const rfs::KVFrameHeader& header, std::span<const uint8_t> payload) {
    if (!isAnnexBVideoCodec(header.codec)) {
        place(header, payload);
        return true;
    }
    // The record input widens the start codes first, into a buffer as large as its own.
    std::vector<uint8_t> widened;
    if (needsStartCodeNormalization(header, payload)) {
        widened.resize(rfs::kFrameHeaderSize + payload.size() + payload.size() / 3 + 4);
        const int64_t length = normalizeStartCodes(header, payload, widened);
        if (length < 0)
            return false;
        payload = std::span<const uint8_t>(widened).subspan(rfs::kFrameHeaderSize, static_cast<std::size_t>(length));
    }
    // The writer stores the NAL units length-prefixed; reading puts 00 00 00 01 before each again.
    const std::vector<uint8_t> units = toAnnexB(toLengthPrefixed(payload));
    if (units.size() > std::numeric_limits<uint32_t>::max())
        return false;
    place(header, units);
    return true;
}

bool RecordNormalizer::normalizeAudio(rfs::KVFrameHeader header, std::span<const uint8_t> payload) {
    std::optional<std::vector<uint8_t>> alaw;
    if (isG726Codec(header.codec)) {
        // The writer's header changes for transcoded voice; its transcoder sits inside the writer.
        alaw = transcoder_.toAlaw(header, payload);
        if (!alaw || alaw->size() > std::numeric_limits<uint16_t>::max())
            return false;
        header.codec = rfs::CodecG711A;
        header.audio.blockSize = static_cast<uint16_t>(alaw->size());
        payload = *alaw;
    }
    if (header.codec == kCodecAac) {
        // The header is stored apart from the frame, without its CRC: it comes back as 7 bytes.
        const auto adts = readAdtsHeader(payload);
        if (adts && adts->length != 7 && adts->length <= payload.size()) {
            const auto body = payload.subspan(adts->length);
            const auto rebuilt = makeAdtsHeader(*adts, body.size());
            std::vector<uint8_t> frame(rebuilt.begin(), rebuilt.end());
            frame.insert(frame.end(), body.begin(), body.end());
            place(header, frame);
            return true;
        }
    }
    // A voice header is stored apart from the block and comes back as it was.
    place(header, payload);
    return true;
}

void RecordNormalizer::place(rfs::KVFrameHeader header, std::span<const uint8_t> payload) {
    header.framesize = static_cast<uint32_t>(payload.size());
    // Built aside: the payload may lie in the record of the previous call.
    std::vector<uint8_t> record(rfs::kFrameHeaderSize);
    std::memcpy(record.data(), &header, sizeof header);
    record.insert(record.end(), payload.begin(), payload.end());
    record_.swap(record);
}

}  // namespace kvplay::record
