/*
 * Delivers recorded frames from a StoreReader, one record per getNextFrame() call, as pointers
 * into its own buffers. openChannel() starts a time-range search on one channel bit, or
 * openEvent() fixes a single event. seek() and setDirection() set the position, and mRunProc moves
 * from opened to reading once seekTo() has placed the read handle. In playback, cutRecord() parses
 * headers out of mBuffer. fill() tops that buffer up, either sequentially or one key frame at a
 * time, and walkToNeighbour() carries it into the next or previous event when one runs dry.
 * Picture mode walks the reader's picture list instead.
 */
#include "ReaderFrameSource.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>
#include <vector>

#include "FrameSourceLog.h"
#include "PictureRecord.h"

namespace tarn {

namespace {

// A channel above 128 is refused before the stream bit is added; after it is added, the sum must
// stay below kChannelBits, so channel 128 of the second stream (256) fails.
constexpr int kMaxChannel = 128;
constexpr int kSecondStreamBit = 128;
constexpr int kChannelBits = 256;
constexpr std::size_t kReadBufferSize = 1 << 20;
// A header claiming more than 4 MiB is treated as corrupt: cutRecord steps one byte past it
// instead of growing the buffer.
constexpr uint64_t kMaxRecordLength = 4 << 20;
// The record types a search may ask for: bits 5 and 11 are not event kinds.
constexpr int kSearchableTypes = 0x1f | 0x1f << 6 | 0x7f << 12;
// seekTo() turns these two results into a normal end rather than a failure.
constexpr int kNoEventListed = -20;
constexpr int kNoEventFound = -21;
// moveCursor() returns these when no neighbour is left, and walkToNeighbour() treats both as the
// end; a single event returns kNoNextEvent on its own.
constexpr int kNoNextEvent = -26;
constexpr int kNoPreviousEvent = -27;
// Seek results that concern the read handle or the store, not the event sought.
constexpr int kBadReadHandle = -4;
constexpr int kStoreDetached = -6;
// Seek results of a medium that would not give the event's data file or key-frame index.
constexpr int kDataFileUnopened = -13;
constexpr int kKeyFramesUnread = -15;
constexpr int kFailed = -1;
// The longest picture list the reader gives one search, and the room a picture is read into.
constexpr int kMaxListedPictures = 5000;
constexpr int kPictureBufferSize = 1 << 20;

std::unique_ptr<uint8_t, void (*)(void*)> allocatePictureBuffer() {
    // 1 MiB is a multiple of 512, as aligned_alloc requires; a null result is caught where the
    // buffer is first needed.
    return {static_cast<uint8_t*>(std::aligned_alloc(512, kPictureBufferSize)), &std::free};
}

std::size_t roundUpToBlock(uint64_t n) {
    return static_cast<std::size_t>((n + FrameBuffer::kBlock - 1) / FrameBuffer::kBlock * FrameBuffer::kBlock);
}

// Room for a record wherever its first byte lies in a block, and a block to read into behind it.
std::size_t roomFor(uint64_t recordLength) {
    // A 5000-byte record needs 8192 + 8192 = 16384 bytes, so any record up to 1 MiB less two
    // blocks fits the first read buffer without growing it.
    return roundUpToBlock(recordLength) + 2 * FrameBuffer::kBlock;
}

int64_t frameSeconds(const rfs::KVFrameHeader& h) {
    // Truncates to whole seconds, the unit every range and event comparison in this file uses.
    return static_cast<int64_t>(h.Time / 1'000'000);
}

void logFrame(const rfs::KVFrameHeader& h) {
    const rfs::CalendarTime c = rfs::captureCalendarTime(h);
    frameSourceLog(
        "[chn%d]frametype=%c, headlen=%02d, framesize=%08u, frameLen:%llu, frameNo:%u, "
        "20%02d/%02d/%02d %02d:%02d:%02d\n",
        h.channel & 0x7f, h.frameType, static_cast<int>(rfs::kFrameHeaderSize), h.framesize,
        static_cast<unsigned long long>(rfs::storedFrameLength(h.framesize)), h.frameNo, c.year - 2000, c.month, c.day,
        c.hour, c.minute, c.second);
}

void logEventList(const StoreReader& reader, int search, int slot) {
    std::vector<rfs_event_t> list;
    // This is for logging only: a failed listing is passed over silently, and at most the first 20
    // events are printed.
    if (reader.events(search, slot, list) != 0)
        return;
    frameSourceLog("=========chn:%d, eventNr:%d\n", slot, static_cast<int>(list.size()));
    for (std::size_t i = 0; i < std::min<std::size_t>(list.size(), 20); ++i) {
        const rfs_time_t& s = list[i].start;
        const rfs_time_t& e = list[i].end;
        frameSourceLog("event[%zu]time:%d/%d/%d_%d:%d:%d-%d/%d/%d_%d:%d:%d\n", i, s.year, s.month, s.day, s.hour,
                       s.minute, s.second, e.year, e.month, e.day, e.hour, e.minute, e.second);
    }
}

}  // namespace

ReaderFrameSource::~ReaderFrameSource() {
    close();
}

void ReaderFrameSource::close() {
    // Handles are stopped only when held and are then marked -1, so a second close() does nothing
    // to the reader. mDirection, mCurEvent and mFrameHead survive, and the picture buffer is kept
    // for reuse.
    if (mSearch >= 0)
        mReader.findStop(mSearch);
    if (mFd >= 0)
        mReader.readStop(mFd);
    mSearch = -1;
    mFd = -1;
    mBuffer.release();
    mRunProc = FrameProc_none;
    mPictureMode = false;
    mPictures.list = {};
    mPictures.index = -1;
    mPictures.researchDue = false;
    mPictures.lastSeconds.reset();
}

int ReaderFrameSource::openEvent(const rfs_event_t* event, const FrameSourceTime* start, const FrameSourceTime* end) {
    if (event == nullptr)
        return kFailed;
    // Closing first leaves mSearch at -1. mFileType 1 then keeps seekTo() and walkToNeighbour()
    // from using the search, so playback stays inside this one event.
    close();
    mCurEvent = *event;
    mFileType = 1;
    mRunProc = FrameProc_opened;
    mChn = event->chn;
    // Given times are read with the year since 2000, as rfs_time_t holds it; without them, the
    // event's own bounds apply.
    mRangeStart = start != nullptr ? toRfsTime(*start, YearField::SinceY2K) : event->start;
    mRangeEnd = end != nullptr ? toRfsTime(*end, YearField::SinceY2K) : event->end;
    // mFrameHead.Time is the play position, and the first getNextFrame() seeks to it.
    mFrameHead.Time = toFrameTime(mRangeStart);
    return 0;
}

int ReaderFrameSource::openChannel(const FrameSourceParams& params) {
    mFileType = 0;
    // The second stream adds 128 to the bit: channel 3 of stream 1 becomes bit 131.
    const int bit = params.channel + (params.stream != 0 ? kSecondStreamBit : 0);
    if (params.channel < 0 || params.channel > kMaxChannel || bit >= kChannelBits)
        return kFailed;
    close();
    mRangeStart = toRfsTime(params.start, YearField::Full);
    mRangeEnd = toRfsTime(params.end, YearField::Full);
    mPictureMode = params.pictureMode != 0;
    // A mask of -1 is passed on unchanged. Any other mask loses bits 5, 11 and everything from 19
    // up, so 0x820 becomes 0.
    mRecordTypes = params.recordTypeMask == -1 ? -1 : params.recordTypeMask & kSearchableTypes;
    mChn = bit;

    const int search = startSearch(mRangeStart, mRangeEnd);
    if (search < 0) {
        frameSourceLog("search event err\n");
        return kFailed;
    }
    if (!mPictureMode)
        logEventList(mReader, search, mChn);
    mSearch = search;
    mRunProc = FrameProc_opened;
    mFrameHead.Time = toFrameTime(mRangeStart);
    // Naming both a record and an event index narrows playback to that one event; picture mode
    // ignores them.
    if (params.recordId > 0 && params.eventIndex > 0 && !mPictureMode)
        return pickEvent(params);
    return 0;
}

int ReaderFrameSource::startSearch(const rfs_time_t& from, const rfs_time_t& to) const {
    std::array<uint8_t, kChannelBits / 8> channels{};
    // Only the channel's own bit is set in the 256-bit map: bit 131 sets byte 16 to 0x08.
    channels[mChn / 8] = static_cast<uint8_t>(1u << mChn % 8);
    rfs_find_param_t find{};
    find.data_type = mPictureMode ? 1 : 0;
    find.search_type = 3;
    find.record_type = mRecordTypes;
    find.chnCnt = kChannelBits;
    find.chnBit = channels.data();
    find.start = from;
    find.end = to;
    return mReader.findStart(find, nullptr);
}

int ReaderFrameSource::pickEvent(const FrameSourceParams& params) {
    std::vector<rfs_event_t> list;
    // Lists events by params.channel, the number without the stream bit, within the search just
    // started.
    if (mReader.events(mSearch, params.channel, list) != 0) {
        frameSourceLog("rfs get event failed\n");
        return kFailed;
    }
    for (const rfs_event_t& e : list) {
        // The record id must match exactly, but the event index only in its low 16 bits: index
        // 0x10005 matches 5.
        if (e.record_id == static_cast<uint32_t>(params.recordId) &&
            (e.event_idx & 0xffff) == (params.eventIndex & 0xffff)) {
            mCurEvent = e;
            // From here the source plays this one event as openEvent() would, with the search left
            // open.
            mFileType = 1;
            mChn = e.chn;
            mRangeStart = e.start;
            mRangeEnd = e.end;
            return 0;
        }
    }
    frameSourceLog("line:%d find event err\n", mReader.findEventLine());
    return kFailed;
}

int ReaderFrameSource::seek(const FrameSourceTime& time) {
    // Picture mode has no seek: its position comes only from the picture list.
    if (mPictureMode)
        return 0;
    const rfs_time_t t = toRfsTime(time, YearField::Full);
    // This is set before seeking, so even after a failed seek the next getNextFrame() retries at
    // this time.
    mFrameHead.Time = toFrameTime(t);
    // Whoever seeks to a time wants to see that time: reading starts at the key frame before it, so the
    // pictures up to it are shown too. Forward key-frame stepping goes on from the next one.
    const int result = seekTo(t, mDirection <= 0);
    // Seeking past the last event returns 0 but leaves the source ended, so getNextFrame() fails
    // from then on.
    return mRunProc == FrameProc_ended ? 0 : result;
}

void ReaderFrameSource::setDirection(int n) {
    mDirection = n;
    // Clearing drops the frames already read ahead in the old direction.
    mBuffer.clear();
    mAtSeekPointRecord = false;
    // Stepping starts afresh at the last frame delivered.
    if (mRunProc == FrameProc_reading)
        mRunProc = FrameProc_opened;
}

int ReaderFrameSource::seekTo(const rfs_time_t& time, bool keyFrameBefore) {
    frameSourceLog("%s,%d,mRunProc=%d, FrameProc_none=%d\n", mReader.sourceName(), __LINE__, mRunProc, FrameProc_none);
    if (mRunProc == FrameProc_none)
        return kFailed;
    // Each seek starts from opened, so a failure below leaves getNextFrame() free to seek again.
    mRunProc = FrameProc_opened;
    mBuffer.clear();
    mAtSeekPointRecord = false;
    // mAtSeekPoint makes the first key-frame read take the key frame found here, and exempts the
    // first whole record from duplicate dropping.
    mAtSeekPoint = true;
    frameSourceLog("=========%s,%d,seekTime:%d/%d/%d_%d:%d:%d\n", mReader.sourceName(), __LINE__, time.year, time.month,
                   time.day, time.hour, time.minute, time.second);
    // Only a time after the range end is refused; a time before the range start is not checked
    // here.
    if (compareTimes(time, mRangeEnd) > 0)
        return kFailed;
    if (mFd < 0) {
        const int fd = mReader.readStart(mCurEvent.chn);
        if (fd < 0)
            return kFailed;
        mFd = fd;
    }
    int result = 0;
    // In channel mode, the search cursor is first put on the event holding the time, and that
    // event is copied into mCurEvent; a single event is used as it stands.
    if (mFileType != 1) {
        result = mReader.eventSeek(mSearch, mChn, time, mRangeEnd);
        if (result == 0)
            result = mReader.moveCursor(mSearch, mChn, CursorStep::Current, mCurEvent);
        if (result != 0)
            frameSourceLog("funs:%s, line:%d, mChn:%d.rfs_tseek err\n", mReader.sourceName(), __LINE__, mChn);
    }
    if (result == 0) {
        // A time before the event's start moves to the start: seeking to 09:59 in an event from
        // 10:00 reads from 10:00.
        const rfs_time_t& from = laterOf(time, mCurEvent.start);
        result = mReader.timeSeek(mFd, from, keyFrameBefore ? 1 : 0, mCurEvent);
        if (result != 0)
            frameSourceLog("funs:%s, line:%d, mChn:%d.rfs_tseek err\n", mReader.sourceName(), __LINE__, mChn);
    }
    if (result == 0)
        mRunProc = FrameProc_reading;
    else if (result == kNoEventListed || result == kNoEventFound)
        mRunProc = FrameProc_ended;
    return result;
}

int ReaderFrameSource::getNextFrame(const uint8_t** payload, const rfs::KVFrameHeader** header) {
    if (payload == nullptr || header == nullptr)
        return kFailed;
    *payload = nullptr;
    *header = nullptr;
    // After an end or a failure every call fails; only the call that met the end returned 0, with
    // both pointers null.
    if (mRunProc != FrameProc_opened && mRunProc != FrameProc_reading)
        return kFailed;
    if (mPictureMode)
        return nextPicture(payload, header);
    if (mRunProc == FrameProc_opened) {
        // The first frame after opening, seeking or changing direction comes from a fresh seek to
        // the last position; stepping backward asks for the key frame before it.
        const int result = seekTo(toRfsTime(mFrameHead.Time), mDirection < 0);
        if (result != 0)
            return mRunProc == FrameProc_ended ? 0 : result;
    }
    const int result = cutRecord(payload, header);
    // Reaching the end reads as success with null pointers, so callers tell it apart from a frame
    // by *header.
    if (result != 0)
        return mRunProc == FrameProc_ended ? 0 : result;
    logFrame(**header);
    return 0;
}

int ReaderFrameSource::nextPicture(const uint8_t** payload, const rfs::KVFrameHeader** header) {
    if (mPictures.researchDue) {
        // The reader lists at most kMaxListedPictures: the rest of the range comes from a new search.
        mReader.findStop(mSearch);
        // The new search starts at the time of the old list's last entry; the cleared list is
        // fetched anew below, and its index restarts at -1.
        mSearch = startSearch(mPictures.researchFrom, mRangeEnd);
        mPictures.list = {};
        mPictures.researchDue = false;
        if (mSearch < 0) {
            frameSourceLog("search event err\n");
            return kFailed;
        }
    }
    if (mFd < 0) {
        const int fd = mReader.readStart(mChn);
        if (fd < 0)
            return kFailed;
        mFd = fd;
    }
    if (mPictures.list.list == nullptr) {
        if (mReader.pictures(mSearch, 0, mPictures.list) != 0 || mPictures.list.count < 0)
            return kFailed;
        mPictures.index = -1;
    }
    // The picture buffer is allocated once and survives close().
    if (!mPictures.buffer && !(mPictures.buffer = allocatePictureBuffer()))
        return kFailed;

    const int count = mPictures.list.count;
    const int64_t rangeEnd = toEpochSeconds(mRangeEnd);
    // In picture mode, the size of the direction is the least gap in seconds between pictures
    // handed out, and its sign plays no part.
    const int64_t step = mDirection < 0 ? -int64_t{mDirection} : mDirection;
    for (int i = mPictures.index + 1; i < count; ++i) {
        const rfs_pic_t& entry = mPictures.list.list[i];
        // Two entries before the end of a full list, the next call is told to search again from
        // the last entry's time; this call may still hand out one of the last two entries.
        if (count == kMaxListedPictures && i == kMaxListedPictures - 2) {
            mPictures.researchDue = true;
            mPictures.researchFrom = mPictures.list.list[count - 1].time;
        }
        const int64_t seconds = toEpochSeconds(entry.time);
        // Pictures past the range end are skipped rather than ending the walk.
        if (seconds > rangeEnd)
            continue;
        // With a step of 5 and the last picture at 100 s, one at 102 s is skipped and one at 105 s
        // is handed out; the first picture after close() always passes.
        if (step != 0 && mPictures.lastSeconds && seconds - *mPictures.lastSeconds < step)
            continue;
        mPictures.index = i;
        mPictures.lastSeconds = seconds;
        return readPictureEntry(entry, payload, header);
    }
    // Walking off the list ends picture mode, and later calls fail.
    mRunProc = FrameProc_ended;
    return 0;
}

int ReaderFrameSource::readPictureEntry(const rfs_pic_t& entry, const uint8_t** payload,
                                        const rfs::KVFrameHeader** header) {
    int offset = 0;
    uint8_t* buffer = mPictures.buffer.get();
    const int32_t result = mReader.readPicture(mFd, entry, buffer, kPictureBufferSize, &offset);
    if (result <= 0) {
        frameSourceLog("read pic err\n");
        // A zero-byte read counts as a failure, so 0 is never returned without a picture.
        return result < 0 ? result : kFailed;
    }
    // The picture is checked against what was read, not what the list says: the list comes from the
    // medium too. A damaged picture fails this call only; the next call goes on with the next picture.
    if (offset < 0 || !isWholePicture(buffer, result, static_cast<uint32_t>(offset))) {
        // The header is decoded for the log only when it lies wholly inside the bytes read.
        const rfs::KVFrameHeader h =
            offset >= 0 && offset + int64_t{rfs::kFrameHeaderSize} <= result ? rfs::readFrameHeader(buffer + offset)
                                                                             : rfs::KVFrameHeader{};
        frameSourceLog("pic err, frameHead.FrameTag %c= KVFrameTag, fileSize:%d, frameSize:%d\n",
                       h.FrameTag == rfs::KVFrameTag ? '=' : '!', result, static_cast<int>(h.framesize));
        return kFailed;
    }
    *header = reinterpret_cast<const rfs::KVFrameHeader*>(buffer + offset);
    *payload = buffer + offset + rfs::kFrameHeaderSize;
    // The pointers stay valid until the next picture is read into the same buffer.
    return 0;
}

bool ReaderFrameSource::isDuplicate(const rfs::KVFrameHeader& h) const {
    // With the last delivered Time T and frameNo 40, a frame at T numbered 40 or lower is dropped,
    // one numbered 41 passes, and any frame before T is dropped.
    return h.Time < mFrameHead.Time || (h.Time == mFrameHead.Time && h.frameNo <= mFrameHead.frameNo);
}

int ReaderFrameSource::cutRecord(const uint8_t** payload, const rfs::KVFrameHeader** header) {
    // The 1 MiB read buffer is allocated on first use and freed by close().
    if (!mBuffer.allocated() && !mBuffer.reserve(kReadBufferSize)) {
        frameSourceLog("============getNextFrame err\n");
        return kFailed;
    }
    // Each key frame is read fresh.
    if (mDirection != 0)
        mBuffer.clear();
    for (;;) {
        // With too few bytes for a header, fill() reads more or walks on, and any failure or end
        // is passed up.
        if (mBuffer.available() < rfs::kFrameHeaderSize) {
            const int filled = fill(0);
            if (filled < 0)
                return filled;
            continue;
        }
        const rfs::KVFrameHeader h = rfs::readFrameHeader(mBuffer.current());
        if (!rfs::isFrameHeader(h)) {
            frameSourceLog("getNextFrame invalid frame\n");
            // A bad header is taken as lost sync, so stepping one byte on searches for the next
            // header.
            mBuffer.advance(1);
            continue;
        }
        const uint64_t length = rfs::storedFrameLength(h.framesize);
        // A length over 4 MiB, or one the buffer cannot grow to hold, is treated like a bad
        // header.
        if (length > kMaxRecordLength || !mBuffer.reserve(roomFor(length))) {
            frameSourceLog("getNextFrame remove buf\n");
            mBuffer.advance(1);
            continue;
        }
        if (mBuffer.available() < length) {
            // Key frames come one at a time: the rest of a long one is read on from the same handle.
            const int completing = mDirection == 0 ? 0 : static_cast<int>(roundUpToBlock(length - mBuffer.available()));
            // A 10000-byte key frame with 4096 bytes held asks for 5904 more, rounded up to 8192;
            // in playback fill() just tops up the free space.
            const int filled = fill(completing);
            if (filled < 0) {
                frameSourceLog("getNextFrame readData errno\n");
                return filled;
            }
            // fill() returns 0 only while completing a key frame, so the record cannot be finished
            // and one byte is dropped to resync; a short but non-empty read just loops to read
            // more.
            if (filled == 0 || mBuffer.available() < length) {
                frameSourceLog("getNextFrame invalid frame lens\n");
                if (filled == 0)
                    mBuffer.advance(1);  // the event ends inside the record
            }
            continue;  // a walk to another event may have replaced what the buffer held
        }
        // The first whole record after a seek spends the exemption, whether or not it would have
        // counted as a duplicate.
        const bool exempt = std::exchange(mAtSeekPointRecord, false);
        // Only forward play drops repeats. Audio is never dropped and never becomes mFrameHead, so
        // it cannot move the play position.
        if (mDirection == 0 && h.frameType != rfs::FrameAudio && !exempt && isDuplicate(h)) {
            frameSourceLog("getNextFrame frame overlapper\n");
            mBuffer.advance(length);
            continue;
        }
        const int64_t seconds = frameSeconds(h);
        // Frames stamped after the current event's end are passed over, not taken as the end.
        if (seconds > toEpochSeconds(mCurEvent.end)) {
            frameSourceLog("getNextFrame time early\n");
            mBuffer.advance(length);
            continue;
        }
        // Passing the range end going forward, or the range start going back, ends playback;
        // getNextFrame() turns this kFailed into 0.
        if ((mDirection >= 0 && seconds > toEpochSeconds(mRangeEnd)) ||
            (mDirection < 0 && seconds < toEpochSeconds(mRangeStart))) {
            mRunProc = FrameProc_ended;
            return kFailed;
        }
        *header = reinterpret_cast<const rfs::KVFrameHeader*>(mBuffer.current());
        *payload = mBuffer.current() + rfs::kFrameHeaderSize;
        if (h.frameType != rfs::FrameAudio)
            mFrameHead = h;
        // The record is consumed now, but the pointers handed out stay in mBuffer, which the next
        // call may clear, move or reallocate.
        mBuffer.advance(length);
        return 0;
    }
}

int ReaderFrameSource::readKeyFrame(int* skip) {
    // fill() clears the buffer before a key-frame read, so the whole capacity is free from
    // freeStart().
    const int length = static_cast<int>(mBuffer.capacity());
    if (mAtSeekPoint)
        return mReader.readKeyFrame(mFd, KeyFrameStep::Current, 0, mBuffer.freeStart(), length, skip);
    if (mDirection > 0)
        return mReader.readKeyFrame(mFd, KeyFrameStep::Next, mDirection, mBuffer.freeStart(), length, skip);
    return mReader.readKeyFrame(mFd, KeyFrameStep::Previous, -mDirection, mBuffer.freeStart(), length, skip);
}

int ReaderFrameSource::fill(int completing) {
    for (;;) {
        int skip = 0;
        int32_t result = 0;
        // Playback, and the completing of a long key frame, read on sequentially from the handle;
        // key-frame stepping replaces the buffer with one key frame.
        if (completing > 0 || mDirection == 0) {
            mBuffer.keepTail();
            const std::size_t length = completing > 0 ? static_cast<std::size_t>(completing) : mBuffer.freeSpace();
            result =
                mReader.read(mFd, mBuffer.freeStart(), static_cast<int>(std::min(length, mBuffer.freeSpace())), &skip);
        } else {
            mBuffer.clear();
            result = readKeyFrame(&skip);
        }
        const bool atSeekPoint = mAtSeekPoint;
        // The first read attempt spends the seek point, whatever it returns; a successful walk
        // sets it again.
        mAtSeekPoint = false;
        if (result > 0) {
            // A skip longer than the bytes delivered, or more bytes than the free space, fails the
            // whole fill.
            if (skip < 0 || !mBuffer.appended(static_cast<std::size_t>(result), static_cast<std::size_t>(skip)))
                return kFailed;
            if (atSeekPoint)
                mAtSeekPointRecord = true;
            return result;
        }
        // A reader error, or nothing left to complete a key frame, goes back to cutRecord(); only
        // an empty read in playback or stepping moves to the neighbouring event.
        if (result < 0 || completing > 0)
            return result;
        mBuffer.clear();
        const int walked = walkToNeighbour();
        if (walked != 0)
            return walked;
    }
}

int ReaderFrameSource::walkToNeighbour() {
    // A single event has no neighbours, so its end is the end of playback.
    if (mFileType == 1) {
        mRunProc = FrameProc_ended;
        return kNoNextEvent;
    }
    // The time of the last delivered video frame decides where reading continues in the neighbour.
    const rfs_time_t last = toRfsTime(mFrameHead.Time);
    frameSourceLog("mFrameHead.Time:%llu, preFrame:%d/%d/%d_%d:%d:%d\n",
                   static_cast<unsigned long long>(mFrameHead.Time), last.year, last.month, last.day, last.hour,
                   last.minute, last.second);
    for (;;) {
        rfs_event_t neighbour{};
        const bool backward = mDirection < 0;
        const int result =
            mReader.moveCursor(mSearch, mChn, backward ? CursorStep::Previous : CursorStep::Next, neighbour);
        if (result != 0) {
            // Running out of neighbours in either direction is the normal end.
            mRunProc = result == kNoNextEvent || result == kNoPreviousEvent ? FrameProc_ended : FrameProc_failed;
            return result;
        }
        // Going forward, an event that ends before the last frame has already been played past and
        // is skipped; going back, no event is skipped this way.
        if (!backward && compareTimes(neighbour.end, last) < 0)
            continue;
        // Forward from 10:00:05, an event starting at 10:00:00 reads from 10:00:05 and one
        // starting at 10:01:00 reads from 10:01:00; backward, an event ending at 09:59:50 reads
        // from 09:59:50.
        const rfs_time_t& from = backward ? earlierOf(last, neighbour.end) : laterOf(last, neighbour.start);
        frameSourceLog(
            "======next_event-time:%d/%d/%d_%d:%d:%d-%d/%d/%d_%d:%d:%d, seekTime:%d/%d/%d_%d:%d:%d, "
            "derection:%d\n",
            neighbour.start.year, neighbour.start.month, neighbour.start.day, neighbour.start.hour,
            neighbour.start.minute, neighbour.start.second, neighbour.end.year, neighbour.end.month, neighbour.end.day,
            neighbour.end.hour, neighbour.end.minute, neighbour.end.second, from.year, from.month, from.day, from.hour,
            from.minute, from.second, mDirection);
        // The key frame at or before the position: an event's first going forward, its last going back.
        const int sought = mReader.timeSeek(mFd, from, 1, neighbour);
        if (sought == 0) {
            // The first read in the new event takes the key frame just found, and its record is
            // not dropped as a duplicate.
            mAtSeekPoint = true;
            mCurEvent = neighbour;
            return 0;
        }
        // A neighbour that cannot be read is passed over. Without the reader's handles or the store every
        // further one fails the same way, and running out of them would look like the recording's end.
        // One the medium would not read is a failure too: passed over, its frames would be missing from
        // an export that still ends normally.
        if (sought == kBadReadHandle || sought == kStoreDetached || sought == kDataFileUnopened ||
            sought == kKeyFramesUnread) {
            mRunProc = FrameProc_failed;
            return sought;
        }
    }
}

}  // namespace tarn
