/*
 * Exports a list of clipped recordings as one file by feeding their frames, piece after piece,
 * into exportFrames, and turns byte or time progress into whole percents. Each export registers in
 * the process-wide RunningExports for its lifetime; endExportsForDetach raises a flag, bumps a
 * detach counter and waits until no export is running. PieceFeed checks that flag and counter
 * before every read, so an export running when a detach starts, or starting during it, ends with
 * kStoreDetached as a read failure. bytesWithin estimates what a listed record holds inside a
 * span, and ExportProgressMeter measures how far an export has got.
 */
#include "ExportPieces.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "FrameTime.h"
#include "RfsFrameInterface.h"

namespace tarn {
namespace {

// The piece exports that run now, and the detaches that ended them.
class RunningExports {
public:
    static RunningExports& instance() {
        static RunningExports running;
        return running;
    }

    // Returns the detach count the export starts under.
    unsigned enter() {
        const std::lock_guard lock(mutex_);
        ++running_;
        // The count returned is compared later in detachedSince: any endAll after this point makes
        // it differ.
        return detaches_;
    }
    void leave() {
        const std::lock_guard lock(mutex_);
        --running_;
        ended_.notify_all();
    }
    bool detachedSince(unsigned count) const {
        // detaching_ catches exports that enter while endAll is still waiting, because they
        // already got the raised count and would otherwise see no change.
        return detaching_.load() || detaches_.load() != count;
    }
    void endAll() {
        std::unique_lock lock(mutex_);
        detaching_ = true;
        ++detaches_;
        // wait releases the mutex while blocked; leave notifies after each decrement, and the
        // predicate also covers spurious wakeups.
        ended_.wait(lock, [this] { return running_ == 0; });
        // Cleared only after every export has left, so exports starting afterwards run normally
        // under the new count.
        detaching_ = false;
    }

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    int running_ = 0;
    std::atomic<unsigned> detaches_{0};
    std::atomic<bool> detaching_{false};
};

class RunningExport {
public:
    // Held for the whole life of one export; its destructor's leave is what lets endAll return.
    RunningExport() : detachCount_(RunningExports::instance().enter()) {}
    ~RunningExport() { RunningExports::instance().leave(); }
    RunningExport(const RunningExport&) = delete;
    RunningExport& operator=(const RunningExport&) = delete;

    bool storeDetached() const { return RunningExports::instance().detachedSince(detachCount_); }

private:
    unsigned detachCount_;
};

// Reads the pieces one after the other through one frame source. A piece the source refuses to open is
// left out; a read failure ends the file.
class PieceFeed {
public:
    PieceFeed(const PieceExport& work, const RunningExport& running)
        : source_(work.hddStore ? createHddFrameSource() : createSdFrameSource()), pieces_(work.pieces),
          running_(running) {}

    // Returns the source's negative code, kStoreDetached, a frame, or 0 with both pointers null
    // once every piece is read. A piece that ends (no error, null header) clears opened_, so the
    // same call moves on to the next piece.
    int next(const uint8_t** payload, const rfs::KVFrameHeader** header) {
        for (;;) {
            if (running_.storeDetached())
                return kStoreDetached;
            if (!opened_ && !openNextPiece()) {
                *payload = nullptr;
                *header = nullptr;
                return 0;
            }
            const int result = source_->getNextFrame(payload, header);
            if (result < 0 || *header != nullptr)
                return result;
            opened_ = false;
        }
    }

private:
    bool openNextPiece() {
        while (nextPiece_ < pieces_.size()) {
            const rfs_event_t& piece = pieces_[nextPiece_++];
            // A piece that fails to open is skipped; nextPiece_ has already moved past it.
            if (source_->openEvent(&piece, nullptr, nullptr) == 0) {
                opened_ = true;
                return true;
            }
        }
        return false;
    }

    FrameSourcePtr source_;
    const std::vector<rfs_event_t>& pieces_;
    const RunningExport& running_;
    size_t nextPiece_ = 0;
    bool opened_ = false;
};

}  // namespace

ExportOutcome exportPieces(const PieceExport& work, const ExportTarget& target, const ExportStopCheck& stop,
                           const PercentSink& percent) {
    // Declared before the feed, which holds a reference to it, so it is destroyed after the feed.
    const RunningExport running;
    PieceFeed feed(work, running);
    ExportProgressMeter meter(work.pieces, work.expectedBytes);
    return exportFrames(
        [&feed](const uint8_t** payload, const rfs::KVFrameHeader** header) { return feed.next(payload, header); },
        target, stop, [&](uint64_t captureUs, uint64_t recordBytes) {
            // The meter returns -1 for an unchanged percent, so the sink hears only changes.
            const int changed = meter.advance(captureUs, recordBytes);
            if (changed >= 0 && percent)
                percent(changed);
        });
}

void endExportsForDetach() {
    RunningExports::instance().endAll();
}

// Example: a record from 10:00:00 to 10:10:00 holding 600 MB, asked for 10:05:00 to 10:20:00,
// overlaps 300 of its 600 seconds and counts as 300 MB.
double bytesWithin(const rfs_event_t& record, const rfs_time_t& from, const rfs_time_t& to) {
    const int64_t start = toEpochSeconds(record.start);
    const int64_t end = toEpochSeconds(record.end);
    const int64_t overlapStart = std::max(start, toEpochSeconds(from));
    const int64_t overlapEnd = std::min(end, toEpochSeconds(to));
    // Spans that only touch pass this test and then scale to 0, unless the record has no duration.
    if (overlapEnd < overlapStart)
        return 0;
    // A record with no duration cannot be scaled, so it counts in full once it overlaps.
    if (end <= start)
        return record.data_len;
    return static_cast<double>(record.data_len) * static_cast<double>(overlapEnd - overlapStart) /
           static_cast<double>(end - start);
}

ExportProgressMeter::ExportProgressMeter(const std::vector<rfs_event_t>& pieces, double expectedBytes)
    : expectedBytes_(expectedBytes) {
    if (pieces.empty())
        return;
    // The span starts at the first piece's start, the pieces being in order, and ends at the
    // latest end of any piece.
    spanStartUs_ = toFrameTime(pieces.front().start);
    spanEndUs_ = spanStartUs_;
    for (const rfs_event_t& piece : pieces)
        spanEndUs_ = std::max(spanEndUs_, toFrameTime(piece.end));
}

int ExportProgressMeter::advance(uint64_t captureUs, uint64_t recordBytes) {
    bytes_ += recordBytes;
    double share = 0;
    // Bytes are used when at least one byte is expected, else the capture time through the span;
    // with neither, the share stays 0.
    if (expectedBytes_ >= 1)
        share = static_cast<double>(bytes_) / expectedBytes_;
    else if (spanEndUs_ > spanStartUs_ && captureUs > spanStartUs_)
        share = static_cast<double>(captureUs - spanStartUs_) / static_cast<double>(spanEndUs_ - spanStartUs_);
    // Example: 450 of 600 expected bytes gives 75; passing the expectation still stops at 99,
    // leaving 100 for the placed file.
    const int percent = static_cast<int>(std::clamp(share * 100.0, 0.0, 99.0));
    if (percent == percent_)
        return -1;
    percent_ = percent;
    return percent;
}

}  // namespace tarn
