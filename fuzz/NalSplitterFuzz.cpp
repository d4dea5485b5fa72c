// Splits arbitrary bytes into NAL units and converts them to length-prefixed form and back, and
// normalises their start codes into a buffer sized the way the engine sizes it: nothing is lost or overrun.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "NalUnits.h"
#include "StartCodeNormalizer.h"

namespace {

using kvplay::record::splitNalUnits;

bool containsStartCode(std::span<const uint8_t> bytes) {
    static constexpr uint8_t kCode[] = {0, 0, 1};
    return std::search(bytes.begin(), bytes.end(), std::begin(kCode), std::end(kCode)) != bytes.end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> payload(data, size);
    const auto units = splitNalUnits(payload);

    // Units lie inside the payload in order, are never empty, hold no start code and end in no zero byte.
    const uint8_t* previousEnd = data;
    std::vector<uint8_t> annexB;
    for (const auto unit : units) {
        if (unit.empty() || unit.data() < previousEnd || unit.data() + unit.size() > data + size ||
            containsStartCode(unit) || unit.back() == 0)
            __builtin_trap();
        previousEnd = unit.data() + unit.size();
        annexB.insert(annexB.end(), {0, 0, 0, 1});
        annexB.insert(annexB.end(), unit.begin(), unit.end());
    }
    if (kvplay::record::hasStartCode(payload) != containsStartCode(payload))
        __builtin_trap();

    // Length-prefixed and back is the payload behind 4-byte start codes.
    const auto prefixed = kvplay::record::toLengthPrefixed(payload);
    if (kvplay::record::toAnnexB(prefixed) != annexB)
        __builtin_trap();
    // The reader takes length-prefixed samples from the file as they are: any bytes at all.
    const auto back = kvplay::record::toAnnexB(payload);
    if (!back.empty() && back.size() != size)
        __builtin_trap();

    // The engine sizes its copy of a video record as 4 bytes per unit plus the units; the normaliser must
    // fit that exactly, and copies a payload without start codes unchanged.
    rfs::KVFrameHeader header{};
    header.FrameTag = rfs::KVFrameTag;
    header.frameType = rfs::FrameI;
    header.codec = rfs::CodecH264;
    header.framesize = static_cast<uint32_t>(size);
    const bool hasCode = kvplay::record::hasStartCode(payload);
    const std::size_t bodySize = hasCode ? annexB.size() : size;
    std::vector<uint8_t> out(rfs::kFrameHeaderSize + bodySize);
    const int64_t length = kvplay::record::normalizeStartCodes(header, payload, out);
    if (length != static_cast<int64_t>(bodySize))
        __builtin_trap();
    if (hasCode ? !std::equal(annexB.begin(), annexB.end(), out.begin() + rfs::kFrameHeaderSize)
                : !std::equal(payload.begin(), payload.end(), out.begin() + rfs::kFrameHeaderSize))
        __builtin_trap();
    // One byte short is refused, not overrun.
    if (bodySize > 0) {
        out.resize(out.size() - 1);
        if (kvplay::record::normalizeStartCodes(header, payload, out) != -1)
            __builtin_trap();
    }
    return 0;
}
