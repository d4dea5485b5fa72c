// What the main view keeps of a day search: record times read by the calendar, the records dropped or
// clipped to the searched span, and the window each channel gets.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "DayResults.h"

using namespace tarn;

namespace {

// Written field by field, so that out-of-range values (month 13, hour 24) can be made at all.
rfs_time_t rfsTime(const char* text) {
    // The fields start at zero, so a failed parse still builds a defined time after the failure is
    // recorded.
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (std::sscanf(text, "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second) != 6)
        ADD_FAILURE() << "bad time in the test: " << text;
    rfs_time_t t{};
    // The year field counts from 2000, so 2026 is stored as 26. The narrowing casts pass values
    // such as month 13 or hour 24 through unchecked.
    t.year = static_cast<uint16_t>(year - 2000);
    t.month = static_cast<uint8_t>(month);
    t.day = static_cast<uint8_t>(day);
    t.hour = static_cast<uint8_t>(hour);
    t.minute = static_cast<uint8_t>(minute);
    t.second = static_cast<uint8_t>(second);
    return t;
}

std::string text(const rfs_time_t& t) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", 2000 + t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return buffer;
}

QDateTime utc(const char* text) {
    const rfs_time_t t = rfsTime(text);
    // The expected value is built in UTC from the same fields, so comparisons do not depend on the
    // machine's zone.
    return QDateTime(QDate(2000 + t.year, t.month, t.day), QTime(t.hour, t.minute, t.second), Qt::UTC);
}

struct Span {
    const char* start;
    const char* end;
};

// The channel is id % 4 and the data start is 1000 * id, so expectKept can recheck these untouched
// fields from the id alone. For example, id 6 gets channel 2 and data start 6000.
rfs_event_t record(uint32_t id, const Span& span) {
    rfs_event_t r{};
    r.record_id = id;
    r.chn = static_cast<uint8_t>(id % 4);
    r.data_start = 1000 * id;
    r.start = rfsTime(span.start);
    r.end = rfsTime(span.end);
    return r;
}

// A record id with the span it must have after clipping.
struct Kept {
    uint32_t id;
    Span span;
};

// Compares what dropAndClip returned with the expected records by id, clipped times and untouched fields.
void expectKept(const std::vector<rfs_event_t>& kept, const std::vector<Kept>& expected) {
    // ASSERT stops this set on a size mismatch, since the loop would otherwise index past the
    // shorter list.
    ASSERT_EQ(kept.size(), expected.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        SCOPED_TRACE("kept record " + std::to_string(i));
        EXPECT_EQ(kept[i].record_id, expected[i].id) << "the order is kept";
        EXPECT_EQ(text(kept[i].start), expected[i].span.start);
        EXPECT_EQ(text(kept[i].end), expected[i].span.end);
        EXPECT_EQ(kept[i].chn, expected[i].id % 4) << "clipping changes the times only";
        EXPECT_EQ(kept[i].data_start, 1000 * expected[i].id) << "clipping changes the times only";
    }
}

}  // namespace

TEST(DayResults, ReadsRecordTimesByTheCalendar) {
    struct Case {
        const char* time;
        bool readable;
    };
    // 29 February reads in 2028 but not in 2026. November 31, month 0 or 13, day 0, hour 24 and
    // minute or second 60 are all rejected rather than rolled over.
    const Case cases[] = {
        {"2026-12-01 10:00:00", true},  {"2000-01-01 00:00:00", true},  {"2026-12-31 23:59:59", true},
        {"2028-02-29 12:00:00", true},  {"2026-02-29 12:00:00", false}, {"2026-11-31 12:00:00", false},
        {"2026-13-01 12:00:00", false}, {"2026-00-01 12:00:00", false}, {"2026-12-00 12:00:00", false},
        {"2026-12-01 24:00:00", false}, {"2026-12-01 10:60:00", false}, {"2026-12-01 10:00:60", false},
    };
    for (const Case& c : cases) {
        const auto read = dateTimeOf(rfsTime(c.time));
        ASSERT_EQ(read.has_value(), c.readable) << c.time;
        if (c.readable) {
            EXPECT_EQ(*read, utc(c.time)) << c.time;
        }
    }
}

TEST(DayResults, ReadsRecordTimesAlikeInEveryZone) {
    // 02:30 on these days does not exist on the local clock of the zone; the recorder's clock has it.
    struct Case {
        const char* zone;
        const char* time;
    };
    const Case cases[] = {
        {"Europe/Berlin", "2026-03-29 02:30:00"},
        {"America/New_York", "2026-03-08 02:30:00"},
        {"Asia/Seoul", "2026-12-01 10:00:00"},
    };
    for (const Case& c : cases) {
        // setenv plus tzset switch the process's local zone for each case. The read time must
        // still equal the UTC fields.
        setenv("TZ", c.zone, 1);
        tzset();
        const auto read = dateTimeOf(rfsTime(c.time));
        EXPECT_TRUE(read.has_value()) << c.zone << " " << c.time;
        if (read) {
            EXPECT_EQ(*read, utc(c.time)) << c.zone << " " << c.time;
        }
    }
    // Clears the zone so later tests do not run under the last case's zone.
    unsetenv("TZ");
    tzset();
}

TEST(DayResults, WritesRecordTimesFieldByField) {
    struct Case {
        const char* time;
        uint16_t yearField;
    };
    const Case cases[] = {
        {"2000-01-01 00:00:00", 0},
        {"2026-12-01 10:20:30", 26},
        {"2028-02-29 23:59:59", 28},
    };
    for (const Case& c : cases) {
        // Writing back gives the same fields, with 2028 stored as 28 and the reserved byte zeroed.
        const rfs_time_t written = rfsTimeOf(utc(c.time));
        EXPECT_EQ(text(written), c.time);
        EXPECT_EQ(written.year, c.yearField) << "the year counts from 2000";
        EXPECT_EQ(written.reserved, 0) << c.time;
    }
    // 999 ms must not round up to :31, so the fraction of a second is dropped.
    EXPECT_EQ(text(rfsTimeOf(utc("2026-12-01 10:20:30").addMSecs(999))), "2026-12-01 10:20:30")
        << "whole seconds";
}

TEST(DayResults, PlaysOnlyReadableRecordsThatLastAWhile) {
    struct Case {
        Span span;
        bool playable;
    };
    // A record plays only when both times read and the end is strictly after the start. One second
    // is enough and equal times are not. The full date counts, so 09:00 on the 2nd ending at 11:00
    // on the 1st fails. An unreadable start or end (month 13, hour 24, November 31) never plays.
    const Case cases[] = {
        {{"2026-12-01 10:00:00", "2026-12-01 10:20:00"}, true},
        {{"2026-12-01 10:00:00", "2026-12-01 10:00:01"}, true},
        {{"2026-12-01 23:59:59", "2026-12-02 00:00:00"}, true},
        {{"2026-12-31 23:59:00", "2027-01-01 00:01:00"}, true},
        {{"2026-12-01 10:00:00", "2026-12-01 10:00:00"}, false},
        {{"2026-12-01 10:20:00", "2026-12-01 10:00:00"}, false},
        {{"2026-12-02 09:00:00", "2026-12-01 11:00:00"}, false},  // a later clock, but a day earlier
        {{"2027-01-01 09:00:00", "2026-12-31 11:00:00"}, false},
        {{"2026-13-01 10:00:00", "2026-12-01 10:20:00"}, false},
        {{"2026-12-01 10:00:00", "2026-12-01 24:00:00"}, false},
        {{"2026-11-31 10:00:00", "2026-12-01 10:20:00"}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(playable(record(1, c.span)), c.playable) << c.span.start << " - " << c.span.end;
}

TEST(DayResults, DropsAndClipsToTheSearchedSpan) {
    struct Case {
        const char* name;
        Span search;
        std::vector<Span> records;
        std::vector<Kept> kept;
    };
    // Records wholly before the start or after the end are dropped. The rest are clipped to the
    // searched span and keep their input order. Both bounds are inclusive: record 6, which ends
    // exactly at 10:00, stays as a zero-length span, while record 1, which ends at 09:59:59, is
    // dropped. Any record with an unreadable time is dropped even if its other time falls inside,
    // e.g. record 0 ending on November 31.
    const Case cases[] = {
        {"within a morning",
         {"2026-12-01 10:00:00", "2026-12-01 12:00:00"},
         {
             {"2026-12-01 09:50:00", "2026-12-01 10:20:00"},
             {"2026-12-01 09:00:00", "2026-12-01 09:59:59"},
             {"2026-12-01 11:30:00", "2026-12-01 12:30:00"},
             {"2026-12-01 12:00:01", "2026-12-01 13:00:00"},
             {"2026-12-01 09:00:00", "2026-12-01 13:00:00"},
             {"2026-12-01 10:30:00", "2026-12-01 11:00:00"},
             {"2026-12-01 09:00:00", "2026-12-01 10:00:00"},
             {"2026-12-01 12:00:00", "2026-12-01 12:10:00"},
         },
         {
             {0, {"2026-12-01 10:00:00", "2026-12-01 10:20:00"}},
             {2, {"2026-12-01 11:30:00", "2026-12-01 12:00:00"}},
             {4, {"2026-12-01 10:00:00", "2026-12-01 12:00:00"}},
             {5, {"2026-12-01 10:30:00", "2026-12-01 11:00:00"}},
             {6, {"2026-12-01 10:00:00", "2026-12-01 10:00:00"}},  // ends at the start: not before it
             {7, {"2026-12-01 12:00:00", "2026-12-01 12:00:00"}},  // starts at the end: not after it
         }},
        {"a whole day across both midnights",
         {"2026-12-01 00:00:00", "2026-12-01 23:59:59"},
         {
             {"2026-11-30 23:00:00", "2026-11-30 23:59:59"},
             {"2026-11-30 23:50:00", "2026-12-01 00:10:00"},
             {"2026-12-01 23:50:00", "2026-12-02 00:10:00"},
             {"2026-12-02 00:00:00", "2026-12-02 00:10:00"},
             {"2026-11-30 10:00:00", "2026-12-02 10:00:00"},
         },
         {
             {1, {"2026-12-01 00:00:00", "2026-12-01 00:10:00"}},
             {2, {"2026-12-01 23:50:00", "2026-12-01 23:59:59"}},
             {4, {"2026-12-01 00:00:00", "2026-12-01 23:59:59"}},
         }},
        {"new year's day and a leap day",
         {"2027-01-01 00:00:00", "2027-01-01 23:59:59"},
         {
             {"2026-12-31 23:50:00", "2027-01-01 00:10:00"},
             {"2028-02-28 23:00:00", "2028-02-29 01:00:00"},
         },
         {
             {0, {"2027-01-01 00:00:00", "2027-01-01 00:10:00"}},
         }},
        {"unreadable times",
         {"2026-11-30 00:00:00", "2026-11-30 23:59:59"},
         {
             {"2026-11-30 08:00:00", "2026-11-31 01:00:00"},
             {"2026-11-30 24:00:00", "2026-11-30 23:00:00"},
             {"2026-13-30 08:00:00", "2026-11-30 09:00:00"},
             {"2026-11-30 08:00:00", "2026-11-30 08:10:00"},
             {"2026-11-30 10:60:00", "2026-11-30 11:00:00"},
             {"2026-11-30 11:00:00", "2026-11-30 11:00:60"},
             {"2026-11-30 12:00:00", "2026-11-30 12:10:00"},
         },
         {
             {3, {"2026-11-30 08:00:00", "2026-11-30 08:10:00"}},
             {6, {"2026-11-30 12:00:00", "2026-11-30 12:10:00"}},
         }},
        {"nothing found", {"2026-12-01 00:00:00", "2026-12-01 23:59:59"}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<rfs_event_t> records;
        for (const Span& span : c.records)
            records.push_back(record(static_cast<uint32_t>(records.size()), span));
        expectKept(dropAndClip(records, utc(c.search.start), utc(c.search.end)), c.kept);
    }
}

TEST(DayResults, ClipsByTheFieldsOfTheSearchTimesWhateverTheirZone) {
    // Seoul is nine hours ahead of UTC with no daylight saving. If search times were converted to
    // UTC, the local case would search 01:00–03:00 and keep record 1, and the UTC+1 case would
    // clip record 0 at 09:50. Every case expects clipping at 10:00 and 12:00 with record 1
    // dropped, so only the fields count.
    setenv("TZ", "Asia/Seoul", 1);
    tzset();
    const QDate day(2026, 12, 1);
    struct Case {
        const char* name;
        QDateTime start;
        QDateTime end;
    };
    const Case cases[] = {
        {"UTC", QDateTime(day, QTime(10, 0), Qt::UTC), QDateTime(day, QTime(12, 0), Qt::UTC)},
        {"local", QDateTime(day, QTime(10, 0), Qt::LocalTime), QDateTime(day, QTime(12, 0), Qt::LocalTime)},
        {"UTC+1", QDateTime(day, QTime(10, 0), Qt::OffsetFromUTC, 3600),
         QDateTime(day, QTime(12, 0), Qt::OffsetFromUTC, 3600)},
    };
    const std::vector<rfs_event_t> records = {
        record(0, {"2026-12-01 09:50:00", "2026-12-01 10:20:00"}),
        record(1, {"2026-12-01 01:00:00", "2026-12-01 01:30:00"}),
        record(2, {"2026-12-01 11:30:00", "2026-12-01 12:30:00"}),
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectKept(dropAndClip(records, c.start, c.end), {
                                                             {0, {"2026-12-01 10:00:00", "2026-12-01 10:20:00"}},
                                                             {2, {"2026-12-01 11:30:00", "2026-12-01 12:00:00"}},
                                                         });
    }
    // Clears the zone again so later tests see the default.
    unsetenv("TZ");
    tzset();
}

TEST(DayResults, GivesEachChannelTheWindowOfItsPlaceAmongTheSearchedChannels) {
    struct Case {
        int channel;
        QList<int> channels;
        int window;
    };
    // The window is the channel's place among the searched channels in ascending order. For {63,
    // 5, 12, 1} the sorted order is 1, 5, 12, 63, giving windows 0, 1, 2, 3. A channel that is not
    // searched, or an empty list, gives -1.
    const Case cases[] = {
        {2, {2, 0}, 1},           {0, {2, 0}, 0},           {1, {2, 0}, -1},          {0, {}, -1},
        {63, {63, 5, 12, 1}, 3},  {1, {63, 5, 12, 1}, 0},   {12, {63, 5, 12, 1}, 2},  {5, {63, 5, 12, 1}, 1},
        {4, {0, 1, 2, 3}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(windowOfChannel(c.channel, c.channels), c.window)
            << "channel " << c.channel << " among " << c.channels.size();
}
