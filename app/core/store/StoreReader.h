// The store reader calls the program and its tools make, in the hard-disk reader's record form, so
// one frame source and one set of commands serve both readers. It is the only way into the reader
// libraries: each call holds one lock shared by both readers for its duration, so any thread may call.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "rfs/rfs_types.h"

namespace tarn {

enum class CursorStep { Current, Previous, Next };
enum class KeyFrameStep { Current, Next, Previous };

class StoreReader {
public:
    virtual ~StoreReader() = default;

    // Names the frame source in its log, and the line its "find event err" message carries.
    virtual const char* sourceName() const = 0;
    virtual int findEventLine() const = 0;

    virtual int init(int maxChannels, int motionAreas) const = 0;
    // directory: the path names a folder store rather than a disk image or a drive.
    virtual int addDisk(int id, const std::string& path, bool directory) const = 0;
    virtual int removeDisk(int id) const = 0;
    // on: the stores are opened read-only and the repairs an attach makes are kept in memory, so the
    // medium stays bit-identical; label changes are refused. Set before addDisk; 0 on success.
    virtual int setWriteProtect(bool on) const = 0;

    // out as the library takes it: the merged list of search type 2, else null. Month searches go
    // through monthDays.
    virtual int findStart(const rfs_find_param_t& param, void* out) const = 0;
    // The month search: the record type bits found on each day of the month param spans.
    virtual int monthDays(const rfs_find_param_t& param, std::array<uint32_t, 31>& days) const = 0;
    virtual int findStop(int search) const = 0;
    virtual int events(int search, int slot, std::vector<rfs_event_t>& out) const = 0;
    virtual int eventSeek(int search, int slot, const rfs_time_t& from, const rfs_time_t& to) const = 0;
    virtual int moveCursor(int search, int slot, CursorStep step, rfs_event_t& out) const = 0;

    virtual int pictures(int search, int slot, rfs_pic_list_t& out) const = 0;

    virtual int readStart(int chn) const = 0;
    virtual int readStop(int fd) const = 0;
    // direction 1: the key frame at or before the time; reading goes on to the event's end.
    virtual int timeSeek(int fd, const rfs_time_t& at, int direction, const rfs_event_t& event) const = 0;
    virtual int read(int fd, void* buffer, int length, int* skip) const = 0;
    virtual int readKeyFrame(int fd, KeyFrameStep step, int n, void* buffer, int length, int* skip) const = 0;
    virtual int readPicture(int fd, const rfs_pic_t& picture, void* buffer, int length, int* leading) const = 0;

    // Labels; SD cards keep none: a label search or change answers kNoLabelArea and the list is empty.
    static constexpr int kNoLabelArea = -34;
    virtual int labelsStart(const rfs_find_param_t& param, const char* pattern) const = 0;
    virtual int labels(int slot, std::vector<rfs_label_t>& out) const = 0;
    virtual int labelsStop() const = 0;
    // operation 0 adds, 1 deletes, 2 renames; an addition answers disk id << 24 | label number.
    virtual int setLabel(int operation, const rfs_label_request_t& request) const = 0;

    // Only SD cards keep a thumbnail with each event.
    virtual bool keepsThumbnails() const = 0;
    // The event's thumbnail frame record into buffer; *size is its length in and the record's out.
    virtual int thumbnail(const rfs_event_t& event, void* buffer, int* size) const = 0;
};

const StoreReader& hddStoreReader();
const StoreReader& sdStoreReader();

}  // namespace tarn
