// Reading listed events: time seek, sequential reads, key-frame stepping and virtual key frames,
// checked against the bytes and key-frame index of the data file itself.
#include <cstdlib>
#include <memory>

#include "ReaderFixture.h"
#include "rfs/FrameRecord.h"

namespace fs = std::filesystem;

namespace {

using rfs::CalendarTime;

// The 64 KiB read size used by default in readToEnd and by most reads below. ShortMedium also
// compares a pread length against this exact value to decide which reads it cuts short.
constexpr int kBufferSize = 64 * 1024;

// A 64 KiB buffer aligned to 4096 bytes and released with std::free through the unique_ptr
// deleter. std::aligned_alloc needs the size to be a multiple of the alignment, and 65536 is 16 ×
// 4096.
struct AlignedBuffer {
    std::unique_ptr<unsigned char, decltype(&std::free)> bytes{
        static_cast<unsigned char*>(std::aligned_alloc(4096, kBufferSize)), &std::free};
    unsigned char* get() { return bytes.get(); }
};

// Channel 1: two events in one file; channel 2: a GOP of 4 s with a virtual key frame every second.
rfssim::Scenario readScenario(StoreLayout layout) {
    rfssim::Scenario s;
    s.layout = layout;
    s.channels = 2;
    s.video = tinyVideo();
    // Both recordings are on channel 1 and run 9:00–9:01 and 9:02–9:02:30 on the 1st, which gives
    // event(0, 0) and event(0, 1) in the tests below.
    s.recordings = {recording(1, at(1, 9, 0), at(1, 9, 1)), recording(1, at(1, 9, 2), at(1, 9, 2, 30))};
    // SeeksToTheNearestKeyFrameInEitherDirection relies on this GOP giving exactly 30 key-frame
    // entries for the one-minute first event.
    s.video.gop = 10;
    return s;
}

rfssim::Scenario virtualScenario() {
    rfssim::Scenario s;
    s.channels = 1;
    s.video = tinyVideo();
    s.video.gop = 20;
    rfssim::Recording r = recording(1, at(1, 10, 0), at(1, 10, 0, 20));
    r.virtualKeyFrameEvery = 5;
    s.recordings = {r};
    return s;
}

// The data file as the test reads it, independently of the reader.
struct DataFileView {
    fs::path path;
    // Byte offset of the data file inside the store. view() sets it to 0 for the directory layout,
    // where each data file is a file of its own, and to the file's offset within the image for the
    // raw layout.
    uint64_t base = 0;

    // Opens the file again on each call and reads length bytes at base + position, so the expected
    // bytes never pass through the reader under test.
    std::vector<unsigned char> bytes(uint64_t position, std::size_t length) const {
        std::vector<unsigned char> out(length);
        std::ifstream in(path, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(base + position));
        in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(length));
        return out;
    }
    // Key-frame index entries are 32 bytes each, and entry n sits at byte n * 32 of the data file.
    // This is why kf_low and kf_top, which are byte offsets, are divided by 32 elsewhere.
    rfs::iframe_info_t entry(int64_t n) const { return readRecord<rfs::iframe_info_t>(path, base + n * 32); }
};

void writeBytes(const fs::path& file, uint64_t offset, const std::vector<unsigned char>& bytes) {
    // Opening with in | out keeps the existing contents; a plain output stream would truncate the
    // file before the seek.
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(offset));
    if (!out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        throw std::runtime_error("cannot write to " + file.string());
}

class StreamRead : public ReaderFixture {
protected:
    // Builds the store, attaches it, opens the search and takes a read handle, in that order. The
    // reader only accepts events of an open search: RefusesWhatItCannotRead gets -23 for an
    // unlisted index or slot. Each ASSERT returns from open() alone, so callers go on even after a
    // failure.
    void open(const rfssim::Scenario& scenario) {
        store_ = write(scenario, "store", &manifest_);
        ASSERT_EQ(attach(store_), 0);
        searchTheFirst();
        ASSERT_GE(search_, 0);
        reader_ = KVrfs_read_start_hdd(0);
        ASSERT_GE(reader_, 0);
    }

    // Every channel's events on the 1st.
    void searchTheFirst() {
        rfs_find_param_t param{};
        param.search_type = 3;
        param.record_type = -1;
        param.chnCnt = 8;
        // chnBit points at a member byte with all eight bits set, so all eight channels counted by
        // chnCnt are searched.
        param.chnBit = &allChannels_;
        param.start = rfs::toRfsTime(rfs::packTime(at(1, 0, 0)));
        // The start and end bound the whole day of the 1st, so every event of both scenarios is
        // listed.
        param.end = rfs::toRfsTime(rfs::packTime(at(1, 23, 59, 59)));
        search_ = KVrfs_find_start_hdd(&param, nullptr);
    }

    // Returns a reference into the list the search hands out, not a copy. RefusesWhatItCannotRead
    // writes invalid through it and the next seek sees the change. Each call fetches the list
    // again.
    rfs_event_t& event(int slot, int i) {
        rfs_event_list_t list{};
        EXPECT_EQ(KVrfs_get_event_hdd(search_, slot, &list), 0);
        EXPECT_LT(i, list.count);
        return list.list[i];
    }

    DataFileView view(const rfs_event_t& e) const {
        // The low 16 bits of record_id are the data file number, used both for the file name in a
        // directory store and for dataFileOffset in a raw image.
        const uint32_t file = e.record_id & 0xffff;
        if (store_.directory())
            return {store_.path / ("file" + std::to_string(file)), 0};
        return {store_.path, rfs::dataFileOffset(store_.param(), 0, file)};
    }

    // Key-frame entries of the event, oldest first.
    std::vector<rfs::iframe_info_t> entries(const rfs_event_t& e) const {
        std::vector<rfs::iframe_info_t> out;
        // Entries are walked from slot kf_top/32 − 1 down to kf_low/32, so the oldest frame is in
        // the highest slot. For example, kf_low 640 and kf_top 1600 give slots 49 down to 20,
        // which is 30 entries.
        for (int64_t n = e.kf_top / 32 - 1; n >= e.kf_low / 32; --n)
            out.push_back(view(e).entry(n));
        return out;
    }

    int32_t seek(const rfs_event_t& e, CalendarTime t, int direction, int endAtLastKeyFrame = 0) {
        const rfs_time_t time = rfs::toRfsTime(rfs::packTime(t));
        // direction chooses between the key frame at or before the time (1) and the one at or
        // after it (0), as the cases of the seek test show. A nonzero endAtLastKeyFrame ends reads
        // at the end of the last key frame instead of at the end of the event.
        return KVrfs_tseek_hdd(reader_, &time, direction, 0, &e, endAtLastKeyFrame);
    }

    // Everything sequential reads deliver until the end of the event, skips removed.
    std::vector<unsigned char> readToEnd(int bufferSize = kBufferSize) {
        std::vector<unsigned char> out;
        for (;;) {
            // -1 is never a valid skip, so a read that leaves skip untouched would fail the insert
            // checks.
            int skip = -1;
            const int32_t n = KVrfs_read_hdd(reader_, buffer_.get(), bufferSize, &skip, nullptr);
            EXPECT_GE(n, 0);
            if (n <= 0)
                return out;
            out.insert(out.end(), buffer_.get() + skip, buffer_.get() + n);
        }
    }

    // The frame header at the start of what a read delivered.
    rfs::KVFrameHeader firstFrame(int skip) { return rfs::readFrameHeader(buffer_.get() + skip); }

    TestStore store_;
    rfssim::StoreManifest manifest_;
    uint8_t allChannels_ = 0xff;
    int search_ = -1;
    int reader_ = -1;
    AlignedBuffer buffer_;
};

std::string secondOf(uint64_t microseconds) {
    // Frame headers carry microseconds since the epoch. Truncating to whole seconds lets a frame
    // be compared, as formatted text, with the time of its index entry.
    return rfs::formatTime(rfs::fromEpochSeconds(static_cast<int64_t>(microseconds / 1000000)));
}
std::string text(rfs::PackedTime t) { return rfs::formatTime(rfs::unpackTime(t)); }

// Runs each TEST_P below once on a raw image and once on a directory store.
class StreamReadLayouts : public StreamRead, public ::testing::WithParamInterface<StoreLayout> {};

}  // namespace

TEST_P(StreamReadLayouts, ReadsEveryByteOfAnEventFromItsFirstKeyFrame) {
    open(readScenario(GetParam()));
    for (int i = 0; i < 2; ++i) {
        const rfs_event_t e = event(0, i);
        // 8192 bytes splits an event over many reads, checking that the reader continues exactly
        // where the previous read stopped.
        for (int bufferSize : {kBufferSize, 8192}) {
            ASSERT_EQ(seek(e, rfs::unpackTime(rfs::packTime(e.start)), 1), 0);
            const std::vector<unsigned char> read = readToEnd(bufferSize);
            EXPECT_EQ(read, view(e).bytes(e.data_start, e.data_len)) << "event " << i << " buffer " << bufferSize;
            int skip = 0;
            // A read at the end returns 0 again instead of wrapping around or going on into the
            // next event's data.
            EXPECT_EQ(KVrfs_read_hdd(reader_, buffer_.get(), bufferSize, &skip, nullptr), 0) << "stays at the end";
        }
    }
    // Because the second event does not start on a 4 KiB boundary, its first read has a nonzero
    // skip, so the skip removal in readToEnd is exercised.
    EXPECT_NE(event(0, 1).data_start % 4096, 0u) << "the second event shows the skip";
}

TEST_P(StreamReadLayouts, SeeksToTheNearestKeyFrameInEitherDirection) {
    open(readScenario(GetParam()));
    const rfs_event_t e = event(0, 0);
    const std::vector<rfs::iframe_info_t> keys = entries(e);
    ASSERT_EQ(keys.size(), 30u);  // one I frame every 2 s for a minute
    struct Case {
        CalendarTime target;
        int direction;
        int32_t result;
        int keyFrame;  // index into keys, oldest first
    };
    // Traced from 9:00:11: direction 1 gives entry 5 (10 s) and direction 0 gives entry 6 (12 s),
    // while 9:00:10 gives entry 5 either way. Direction 0 after the last key frame returns -1. A
    // time outside the event, 9:01:00 or 8:59:59, returns -10.
    const Case cases[] = {
        {at(1, 9, 0, 0), 1, 0, 0},   {at(1, 9, 0, 0), 0, 0, 0},   {at(1, 9, 0, 10), 1, 0, 5},
        {at(1, 9, 0, 10), 0, 0, 5},  {at(1, 9, 0, 11), 1, 0, 5},  {at(1, 9, 0, 11), 0, 0, 6},
        {at(1, 9, 0, 59), 1, 0, 29}, {at(1, 9, 0, 59), 0, -1, 0}, {at(1, 9, 0, 33), 1, 0, 16},
        {at(1, 9, 0, 33), 0, 0, 17}, {at(1, 9, 1, 0), 1, -10, 0}, {at(1, 8, 59, 59), 0, -10, 0},
    };
    for (const Case& c : cases) {
        const std::string what = rfs::formatTime(c.target) + " direction " + std::to_string(c.direction);
        ASSERT_EQ(seek(e, c.target, c.direction), c.result) << what;
        // A refused seek leaves nothing to read, so only successful cases check the position.
        if (c.result != 0)
            continue;
        int skip = -1;
        ASSERT_GT(KVrfs_read_hdd(reader_, buffer_.get(), kBufferSize, &skip, nullptr), 0) << what;
        const rfs::iframe_info_t& key = keys[c.keyFrame];
        // The read begins at the 4 KiB block holding the key frame, so skip is the frame's offset
        // within that block.
        EXPECT_EQ(static_cast<uint32_t>(skip), key.offset % 4096) << what;
        const rfs::KVFrameHeader h = firstFrame(skip);
        EXPECT_EQ(h.frameType, 'I') << what;
        EXPECT_EQ(secondOf(h.Time), text(key.time)) << what;
    }
}

TEST_P(StreamReadLayouts, StepsFromKeyFrameToKeyFrame) {
    open(readScenario(GetParam()));
    const rfs_event_t e = event(0, 0);
    const std::vector<rfs::iframe_info_t> keys = entries(e);
    // Steps one key frame with a count of 1 and checks that exactly one stored frame is delivered
    // after skip. The time is written to the caller's string only when a frame came back.
    auto step = [&](bool next, std::string& time) {
        int skip = 0;
        const int32_t n = next ? KVrfs_get_next_kframe_hdd(reader_, buffer_.get(), kBufferSize, &skip, 1, nullptr)
                               : KVrfs_get_prev_kframe_hdd(reader_, buffer_.get(), kBufferSize, &skip, 1, nullptr);
        if (n > 0) {
            const rfs::KVFrameHeader h = firstFrame(skip);
            EXPECT_EQ(h.frameType, 'I');
            EXPECT_EQ(static_cast<uint64_t>(n - skip), rfs::storedFrameLength(h.framesize)) << "exactly one frame";
            time = secondOf(h.Time);
        }
        return n;
    };
    // Seeking to the event start lands on entry 0, so the first next step must give entry 1.
    ASSERT_EQ(seek(e, at(1, 9, 0), 1), 0);
    std::string time;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        ASSERT_GT(step(true, time), 0) << i;
        EXPECT_EQ(time, text(keys[i].time));
    }
    EXPECT_EQ(step(true, time), 0) << "past the newest key frame";

    // 9:00:59 with direction 1 lands on the newest entry, 29.
    ASSERT_EQ(seek(e, at(1, 9, 0, 59), 1), 0);
    // The i-- > 0 form first tests 29 and then uses 28, so the loop steps back through entries 28
    // down to 0.
    for (std::size_t i = keys.size() - 1; i-- > 0;) {
        ASSERT_GT(step(false, time), 0) << i;
        EXPECT_EQ(time, text(keys[i].time));
    }
    EXPECT_EQ(step(false, time), 0) << "past the oldest key frame";

    // Two at a time.
    ASSERT_EQ(seek(e, at(1, 9, 0), 1), 0);
    int skip = 0;
    // A count of 2 skips one key frame, so from entry 0 it lands on entry 2.
    ASSERT_GT(KVrfs_get_next_kframe_hdd(reader_, buffer_.get(), kBufferSize, &skip, 2, nullptr), 0);
    EXPECT_EQ(secondOf(firstFrame(skip).Time), text(keys[2].time));
}

TEST_P(StreamReadLayouts, CanStopAtTheLastKeyFrame) {
    open(readScenario(GetParam()));
    const rfs_event_t e = event(0, 0);
    const rfs::iframe_info_t last = entries(e).back();
    ASSERT_EQ(seek(e, at(1, 9, 0), 1, 1), 0);
    const std::vector<unsigned char> read = readToEnd();
    // Since readToEnd removes the first skip, the data begins at data_start, and the total ends
    // exactly at the end of the last key frame.
    EXPECT_EQ(read.size(), last.offset + last.length - e.data_start);
}

// A recorder may place an event's data below the media area. The event's first key frame is copied to
// 0x123456 and indexed by an entry of its own; reading starts at the 4 KiB block below and skips 0x456.
TEST_P(StreamReadLayouts, ReadsAnEventWhoseDataStartsBelowTheMediaArea) {
    open(readScenario(GetParam()));
    const rfs_event_t listed = event(0, 0);
    const DataFileView file = view(listed);
    const rfs::iframe_info_t key = entries(listed).front();
    // The read of this offset starts at block 0x123000, so the expected skip is 0x456.
    constexpr uint32_t kStart = 0x123456;
    // The copy must lie entirely below the media area, in front of all ordinary frame data.
    ASSERT_LT(kStart + key.length, rfs::mediaStart(store_.param().dataFileSize));
    // The skip and the whole frame must fit in one buffer, because the test expects a single read
    // to return both.
    ASSERT_LT(0x456 + key.length, static_cast<uint32_t>(kBufferSize));
    const std::vector<unsigned char> frame = file.bytes(key.offset, key.length);
    writeBytes(file.path, file.base + kStart, frame);
    rfs::iframe_info_t moved = key;
    moved.offset = kStart;
    // With ref_offset equal to offset the entry refers to itself and is read as a plain key frame.
    // The virtual test treats differing values as a virtual key frame.
    moved.ref_offset = kStart;
    // An entry slot well below those of both events of the file.
    const int64_t slot = std::min(event(0, 0).kf_low, event(0, 1).kf_low) / 32 - 64;
    writeRecord(file.path, file.base + slot * 32, moved);

    rfs_event_t e = listed;  // still the listed event, with its data moved
    e.data_start = kStart;
    e.data_len = key.length;
    e.kf_low = static_cast<uint32_t>(slot * 32);
    // A one-entry key-frame range around the new slot, with the data range cut to the copied frame
    // alone.
    e.kf_top = static_cast<uint32_t>((slot + 1) * 32);
    ASSERT_EQ(seek(e, rfs::unpackTime(key.time), 1), 0);
    int skip = -1;
    // A single read returns the 0x456 bytes in front of the frame plus the frame, because the
    // event ends right after the frame.
    ASSERT_EQ(KVrfs_read_hdd(reader_, buffer_.get(), kBufferSize, &skip, nullptr),
              static_cast<int32_t>(0x456 + key.length));
    EXPECT_EQ(skip, 0x456);
    EXPECT_EQ(std::vector<unsigned char>(buffer_.get() + skip, buffer_.get() + skip + key.length), frame);
    EXPECT_EQ(firstFrame(skip).frameType, 'I');
    EXPECT_EQ(KVrfs_read_hdd(reader_, buffer_.get(), kBufferSize, &skip, nullptr), 0) << "the event ends there";
}

INSTANTIATE_TEST_SUITE_P(Layouts, StreamReadLayouts, ::testing::Values(StoreLayout::RawImage, StoreLayout::Directory),
                         [](const auto& info) { return info.param == StoreLayout::RawImage ? "Raw" : "Directory"; });

TEST_F(StreamRead, DeliversTheReferenceOfAVirtualKeyFrameFirst) {
    open(virtualScenario());
    const rfs_event_t e = event(0, 0);
    const std::vector<rfs::iframe_info_t> keys = entries(e);
    ASSERT_GE(keys.size(), 4u);
    const rfs::iframe_info_t v = keys[2];  // the second virtual key frame of the first GOP
    ASSERT_NE(v.ref_offset, v.offset);
    ASSERT_EQ(v.ref_offset, keys[0].offset);

    ASSERT_EQ(seek(e, rfs::unpackTime(v.time), 1), 0);
    rfs_time_t when{};
    int skip = 0;
    int32_t n = KVrfs_read_hdd(reader_, buffer_.get(), kBufferSize, &skip, &when);
    ASSERT_GT(n, 0);
    EXPECT_EQ(firstFrame(skip).frameType, 'I');
    EXPECT_EQ(static_cast<uint32_t>(n - skip), v.ref_length) << "the reference alone";
    EXPECT_EQ(rfs::packTime(when), v.time);
    // The second read delivers the virtual frame from the block of its own offset and writes a
    // zero time, so only the reference carries the seek time.
    n = KVrfs_read_hdd(reader_, buffer_.get(), kBufferSize, &skip, &when);
    ASSERT_GT(n, 0);
    EXPECT_EQ(static_cast<uint32_t>(skip), v.offset % 4096);
    EXPECT_EQ(firstFrame(skip).frameType, 'V');
    EXPECT_EQ(rfs::packTime(when), 0u);

    // The current key frame: the reference with the time, then the frame, then the frame again.
    ASSERT_EQ(seek(e, rfs::unpackTime(v.time), 1), 0);
    const char expected[] = {'I', 'V', 'V'};
    for (char type : expected) {
        // when is reset before each call, so a zero packed time shows that the call wrote a zero
        // time and not that an earlier value remained.
        when = rfs_time_t{};
        ASSERT_GT(KVrfs_get_current_kframe_hdd(reader_, buffer_.get(), kBufferSize, &skip, &when), 0);
        EXPECT_EQ(firstFrame(skip).frameType, type);
        EXPECT_EQ(rfs::packTime(when), type == 'I' ? v.time : 0u);
    }
    // A sequential read after the reference goes on at the virtual key frame, not behind the reference.
    ASSERT_EQ(seek(e, rfs::unpackTime(v.time), 1), 0);
    // The reference is delivered here, so the following sequential read must continue at the
    // virtual frame.
    ASSERT_GT(KVrfs_get_current_kframe_hdd(reader_, buffer_.get(), kBufferSize, &skip, nullptr), 0);
    ASSERT_GT(KVrfs_read_hdd(reader_, buffer_.get(), kBufferSize, &skip, nullptr), 0);
    EXPECT_EQ(static_cast<uint32_t>(skip), v.offset % 4096);
    EXPECT_EQ(firstFrame(skip).frameType, 'V');

    // The next virtual key frame shares the reference already delivered: it comes at once.
    ASSERT_EQ(seek(e, rfs::unpackTime(v.time), 1), 0);
    ASSERT_GT(KVrfs_get_current_kframe_hdd(reader_, buffer_.get(), kBufferSize, &skip, nullptr), 0);
    ASSERT_GT(KVrfs_get_current_kframe_hdd(reader_, buffer_.get(), kBufferSize, &skip, nullptr), 0);
    ASSERT_GT(KVrfs_get_next_kframe_hdd(reader_, buffer_.get(), kBufferSize, &skip, 1, nullptr), 0);
    EXPECT_EQ(firstFrame(skip).frameType, 'V');
    EXPECT_EQ(secondOf(firstFrame(skip).Time), text(keys[3].time));
}

TEST_F(StreamRead, RefusesWhatItCannotRead) {
    open(readScenario(StoreLayout::RawImage));
    rfs_event_t e = event(0, 0);
    int skip = 0;
    ASSERT_EQ(seek(event(0, 1), at(1, 9, 2), 1), 0);
    // A buffer of 1000 bytes, or of none, is refused with -25.
    EXPECT_EQ(KVrfs_read_hdd(reader_, buffer_.get(), 1000, &skip, nullptr), -25);
    EXPECT_EQ(KVrfs_read_hdd(reader_, buffer_.get(), 0, &skip, nullptr), -25);
    // The position is still the seek target, so the refused reads did not move it.
    ASSERT_GT(KVrfs_read_hdd(reader_, buffer_.get(), kBufferSize, &skip, nullptr), 0) << "refused reads move nothing";
    EXPECT_EQ(static_cast<uint32_t>(skip), event(0, 1).data_start % 4096);
    EXPECT_EQ(firstFrame(skip).frameType, 'I');
    EXPECT_EQ(KVrfs_read_hdd(reader_, nullptr, kBufferSize, &skip, nullptr), -11);
    // Handle 64 is one past the 64 handles 0–63 and gives -4. A key-frame count of 0 gives the
    // same code.
    EXPECT_EQ(KVrfs_read_hdd(64, buffer_.get(), kBufferSize, &skip, nullptr), -4);
    EXPECT_EQ(KVrfs_get_next_kframe_hdd(reader_, buffer_.get(), kBufferSize, &skip, 0, nullptr), -4);
    EXPECT_EQ(KVrfs_get_current_kframe_hdd(reader_, nullptr, kBufferSize, &skip, nullptr), -11);
    EXPECT_EQ(KVrfs_tseek_hdd(64, &e.start, 1, 0, &e, 0), -4);

    // Both an event index and a slot that the open search did not list are refused with -23.
    rfs_event_t unlisted = e;
    unlisted.index = 99;
    EXPECT_EQ(seek(unlisted, at(1, 9, 0), 1), -23);
    unlisted = e;
    unlisted.slot = 250;
    EXPECT_EQ(seek(unlisted, at(1, 9, 0), 1), -23);
    rfs_event_t broken = e;
    // A key-frame range reaching past the data file, or an empty one, is refused with -10.
    broken.kf_top = 0x7fffffe0;  // past the end of the data file
    EXPECT_EQ(seek(broken, at(1, 9, 0), 1), -10);
    rfs_event_t noKeyFrames = e;
    noKeyFrames.kf_low = noKeyFrames.kf_top;
    EXPECT_EQ(seek(noKeyFrames, at(1, 9, 0), 1), -10);

    // Marking only the caller's copy invalid changes nothing. Marking the search's own record
    // through the reference from event() gives -24, and the flag is then cleared for the remove
    // below.
    e.invalid = 1;  // only the listed record counts
    EXPECT_EQ(seek(e, at(1, 9, 0), 1), 0);
    event(0, 0).invalid = 1;
    EXPECT_EQ(seek(e, at(1, 9, 0), 1), -24);
    event(0, 0).invalid = 0;

    // Once disk 0 is removed, seeks on its events return -6.
    ASSERT_EQ(KVrfs_remove_disk_hdd(0), 0);
    EXPECT_EQ(seek(e, at(1, 9, 0), 1), -6);
}

TEST_F(StreamRead, AReadHandleNeverKeepsTheFilesOfARemovedDisk) {
    open(readScenario(StoreLayout::RawImage));
    ASSERT_EQ(seek(event(0, 0), at(1, 9, 0), 1), 0);
    ASSERT_GT(readToEnd().size(), 0u);

    // Another medium under the same disk id, with an event of the same record id.
    ASSERT_EQ(KVrfs_remove_disk_hdd(0), 0);
    rfssim::Scenario other = virtualScenario();
    other.layout = StoreLayout::Directory;
    store_ = write(other, "other");
    ASSERT_EQ(attach(store_), 0);
    // The old search is stopped and a new one opened, so that event(0, 0) lists the event of the
    // new store.
    KVrfs_find_stop_hdd(search_);
    searchTheFirst();
    const rfs_event_t e = event(0, 0);
    ASSERT_EQ(seek(e, at(1, 10, 0), 1), 0);
    EXPECT_EQ(readToEnd(), view(e).bytes(e.data_start, e.data_len));
}

TEST_F(StreamRead, AMissingDataFileCannotBeOpened) {
    open(readScenario(StoreLayout::Directory));
    const rfs_event_t e = event(0, 0);
    // Only the directory layout has a separate file to remove. The seek then fails with -13.
    fs::remove(store_.path / ("file" + std::to_string(e.record_id & 0xffff)));
    EXPECT_EQ(seek(e, at(1, 9, 0), 1), -13);
}

TEST_F(StreamRead, HandsOutAtMost64ReadHandles) {
    open(readScenario(StoreLayout::RawImage));
    // Handle 0 is already held by open(), so these 63 starts take every remaining handle and each
    // returns the number it was started with.
    for (int h = 1; h < 64; ++h)
        ASSERT_EQ(KVrfs_read_start_hdd(h), h);
    EXPECT_EQ(KVrfs_read_start_hdd(0), -2);
    EXPECT_EQ(KVrfs_read_stop_hdd(64), -4);
    EXPECT_EQ(KVrfs_read_stop_hdd(30), 0);
    // After handle 30 is stopped it is the only free handle, so the next start returns it.
    EXPECT_EQ(KVrfs_read_start_hdd(0), 30);
}

namespace {

// Cuts large reads short at a chosen absolute offset, as a medium that ends there would.
struct ShortMedium {
    // An absolute offset on the medium, shared by every call through the shim, at which reads end.
    static inline uint64_t end = 0;
    static ssize_t pread(int fd, void* buffer, std::size_t length, off_t offset) {
        // Only reads of exactly kBufferSize that would cross end are shortened. For example, with
        // end at offset + 100 the read returns 100 bytes, and at or past end it returns 0.
        if (length == kBufferSize && static_cast<uint64_t>(offset) + length > end)
            length = end > static_cast<uint64_t>(offset) ? end - offset : 0;
        return ::pread(fd, buffer, length, offset);
    }
};

}  // namespace

TEST_F(StreamRead, AShortReadThatReachesTheEventsEndDeliversItsLastBytes) {
    open(readScenario(StoreLayout::RawImage));
    const rfs_event_t e = event(0, 1);
    const DataFileView file = view(e);
    const std::vector<unsigned char> wanted = file.bytes(e.data_start, e.data_len);
    // The reader's preads now pass through ShortMedium, and writes still go to ::pwrite directly.
    kvrfs::setIoShim(kvrfs::IoShim{ShortMedium::pread, ::pwrite});

    // With the medium ending right at the event's end, the last short read still delivers every
    // byte of the event.
    ShortMedium::end = file.base + e.data_start + e.data_len;
    ASSERT_EQ(seek(e, at(1, 9, 2), 1), 0);
    EXPECT_EQ(readToEnd(), wanted);

    // With the medium ending halfway through the event, reads continue until one fails, and that
    // failure must be -15.
    ShortMedium::end = file.base + e.data_start + e.data_len / 2;
    ASSERT_EQ(seek(e, at(1, 9, 2), 1), 0);
    int skip = 0;
    int32_t n = 0;
    while ((n = KVrfs_read_hdd(reader_, buffer_.get(), kBufferSize, &skip, nullptr)) > 0) {
    }
    EXPECT_EQ(n, -15) << "a medium ending inside the event is an error";
    kvrfs::resetIoShim();
}
