// The frame source's calls over KVPlaySD, with the card's event records converted.
#include "KVPlaySD.h"
#include "ReaderLock.h"
#include "StoreReader.h"
#include "rfs/SdEventRecord.h"

namespace tarn {
namespace {

constexpr int kUnused = 5;
constexpr int kNormalCard = 0;
constexpr int kGroup = 0;

class SdStoreReader final : public StoreReader {
public:
    // Passed to the frame source as this reader's name.
    const char* sourceName() const override { return "RfsFrameSD_interface::seek"; }
    int findEventLine() const override { return 296; }

    // Each method forwards to one card-library call with readerMutex held for the call's duration.
    int init(int maxChannels, int motionAreas) const override {
        return locked([&] { return rfs_init(maxChannels, motionAreas); });
    }
    // A card is always a folder.
    int addDisk(int id, const std::string& path, bool) const override {
        // The directory flag is ignored: every card is added with the same fixed card type, group
        // and a null last argument.
        return locked([&] { return rfs_add_disk(id, path.c_str(), kNormalCard, kGroup, nullptr); });
    }
    int removeDisk(int id) const override {
        return locked([&] { return rfs_remove_disk(id); });
    }
    int setWriteProtect(bool on) const override {
        return locked([&] { return rfs_set_write_protect(on ? 1 : 0); });
    }

    int findStart(const rfs_find_param_t& param, void* out) const override {
        return locked([&] { return rfs_find_start(&param, out, 0); });
    }
    // The month search writes straight into days. A non-negative result names a search, which is
    // stopped at once under the same lock, so no search outlives the call.
    int monthDays(const rfs_find_param_t& param, std::array<uint32_t, 31>& days) const override {
        return locked([&] {
            const int result = rfs_find_start(&param, days.data(), 0);
            if (result >= 0)
                rfs_find_stop(result);
            return result;
        });
    }
    int findStop(int search) const override {
        return locked([&] { return rfs_find_stop(search); });
    }
    // The list belongs to the library: it is converted before the lock is let go.
    int events(int search, int slot, std::vector<rfs_event_t>& out) const override {
        return locked([&] {
            // Zero-initialised so a library that leaves the list untouched reads as an empty list.
            rfs_sd_event_list_t list{};
            const int result = rfs_get_event(search, slot, &list);
            if (result != 0)
                return result;
            // An impossible list is reported as -1. out is cleared only after these checks, so on
            // any failure the caller's previous contents stay.
            if (list.count < 0 || (list.count > 0 && list.list == nullptr))
                return -1;
            out.clear();
            for (int i = 0; i < list.count; ++i)
                out.push_back(rfs::fromSdEvent(list.list[i]));
            return 0;
        });
    }
    int eventSeek(int search, int slot, const rfs_time_t& from, const rfs_time_t& to) const override {
        return locked([&] { return rfs_event_seek(search, slot, &from, &to, 0); });
    }
    int moveCursor(int search, int slot, CursorStep step, rfs_event_t& out) const override {
        // The card event lives outside the lambda so that its conversion runs after the lock is
        // released.
        rfs_sd_event_t event{};
        const int result = locked([&] {
            // Next, and any value outside the enum, falls through to rfs_get_next_event after the
            // switch, so every path returns a result.
            switch (step) {
                case CursorStep::Current:
                    return rfs_get_current_event(search, slot, &event);
                case CursorStep::Previous:
                    return rfs_get_pre_event(search, slot, &event);
                case CursorStep::Next:
                    break;
            }
            return rfs_get_next_event(search, slot, &event);
        });
        // out is written only on success.
        if (result == 0)
            out = rfs::fromSdEvent(event);
        return result;
    }

    int pictures(int search, int slot, rfs_pic_list_t& out) const override {
        return locked([&] { return rfs_get_pic(search, slot, &out); });
    }

    int readStart(int chn) const override {
        return locked([&] { return rfs_read_start(chn); });
    }
    int readStop(int fd) const override {
        return locked([&] { return rfs_read_stop(fd); });
    }
    int timeSeek(int fd, const rfs_time_t& at, int direction, const rfs_event_t& event) const override {
        // The event is converted to the card's form before the lock is taken.
        const rfs_sd_event_t card = rfs::toSdEvent(event);
        // kUnused is passed as the library's fifth argument.
        return locked([&] { return rfs_tseek(fd, &at, direction, kUnused, &card); });
    }
    int read(int fd, void* buffer, int length, int* skip) const override {
        return locked([&] { return rfs_read(fd, buffer, length, skip, nullptr); });
    }
    // n is passed only to the next and previous key-frame calls. Previous, and any unlisted step,
    // reads the previous key frame.
    int readKeyFrame(int fd, KeyFrameStep step, int n, void* buffer, int length, int* skip) const override {
        return locked([&] {
            switch (step) {
                case KeyFrameStep::Current:
                    return rfs_get_current_kframe(fd, buffer, length, skip, nullptr);
                case KeyFrameStep::Next:
                    return rfs_get_next_kframe(fd, buffer, length, skip, n, nullptr);
                case KeyFrameStep::Previous:
                    break;
            }
            return rfs_get_prev_kframe(fd, buffer, length, skip, n, nullptr);
        });
    }
    int readPicture(int fd, const rfs_pic_t& picture, void* buffer, int length, int* leading) const override {
        return locked([&] { return rfs_read_pic(fd, &picture, buffer, length, leading); });
    }

    // Cards keep no labels.
    int labelsStart(const rfs_find_param_t&, const char*) const override { return kNoLabelArea; }
    // Always succeeds with an empty list.
    int labels(int, std::vector<rfs_label_t>& out) const override {
        out.clear();
        return 0;
    }
    int labelsStop() const override { return 0; }
    int setLabel(int, const rfs_label_request_t&) const override { return kNoLabelArea; }

    bool keepsThumbnails() const override { return true; }
    int thumbnail(const rfs_event_t& event, void* buffer, int* size) const override {
        return locked([&] {
            // Only the event's record_id and thumbnail_offset are passed; every other argument is
            // zero.
            return rfs_get_first_thumbnail(0, 0, event.record_id, event.thumbnail_offset, 0, 0, 0, 0, buffer, size);
        });
    }
};

}  // namespace

const StoreReader& sdStoreReader() {
    // A single const instance, built on the first call and shared by all callers.
    static const SdStoreReader reader;
    return reader;
}

}  // namespace tarn
