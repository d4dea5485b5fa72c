// Event and month searches over simulated stores, compared with what the simulator wrote.
#include <filesystem>
#include <map>
#include <tuple>

#include "ReaderFixture.h"
#include "SearchHandles.h"

namespace {

using rfs::CalendarTime;
using rfs::PackedTime;
namespace fs = std::filesystem;

// Three channels (store channels 0..2, second streams 3..5) recording on the 1st and the 31st.
rfssim::Scenario dayScenario() {
    // The recordings are laid out so that each search test can count its results. Slot 0 gets
    // three events: the two cut from the first recording and the one at 09:05. Slot 1 gets the
    // marked io event and the empty one. Slot 2 gets only its 09:00 event, because the hidden one
    // is dropped and the 31st lies outside a search of the 1st. Slot 3 gets the second stream.
    // Recording channels start at 1; store channels start at 0.
    rfssim::Scenario s;
    s.channels = 3;
    s.video = tinyVideo();
    s.subVideo = tinyVideo();
    s.partitions = {rfssim::PartitionSettings{16, 0x0F}};
    auto add = [&](rfssim::Recording r) { s.recordings.push_back(r); };

    // With eventSeconds at 60, the two-minute recording from 09:00 to 09:02 is cut into 60-second
    // events. Their listed ends are 09:00:59 and 09:01:59, so an event's end is its last whole
    // second.
    rfssim::Recording cut = recording(1, at(1, 9, 0), at(1, 9, 2));
    cut.eventSeconds = 60;
    add(cut);                                                                // ch1: 09:00:00-09:00:59, 09:01:00-09:01:59
    add(recording(1, at(1, 9, 5), at(1, 9, 6), rfs::RecNormal | rfs::RecMotion));  // ch1: normal and motion
    rfssim::Recording marked = recording(2, at(1, 9, 0, 30), at(1, 9, 1, 30), rfs::RecIo);
    // expected() turns flag 2 into marked, and ListsEachChannelAsTheStoreHoldsIt checks it on slot
    // 1.
    marked.flag = 2;
    add(marked);                                                             // ch2: io, marked
    // This one-second recording is listed as 09:10:00 to 09:10:00. SkipsEmptyEventsWhenAsked needs
    // an event whose start equals its end.
    add(recording(2, at(1, 9, 10), at(1, 9, 10, 1)));                         // ch2: empty (start == end)
    add(recording(3, at(1, 9, 0), at(1, 9, 0, 40)));                          // ch3: same start as ch1
    rfssim::Recording hidden = recording(3, at(1, 9, 3), at(1, 9, 3, 20));
    // expected() skips any event with flag 1, and the reader is checked to do the same.
    hidden.flag = 1;
    add(hidden);                                                             // ch3: never listed
    rfssim::Recording sub = recording(1, at(1, 9, 0), at(1, 9, 1));
    // The second stream of recording channel 1 becomes store channel 3. That is the slot 3 counted
    // in FiltersByRecordType.
    sub.stream = rfssim::StreamKind::Sub;
    add(sub);                                                                // store channel 3
    // This is the only recording on the 31st. The month search shows it as day 31, and every
    // search over the 1st leaves it out.
    add(recording(3, at(31, 10, 0), at(31, 10, 0, 20)));                     // the 31st
    return s;
}

// Copies the count entries of the returned list into a vector. On a failed call, out stays zeroed
// (null list, count 0), so the vector is empty and the EXPECT_EQ reports the failure.
std::vector<rfs_event_t> listOf(int handle, int slot) {
    rfs_event_list_t out{};
    EXPECT_EQ(KVrfs_get_event_hdd(handle, slot, &out), 0);
    return std::vector<rfs_event_t>(out.list, out.list + out.count);
}

// Starts and end times of a list as text, which makes failures readable.
std::vector<std::string> spans(const std::vector<rfs_event_t>& list) {
    std::vector<std::string> out;
    for (const rfs_event_t& e : list)
        out.push_back(std::to_string(e.chn) + " " + rfs::formatTime(rfs::unpackTime(rfs::packTime(e.start))) + " " +
                      rfs::formatTime(rfs::unpackTime(rfs::packTime(e.end))));
    return out;
}

// SetUp writes the day scenario into a fresh image and attaches it. Every test therefore starts
// with one attached store whose manifest says what was written.
class EventSearch : public ReaderFixture {
protected:
    void SetUp() override {
        ReaderFixture::SetUp();
        // The manifest filled here is the only source expected() builds its lists from.
        store_ = write(dayScenario(), "disk.img", &manifest_);
        ASSERT_EQ(attach(store_), 0);
    }

    // Search type and channels come from the Search object. out is left null for a plain event
    // search and is given a list or a day array where the type needs one.
    int start(Search& search, void* out = nullptr) { return KVrfs_find_start_hdd(search.get(), out); }

    // What the store holds for a slot, as a search over [from, to] must list it.
    std::vector<rfs_event_t> expected(int channel, PackedTime from, PackedTime to) const {
        std::vector<rfs_event_t> list;
        for (const rfssim::WrittenFile& file : manifest_.files) {
            if (file.storeChannel != channel)
                continue;
            for (std::size_t k = 0; k < file.events.size(); ++k) {
                const rfssim::WrittenEvent& ev = file.events[k];
                const PackedTime s = rfs::packTime(ev.start);
                const PackedTime e = rfs::packTime(ev.end);
                // An event counts when it starts at or before `to` and ends at or after `from`, so
                // touching is enough. A search of 09:00:59 to 09:00:59 still finds
                // 09:00:00-09:00:59.
                if (ev.magic != rfs::kEventMagic || ev.flag == 1 || s > to || e < from)
                    continue;
                rfs_event_t out{};
                // Partition in the upper 16 bits, file index in the lower ones. Partition 1 with
                // file 3 gives 0x10003.
                out.record_id = static_cast<uint32_t>(file.partition) << 16 | file.fileIndex;
                out.rec_type = ev.recType;
                out.chn = static_cast<uint8_t>(channel);
                out.marked = ev.flag == 2;
                out.start = rfs::toRfsTime(s);
                out.end = rfs::toRfsTime(e);
                out.data_start = ev.dataStart;
                out.data_len = ev.dataLen;
                out.kf_top = ev.kfTop;
                out.kf_low = ev.kfLow;
                out.event_idx = static_cast<int32_t>(k);
                list.push_back(out);
            }
        }
        // stable_sort keeps manifest order among equal starts, because the reader's list is
        // compared with this one position by position.
        std::stable_sort(list.begin(), list.end(), [](const rfs_event_t& a, const rfs_event_t& b) {
            return rfs::packTime(a.start) < rfs::packTime(b.start);
        });
        return list;
    }

    TestStore store_;
    rfssim::StoreManifest manifest_;
};

// One tuple per event, so a single EXPECT_EQ compares every field the manifest decides and prints
// them all on failure. Times are compared in their packed form.
auto fields(const rfs_event_t& e) {
    return std::make_tuple(e.record_id, e.rec_type, e.chn, e.marked, rfs::packTime(e.start), rfs::packTime(e.end),
                           e.data_start, e.data_len, e.kf_top, e.kf_low, e.event_idx);
}

}  // namespace

// A type 3 search over the whole 1st with six slots. The handle must lie in 0..63, the range
// RunsOutOfHandlesAt64 shows.
TEST_F(EventSearch, ListsEachChannelAsTheStoreHoldsIt) {
    Search search(3, at(1, 0, 0), at(1, 23, 59, 59), 6);
    const int handle = start(search);
    ASSERT_GE(handle, 0);
    ASSERT_LT(handle, 64);
    const PackedTime from = rfs::packTime(at(1, 0, 0));
    const PackedTime to = rfs::packTime(at(1, 23, 59, 59));
    for (int slot = 0; slot < 6; ++slot) {
        const std::vector<rfs_event_t> listed = listOf(handle, slot);
        const std::vector<rfs_event_t> wanted = expected(slot, from, to);
        ASSERT_EQ(spans(listed), spans(wanted)) << "slot " << slot;
        for (std::size_t i = 0; i < listed.size(); ++i) {
            EXPECT_EQ(fields(listed[i]), fields(wanted[i])) << "slot " << slot << " #" << i;
            // index is the entry's position in its list. pass is 0 because no second disk is
            // attached here.
            EXPECT_EQ(listed[i].index, static_cast<int>(i));
            EXPECT_EQ(listed[i].handle, handle);
            EXPECT_EQ(listed[i].slot, slot);
            EXPECT_EQ(listed[i].pass, 0);
        }
    }
    // The hidden event and the one on the 31st are not there; the marked one is.
    EXPECT_EQ(listOf(handle, 0).size(), 3u);
    EXPECT_EQ(listOf(handle, 2).size(), 1u);
    EXPECT_EQ(listOf(handle, 1)[0].marked, 1);
    // After stop, the handle is free. A read from it then gets -18, the same result as a
    // never-started handle in RefusesBadRequests.
    EXPECT_EQ(KVrfs_find_stop_hdd(handle), 0);
    rfs_event_list_t out{};
    EXPECT_EQ(KVrfs_get_event_hdd(handle, 0, &out), -18);
}

// A type 2 search needs out and puts every channel's events into slot 0. With three channels that
// is 3 + 2 + 1 = 6 events.
TEST_F(EventSearch, MergedSearchSortsByStartThenChannel) {
    Search search(2, at(1, 0, 0), at(1, 23, 59, 59), 3);
    rfs_event_list_t out{};
    const int handle = start(search, &out);
    ASSERT_GE(handle, 0);
    const std::vector<rfs_event_t> merged = listOf(handle, 0);
    EXPECT_EQ(out.list, merged.empty() ? nullptr : out.list);
    ASSERT_EQ(out.count, static_cast<int>(merged.size()));
    ASSERT_EQ(merged.size(), 6u);
    for (std::size_t i = 1; i < merged.size(); ++i) {
        const auto before = std::make_pair(rfs::packTime(merged[i - 1].start), merged[i - 1].chn);
        const auto after = std::make_pair(rfs::packTime(merged[i].start), merged[i].chn);
        // Strictly less means each pair differs, and events with the same start are ordered by
        // channel.
        EXPECT_LT(before, after) << i;
    }
    // Store channels 0 and 2 both start at 09:00:00, so the channel decides the order. Channel 1's
    // 09:00:30 event comes only after them.
    EXPECT_EQ(merged[0].chn, 0);  // 09:00:00 on channels 1 and 3
    EXPECT_EQ(merged[1].chn, 2);
    // The merged search leaves every other slot empty.
    for (int slot = 1; slot < 6; ++slot)
        EXPECT_TRUE(listOf(handle, slot).empty());
}

// The counts show a mask matches any event sharing a bit with it: the 09:05 normal|motion event is
// counted under both "normal" and "motion". An integrated type matches only events carrying all of
// its bits, so "both bits" finds just that one event. Mask 0 with no integrated types finds
// nothing.
TEST_F(EventSearch, FiltersByRecordType) {
    struct Case {
        const char* what;
        int32_t mask;
        std::vector<uint32_t> integrated;
        std::map<int, int> countPerSlot;
    };
    const Case cases[] = {
        {"all", -1, {}, {{0, 3}, {1, 2}, {2, 1}, {3, 1}}},
        {"normal", rfs::RecNormal, {}, {{0, 3}, {1, 1}, {2, 1}, {3, 1}}},
        {"motion", rfs::RecMotion, {}, {{0, 1}}},
        {"io", rfs::RecIo, {}, {{1, 1}}},
        {"both bits of an integrated type", 0, {rfs::RecNormal | rfs::RecMotion}, {{0, 1}}},
        {"integrated io", 0, {rfs::RecIo}, {{1, 1}}},
        {"nothing", 0, {}, {}},
    };
    for (const Case& c : cases) {
        Search search(3, at(1, 0, 0), at(1, 23, 59, 59), 6, c.mask);
        search.integrated = c.integrated;
        const int handle = start(search);
        ASSERT_GE(handle, 0) << c.what;
        for (int slot = 0; slot < 6; ++slot) {
            const auto wanted = c.countPerSlot.count(slot) ? c.countPerSlot.at(slot) : 0;
            EXPECT_EQ(static_cast<int>(listOf(handle, slot).size()), wanted) << c.what << " slot " << slot;
        }
        // Each case frees its handle, so the cases never pile up handles against the limit of 64.
        KVrfs_find_stop_hdd(handle);
    }
}

// "inside two events": 09:01:10-09:01:20 overlaps channel 1's second cut event and channel 2's
// 09:00:30-09:01:29. With one channel only slot 0 is searched, so slot 1 stays empty. A reversed
// span lists nothing.
TEST_F(EventSearch, FiltersByTimeSpanAndChannel) {
    struct Case {
        const char* what;
        CalendarTime from;
        CalendarTime to;
        int channels;
        std::vector<std::string> slot0;
        std::vector<std::string> slot1;
    };
    const Case cases[] = {
        {"inside two events", at(1, 9, 1, 10), at(1, 9, 1, 20), 3, {"0 2026-12-01 09:01:00 2026-12-01 09:01:59"},
         {"1 2026-12-01 09:00:30 2026-12-01 09:01:29"}},
        {"touching an end", at(1, 9, 0, 59), at(1, 9, 0, 59), 1,
         {"0 2026-12-01 09:00:00 2026-12-01 09:00:59"}, {}},
        {"before everything", at(1, 8, 0), at(1, 8, 30), 3, {}, {}},
        {"reversed span", at(1, 9, 1, 20), at(1, 9, 1, 10), 3, {}, {}},
        {"channel 1 only", at(1, 0, 0), at(1, 23, 59, 59), 1,
         {"0 2026-12-01 09:00:00 2026-12-01 09:00:59", "0 2026-12-01 09:01:00 2026-12-01 09:01:59",
          "0 2026-12-01 09:05:00 2026-12-01 09:05:59"},
         {}},
    };
    for (const Case& c : cases) {
        Search search(3, c.from, c.to, c.channels);
        const int handle = start(search);
        ASSERT_GE(handle, 0) << c.what;
        EXPECT_EQ(spans(listOf(handle, 0)), c.slot0) << c.what;
        EXPECT_EQ(spans(listOf(handle, 1)), c.slot1) << c.what;
        KVrfs_find_stop_hdd(handle);
    }
}

// By default the one-second event is listed with start equal to end. The same Search is then
// started again with only skip_empty set, and it is dropped.
TEST_F(EventSearch, SkipsEmptyEventsWhenAsked) {
    Search search(3, at(1, 9, 9), at(1, 9, 11), 3);
    int handle = start(search);
    EXPECT_EQ(spans(listOf(handle, 1)), std::vector<std::string>{"1 2026-12-01 09:10:00 2026-12-01 09:10:00"});
    KVrfs_find_stop_hdd(handle);
    search.param.skip_empty = 1;
    handle = start(search);
    EXPECT_TRUE(listOf(handle, 1).empty());
}

// A type 0 search fills 31 day masks and returns 64 rather than a handle. The days are preset to a
// non-zero pattern, so any day the call leaves unwritten fails the check.
TEST_F(EventSearch, MonthSearchReadsDayMasks) {
    struct Case {
        int32_t mask;
        int channels;
        uint32_t day1;
        uint32_t day31;
    };
    // With all six channels, day 1 ORs normal, motion and io, and day 31 has channel 3's normal
    // recording. Two channels drop store channel 2 and so day 31. Channel 1 alone has no io, so
    // the io mask gives 0.
    const Case cases[] = {
        {-1, 6, rfs::RecNormal | rfs::RecMotion | rfs::RecIo, rfs::RecNormal},
        {rfs::RecMotion, 6, rfs::RecMotion, 0},
        {-1, 2, rfs::RecNormal | rfs::RecMotion | rfs::RecIo, 0},
        {rfs::RecIo, 1, 0, 0},
    };
    for (const Case& c : cases) {
        Search search(0, at(15, 0, 0), at(15, 0, 0), c.channels, c.mask);
        uint32_t days[31];
        std::fill(std::begin(days), std::end(days), 0xdeadbeef);
        ASSERT_EQ(start(search, days), 64);
        for (int d = 0; d < 31; ++d) {
            const uint32_t wanted = d == 0 ? c.day1 : d == 30 ? c.day31 : 0;
            EXPECT_EQ(days[d], wanted) << "day " << d + 1 << " mask " << c.mask << " channels " << c.channels;
        }
    }
    // The same day with at's fifth argument set to 11 holds no recording, so every mask stays
    // zero.
    Search november(0, at(15, 0, 0, 0, 11), at(15, 0, 0, 0, 11), 6);
    uint32_t days[31];
    ASSERT_EQ(start(november, days), 64);
    EXPECT_TRUE(std::all_of(std::begin(days), std::end(days), [](uint32_t d) { return d == 0; }));
}

// The null request, and types 2, 1 and 0 without out, all give -11. Type 1 with out returns 64
// like a month search. Type 4 gives -19. Type 3 alone runs without out.
TEST_F(EventSearch, RefusesBadRequests) {
    Search search(3, at(1, 0, 0), at(1, 23, 59, 59), 6);
    EXPECT_EQ(KVrfs_find_start_hdd(nullptr, nullptr), -11);
    search.param.search_type = 2;
    EXPECT_EQ(start(search), -11) << "merged search without out";
    search.param.search_type = 1;
    EXPECT_EQ(start(search), -11) << "no search without out";
    // dummy only serves as a non-null out. A type 1 search then returns 64 and opens no handle.
    int dummy[2];
    EXPECT_EQ(start(search, dummy), 64);
    search.param.search_type = 0;
    EXPECT_EQ(start(search), -11) << "month search without out";
    search.param.search_type = 4;
    EXPECT_EQ(start(search, dummy), -19);

    search.param.search_type = 3;
    const int handle = start(search);
    rfs_event_list_t out{};
    // Handles outside 0..63 give -4, slots outside the channel range give -22, a null list gives
    // -11, and a handle never started gives -18.
    EXPECT_EQ(KVrfs_get_event_hdd(64, 0, &out), -4);
    EXPECT_EQ(KVrfs_get_event_hdd(-1, 0, &out), -4);
    EXPECT_EQ(KVrfs_get_event_hdd(handle, 128, &out), -22);
    EXPECT_EQ(KVrfs_get_event_hdd(handle, -1, &out), -22);
    EXPECT_EQ(KVrfs_get_event_hdd(handle, 0, nullptr), -11);
    // Only one handle is open here, so whichever of 0 and 1 it is not is free. stop on a free or
    // out-of-range handle still returns 0.
    EXPECT_EQ(KVrfs_get_event_hdd(handle == 0 ? 1 : 0, 0, &out), -18);
    EXPECT_EQ(KVrfs_find_stop_hdd(64), 0);
    EXPECT_EQ(KVrfs_find_stop_hdd(handle == 0 ? 1 : 0), 0);
}

// Handles are handed out from 0 to 63 in order, and the 65th start gets -17. Once 17 is stopped,
// it is the handle the next start returns.
TEST_F(EventSearch, RunsOutOfHandlesAt64) {
    Search search(3, at(1, 0, 0), at(1, 23, 59, 59), 6);
    search.param.find_mode = 4;  // a handle without a search
    for (int h = 0; h < 64; ++h)
        ASSERT_EQ(start(search), h);
    EXPECT_EQ(start(search), -17);
    EXPECT_EQ(KVrfs_find_stop_hdd(17), 0);
    EXPECT_EQ(start(search), 17);
}

// Disk 0, partition 0 gets state 2, and attaching again makes the reader see it. The search then
// lists nothing on slot 0 and logs the partition as in error.
TEST_F(EventSearch, SkipsABadPartition) {
    rfs::part_info_t bad = store_.partInfo(0, 0);
    bad.state = 2;
    store_.setPartInfo(0, 0, bad);
    ASSERT_EQ(attach(store_), 0);
    Search search(3, at(1, 0, 0), at(1, 23, 59, 59), 6);
    const int handle = start(search);
    ASSERT_GE(handle, 0);
    EXPECT_TRUE(listOf(handle, 0).empty());
    EXPECT_TRUE(said("disk0 part0 is err\n"));
}

// Channel 1 gains the second disk's 09:00:00-09:01:29 event, which runs past the listed 09:00:59
// end. The 09:00:10-09:00:40 event lies inside a listed one and is not added. Channel 2 gains
// 09:20 as its third entry. The second disk's entries carry pass 1 and a record_id whose top byte
// is 1.
TEST_F(EventSearch, SearchesRedundantDisksSecondAndAddsOnlyWhatIsNotCovered) {
    rfssim::Scenario redundant = dayScenario();
    redundant.recordings = {
        recording(1, at(1, 9, 0, 10), at(1, 9, 0, 40)),  // inside 09:00:00-09:00:59 on the normal disk
        recording(1, at(1, 9, 0), at(1, 9, 1, 30)),      // runs past it
        recording(2, at(1, 9, 20), at(1, 9, 21)),        // nothing on the normal disk
    };
    const TestStore second = write(redundant, "redundant.img");
    ASSERT_EQ(attach(second, 1, 1, 0), 0);
    // The third attach only has to produce the logged group line; its events must appear nowhere.
    ASSERT_EQ(attach(second, 2, 0, 26), 0);  // a group no search visits

    Search search(3, at(1, 0, 0), at(1, 23, 59, 59), 3);
    const int handle = start(search);
    const std::vector<rfs_event_t> ch1 = listOf(handle, 0);
    EXPECT_EQ(spans(ch1), (std::vector<std::string>{"0 2026-12-01 09:00:00 2026-12-01 09:00:59",
                                                    "0 2026-12-01 09:00:00 2026-12-01 09:01:29",
                                                    "0 2026-12-01 09:01:00 2026-12-01 09:01:59",
                                                    "0 2026-12-01 09:05:00 2026-12-01 09:05:59"}));
    EXPECT_EQ(ch1[0].pass, 0);
    EXPECT_EQ(ch1[1].pass, 1);
    EXPECT_EQ(ch1[1].record_id >> 24, 1u);
    const std::vector<rfs_event_t> ch2 = listOf(handle, 1);
    ASSERT_EQ(ch2.size(), 3u);
    EXPECT_EQ(ch2[2].pass, 1);
    EXPECT_TRUE(said("disk[2] is in valid disk group[-1]\n"));
}

// 400 files of 256 events each give 102400 entries. The listing stops at 100000.
TEST_F(EventSearch, StopsListingAt100000Events) {
    // An index whose 400 file records each list 256 copies of one real event.
    rfssim::Scenario big;
    big.channels = 1;
    big.video = tinyVideo();
    big.partitions = {rfssim::PartitionSettings{400, 0x0F}};
    big.recordings = {recording(1, at(1, 9, 0), at(1, 9, 0, 10))};
    const TestStore s = write(big, "big.img");
    // Copies the first file record and the first event record out of partition 0's index area.
    // Those copies are then written back 400 times.
    const rfs::disk_param_t p = s.param();
    const uint64_t area = s.indexArea(0, 0);
    const auto file0 = readRecord<rfs::index_file_info>(s.path, area + p.file_table_offset);
    const auto event0 = readRecord<rfs::index_event_info>(s.path, area + p.event_table_offset);
    std::vector<rfs::index_event_info> block(256, event0);
    for (uint32_t f = 0; f < 400; ++f) {
        rfs::index_file_info file = file0;
        // File numbers run from 1 to 400. Each file claims 256 events, and eventBlockOffset places
        // them in that file's block.
        file.file_no = static_cast<uint16_t>(f + 1);
        file.event_nr = 256;
        writeRecord(s.path, area + p.file_table_offset + f * sizeof file, file);
        // Opening with in|out writes over the image in place instead of truncating it.
        std::fstream out(s.path, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(static_cast<std::streamoff>(area + rfs::eventBlockOffset(p.event_table_offset, f, 256)));
        out.write(reinterpret_cast<const char*>(block.data()), block.size() * sizeof(block[0]));
    }
    // The store is attached only after the edits, so the reader sees 400 files.
    ASSERT_EQ(attach(s, 3), 0);
    Search search(3, at(1, 0, 0), at(1, 23, 59, 59), 1);
    const int handle = start(search);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(listOf(handle, 0).size(), 100000u);
}

// The cursor has no position until the first move. next from there gives the first event. Past the
// end, next keeps giving -26 and current gives -28. pre from past the end returns the last event.
TEST_F(EventSearch, WalksTheListWithTheCursor) {
    Search search(3, at(1, 0, 0), at(1, 23, 59, 59), 6);
    const int handle = start(search);
    rfs_event_t e{};
    auto startOf = [](const rfs_event_t& ev) { return rfs::formatTime(rfs::unpackTime(rfs::packTime(ev.start))); };

    EXPECT_EQ(KVrfs_get_current_event_hdd(handle, 0, &e), -28) << "no cursor before a move";
    ASSERT_EQ(KVrfs_get_next_event_hdd(handle, 0, &e), 0);
    EXPECT_EQ(startOf(e), "2026-12-01 09:00:00");
    ASSERT_EQ(KVrfs_get_next_event_hdd(handle, 0, &e), 0);
    ASSERT_EQ(KVrfs_get_next_event_hdd(handle, 0, &e), 0);
    EXPECT_EQ(startOf(e), "2026-12-01 09:05:00");
    EXPECT_EQ(KVrfs_get_next_event_hdd(handle, 0, &e), -26);
    EXPECT_EQ(KVrfs_get_next_event_hdd(handle, 0, &e), -26);
    EXPECT_EQ(KVrfs_get_current_event_hdd(handle, 0, &e), -28) << "the cursor stays past the end";
    ASSERT_EQ(KVrfs_get_pre_event_hdd(handle, 0, &e), 0);
    EXPECT_EQ(startOf(e), "2026-12-01 09:05:00");
    ASSERT_EQ(KVrfs_get_current_event_hdd(handle, 0, &e), 0);
    EXPECT_EQ(startOf(e), "2026-12-01 09:05:00");

    // A call refused for a null out does not move the cursor. current still gives 09:05.
    EXPECT_EQ(KVrfs_get_pre_event_hdd(handle, 0, nullptr), -11);
    ASSERT_EQ(KVrfs_get_current_event_hdd(handle, 0, &e), 0) << "a refused move leaves the cursor";
    EXPECT_EQ(startOf(e), "2026-12-01 09:05:00");

    // A record marked invalid is stepped over both ways.
    rfs_event_list_t list{};
    ASSERT_EQ(KVrfs_get_event_hdd(handle, 0, &list), 0);
    // The list returned here is the one the cursor walks, so marking the 09:01 entry invalid is
    // seen by the cursor calls.
    list.list[1].invalid = 1;
    // pre from 09:05 steps over 09:01 to 09:00, and a further pre gives -27. next then returns
    // 09:00 again, so the failed pre left the cursor before the first entry. Another next steps
    // over 09:01 to 09:05.
    ASSERT_EQ(KVrfs_get_pre_event_hdd(handle, 0, &e), 0);
    EXPECT_EQ(startOf(e), "2026-12-01 09:00:00");
    EXPECT_EQ(KVrfs_get_pre_event_hdd(handle, 0, &e), -27);
    ASSERT_EQ(KVrfs_get_next_event_hdd(handle, 0, &e), 0);
    EXPECT_EQ(startOf(e), "2026-12-01 09:00:00");
    ASSERT_EQ(KVrfs_get_next_event_hdd(handle, 0, &e), 0);
    EXPECT_EQ(startOf(e), "2026-12-01 09:05:00");
}

// Only the out-of-range handle tells the two kinds of call apart: -18 from the cursor calls, -4
// from seek. Slot 5 is the third channel's second stream, which has no events here, so it gives
// -20.
TEST_F(EventSearch, CursorCallsCheckTheirArguments) {
    Search search(3, at(1, 0, 0), at(1, 23, 59, 59), 6);
    const int handle = start(search);
    rfs_event_t e{};
    const rfs_time_t t = rfs::toRfsTime(rfs::packTime(at(1, 9, 0)));
    struct Case {
        const char* what;
        int handle;
        int slot;
        int32_t cursorResult;
        int32_t seekResult;
    };
    const Case cases[] = {
        {"handle above 63", 64, 0, -18, -4},
        {"slot above the channel limit", handle, 64, -22, -22},
        {"negative slot", handle, -1, -22, -22},
        {"free handle", handle + 1, 0, -18, -18},
        {"empty list", handle, 5, -20, -20},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KVrfs_get_current_event_hdd(c.handle, c.slot, &e), c.cursorResult) << c.what;
        EXPECT_EQ(KVrfs_get_next_event_hdd(c.handle, c.slot, &e), c.cursorResult) << c.what;
        EXPECT_EQ(KVrfs_get_pre_event_hdd(c.handle, c.slot, &e), c.cursorResult) << c.what;
        EXPECT_EQ(KVrfs_event_seek_hdd(c.handle, c.slot, &t, &t, 0), c.seekResult) << c.what;
    }
}

// In mode 0, seek stops on the event running at `from`, or otherwise the next one starting by
// `to`. 09:01:30 lands in 09:01:00-09:01:59, and 09:03 moves on to 09:05. In mode 1, the cases fit
// the last event starting within [from, to]: 09:00-09:04 gives 09:01 and 09:00-09:05:30 gives
// 09:05. A span with no such event gives -21.
TEST_F(EventSearch, SeeksToTheEventRunningAtATime) {
    Search search(3, at(1, 0, 0), at(1, 23, 59, 59), 6);
    const int handle = start(search);
    struct Case {
        CalendarTime from;
        CalendarTime to;
        int mode;
        int32_t result;
        const char* start;
    };
    const Case cases[] = {
        {at(1, 9, 1, 30), at(1, 23, 59, 59), 0, 0, "2026-12-01 09:01:00"},
        {at(1, 9, 0), at(1, 23, 59, 59), 0, 0, "2026-12-01 09:00:00"},
        {at(1, 9, 3), at(1, 23, 59, 59), 0, 0, "2026-12-01 09:05:00"},
        {at(1, 8, 0), at(1, 23, 59, 59), 0, 0, "2026-12-01 09:00:00"},
        {at(1, 9, 30), at(1, 23, 59, 59), 0, -21, ""},
        {at(1, 9, 3), at(1, 9, 4), 0, -21, ""},
        {at(1, 9, 0), at(1, 9, 4), 1, 0, "2026-12-01 09:01:00"},
        {at(1, 9, 0), at(1, 9, 5, 30), 1, 0, "2026-12-01 09:05:00"},
        {at(1, 9, 2, 30), at(1, 9, 4), 1, -21, ""},
    };
    for (const Case& c : cases) {
        const rfs_time_t from = rfs::toRfsTime(rfs::packTime(c.from));
        const rfs_time_t to = rfs::toRfsTime(rfs::packTime(c.to));
        ASSERT_EQ(KVrfs_event_seek_hdd(handle, 0, &from, &to, c.mode), c.result) << rfs::formatTime(c.from);
        if (c.result != 0)
            continue;
        rfs_event_t e{};
        ASSERT_EQ(KVrfs_get_current_event_hdd(handle, 0, &e), 0);
        EXPECT_EQ(rfs::formatTime(rfs::unpackTime(rfs::packTime(e.start))), c.start) << rfs::formatTime(c.from);
    }
}

// The logged start is the seek time minus one hour, never earlier than midnight. 13:10 gives
// 12:10, and both 00:30 and 01:00 give 00:00. Only the log is checked, so the seek's result is
// ignored.
TEST_F(EventSearch, SeekLooksBackAnHourButNotPastMidnight) {
    Search search(3, at(1, 0, 0), at(1, 23, 59, 59), 6);
    const int handle = start(search);
    struct Case {
        CalendarTime seek;
        const char* lookBack;
    };
    const Case cases[] = {{at(1, 13, 10), "2026-12-01 12:10:00"},
                          {at(1, 0, 30), "2026-12-01 00:00:00"},
                          {at(1, 1, 0), "2026-12-01 00:00:00"},
                          {at(1, 9, 1, 30), "2026-12-01 08:01:30"}};
    for (const Case& c : cases) {
        const rfs_time_t t = rfs::toRfsTime(rfs::packTime(c.seek));
        KVrfs_event_seek_hdd(handle, 0, &t, &t, 0);
        EXPECT_TRUE(said(std::string("find_start_time:[") + c.lookBack + "]\n")) << c.lookBack;
    }
}

using FileStates = ReaderFixture;

TEST_F(FileStates, DecideWithUnfinishedEventsWhatIsListed) {
    rfssim::Scenario s;
    s.channels = 1;
    s.video = tinyVideo();
    auto inState = [](rfssim::Recording r, rfs::FileState state) {
        r.fileState = state;
        return r;
    };
    rfssim::Recording writing = recording(1, at(4, 9, 0), at(4, 9, 1));
    // This recording opens a new file whose event is still being written. The next recording lands
    // in the same block behind it.
    writing.ending = rfssim::RecordingEnd::EventStillWriting;
    writing.newFile = true;
    s.recordings = {
        inState(recording(1, at(2, 9, 0), at(2, 9, 1)), rfs::FileEventsOnly),
        inState(recording(1, at(3, 9, 0), at(3, 9, 1)), rfs::FileNotSearched),
        writing,
        recording(1, at(4, 9, 2), at(4, 9, 3)),  // behind the event still being written, in the same block
        inState(recording(1, at(5, 9, 0), at(5, 9, 1)), rfs::FileRepaired),
    };
    ASSERT_EQ(attach(write(s, "states.img")), 0);

    // Listed are the files in FileEventsOnly and FileRepaired, on the 2nd and the 5th. The
    // not-searched file, the one being written and the recording behind it are all left out.
    Search search(3, at(1, 0, 0), at(6, 0, 0), 1);
    const int handle = KVrfs_find_start_hdd(search.get(), nullptr);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(spans(listOf(handle, 0)), (std::vector<std::string>{"0 2026-12-02 09:00:00 2026-12-02 09:00:59",
                                                                  "0 2026-12-05 09:00:00 2026-12-05 09:00:59"}));

    // The month view leaves out files in state 2 and 3; day masks still show the file being written.
    Search month(0, at(1, 0, 0), at(1, 0, 0), 1);
    uint32_t days[31];
    ASSERT_EQ(KVrfs_find_start_hdd(month.get(), days), 64);
    // days[1] to days[4] are the 2nd to the 5th. Only the 4th and the 5th keep their normal
    // recordings.
    EXPECT_EQ(days[1], 0u);
    EXPECT_EQ(days[2], 0u);
    EXPECT_EQ(days[3], rfs::RecNormal);
    EXPECT_EQ(days[4], rfs::RecNormal);
}

using DamagedIndex = ReaderFixture;

// A folder store lets one index file be cut without touching the rest. Both the event search and
// the month search then give -14 and log the read error.
TEST_F(DamagedIndex, AnIndexFileCutShortAfterAttachFailsTheSearch) {
    rfssim::Scenario s = dayScenario();
    s.layout = StoreLayout::Directory;
    const TestStore store = write(s, "folder");
    ASSERT_EQ(attach(store), 0);
    Search search(3, at(1, 0, 0), at(1, 23, 59, 59), 6);

    const rfs::disk_param_t p = store.param();
    // The cut leaves 100 bytes of partition 0's file table, measured from the partition start.
    fs::resize_file(store.indexFile(0), p.part_start[0] + p.file_table_offset + 100);
    EXPECT_EQ(KVrfs_find_start_hdd(search.get(), nullptr), -14);
    EXPECT_TRUE(said("kv_read err\n"));
    uint32_t days[31];
    Search month(0, at(1, 0, 0), at(1, 0, 0), 6);
    EXPECT_EQ(KVrfs_find_start_hdd(month.get(), days), -14);
}

namespace {

// One kind of search over the 1st of the month, with what it finds as text; its result when it fails.
struct SearchKind {
    // run appends what a search finds as text. It returns 0, or the failing start's result when
    // the search cannot start.
    const char* name;
    int32_t (*run)(std::vector<std::string>& found);
};

// All six slots are appended in slot order, so two runs compare equal only when every slot
// matches.
int32_t findEvents(std::vector<std::string>& found) {
    Search search(3, at(1, 0, 0), at(1, 23, 59, 59), 6);
    const int handle = KVrfs_find_start_hdd(search.get(), nullptr);
    if (handle < 0)
        return handle;
    for (int slot = 0; slot < 6; ++slot)
        for (const std::string& span : spans(listOf(handle, slot)))
            found.push_back(span);
    KVrfs_find_stop_hdd(handle);
    return 0;
}

// The 31 day masks as decimal text, so a month with nothing found is 31 "0" entries.
int32_t findDays(std::vector<std::string>& found) {
    Search month(0, at(1, 0, 0), at(1, 0, 0), 6);
    uint32_t days[31] = {};
    const int32_t result = KVrfs_find_start_hdd(month.get(), days);
    if (result < 0)
        return result;
    for (uint32_t day : days)
        found.push_back(std::to_string(day));
    return 0;
}

// data_type 1 asks for pictures. Slot 0's pictures become "channel time" lines.
int32_t findPictures(std::vector<std::string>& found) {
    Search search(3, at(1, 0, 0), at(1, 23, 59, 59), 6);
    search.param.data_type = 1;
    const int handle = KVrfs_find_start_hdd(search.get(), nullptr);
    if (handle < 0)
        return handle;
    rfs_pic_list_t list{};
    EXPECT_EQ(KVrfs_get_pic_hdd(handle, 0, &list), 0);
    for (int i = 0; i < list.count; ++i)
        found.push_back(std::to_string(list.list[i].pic_chn) + " " +
                        rfs::formatTime(rfs::unpackTime(rfs::packTime(list.list[i].time))));
    KVrfs_find_stop_hdd(handle);
    return 0;
}

// All three kinds go through the same damage steps in the test below.
const SearchKind kSearchKinds[] = {{"events", findEvents}, {"month", findDays}, {"pictures", findPictures}};

}  // namespace

// A primary index file that vanished after attach is a copy that cannot be read: the search gives it
// up, rebuilds a spare from the good copies and finds what it found before. Only when nothing is left
// to rebuild from does it fail.
TEST_F(DamagedIndex, AnIndexFileThatVanishesAfterAttachIsReplacedBeforeTheSearch) {
    // A picture series on channel 1 gives the picture search something to find.
    rfssim::Scenario s = dayScenario();
    s.layout = StoreLayout::Directory;
    s.pictures = {rfssim::PictureSeries{1, at(1, 9, 0), at(1, 9, 1), 10, rfs::RecNormal}};
    for (const SearchKind& kind : kSearchKinds) {
        SCOPED_TRACE(kind.name);
        lines_.clear();
        // Each kind gets its own store, written under its name, so damage from one round does not
        // carry over.
        const TestStore store = write(s, kind.name);
        ASSERT_EQ(attach(store), 0);
        std::vector<std::string> before;
        ASSERT_EQ(kind.run(before), 0);
        // A month search finding nothing would still produce 31 "0" entries, so "finds something"
        // means not all of them are "0".
        ASSERT_NE(before, std::vector<std::string>(before.size(), "0")) << "the search finds something";

        // Copy 0 is removed after attach. The search must drop it and rebuild a spare from the
        // remaining copies.
        fs::remove(store.indexFile(0));
        std::vector<std::string> after;
        EXPECT_EQ(kind.run(after), 0);
        EXPECT_EQ(after, before);
        EXPECT_EQ(store.param().index_valid[0], 0x0E) << "copy 0 given up; copy 2 rebuilt from copy 1";
        EXPECT_TRUE(said("deal with index KVERROR sucess\n"));

        // With every copy gone, nothing is left to rebuild from. The search gives -13 and logs the
        // failed open of index1.
        for (int copy = 1; copy < rfs::kIndexCopies; ++copy)
            fs::remove(store.indexFile(copy));
        after.clear();
        EXPECT_EQ(kind.run(after), -13) << "no copy is left to rebuild from";
        EXPECT_TRUE(said("open " + store.path.string() + "/index1 err\n"));
        // Removes disk 0 so that the next kind's attach starts without this round's store.
        KVrfs_remove_disk_hdd(0);
    }
}
