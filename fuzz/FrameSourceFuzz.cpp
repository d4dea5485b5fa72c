// Lays the input over an event's key-frame entries and frame records in a valid disk image, then reads
// it with the reader's read, seek and key-frame calls and with the program's frame source, forwards
// and backwards: records must be cut or skipped inside the event, never read past a buffer.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "SeedMode.h"
#include "DiskSession.h"
#include "ReaderFrameSource.h"
#include "StoreReader.h"
#include "rfs/FrameRecord.h"

namespace {

using storefuzz::BaseStore;
using storefuzz::InputReader;

constexpr std::size_t kMaxKeyFrameBytes = 2048;
constexpr int kReadBuffer = 64 * 1024;
constexpr int kMaxSteps = 64;

struct Target {
    const rfssim::WrittenFile* file = nullptr;
    const rfssim::WrittenEvent* event = nullptr;
};

// The event whose bytes the input replaces: channel 0's events in turn, by the control byte.
Target chooseEvent(uint8_t choice) {
    const rfssim::WrittenFile* file = storefuzz::recordingFile(storefuzz::diskStore(), 0);
    if (file == nullptr)
        return {};
    return Target{file, &file->events[choice % file->events.size()]};
}

uint64_t keyFrameStart(const rfssim::WrittenEvent& event) { return std::min(event.kfLow, event.kfTop); }

// After the control bytes: a 16-bit length, that many bytes (at most kMaxKeyFrameBytes) over the
// event's key-frame entries, then the rest over its frame records.
void layEvent(InputReader& in, const Target& target) {
    const BaseStore& store = storefuzz::diskStore();
    const uint64_t base = store.dataFileBase(target.file->fileIndex);
    const std::size_t keyFrameBytes = std::min<std::size_t>({in.word(), kMaxKeyFrameBytes, in.left()});
    storefuzz::Overlay& overlay = storefuzz::Overlay::instance();
    overlay.lay(store.dataFile(target.file->fileIndex), base + keyFrameStart(*target.event), in.rest(), keyFrameBytes);
    in.skip(keyFrameBytes);
    overlay.lay(store.dataFile(target.file->fileIndex), base + target.event->dataStart, in.rest(), in.left());
}

void writeSeeds() {
    const BaseStore& store = storefuzz::diskStore();
    for (uint8_t choice = 0; choice < 2; ++choice) {
        const Target target = chooseEvent(choice);
        if (target.event == nullptr)
            return;
        const uint64_t base = store.dataFileBase(target.file->fileIndex);
        const std::size_t keyFrameBytes =
            std::min<std::size_t>(kMaxKeyFrameBytes, std::max(target.event->kfLow, target.event->kfTop) -
                                                         keyFrameStart(*target.event) + 32);
        const std::vector<uint8_t> entries =
            storefuzz::readBytes(store.dataFile(target.file->fileIndex), base + keyFrameStart(*target.event), keyFrameBytes);
        const std::vector<uint8_t> frames = storefuzz::readBytes(
            store.dataFile(target.file->fileIndex), base + target.event->dataStart, std::min<uint32_t>(target.event->dataLen, 48 * 1024));
        std::vector<uint8_t> seed{choice, 0, 2, 1, 0};
        seed.push_back(static_cast<uint8_t>(entries.size()));
        seed.push_back(static_cast<uint8_t>(entries.size() >> 8));
        seed.insert(seed.end(), entries.begin(), entries.end());
        seed.insert(seed.end(), frames.begin(), frames.end());
        const std::string name = "event-" + std::to_string(choice);
        storefuzz::writeSeed(name, seed);
        // Seeks, then steps key frames forwards (the reader's next key frame, the source's direction 2).
        seed[1] = 0x64;
        storefuzz::writeSeed(name + "-key-frames", seed);
        // Seeks back to the key frame before the time and steps backwards.
        seed[1] = 0xE9;
        seed[3] = 0x0B;
        storefuzz::writeSeed(name + "-backwards", seed);
    }
}

// The reader's own calls: a time seek into the event, then sequential reading or key-frame steps.
void readWithReader(const rfs_event_t& event, uint8_t mode, uint8_t step, uint8_t seekSecond) {
    const int handle = KVrfs_read_start_hdd(event.chn);
    if (handle < 0)
        return;
    const rfs_time_t at = storefuzz::timeAt(seekSecond % 16);
    std::vector<uint8_t> buffer(kReadBuffer);
    int skip = 0;
    rfs_read_pos_t pos{};
    if (KVrfs_tseek_hdd(handle, &at, mode & 1, 0, &event, (mode >> 1) & 1) >= 0) {
        const int n = step % 4 + 1;
        for (int i = 0; i < kMaxSteps; ++i) {
            int32_t result = 0;
            switch ((mode >> 2) % 4) {
            case 0:
                result = KVrfs_read_hdd(handle, buffer.data(), kReadBuffer, &skip, &pos);
                break;
            case 1:
                result = KVrfs_get_next_kframe_hdd(handle, buffer.data(), kReadBuffer, &skip, n, &pos);
                break;
            case 2:
                result = KVrfs_get_prev_kframe_hdd(handle, buffer.data(), kReadBuffer, &skip, n, &pos);
                break;
            default:
                result = i % 2 == 0 ? KVrfs_get_current_kframe_hdd(handle, buffer.data(), kReadBuffer, &skip, &pos)
                                    : KVrfs_get_prev_kframe_hdd(handle, buffer.data(), 4096, &skip, n, &pos);
                break;
            }
            if (result <= 0)
                break;
        }
    }
    KVrfs_read_stop_hdd(handle);
}

// The program's frame source over the same reader: whole records forwards, or key frames stepped
// by n in either direction.
void readWithFrameSource(uint8_t mode, uint8_t step, uint8_t seekSecond) {
    tarn::FrameSourcePtr source(new tarn::ReaderFrameSource(tarn::hddStoreReader()));
    tarn::FrameSourceParams params;
    params.channel = 0;
    params.start = tarn::FrameSourceTime{2026, 12, 1, 9, 0, 0};
    params.end = tarn::FrameSourceTime{2026, 12, 1, 9, 0, 30};
    if (source->openChannel(params) < 0)
        return;
    if (mode & 0x40)
        source->seek(tarn::FrameSourceTime{2026, 12, 1, 9, 0, static_cast<uint8_t>(seekSecond % 16)});
    const int n = (step % 3 + 1) * (mode & 0x80 ? -1 : 1);
    if (mode & 0x20)
        source->setDirection(n);
    for (int i = 0; i < 4 * kMaxSteps; ++i) {
        const uint8_t* payload = nullptr;
        const rfs::KVFrameHeader* header = nullptr;
        if (source->getNextFrame(&payload, &header) < 0 || header == nullptr)
            break;
        // The record the source hands out must be whole: touch its last payload byte.
        if (payload != nullptr && header->framesize != 0) {
            volatile uint8_t last = payload[header->framesize - 1];
            (void)last;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return fuzzseeds::writeSeedsWhenAsked([](const std::string&) { writeSeeds(); });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputReader in(data, size);
    // Control bytes: the event, the read mode (bits 0-1 seek direction and end rule, bits 2-3 the
    // reader's call, bits 5-7 the frame source's seek and direction), the key-frame step, the seek
    // second and which readers run.
    const uint8_t choice = in.byte();
    const uint8_t mode = in.byte();
    const uint8_t step = in.byte();
    const uint8_t seekSecond = in.byte();
    const uint8_t readers = in.byte();
    const Target target = chooseEvent(choice);
    if (target.event == nullptr)
        return 0;
    layEvent(in, target);

    storefuzz::DiskSession session;
    if (!session.attached())
        return 0;
    if ((readers & 1) == 0) {
        storefuzz::SearchParam search(0, 2, 0x01, storefuzz::timeAt(0), storefuzz::timeAt(59));
        rfs_event_list_t list{};
        const int32_t handle = KVrfs_find_start_hdd(&search.param, &list);
        if (handle >= 0 && handle < 64) {
            for (int i = 0; i < list.count; ++i)
                if (list.list[i].data_start == target.event->dataStart)
                    readWithReader(list.list[i], mode, step, seekSecond);
            KVrfs_find_stop_hdd(handle);
        }
    }
    if ((readers & 2) == 0)
        readWithFrameSource(mode, step, seekSecond);
    return 0;
}
