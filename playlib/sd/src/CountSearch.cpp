#include "CountSearch.h"

#include <algorithm>

#include "MessageLine.h"
#include "RecordingSpan.h"
#include "SearchControl.h"
#include "SearchHandles.h"

namespace kvrfs {
namespace {

constexpr int32_t kFailed = -1;
constexpr int64_t kSecondsPerDay = 24 * 3600;

bool isZero(const rfs_time_t& t) {
    return t.year == 0 && t.month == 0 && t.day == 0 && t.hour == 0 && t.minute == 0 && t.second == 0;
}

int64_t dayNumber(rfs::PackedTime time) {
    return rfs::toEpochSeconds(rfs::unpackTime(time)) / kSecondsPerDay;
}

rfs_time_t timeOfDay(int64_t day, int hour, int minute, int second) {
    return rfs::toRfsTime(
        rfs::packTime(rfs::fromEpochSeconds(day * kSecondsPerDay + hour * 3600 + minute * 60 + second)));
}

int listedEvents(int handle) {
    int count = 0;
    for (const SlotList& slot : searchHandles()[handle].slots)
        count += static_cast<int>(slot.events.size());
    return count;
}

}  // namespace

int32_t runCountSearch(const rfs_find_param_t& param, void* out, int num) {
    if (num < 0 || num > kMaxCountSearch) {
        message("search num out of range. num = %d\n", num);
        return kFailed;
    }
    const RecordingSpan recorded = recordingSpan();
    const rfs::PackedTime end = isZero(param.end) ? recorded.end : rfs::packTime(param.end);
    if (recorded.start == 0 || end < recorded.start) {
        message("search time err\n");
        return kFailed;
    }
    const int64_t lastDay = dayNumber(end);
    const int64_t firstDay = dayNumber(recorded.start);

    // One search over whole days lists an event that crosses midnight once.
    rfs_find_param_t daySearch = param;
    daySearch.find_mode = 0;
    daySearch.end = timeOfDay(lastDay, 23, 59, 59);
    // A search from `day` on; enough: it lists at least num events.
    auto searchFrom = [&](int64_t day, bool& enough) {
        daySearch.start = timeOfDay(day, 0, 0, 0);
        const int32_t handle = findStart(&daySearch, out);
        if (handle < 0) {
            message("find_rec_event error\n");
            return handle;
        }
        const int count = listedEvents(handle);
        message("count = %d\n", count);
        enough = count >= num;
        return handle;
    };

    // The answer is the latest day from which enough events are listed, else the earliest recording
    // day. Moving the day back only adds events, so the days are stepped back in doubling strides and
    // the last stride halved: a damaged start time decades back costs a few dozen searches, not one a day.
    int64_t tooFewDay = lastDay;
    int64_t day = lastDay;
    for (int64_t stride = 1;; stride *= 2) {
        bool enough = false;
        const int32_t handle = searchFrom(day, enough);
        if (handle < 0 || (enough && day == lastDay) || (!enough && day <= firstDay))
            return handle;
        findStop(handle);
        if (enough)
            break;
        tooFewDay = day;
        day = std::max(firstDay, lastDay - stride);
    }
    int64_t enoughDay = day;
    while (tooFewDay - enoughDay > 1) {
        const int64_t middle = enoughDay + (tooFewDay - enoughDay) / 2;
        bool enough = false;
        const int32_t handle = searchFrom(middle, enough);
        if (handle < 0)
            return handle;
        findStop(handle);
        (enough ? enoughDay : tooFewDay) = middle;
    }
    bool listedEnough = false;
    return searchFrom(enoughDay, listedEnough);
}

}  // namespace kvrfs
