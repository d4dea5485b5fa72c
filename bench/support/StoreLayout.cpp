/*
 * Turns the filled files of all tracks into disk records. Files are sorted by their first event
 * and assigned consecutive partition slots. Each partition record, the active partition and the
 * check sum are then derived from the placed files. fingerprint hashes the parameter block,
 * partition records, file records, events and holdsBytes flags, so a cached image can be matched
 * against a freshly computed layout.
 */
#include "StoreLayout.h"

#include <algorithm>
#include <stdexcept>

namespace storebench {
namespace {

// The same switch count is written into every file record and every partition record.
constexpr uint32_t kSwitchCount = 1;

// filled.events must not be empty, since front and back give the file's time span. file_no is
// one-based: index 0 gives 1. For each of the low 16 rec_type bits set in an event, bit day-1 of
// day_bits[type] is set. For example, rec_type 0x5 on day 3 sets bit 2 of day_bits[0] and
// day_bits[2].
rfs::index_file_info fileRecord(const FilledFile& filled, uint32_t index, uint32_t eseq) {
    rfs::index_file_info r{};
    r.magic = rfs::kFileMagic;
    r.file_no = static_cast<uint16_t>(index + 1);
    r.event_nr = static_cast<uint16_t>(filled.events.size());
    r.state = rfs::FileInUse;
    r.chn = static_cast<uint8_t>(filled.track);
    r.type = rfs::RecordingFile;
    r.start_time = filled.events.front().start_time;
    r.end_time = filled.events.back().end_time;
    r.eseq = eseq;
    r.data_end = filled.dataEnd;
    r.index_low = filled.indexLow;
    r.switch_count = kSwitchCount;
    r.mobit_end = rfs::kMobitStart;  // this recorder keeps no motion bits
    for (const rfs::index_event_info& e : filled.events)
        for (int type = 0; type < 16; ++type)
            if (e.rec_type >> type & 1)
                r.day_bits[type] |= 1u << (rfs::unpackTime(e.start_time).day - 1);
    return r;
}

rfs::part_info_t partitionRecord(const StoreLayout& layout, int partition) {
    rfs::part_info_t info{};
    info.magic = rfs::kPartMagic;
    info.file_nr = static_cast<uint16_t>(layout.filesPerPartition);
    info.switch_count = kSwitchCount;
    uint32_t used = 0;
    for (const PlannedFile& f : layout.files) {
        if (f.partition != partition)
            continue;
        // The first used file seeds rec_start, and later files can only lower it. rec_end starts
        // at zero and only rises.
        info.rec_start = used == 0 ? f.record.start_time : std::min(info.rec_start, f.record.start_time);
        info.rec_end = std::max(info.rec_end, f.record.end_time);
        ++used;
    }
    // free_nr counts the slots of this partition that no planned file took.
    info.free_nr = static_cast<uint16_t>(layout.filesPerPartition - used);
    return info;
}

void mix(uint64_t& hash, const void* bytes, std::size_t length) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    // This is FNV-1a: each byte is XORed in, then multiplied by the 64-bit FNV prime, starting
    // from the offset basis set in fingerprint.
    for (std::size_t i = 0; i < length; ++i)
        hash = (hash ^ p[i]) * 0x100000001b3ull;
}

}  // namespace

StoreLayout layoutStore(const DiskGeometry& geometry, std::vector<FilledFile> filled) {
    // The sort is stable, so files starting at the same time keep the order they arrived in.
    std::stable_sort(filled.begin(), filled.end(), [](const FilledFile& a, const FilledFile& b) {
        return a.events.front().start_time < b.events.front().start_time;
    });
    StoreLayout layout;
    layout.filesPerPartition = geometry.filesPerPartition;
    // The product is taken in 64 bits so a large file count cannot wrap.
    if (filled.size() > uint64_t{kPartitions} * geometry.filesPerPartition)
        throw std::logic_error("the recording does not fit the disk");
    for (uint32_t seq = 0; seq < filled.size(); ++seq) {
        PlannedFile file;
        // Partitions fill one after another. With 100 files per partition, seq 250 goes to
        // partition 2, index 50, with eseq 251.
        file.partition = static_cast<int>(seq / geometry.filesPerPartition);
        file.index = seq % geometry.filesPerPartition;
        file.track = filled[seq].track;
        file.record = fileRecord(filled[seq], file.index, seq + 1);
        file.events = std::move(filled[seq].events);
        layout.files.push_back(std::move(file));
    }

    layout.param = geometry.param;
    for (int p = 0; p < kPartitions; ++p) {
        layout.partitions[p] = partitionRecord(layout, p);
        // Later partitions overwrite earlier ones, so active_part ends as the highest partition
        // holding any file. If no partition has one, the geometry's value stays.
        if (layout.partitions[p].free_nr < layout.filesPerPartition)
            layout.param.active_part = static_cast<uint8_t>(p);
    }
    // The check sum must come after active_part is set, because it covers the whole block.
    layout.param.check_sum = rfs::diskParamCheckSum(layout.param);
    return layout;
}

uint64_t fingerprint(const StoreLayout& layout) {
    uint64_t hash = 0xcbf29ce484222325ull;
    mix(hash, &layout.param, sizeof layout.param);
    mix(hash, layout.partitions.data(), sizeof layout.partitions);
    for (const PlannedFile& f : layout.files) {
        mix(hash, &f.record, sizeof f.record);
        mix(hash, f.events.data(), f.events.size() * sizeof(rfs::index_event_info));
        mix(hash, &f.holdsBytes, sizeof f.holdsBytes);
    }
    return hash;
}

// A free file has an empty data area and no key-frame entries: data_end sits at the media start
// and index_low at the file size, matching a new FilledFile.
rfs::index_file_info freeFileRecord(uint32_t index) {
    rfs::index_file_info r{};
    r.magic = rfs::kFileMagic;
    r.file_no = static_cast<uint16_t>(index + 1);
    r.state = rfs::FileFree;
    r.data_end = kMediaStart;
    r.index_low = kDataFileSize;
    r.mobit_end = rfs::kMobitStart;
    return r;
}

int64_t eventStartSecond(const rfs::index_event_info& event) {
    return rfs::toEpochSeconds(rfs::unpackTime(event.start_time));
}

uint32_t eventSeconds(const rfs::index_event_info& event) {
    // Each key-frame entry stands for one second. For example, kf_top − kf_low = 320 bytes gives
    // 10 seconds.
    return (event.kf_top - event.kf_low) / kEntrySize;
}

}  // namespace storebench
