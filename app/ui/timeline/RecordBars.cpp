/*
 * Turns a row's records into bars measured in seconds of the day. recordBars walks the records in
 * list order, skips unreadable or fully covered ones, trims any overlap with the end of the last
 * kept record, and takes each bar's rank and colour from recordTypeOf, which searches kTypeBits
 * from the top.
 */
#include "RecordBars.h"

#include <array>
#include <optional>

namespace {

struct TypeBit {
    uint32_t bit;
    RecordType type;
};

const QColor kAlarm(0, 180, 255);

// Highest rank first; the first bit set in both the record and the filter decides.
const std::array<TypeBit, 16> kTypeBits{{
    {0x10, {17, kAlarm}},                  // AVD
    {0x8000, {16, kAlarm}},                // CD
    {0x4000, {15, kAlarm}},                // FDAttr
    {0x100, {14, kAlarm}},                 // FD
    {0x80, {13, kAlarm}},                  // HD
    {0x4, {12, QColor(255, 55, 55)}},      // IO
    {0x20000, {11, kAlarm}},               // LPD
    {0x2000, {10, QColor(0, 128, 0)}},     // manual
    {0x200, {9, kAlarm}},                  // PCC
    {0x40, {8, kAlarm}},                   // PEA area
    {0x8, {7, kAlarm}},                    // PEA line
    {0x400, {6, QColor(158, 51, 255)}},    // PIR
    {0x10000, {5, kAlarm}},                // QD
    {0x40000, {4, kAlarm}},                // KVD
    {0x1000, {3, kAlarm}},                 // sound alarm
    {0x2, {2, QColor(255, 254, 78)}},      // motion
}};
// Rank 1 sits below every entry in the table and is used when no shown bit matches, including when
// the filter is zero.
const RecordType kNormal{1, QColor(122, 201, 67)};

// A date and time ordered as a number; nothing when a field is out of range.
std::optional<int64_t> orderKey(const rfs_time_t& time) {
    if (time.hour > 23 || time.minute > 59 || time.second > 59 || time.month < 1 || time.month > 12 ||
        time.day < 1 || time.day > 31)
        return std::nullopt;
    // Every month counts as 31 days, so the keys keep date order but not the real gaps between
    // days, and the key modulo 86400 is always the second of the day.
    const int64_t date = (int64_t{time.year} * 12 + time.month) * 31 + time.day;
    return date * 86400 + time.hour * 3600 + time.minute * 60 + time.second;
}

}  // namespace

int secondOfDay(const rfs_time_t& time) {
    return time.hour * 3600 + time.minute * 60 + time.second;
}

RecordType recordTypeOf(uint32_t recordTypeMask, uint32_t displayFilter) {
    const uint32_t shown = recordTypeMask & displayFilter;
    // For example, mask 0x6 (IO and motion bits) with filter 0xFFFFFFFF gives IO, rank 12, because
    // IO comes first in the table; with filter 0x2 the same mask gives motion, rank 2.
    for (const TypeBit& entry : kTypeBits)
        if (shown & entry.bit)
            return entry.type;
    return kNormal;
}

std::vector<RecordBar> recordBars(const std::vector<rfs_event_t>& records, uint32_t displayFilter) {
    std::vector<RecordBar> bars;
    bars.reserve(records.size());
    std::optional<int64_t> lastEnd;
    for (const rfs_event_t& record : records) {
        const std::optional<int64_t> start = orderKey(record.start);
        const std::optional<int64_t> end = orderKey(record.end);
        if (!start || !end || *end <= *start)
            continue;
        // This record lies wholly inside the last kept one.
        if (lastEnd && *end <= *lastEnd)
            continue;
        int startSecond = secondOfDay(record.start);
        if (lastEnd && *start < *lastEnd)
            startSecond = static_cast<int>(*lastEnd % 86400);
        lastEnd = end;
        const RecordType type = recordTypeOf(record.rec_type, displayFilter);
        bars.push_back({startSecond, secondOfDay(record.end), type.rank, type.colour});
    }
    return bars;
}
