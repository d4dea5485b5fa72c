/*
 * Parses an MP4 movie box body into tracks. parseMovie walks the trak children, and parseTrack
 * descends through mdia, minf and stbl to read the track id, timescale, handler and sample entry
 * type. The read helpers fill a SampleTables from stts, stsz, stsc, stco or co64, and stss.
 * layOutSamples then combines those tables into each sample's position, size, decode time and key
 * flag. Every count taken from the file is bounded before memory is allocated, and any
 * inconsistency fails the whole movie with nullopt rather than yielding a partial track.
 */
#include "MovieParser.h"

#include <array>
#include <cstring>

#include "ByteBuffer.h"

namespace kvplay::record {

namespace {

// Table entry counts come from the file: a count is accepted only when its entries fit the box.
bool countFits(const ByteReader& in, uint64_t count, std::size_t entrySize) {
    // Dividing the remaining bytes avoids overflow in count times entrySize. For example, 20 bytes
    // left with 8-byte entries admits at most 2.
    return in.ok() && count <= in.remaining() / entrySize;
}

struct SampleTables {
    std::vector<std::pair<uint32_t, uint32_t>> timeRuns;  // count, delta
    std::vector<uint32_t> sizes;
    std::vector<uint64_t> chunkOffsets;
    std::vector<std::array<uint32_t, 2>> chunkRuns;  // first chunk, samples per chunk
    // Absent when there is no stss, and then every sample keeps the default key flag of true.
    // Present but empty means no sample is key.
    std::optional<std::vector<uint32_t>> syncSamples;
};

bool readTimes(std::span<const uint8_t> body, SampleTables& tables) {
    ByteReader in(body);
    // The version and flags word of the full box is skipped, here and in each reader below.
    in.u32();
    const uint32_t count = in.u32();
    if (!countFits(in, count, 8))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        // Read into a local so the count is read before the delta; argument evaluation order in
        // emplace_back is unspecified.
        const uint32_t samples = in.u32();
        tables.timeRuns.emplace_back(samples, in.u32());
    }
    return in.ok();
}

bool readSizes(std::span<const uint8_t> body, SampleTables& tables, std::size_t maxSamples) {
    ByteReader in(body);
    in.u32();
    // A nonzero value means every sample has this size and no per-sample table follows.
    const uint32_t constant = in.u32();
    const uint32_t count = in.u32();
    // A few bytes of table may claim millions of samples of one size: refused before they are laid out.
    if (count > maxSamples)
        return false;
    if (constant != 0) {
        // This path never calls countFits, so the reader state is checked here. The limit is
        // 67,108,864 samples.
        if (!in.ok() || count > (64u << 20))  // far beyond any recording; refuse to allocate
            return false;
        tables.sizes.assign(count, constant);
        return true;
    }
    if (!countFits(in, count, 4))
        return false;
    for (uint32_t i = 0; i < count; ++i)
        tables.sizes.push_back(in.u32());
    return in.ok();
}

bool readOffsets(std::span<const uint8_t> body, bool wide, SampleTables& tables) {
    ByteReader in(body);
    in.u32();
    const uint32_t count = in.u32();
    if (!countFits(in, count, wide ? 8 : 4))
        return false;
    for (uint32_t i = 0; i < count; ++i)
        tables.chunkOffsets.push_back(wide ? in.u64() : in.u32());
    return in.ok();
}

bool readChunkRuns(std::span<const uint8_t> body, SampleTables& tables) {
    ByteReader in(body);
    in.u32();
    const uint32_t count = in.u32();
    if (!countFits(in, count, 12))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t first = in.u32();
        const uint32_t samples = in.u32();
        // The third word of each entry is read only to skip it.
        in.u32();
        // Runs must start at chunk 1 or later and strictly ascend. layOutSamples relies on this to
        // end each run one chunk before the next one starts.
        if (first == 0 || (i > 0 && first <= tables.chunkRuns.back()[0]))
            return false;
        tables.chunkRuns.push_back({first, samples});
    }
    return in.ok();
}

bool readSyncSamples(std::span<const uint8_t> body, SampleTables& tables) {
    ByteReader in(body);
    in.u32();
    const uint32_t count = in.u32();
    if (!countFits(in, count, 4))
        return false;
    // Made present before the loop, so an stss with zero entries still clears every key flag.
    tables.syncSamples.emplace();
    for (uint32_t i = 0; i < count; ++i)
        tables.syncSamples->push_back(in.u32());
    return in.ok();
}

// Places every sample: chunk by chunk, each sample right after the one before in its chunk.
std::optional<std::vector<ParsedSample>> layOutSamples(const SampleTables& tables) {
    std::vector<ParsedSample> samples(tables.sizes.size());
    std::size_t next = 0;
    for (std::size_t run = 0; run < tables.chunkRuns.size(); ++run) {
        // The last run reaches the final chunk offset.
        const uint64_t lastChunk =
            run + 1 < tables.chunkRuns.size() ? tables.chunkRuns[run + 1][0] - 1 : tables.chunkOffsets.size();
        for (uint64_t chunk = tables.chunkRuns[run][0]; chunk <= lastChunk; ++chunk) {
            // Guards the chunkOffsets index below.
            if (chunk > tables.chunkOffsets.size())
                return std::nullopt;
            uint64_t position = tables.chunkOffsets[chunk - 1];
            for (uint32_t s = 0; s < tables.chunkRuns[run][1]; ++s) {
                if (next >= samples.size())
                    return std::nullopt;
                samples[next].position = position;
                samples[next].size = tables.sizes[next];
                position += tables.sizes[next];
                ++next;
            }
        }
    }
    // Every size entry must be placed exactly once. Too few or too many run samples both fail.
    if (next != samples.size())
        return std::nullopt;
    // Times are cumulative. Runs {2,100},{1,50} give 0, 100, 200. Samples past the runs keep 0,
    // and excess runs are ignored.
    uint64_t time = 0;
    std::size_t index = 0;
    for (const auto& [count, delta] : tables.timeRuns)
        for (uint32_t i = 0; i < count && index < samples.size(); ++i, time += delta)
            samples[index++].decodeTime = time;
    if (tables.syncSamples) {
        for (ParsedSample& sample : samples)
            sample.key = false;
        for (uint32_t number : *tables.syncSamples)
            if (number >= 1 && number <= samples.size())
                samples[number - 1].key = true;
    }
    return samples;
}

std::optional<ParsedTrack> parseTrack(std::span<const uint8_t> trak, std::size_t maxSamples) {
    ParsedTrack track;
    const auto tkhd = childBox(trak, "tkhd");
    const auto mdia = childBox(trak, "mdia");
    if (!tkhd || !mdia || tkhd->empty())
        return std::nullopt;
    ByteReader header(*tkhd);
    // Skips the version and flags plus the creation and modification times, which are 64-bit in
    // version 1. The track id sits at 12 or 20.
    header.skip((*tkhd)[0] == 1 ? 20 : 12);
    track.trackId = header.u32();
    const auto mdhd = childBox(*mdia, "mdhd");
    const auto hdlr = childBox(*mdia, "hdlr");
    const auto minf = childBox(*mdia, "minf");
    if (!header.ok() || !mdhd || !hdlr || !minf || mdhd->empty() || hdlr->size() < 12)
        return std::nullopt;
    ByteReader media(*mdhd);
    // Same layout as tkhd, so the timescale sits at 12 or 20.
    media.skip((*mdhd)[0] == 1 ? 20 : 12);
    track.timescale = media.u32();
    // The handler type follows the version/flags and pre_defined words, which is why hdlr needs 12
    // bytes.
    track.handler.assign(reinterpret_cast<const char*>(hdlr->data() + 8), 4);
    const auto stbl = childBox(*minf, "stbl");
    if (!media.ok() || !stbl)
        return std::nullopt;
    const auto stsd = childBox(*stbl, "stsd");
    if (!stsd || stsd->size() < 16)
        return std::nullopt;
    // Reads the first sample entry's type, after the version/flags word, the entry count and the
    // entry's size word.
    track.entryType.assign(reinterpret_cast<const char*>(stsd->data() + 12), 4);

    SampleTables tables;
    const auto stts = childBox(*stbl, "stts");
    const auto stsz = childBox(*stbl, "stsz");
    const auto stsc = childBox(*stbl, "stsc");
    const auto stco = childBox(*stbl, "stco");
    const auto co64 = childBox(*stbl, "co64");
    const auto stss = childBox(*stbl, "stss");
    if (!stts || !stsz || !stsc || !(stco || co64) || !readTimes(*stts, tables) ||
        !readSizes(*stsz, tables, maxSamples) || !readChunkRuns(*stsc, tables) ||
        !readOffsets(stco ? *stco : *co64, !stco, tables) || (stss && !readSyncSamples(*stss, tables)))
        return std::nullopt;
    auto samples = layOutSamples(tables);
    if (!samples)
        return std::nullopt;
    track.samples = std::move(*samples);
    return track;
}

}  // namespace

// Returns the first match. A malformed size anywhere before the match ends the search with
// nullopt.
std::optional<std::span<const uint8_t>> childBox(std::span<const uint8_t> body, const char* type) {
    for (std::size_t at = 0; at + 8 <= body.size();) {
        uint64_t size = readBe32(&body[at]);
        std::size_t header = 8;
        // Size 1 means a 64-bit size follows the type. Size 0 means the box runs to the end of the
        // body.
        if (size == 1) {
            if (at + 16 > body.size())
                return std::nullopt;
            size = readBe64(&body[at + 8]);
            header = 16;
        } else if (size == 0) {
            size = body.size() - at;
        }
        // Compared against the remaining bytes, so an addition cannot overflow.
        if (size < header || size > body.size() - at)
            return std::nullopt;
        if (std::memcmp(&body[at + 4], type, 4) == 0)
            return body.subspan(at + header, size - header);
        at += size;
    }
    return std::nullopt;
}

// Only 32-bit sizes are accepted here, so sizes 0 and 1 fail. Children other than trak are
// skipped, and one bad trak fails every track.
std::optional<std::vector<ParsedTrack>> parseMovie(std::span<const uint8_t> moovBody, std::size_t maxSamples) {
    std::vector<ParsedTrack> tracks;
    for (std::size_t at = 0; at + 8 <= moovBody.size();) {
        const uint32_t size = readBe32(&moovBody[at]);
        if (size < 8 || size > moovBody.size() - at)
            return std::nullopt;
        if (std::memcmp(&moovBody[at + 4], "trak", 4) == 0) {
            auto track = parseTrack(moovBody.subspan(at + 8, size - 8), maxSamples);
            if (!track)
                return std::nullopt;
            tracks.push_back(std::move(*track));
        }
        at += size;
    }
    return tracks;
}

}  // namespace kvplay::record
