// The hard-disk frame source over real stores: what it delivers is held against the frame records of
// the data files.

#include <cstdlib>

#include "FrameSourceFixture.h"

namespace {

using rfs::CalendarTime;

// Three events of 20 s with gaps of 40 s; an I frame every 2 s.
rfssim::Scenario threeEvents() {
    // Each recording is a from/to pair of at(hour, minute[, second]) times, so the events cover
    // 9:00:00–9:00:20, 9:01:00–9:01:20 and 9:02:00–9:02:20; a time such as 9:00:40 falls in a gap.
    return tinyScenario(
        {recording(at(9, 0), at(9, 0, 20)), recording(at(9, 1), at(9, 1, 20)), recording(at(9, 2), at(9, 2, 20))});
}

// Fixture whose tests all run on the three stored events, with the source already attached before
// each test body starts.
class ThreeEvents : public FrameSourceTest {
protected:
    void SetUp() override {
        FrameSourceTest::SetUp();
        write(threeEvents());
        // The tests index events_[0] to events_[2] directly, so a writer that produced any other
        // count stops the test here, before attach.
        ASSERT_EQ(events_.size(), 3u);
        attach();
    }

    // The expected result of a full-range read: each event's frames appended in the order the
    // events are stored.
    std::vector<Frame> allFrames() const {
        std::vector<Frame> out;
        for (const StoredEvent& e : events_) {
            const std::vector<Frame> f = e.frames();
            out.insert(out.end(), f.begin(), f.end());
        }
        return out;
    }

    // A record in the middle of the second event.
    static constexpr std::size_t kVictim = 23;
    // std::find takes the first frame equal to the victim's, so the result is exactly what a
    // source should deliver when it drops that one record and nothing else.
    std::vector<Frame> allFramesWithoutVictim() const {
        std::vector<Frame> out = allFrames();
        const Frame victim = events_[1].records.at(kVictim).frame;
        out.erase(std::find(out.begin(), out.end(), victim));
        return out;
    }
};

}  // namespace

// The range spans the whole morning to the day's end, so every frame of every event must come out
// and the read must end with end_ at 0.
TEST_F(ThreeEvents, ReadsTheEventsInOrderAndEndsNormally) {
    openChannel(at(8, 0), at(23, 59, 59));
    const std::vector<Frame> frames = readFrames();
    EXPECT_EQ(end_, 0);
    EXPECT_EQ(frames, allFrames());
    const uint8_t* payload = nullptr;
    const rfs::KVFrameHeader* h = nullptr;
    EXPECT_EQ(source_->getNextFrame(&payload, &h), -1) << "nothing is open after the end";
}

TEST_F(ThreeEvents, StopsAtTheEndOfTheRange) {
    openChannel(at(8, 0), at(9, 1, 9));
    const std::vector<Frame> frames = readFrames();
    EXPECT_EQ(end_, 0);
    std::vector<Frame> expected = events_[0].frames();
    for (const Frame& f : events_[1].frames())
        if (f.time < rfs::toEpochSeconds(at(9, 1, 10)) * 1'000'000ull)
            expected.push_back(f);
    EXPECT_EQ(frames, expected);
}

// Each case overwrites bytes inside one record of the second event, reads the whole day, and
// restores the record header before the next case.
TEST_F(ThreeEvents, ResynchronisesAfterGarbage) {
    struct Case {
        const char* what;
        std::size_t at;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"a damaged tag", 0, {'X'}},
        {"a type that is not media", 4, {'T'}},
        {"a whole header of garbage", 0, std::vector<uint8_t>(40, 0xab)},
        {"garbage into the payload", 3, std::vector<uint8_t>(100, 0x5a)},
    };
    // The saved header and length are read before any damage, so every case can restore from them
    // and compare against the undamaged length.
    const StoredEvent& second = events_[1];
    const rfs::KVFrameHeader original = header(second, kVictim);
    const uint64_t victimLength = second.records.at(kVictim).length;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Keeping the garbage inside the victim leaves the following record intact, so the source
        // has a whole header to resynchronise on.
        ASSERT_LT(c.at + c.bytes.size(), victimLength) << "the garbage stays inside the record";
        // Opening with in and out together keeps the file's contents; out alone would truncate it.
        std::fstream out(second.file, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(static_cast<std::streamoff>(second.records.at(kVictim).offset + c.at));
        out.write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        out.close();
        // Log lines are cleared for each case so that the counts below belong to this case only.
        lines_.clear();
        openChannel(at(8, 0), at(23, 59, 59));
        EXPECT_EQ(readFrames(), allFramesWithoutVictim());
        EXPECT_EQ(end_, 0);
        // One line per byte of the damaged record, then the next record is found.
        EXPECT_EQ(linesSaying("getNextFrame invalid frame\n"), victimLength);
        // Only the header at offset 0 of the record is written back.
        patch(second, kVictim, 0, original);
    }
}

// 4 << 20 is exactly 4194304 bytes, so a frame size of exactly 4 MiB is expected to be dropped as
// well, along with 5 MiB and the largest 32-bit value.
TEST_F(ThreeEvents, SkipsRecordsLongerThan4MiB) {
    for (uint32_t framesize : {uint32_t{4 << 20}, uint32_t{5 << 20}, uint32_t{0xffffffff}}) {
        SCOPED_TRACE(framesize);
        rfs::KVFrameHeader h = header(events_[1], kVictim);
        const uint32_t original = h.framesize;
        h.framesize = framesize;
        patch(events_[1], kVictim, 0, h);
        lines_.clear();
        openChannel(at(8, 0), at(23, 59, 59));
        EXPECT_EQ(readFrames(), allFramesWithoutVictim());
        // Unlike byte-wise garbage, an oversized frame size produces a single log line, so the
        // source is expected to skip the record in one step rather than byte by byte.
        EXPECT_EQ(linesSaying("getNextFrame remove buf\n"), 1u);
        h.framesize = original;
        patch(events_[1], kVictim, 0, h);
    }
}

// The victim's time and frame number are set relative to the record before it. Only a later time,
// or the same time with a higher number, is expected to pass.
TEST_F(ThreeEvents, SkipsFramesThatDoNotFollowTheLastOne) {
    const rfs::KVFrameHeader before = header(events_[1], kVictim - 1);
    struct Case {
        const char* what;
        int64_t timeShift;  // against the frame before
        int64_t frameNoShift;
        bool delivered;
    };
    const Case cases[] = {
        {"the same time and number", 0, 0, false},
        {"the same time, a lower number", 0, -1, false},
        {"an older time", -1, 1, false},
        {"the same time, a higher number", 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rfs::KVFrameHeader h = header(events_[1], kVictim);
        const rfs::KVFrameHeader original = h;
        h.Time = before.Time + c.timeShift;
        // The number is shifted in 64 bits and then narrowed, so a shift of -1 gives the previous
        // frame number.
        h.frameNo = static_cast<uint32_t>(before.frameNo + c.frameNoShift);
        patch(events_[1], kVictim, 0, h);
        lines_.clear();
        openChannel(at(8, 0), at(23, 59, 59));
        const std::vector<Frame> frames = readFrames();
        if (c.delivered) {
            // Only the count is compared here, because the patched time and number make the
            // victim's Frame differ from the stored one.
            EXPECT_EQ(frames.size(), allFrames().size());
            EXPECT_EQ(linesSaying("getNextFrame frame overlapper\n"), 0u);
        } else {
            EXPECT_EQ(frames, allFramesWithoutVictim());
            EXPECT_EQ(linesSaying("getNextFrame frame overlapper\n"), 1u);
        }
        patch(events_[1], kVictim, 0, original);
    }
}

// Direction n steps through every |n|-th key frame; a negative n walks backwards from the seek
// time. The step restarts at each event rather than carrying over from the previous one.
TEST_F(ThreeEvents, StepsThroughKeyFramesAcrossEventsBothWays) {
    struct Case {
        int direction;
        CalendarTime from;
    };
    const Case cases[] = {{1, at(9, 0)}, {2, at(9, 0)}, {3, at(9, 0)}, {-1, at(9, 2, 11)}, {-2, at(9, 2, 11)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        // The key frames each event contributes: from its first (or, going back, its last) by |n|.
        std::vector<Frame> expected;
        const int step = std::abs(c.direction);
        // Forward from 9:00, every event lies after the seek point, so each contributes its key
        // frames from its first one.
        if (c.direction > 0) {
            for (const StoredEvent& e : events_) {
                const std::vector<Frame> keys = e.keyFrames();
                for (std::size_t i = 0; i < keys.size(); i += step)
                    expected.push_back(keys[i]);
            }
        } else {
            // Seek time in microseconds, the same unit as Frame::time.
            const uint64_t fromUs = static_cast<uint64_t>(rfs::toEpochSeconds(c.from)) * 1'000'000;
            // n-- > 0 visits the events from last to first, ending after index 0 without wrapping.
            for (std::size_t n = events_.size(); n-- > 0;) {
                std::vector<Frame> keys = events_[n].keyFrames();
                std::erase_if(keys, [&](const Frame& f) { return f.time > fromUs; });
                // With six keys and step 2, this takes keys[5], keys[3], keys[1]. std::min keeps i
                // from wrapping: at i = 1 with step 2 it subtracts only 1, and the loop stops.
                for (std::size_t i = keys.size(); i > 0; i -= std::min<std::size_t>(i, step))
                    expected.push_back(keys[i - 1]);
            }
        }
        openChannel(at(8, 0), at(23, 59, 59));
        // The direction is set before the seek, so the walk starts from the seek point in that
        // direction.
        source_->setDirection(c.direction);
        ASSERT_EQ(source_->seek(full(c.from)), 0);
        EXPECT_EQ(readFrames(), expected);
        EXPECT_EQ(end_, 0) << "running out of events is the normal end";
    }
}

// After a seek to 9:01:06, which is the second event's keys[3], two forward steps, two backward
// steps and a return to normal reading are checked in turn.
TEST_F(ThreeEvents, ChangingDirectionGoesOnFromTheLastFrame) {
    openChannel(at(8, 0), at(23, 59, 59));
    const std::vector<Frame> keys = events_[1].keyFrames();
    ASSERT_EQ(source_->seek(full(at(9, 1, 6))), 0);
    source_->setDirection(1);
    const std::vector<Frame> forward = readFrames(2);
    EXPECT_EQ(forward, (std::vector<Frame>{keys[3], keys[4]}));
    source_->setDirection(-1);
    const std::vector<Frame> back = readFrames(2);
    // Reversing starts from the last delivered frame, keys[4], so that frame is delivered again
    // before going back.
    EXPECT_EQ(back, (std::vector<Frame>{keys[4], keys[3]}));
    source_->setDirection(0);
    const std::vector<Frame> normal = readFrames(2);
    ASSERT_EQ(normal.size(), 2u);
    EXPECT_EQ(normal[0], keys[3]) << "normal reading starts at a key frame";
}

// The event list is obtained straight from the store's search API, with no frame source involved,
// so that openEvent can be handed one event on its own.
TEST_F(ThreeEvents, PlaysOneEventWithoutWalkingOn) {
    uint8_t channel = 1;
    rfs_find_param_t find{};
    find.search_type = 3;
    find.record_type = -1;
    find.chnCnt = 8;
    find.chnBit = &channel;
    find.start = rfs::toRfsTime(rfs::packTime(at(0, 0)));
    find.end = rfs::toRfsTime(rfs::packTime(at(23, 59, 59)));
    search_ = KVrfs_find_start_hdd(&find, nullptr);
    ASSERT_GE(search_, 0);
    rfs_event_list_t list{};
    ASSERT_EQ(KVrfs_get_event_hdd(search_, 0, &list), 0);
    ASSERT_EQ(list.count, 3);

    source_ = tarn::createHddFrameSource();
    // A null event is refused with -1 without opening anything.
    EXPECT_EQ(source_->openEvent(nullptr, nullptr, nullptr), -1);
    ASSERT_EQ(source_->openEvent(&list.list[1], nullptr, nullptr), 0);
    // Only the second event's frames are expected: after that event ends, the source reports the
    // end instead of walking on to the third.
    EXPECT_EQ(readFrames(), events_[1].frames());
    EXPECT_EQ(end_, 0);

    // A narrower span: the year counts from 2000 here.
    const tarn::FrameSourceTime from{26, 12, 1, 9, 1, 4};
    const tarn::FrameSourceTime to{26, 12, 1, 9, 1, 9};
    ASSERT_EQ(source_->openEvent(&list.list[1], &from, &to), 0);
    const std::vector<Frame> frames = readFrames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front(), events_[1].keyFrames()[2]);
    EXPECT_LT(frames.back().time, static_cast<uint64_t>(rfs::toEpochSeconds(at(9, 1, 10))) * 1'000'000);
    EXPECT_GE(frames.back().time, static_cast<uint64_t>(rfs::toEpochSeconds(at(9, 1, 9))) * 1'000'000);
}

// One frame is read first, then three invalid openChannel calls are made on the same source;
// reading must then go on where it left off.
TEST_F(ThreeEvents, RefusesChannelsAbove128WithoutClosingWhatIsOpen) {
    openChannel(at(8, 0), at(23, 59, 59));
    const std::vector<Frame> first = readFrames(1);
    tarn::FrameSourceParams params;
    params.start = full(at(8, 0));
    params.end = full(at(23, 59, 59));
    // Channel 129, channel 128 with stream 1, and channel -1 are each expected to return -1.
    for (auto [channel, stream] : {std::pair{129, 0}, std::pair{128, 1}, std::pair{-1, 0}}) {
        params.channel = channel;
        params.stream = stream;
        EXPECT_EQ(source_->openChannel(params), -1) << channel << " stream " << stream;
    }
    const std::vector<Frame> next = readFrames(1);
    ASSERT_EQ(next.size(), 1u);
    // The first read took record 0, so the next frame must be record 1 of the first event.
    EXPECT_EQ(next[0], events_[0].records.at(1).frame) << "the open channel reads on";
}

// GOP 20 with a virtual key frame every 5 frames: the seek lands on a 'V' frame, and the real 'I'
// frame that it references lies before the seek time.
TEST_F(FrameSourceTest, DeliversTheReferenceOfAVirtualKeyFrameAtTheSeekPoint) {
    rfssim::Scenario s = tinyScenario({recording(at(10, 0), at(10, 0, 20))});
    s.video.gop = 20;
    s.recordings[0].virtualKeyFrameEvery = 5;
    write(s);
    attach();
    const std::vector<StoredRecord>& records = events_.at(0).records;
    const uint64_t seekUs = static_cast<uint64_t>(rfs::toEpochSeconds(at(10, 0, 6))) * 1'000'000;
    // This is the first virtual frame at or after 10:00:06, the frame the seek is expected to land
    // on.
    const auto virtualFrame = std::find_if(records.begin(), records.end(), [&](const StoredRecord& r) {
        return r.frame.type == 'V' && r.frame.time >= seekUs;
    });
    ASSERT_NE(virtualFrame, records.end());
    const auto reference = std::find_if(std::make_reverse_iterator(virtualFrame), records.rend(),
                                        [](const StoredRecord& r) { return r.frame.type == 'I'; });
    ASSERT_NE(reference, records.rend());

    openChannel(at(8, 0), at(23, 59, 59));
    ASSERT_EQ(source_->seek(full(at(10, 0, 6))), 0);
    const std::vector<Frame> frames = readFrames(3);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0], reference->frame) << "older than the seek time, yet needed to decode";
    EXPECT_EQ(frames[1], virtualFrame->frame);
    EXPECT_EQ(frames[2], std::next(virtualFrame)->frame);
}

// An audio record is given the time of the event's first record and frame number 0, which the
// overlap check would reject for video; audio is still expected to be delivered.
TEST_F(FrameSourceTest, NeverSkipsAudioAsOverlapping) {
    rfssim::Scenario s = tinyScenario({recording(at(9, 0), at(9, 0, 10))});
    s.recordings[0].audio = true;
    write(s);
    attach();
    const StoredEvent& e = events_.at(0);
    // The search starts at record 10, so that there is video before the audio record and its
    // patched time is older than that video.
    const auto audio = std::find_if(e.records.begin() + 10, e.records.end(),
                                    [](const StoredRecord& r) { return r.frame.type == 'A'; });
    ASSERT_NE(audio, e.records.end());
    const std::size_t index = static_cast<std::size_t>(audio - e.records.begin());
    rfs::KVFrameHeader h = header(e, index);
    h.Time = header(e, 0).Time;  // older than the video before it
    h.frameNo = 0;
    patch(e, index, 0, h);
    // rescan follows the patch, and the expected frames below are taken from events_ after it.
    rescan();

    openChannel(at(8, 0), at(23, 59, 59));
    EXPECT_EQ(readFrames(), events_.at(0).frames());
}

// A seven-minute event; the 1 MiB bound on its data length is this test's assurance that it spans
// several buffer fills.
TEST_F(FrameSourceTest, ReadsEventsLargerThanItsBuffer) {
    write(tinyScenario({recording(at(9, 0), at(9, 7))}));
    attach();
    ASSERT_GT(events_.at(0).event.dataLen, 1u << 20) << "the event must need several buffer fills";
    openChannel(at(8, 0), at(23, 59, 59));
    EXPECT_EQ(readFrames(), events_.at(0).frames());
}

// Pictures of channel 1 every 2 s from 9:00:00 to 9:00:20, and of channel 2 beside them.
class PictureMode : public FrameSourceTest {
protected:
    // Ten stored pictures are asserted. The expected seconds below are taken from pictures_ in
    // stored order.
    void SetUp() override {
        FrameSourceTest::SetUp();
        rfssim::Scenario s = tinyScenario({});
        s.channels = 2;
        s.pictures = {rfssim::PictureSeries{1, at(9, 0), at(9, 0, 20), 2, rfs::RecNormal},
                      rfssim::PictureSeries{2, at(9, 0, 1), at(9, 0, 20), 2, rfs::RecNormal}};
        write(s);
        ASSERT_EQ(pictures_.size(), 10u);
        attach();
    }

    // A fresh source in picture mode from 8:00 to the given time, with the direction set after the
    // open.
    void openPictures(rfs::CalendarTime to, int direction = 0) {
        source_ = tarn::createHddFrameSource();
        tarn::FrameSourceParams params;
        params.start = full(at(8, 0));
        params.end = full(to);
        params.pictureMode = 1;
        ASSERT_EQ(source_->openChannel(params), 0);
        source_->setDirection(direction);
    }

    // The capture seconds of what the source delivers, -1 for a call that failed, until the end.
    std::vector<int64_t> readPictureSeconds() {
        std::vector<int64_t> out;
        for (int call = 0; call < 100; ++call) {
            const uint8_t* payload = nullptr;
            const rfs::KVFrameHeader* h = nullptr;
            const int result = source_->getNextFrame(&payload, &h);
            if (result == 0 && h == nullptr)
                return out;
            if (result != 0) {
                out.push_back(-1);
                continue;
            }
            EXPECT_EQ(h->channel & 0x7f, 0);
            // The payload must follow its header directly, kFrameHeaderSize bytes further on.
            EXPECT_EQ(payload, reinterpret_cast<const uint8_t*>(h) + rfs::kFrameHeaderSize);
            // 0xFF 0xD8 is the JPEG start-of-image marker.
            EXPECT_TRUE(h->framesize > 2 && payload[0] == 0xff && payload[1] == 0xd8) << "a JPEG picture";
            // The header's Time is in microseconds, so dividing by a million gives whole seconds.
            out.push_back(static_cast<int64_t>(h->Time / 1'000'000));
        }
        ADD_FAILURE() << "the pictures never end";
        return out;
    }

    // Capture seconds of pictures_[from, to), taking every every-th entry.
    std::vector<int64_t> writtenSeconds(std::size_t from, std::size_t to, std::size_t every = 1) const {
        std::vector<int64_t> out;
        for (std::size_t i = from; i < to; i += every)
            out.push_back(rfs::toEpochSeconds(pictures_.at(i).picture.time));
        return out;
    }
};

// Each case opens a new source, seeks to 9:00:10, and compares the delivered seconds with the
// written ones.
TEST_F(PictureMode, DeliversTheChannelsPicturesInOrderUntilTheRangeEnd) {
    struct Case {
        const char* what;
        rfs::CalendarTime to;
        int direction;
        std::vector<int64_t> expected;
    };
    // With pictures 2 s apart, a 5 s step takes 0 s, then 6 s, 12 s and 18 s after the start:
    // indices 0, 3, 6 and 9.
    const Case cases[] = {
        {"the whole day", at(23, 59, 59), 0, writtenSeconds(0, 10)},
        {"a range ending at 9:00:09", at(9, 0, 9), 0, writtenSeconds(0, 5)},
        {"stepping by 5 s takes every third picture", at(23, 59, 59), 5, writtenSeconds(0, 10, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openPictures(c.to, c.direction);
        // The whole list is still expected after seeking to 9:00:10, so the seek changes neither
        // the start nor the result.
        EXPECT_EQ(source_->seek(full(at(9, 0, 10))), 0) << "seeking means nothing for pictures";
        EXPECT_EQ(readPictureSeconds(), c.expected);
    }
}

// The first four bytes at the fourth picture's position are overwritten. That one call fails and
// the rest arrive unchanged.
TEST_F(PictureMode, ADamagedPictureFailsOneCallAndTheNextGoesOn) {
    const StoredPicture& victim = pictures_.at(3);
    writeRecord(victim.file, victim.picture.position, std::array<uint8_t, 4>{'X', 'X', 'X', 'X'});
    openPictures(at(23, 59, 59));
    std::vector<int64_t> expected = writtenSeconds(0, 10);
    expected[3] = -1;
    EXPECT_EQ(readPictureSeconds(), expected);
    // The damage must be logged exactly once, as a frame tag mismatch.
    EXPECT_EQ(std::count_if(lines_.begin(), lines_.end(),
                            [](const std::string& line) {
                                return line.starts_with("pic err, frameHead.FrameTag != KVFrameTag");
                            }),
              1);
}

// All seeks reuse one channel open from 8:00 to 9:30, in an order that moves both back and forth.
TEST_F(ThreeEvents, SeeksToTheKeyFrameAtOrBeforeTheTime) {
    struct Case {
        const char* what;
        CalendarTime time;
        int event;
        std::size_t keyFrame;
    };
    // In the gap at 9:00:40, the seek goes to the next event's first key frame, not to the last
    // key frame of the earlier event.
    const Case cases[] = {
        {"on a key frame", at(9, 1, 6), 1, 3},
        {"between key frames", at(9, 1, 5), 1, 2},
        {"in the gap before an event", at(9, 0, 40), 1, 0},
        {"at the first frame", at(9, 0), 0, 0},
    };
    openChannel(at(8, 0), at(9, 30));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(source_->seek(full(c.time)), 0);
        const std::vector<Frame> frames = readFrames(2);
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[0], events_[c.event].keyFrames().at(c.keyFrame));
    }
    // A time past the range end makes seek fail.
    EXPECT_EQ(source_->seek(full(at(9, 30, 1))), -1) << "after the end of the range";
}

// A second recording in a new file, cut into 10 s events, yields an event that is neither the
// first of its file nor stored in file 0, so that both the record ID and the event index matter.
TEST_F(FrameSourceTest, PicksOneEventByRecordIdAndEventIndex) {
    rfssim::Recording later = recording(at(9, 2), at(9, 2, 30));
    later.newFile = true;
    later.eventSeconds = 10;
    write(tinyScenario({recording(at(9, 0), at(9, 0, 20)), later}));
    attach();
    const auto picked = std::find_if(events_.begin(), events_.end(), [](const StoredEvent& e) {
        return e.event.eventNo == 2 && e.file.filename() != "file0";
    });
    ASSERT_NE(picked, events_.end()) << "an event that is neither the first of its file nor in file 0";
    // The name is expected to start with four characters before the number, so a name such as
    // "file1" gives 1.
    const int fileIndex = std::stoi(picked->file.filename().string().substr(4));

    source_ = tarn::createHddFrameSource();
    tarn::FrameSourceParams params;
    params.start = full(at(8, 0));
    params.end = full(at(23, 59, 59));
    params.recordId = fileIndex;  // disk 0, partition 0
    // eventNo counts from 1 and eventIndex counts from 0.
    params.eventIndex = picked->event.eventNo - 1;
    ASSERT_EQ(source_->openChannel(params), 0);
    EXPECT_EQ(readFrames(), picked->frames()) << "that event alone";

    // There is no 41st event in that file, so the open fails and logs the find-event error once.
    params.eventIndex = 40;
    EXPECT_EQ(source_->openChannel(params), -1);
    EXPECT_EQ(linesSaying("line:429 find event err\n"), 1u);
}

// Every further event fails the same way once the store is gone: that must not read as the recording's
// end, or an export would finish a short file as if it were whole. The store goes just as the source
// starts its walk to the second event.
TEST_F(ThreeEvents, AStoreDetachedBetweenEventsFailsTheRead) {
    // The sink sees every log line of the source. The first line with the "mFrameHead.Time:"
    // prefix removes disk 0, and detached is set only if that removal succeeded.
    bool detached = false;
    tarn::setFrameSourceSink([&detached](const std::string& line) {
        if (!detached && line.rfind("mFrameHead.Time:", 0) == 0)
            detached = KVrfs_remove_disk_hdd(0) == 0;
    });
    openChannel(at(8, 0), at(23, 59, 59));
    // Only the first event's frames can arrive, and end_ must then be negative, not 0.
    EXPECT_EQ(readFrames(), events_[0].frames());
    EXPECT_TRUE(detached);
    EXPECT_LT(end_, 0);
}
