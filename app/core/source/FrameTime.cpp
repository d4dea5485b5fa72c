/*
 * Converts between the caller's calendar time, the reader's rfs_time_t, whose year counts from
 * 2000, and frame times in microseconds, going through epoch seconds from rfs.
 */
#include "FrameTime.h"

#include <tuple>

#include "rfs/PackedTime.h"

namespace tarn {

rfs_time_t toRfsTime(const FrameSourceTime& t, YearField year) {
    rfs_time_t r{};
    // A full year 2024 is stored as 24; a year already counted since 2000 is kept as given.
    r.year = static_cast<uint16_t>(year == YearField::Full ? t.year - 2000 : t.year);
    r.month = t.month;
    r.day = t.day;
    r.hour = t.hour;
    r.minute = t.minute;
    r.second = t.second;
    return r;
}

rfs_time_t toRfsTime(uint64_t frameTimeUs) {
    // Sub-second microseconds are dropped: frame times 1'000'000 and 1'500'000 give the same
    // second.
    const rfs::CalendarTime c = rfs::fromEpochSeconds(static_cast<int64_t>(frameTimeUs / 1'000'000));
    rfs_time_t r{};
    r.year = static_cast<uint16_t>(c.year - 2000);
    r.month = static_cast<uint8_t>(c.month);
    r.day = static_cast<uint8_t>(c.day);
    r.hour = static_cast<uint8_t>(c.hour);
    r.minute = static_cast<uint8_t>(c.minute);
    r.second = static_cast<uint8_t>(c.second);
    return r;
}

int64_t toEpochSeconds(const rfs_time_t& t) {
    // The inverse of the above: year 24 is passed to rfs as 2024.
    return rfs::toEpochSeconds(rfs::CalendarTime{t.year + 2000, t.month, t.day, t.hour, t.minute, t.second});
}

uint64_t toFrameTime(const rfs_time_t& t) {
    return static_cast<uint64_t>(toEpochSeconds(t)) * 1'000'000;
}

std::strong_ordering compareTimes(const rfs_time_t& a, const rfs_time_t& b) {
    // std::tie compares the year first and the second last, so this field order gives
    // chronological order.
    return std::tie(a.year, a.month, a.day, a.hour, a.minute, a.second) <=>
           std::tie(b.year, b.month, b.day, b.hour, b.minute, b.second);
}

}  // namespace tarn
