// Searching SD cards: the card's event records, the count search, the day timeline, the class of
// cards a find_mode visits, and the card-wide queries.
#include <algorithm>
#include <cstring>

#include "SdReaderFixture.h"

namespace {

using rfssim::StoreManifest;

// Adds nothing to SdReaderFixture. It groups the search tests and is the base of SdCountSearch.
class SdSearch : public SdReaderFixture {};

// Sums the event counts over slots 0 to 7. A slot whose rfs_get_event call fails adds nothing, so
// the sum is every event the search listed.
int total(int handle) {
    int count = 0;
    for (int slot = 0; slot < 8; ++slot) {
        rfs_sd_event_list_t list{};
        if (rfs_get_event(handle, slot, &list) == 0)
            count += list.count;
    }
    return count;
}

// Channel 1 records for 30 seconds in 10-second events, so its file holds 3 events. Slots are
// channel minus one, so channel 1 is read from slot 0 and channel 3 from slot 2.
TEST_F(SdSearch, PerChannelListsCarryTheCardRecordFields) {
    rfssim::Recording first = recording(1, at(1, 10, 0), at(1, 10, 0, 30));
    first.eventSeconds = 10;
    rfssim::Recording flagged = recording(3, at(1, 11, 0), at(1, 11, 0, 10), rfs::RecMotion);
    flagged.flag = 2;
    StoreManifest manifest;
    ASSERT_EQ(attach(write(card({first, flagged}), "card", &manifest)), 0);

    int handle = -1;
    const std::vector<rfs_sd_event_t> events = listed(0, at(1, 0, 0), at(1, 23, 59), handle);
    const rfssim::WrittenFile& file = manifest.files.at(0);
    ASSERT_EQ(events.size(), file.events.size());
    ASSERT_EQ(events.size(), 3u);
    for (std::size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        const rfssim::WrittenEvent& written = file.events[i];
        // event_idx is the written event number minus one, while index is the event's position in
        // the listed slot.
        EXPECT_EQ(events[i].event_idx, written.eventNo - 1);
        EXPECT_EQ(events[i].index, static_cast<int>(i));
        EXPECT_EQ(events[i].thumbnail_offset, written.thumbnailOffset);
        // A zero offset would make the equality above pass trivially.
        EXPECT_NE(written.thumbnailOffset, 0u);
        EXPECT_EQ(events[i].data_start, written.dataStart);
        EXPECT_EQ(events[i].kf_low, written.kfLow);
        EXPECT_EQ(rfs::packTime(events[i].start), rfs::packTime(written.start));
        EXPECT_EQ(events[i].marked, 0);
    }

    // Channel 3's recording has flag 2, and the listing is expected to show it as marked = 1 with
    // pass 0 and chn 2 (the zero-based channel).
    const std::vector<rfs_sd_event_t> marked = listed(2, at(1, 0, 0), at(1, 23, 59), handle);
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_EQ(marked[0].marked, 1);  // byte 20 on a card
    EXPECT_EQ(marked[0].pass, 0);
    EXPECT_EQ(marked[0].chn, 2);

    rfs_sd_event_t next{};
    // Seeking to the span from event 1's start to event 2's end makes event 1 current. The next
    // event must then be event 2, with its own thumbnail offset.
    ASSERT_EQ(rfs_event_seek(handle, 0, &events[1].start, &events[2].end, 0), 0);
    ASSERT_EQ(rfs_get_current_event(handle, 0, &next), 0);
    EXPECT_EQ(next.event_idx, events[1].event_idx);
    ASSERT_EQ(rfs_get_next_event(handle, 0, &next), 0);
    EXPECT_EQ(next.event_idx, events[2].event_idx);
    EXPECT_EQ(next.thumbnail_offset, events[2].thumbnail_offset);
}

// Channel 2's event at 9:00 starts before channel 1's at 10:00, so it comes first in the
// start-sorted merged list as chn 1.
TEST_F(SdSearch, MergedSearchHandsOutCardRecords) {
    ASSERT_EQ(
        attach(write(card({recording(1, at(1, 10, 0), at(1, 10, 1)), recording(2, at(1, 9, 0), at(1, 9, 1))}), "card")),
        0);
    Search search(2, at(1, 0, 0), at(1, 23, 59), 8);
    rfs_sd_event_list_t merged{};
    const int handle = rfs_find_start(search.get(), &merged, 0);
    ASSERT_GE(handle, 0);
    ASSERT_EQ(merged.count, 2);
    EXPECT_EQ(merged.list[0].chn, 1);  // sorted by start
    EXPECT_EQ(merged.list[1].chn, 0);
    EXPECT_EQ(rfs_find_stop(handle), 0);
}

// Recordings on three days, one of them across midnight into the last day.
class SdCountSearch : public SdSearch {
protected:
    // Channel 1 records on days 5 and 7, and again from day 8 23:59:30 across midnight into day 9.
    // Channel 2 records on day 9.
    void SetUp() override {
        SdSearch::SetUp();
        ASSERT_EQ(attach(write(card({recording(1, at(5, 8, 0), at(5, 8, 1)), recording(1, at(7, 9, 0), at(7, 9, 1)),
                                     recording(1, at(8, 23, 59, 30), at(9, 0, 0, 30)),
                                     recording(2, at(9, 10, 0), at(9, 10, 1))}),
                               "card")),
                  0);
    }

    // find_mode 4 makes this a count search asking for at least num events. The day-1 span passed
    // to Search is replaced by the end time, and a zeroed end starts from the latest recording.
    int countSearch(int num, rfs_time_t end = {}) {
        Search search(3, at(1, 0, 0), at(1, 0, 0), 8);
        search.param.find_mode = 4;
        search.param.end = end;
        return rfs_find_start(search.get(), nullptr, num);
    }
};

// Worked case num = 3: day 9 gives 2 events; day 8 adds nothing because the midnight event was
// already listed; day 7 brings the total to 3, and the search stops there.
TEST_F(SdCountSearch, StepsBackWholeDaysUntilEnoughEventsAreListed) {
    struct Case {
        int num;
        int events;
    };
    // Day 9 holds the midnight event (listed once) and channel 2's; day 7 adds one, day 5 the last.
    for (const Case c : {Case{0, 2}, Case{2, 2}, Case{3, 3}, Case{4, 4}, Case{50, 4}}) {
        SCOPED_TRACE(c.num);
        const int handle = countSearch(c.num);
        ASSERT_GE(handle, 0);
        EXPECT_EQ(total(handle), c.events);
        rfs_find_stop(handle);
    }
}

// An end at day 7 12:00 starts the count on day 7, where only the 9:00 event lies before that end.
// An end on day 1, before every recording, is refused.
TEST_F(SdCountSearch, EndTimeBoundsTheFirstDayAndItsRangeIsChecked) {
    const int handle = countSearch(0, rfs::toRfsTime(rfs::packTime(at(7, 12, 0))));
    ASSERT_GE(handle, 0);
    EXPECT_EQ(total(handle), 1);
    rfs_find_stop(handle);

    EXPECT_EQ(countSearch(100001), -1);
    EXPECT_TRUE(said("search num out of range. num = 100001\n"));
    EXPECT_EQ(countSearch(-1), -1);
    EXPECT_EQ(countSearch(1, rfs::toRfsTime(rfs::packTime(at(1, 12, 0)))), -1);
    EXPECT_TRUE(said("search time err\n"));
}

// A partition record whose recording start was damaged to decades back: the count search still ends at
// the earliest day with every event, after a few dozen day searches rather than one for every day.
TEST_F(SdSearch, CountSearchFromADamagedStartTimeStaysShort) {
    // Every index copy gets the same damaged start, so no copy still holds the real one.
    const TestStore store =
        write(card({recording(1, at(7, 9, 0), at(7, 9, 1)), recording(2, at(9, 10, 0), at(9, 10, 1))}), "card");
    for (int copy = 0; copy < rfs::kIndexCopies; ++copy) {
        rfs::part_info_t info = store.partInfo(0, copy);
        info.rec_start = rfs::packTime(rfs::CalendarTime{2000, 1, 1, 0, 0, 0});
        store.setPartInfo(0, copy, info);
    }
    ASSERT_EQ(attach(store), 0);

    Search search(3, at(1, 0, 0), at(1, 0, 0), 8);
    search.param.find_mode = 4;
    search.param.end = rfs_time_t{};  // from the latest recording
    const int handle = rfs_find_start(search.get(), nullptr, 50);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(total(handle), 2);
    rfs_find_stop(handle);
    // Each day search logs a line containing "count = ", so the number of such lines counts the
    // day searches.
    const auto daySearches = std::count_if(lines_.begin(), lines_.end(), [](const std::string& line) {
        return line.find("count = ") != std::string::npos;
    });
    EXPECT_LT(daySearches, 100);  // one a day would be almost ten thousand
}

// The timeline has 48 half-hour slots, where slot = hour × 2, plus one from minute 30. For
// example, 10:10–10:40 covers slots 20 and 21, and 23:50 on day 1 falls in slot 47.
TEST_F(SdSearch, DayTimelineMarksTheHalfHoursOfEachRecordType) {
    ASSERT_EQ(attach(write(card({recording(1, at(1, 10, 10), at(1, 10, 40)),
                                 recording(2, at(1, 10, 20), at(1, 10, 25), rfs::RecMotion),
                                 recording(1, at(1, 23, 50), at(2, 0, 20), rfs::RecIo)}),
                           "card")),
              0);
    Search search(1, at(1, 0, 0), at(1, 23, 59, 59), 8);
    uint32_t slots[48];
    // Filling with 0xee first shows that every slot is written, zero slots included.
    std::memset(slots, 0xee, sizeof slots);
    EXPECT_EQ(rfs_find_start(search.get(), slots, 0), 64);
    uint32_t expected[48] = {};
    expected[20] = rfs::RecNormal | rfs::RecMotion;  // 10:00..10:29
    expected[21] = rfs::RecNormal;                   // 10:30..10:59
    expected[47] = rfs::RecIo;                       // clipped at the span's end
    for (int s = 0; s < 48; ++s)
        EXPECT_EQ(slots[s], expected[s]) << "slot " << s;

    // With the type filter set to motion, only motion recordings mark slots: slot 20 keeps only
    // RecMotion and slot 21 becomes empty.
    Search motionOnly(1, at(1, 0, 0), at(1, 23, 59, 59), 8, rfs::RecMotion);
    ASSERT_EQ(rfs_find_start(motionOnly.get(), slots, 0), 64);
    EXPECT_EQ(slots[20], rfs::RecMotion);
    EXPECT_EQ(slots[21], 0u);
    // A day-timeline search with no slot array is refused with -11.
    EXPECT_EQ(rfs_find_start(search.get(), nullptr, 0), -11);
}

// The normal card is disk 0 with type 0, and the redundant card is disk 1 with type 1. A pass of
// -1 means the case does not check the pass field.
TEST_F(SdSearch, FindModeChoosesNormalOrRedundantCards) {
    ASSERT_EQ(attach(write(card({recording(1, at(1, 10, 0), at(1, 10, 1))}), "normal"), 0, 0, 0), 0);
    ASSERT_EQ(attach(write(card({recording(1, at(1, 12, 0), at(1, 12, 1))}), "redundant"), 1, 1, 0), 0);
    struct Case {
        uint8_t findMode;
        std::vector<int> hours;
        int pass;
    };
    for (const Case& c : {Case{0, {10, 12}, -1}, Case{1, {10}, 0}, Case{2, {12}, 1}, Case{3, {}, -1}}) {
        SCOPED_TRACE(static_cast<int>(c.findMode));
        Search search(3, at(1, 0, 0), at(1, 23, 59), 8);
        search.param.find_mode = c.findMode;
        const int handle = rfs_find_start(search.get(), nullptr, 0);
        ASSERT_GE(handle, 0);
        rfs_sd_event_list_t list{};
        ASSERT_EQ(rfs_get_event(handle, 0, &list), 0);
        std::vector<int> hours;
        for (int i = 0; i < list.count; ++i) {
            hours.push_back(list.list[i].start.hour);
            if (c.pass >= 0) {
                EXPECT_EQ(list.list[i].pass, c.pass);
            }
        }
        EXPECT_EQ(hours, c.hours);
        rfs_find_stop(handle);
    }
}

// Before any card is attached, the span is all zero, and a null start pointer is refused with -10.
TEST_F(SdSearch, ChannelsWithRecordingsAndTheRecordingSpan) {
    rfs_time_t start{};
    rfs_time_t end{};
    ASSERT_EQ(rfs_get_start_end_time(&start, &end), 0);
    EXPECT_EQ(rfs::packTime(start), 0u);
    EXPECT_EQ(rfs::packTime(end), 0u);
    EXPECT_EQ(rfs_get_start_end_time(nullptr, &end), -10);

    ASSERT_EQ(
        attach(write(card({recording(1, at(1, 10, 0), at(1, 10, 1)), recording(3, at(2, 8, 0), at(2, 8, 1))}), "card")),
        0);
    ASSERT_EQ(rfs_get_start_end_time(&start, &end), 0);
    EXPECT_EQ(rfs::unpackTime(rfs::packTime(start)), at(1, 10, 0));
    EXPECT_EQ(rfs::unpackTime(rfs::packTime(end)).day, 2);

    struct Case {
        rfs::CalendarTime from;
        rfs::CalendarTime to;
        uint8_t firstByte;
    };
    // Bit n stands for channel n + 1. Channels 1 and 3 give 0x05 for both days and 0x01 for day 1
    // alone; from day 2 9:00 on, channel 3's 8:00 recording is outside the span, giving 0x00.
    for (const Case& c : {Case{at(1, 0, 0), at(2, 23, 0), 0x05}, Case{at(1, 0, 0), at(1, 23, 0), 0x01},
                          Case{at(2, 9, 0), at(3, 0, 0), 0x00}}) {
        uint8_t bits[32];
        // Filling with 0xff first shows that the call clears every byte it does not set.
        std::memset(bits, 0xff, sizeof bits);
        ASSERT_EQ(
            rfs_is_chn_have_record(bits, rfs::toRfsTime(rfs::packTime(c.from)), rfs::toRfsTime(rfs::packTime(c.to))),
            0);
        EXPECT_EQ(bits[0], c.firstByte);
        EXPECT_TRUE(std::all_of(bits + 1, bits + 32, [](uint8_t b) { return b == 0; }));
    }
}

}  // namespace
