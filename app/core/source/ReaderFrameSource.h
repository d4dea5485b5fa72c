// The frame source over a store reader: owns a search handle and a read handle, cuts frame records out
// of what the reader delivers, and walks to the neighbouring events of the channel.
#pragma once

#include <cstdlib>
#include <memory>
#include <optional>

#include "FrameBuffer.h"
#include "RfsFrameInterface.h"
#include "StoreReader.h"

namespace tarn {

enum FrameProc {
    FrameProc_none = 0,
    FrameProc_opened = 1,
    FrameProc_reading = 2,
    FrameProc_ended = 3,
    FrameProc_failed = 4
};

class ReaderFrameSource : public RfsFrameInterface {
public:
    explicit ReaderFrameSource(const StoreReader& reader) : mReader(reader) {}
    ReaderFrameSource(const ReaderFrameSource&) = delete;
    ReaderFrameSource& operator=(const ReaderFrameSource&) = delete;

    int openEvent(const rfs_event_t* event, const FrameSourceTime* start, const FrameSourceTime* end) override;
    int openChannel(const FrameSourceParams& params) override;
    int getNextFrame(const uint8_t** payload, const rfs::KVFrameHeader** header) override;
    int seek(const FrameSourceTime& time) override;
    void setDirection(int n) override;

protected:
    ~ReaderFrameSource() override;

private:
    void close();
    int pickEvent(const FrameSourceParams& params);
    // keyFrameBefore: start at the key frame at or before the time, else at or after it.
    int seekTo(const rfs_time_t& time, bool keyFrameBefore);
    int cutRecord(const uint8_t** payload, const rfs::KVFrameHeader** header);
    int fill(int completing);
    int readKeyFrame(int* skip);
    int walkToNeighbour();
    int startSearch(const rfs_time_t& from, const rfs_time_t& to) const;
    int nextPicture(const uint8_t** payload, const rfs::KVFrameHeader** header);
    int readPictureEntry(const rfs_pic_t& entry, const uint8_t** payload, const rfs::KVFrameHeader** header);
    bool isDuplicate(const rfs::KVFrameHeader& h) const;

    const StoreReader& mReader;
    int mSearch = -1;
    int mFd = -1;
    int mChn = -1;
    rfs_time_t mRangeStart{};
    rfs_time_t mRangeEnd{};
    int mDirection = 0;
    int mFileType = 0;
    rfs_event_t mCurEvent{};
    rfs::KVFrameHeader mFrameHead{};
    FrameProc mRunProc = FrameProc_none;
    bool mAtSeekPoint = false;
    // The first record read at a seek point is the key frame the reader chose, or the reference I-frame
    // of a virtual one, which is older than the seek time: it is exempt from the duplicate check.
    bool mAtSeekPointRecord = false;
    FrameBuffer mBuffer;
    bool mPictureMode = false;
    int mRecordTypes = -1;

    struct Pictures {
        rfs_pic_list_t list{};  // the search handle's list
        int index = -1;         // of the last picture taken
        bool researchDue = false;
        rfs_time_t researchFrom{};
        std::optional<int64_t> lastSeconds;  // of the last picture taken
        std::unique_ptr<uint8_t, void (*)(void*)> buffer{nullptr, &std::free};
    } mPictures;
};

}  // namespace tarn
