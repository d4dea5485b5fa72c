// A frame record in the form an MP4 record file gives it back after writing it: what the way in changes
// (video NAL units each behind a 4-byte start code, G.726 voice as G.711 A-law, an ADTS header with a CRC
// rebuilt without it), applied with the writer's own functions, so that a record read from a file can be
// held byte for byte against the record it was written from.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "G726Transcoder.h"
#include "rfs/FrameRecord.h"

namespace kvplay::record {

class RecordNormalizer {
public:
    // The normalised record, valid until the next call; nullopt when the writer would refuse the record.
    // G.726 decoding carries state from frame to frame, as in the writer: one normaliser per file, given
    // the records the file was written from in order, from its first key frame on.
    std::optional<std::span<const uint8_t>> normalize(std::span<const uint8_t> record);

private:
    bool normalizeVideo(const rfs::KVFrameHeader& header, std::span<const uint8_t> payload);
    bool normalizeAudio(rfs::KVFrameHeader header, std::span<const uint8_t> payload);
    void place(rfs::KVFrameHeader header, std::span<const uint8_t> payload);

    G726Transcoder transcoder_;
    std::vector<uint8_t> record_;
};

}  // namespace kvplay::record
