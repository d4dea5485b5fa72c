/*
 * Converts between the recorder's time record and QDateTime, and trims a day's results to the
 * searched span. Record times are read as UTC fields counted from the year 2000. A time that fails
 * to read makes a record unplayable and drops it, along with any such label, from the filtered
 * lists. The caller's span is re-read as UTC fields first, so every comparison depends only on
 * field values.
 */
#include "DayResults.h"

#include <algorithm>

namespace tarn {

std::optional<QDateTime> dateTimeOf(const rfs_time_t& time) {
    // The year is stored as an offset from 2000, so 24 reads as 2024. QDate rejects month 13 or
    // April 31 as invalid, which gives nothing.
    const QDate date(2000 + time.year, time.month, time.day);
    const QTime clock(time.hour, time.minute, time.second);
    if (!date.isValid() || !clock.isValid())
        return std::nullopt;
    return QDateTime(date, clock, Qt::UTC);
}

rfs_time_t rfsTimeOf(const QDateTime& time) {
    rfs_time_t t{};
    // This is the inverse of dateTimeOf: 2024 is stored as 24, and the other fields are copied as
    // they are.
    t.year = static_cast<uint16_t>(time.date().year() - 2000);
    t.month = static_cast<uint8_t>(time.date().month());
    t.day = static_cast<uint8_t>(time.date().day());
    t.hour = static_cast<uint8_t>(time.time().hour());
    t.minute = static_cast<uint8_t>(time.time().minute());
    t.second = static_cast<uint8_t>(time.time().second());
    return t;
}

bool playable(const rfs_event_t& record) {
    const auto start = dateTimeOf(record.start);
    const auto end = dateTimeOf(record.end);
    // If start equals end, the record is not playable, because a zero-length record has nothing to
    // show.
    return start && end && *start < *end;
}

namespace {

// Record times are compared by their fields alone, whatever zone the caller's times carry.
QDateTime asRecordTime(const QDateTime& time) {
    return QDateTime(time.date(), time.time(), Qt::UTC);
}

}  // namespace

std::vector<rfs_event_t> dropAndClip(const std::vector<rfs_event_t>& records, const QDateTime& start,
                                     const QDateTime& end) {
    const QDateTime from = asRecordTime(start);
    const QDateTime to = asRecordTime(end);
    std::vector<rfs_event_t> kept;
    for (const rfs_event_t& record : records) {
        const auto recordStart = dateTimeOf(record.start);
        const auto recordEnd = dateTimeOf(record.end);
        // The overlap test includes both ends. A record that ends exactly at from, or starts
        // exactly at to, is kept and clipped to zero length.
        if (!recordStart || !recordEnd || *recordEnd < from || *recordStart > to)
            continue;
        rfs_event_t clipped = record;
        // Example: a record from 08:55 to 09:20, searched over 09:00 to 10:00, is kept as 09:00 to
        // 09:20. Every other field is copied unchanged.
        if (*recordStart < from)
            clipped.start = rfsTimeOf(from);
        if (*recordEnd > to)
            clipped.end = rfsTimeOf(to);
        kept.push_back(clipped);
    }
    return kept;
}

std::vector<rfs_label_t> labelsWithin(const std::vector<rfs_label_t>& labels, const QDateTime& start,
                                      const QDateTime& end) {
    const QDateTime from = asRecordTime(start);
    const QDateTime to = asRecordTime(end);
    std::vector<rfs_label_t> kept;
    for (const rfs_label_t& label : labels) {
        const auto time = dateTimeOf(label.time);
        // Both ends of the span are inclusive.
        if (time && *time >= from && *time <= to)
            kept.push_back(label);
    }
    return kept;
}

// Example: the channels {5, 2, 9} sort to {2, 5, 9}, so channel 9 gets window 2. A channel missing
// from the list gives -1.
int windowOfChannel(int channel, const QList<int>& channels) {
    // Called for every record of a day: the list is copied only when it is not in order already.
    if (std::is_sorted(channels.begin(), channels.end()))
        return static_cast<int>(channels.indexOf(channel));
    QList<int> ascending = channels;
    std::sort(ascending.begin(), ascending.end());
    return static_cast<int>(ascending.indexOf(channel));
}

}  // namespace tarn
