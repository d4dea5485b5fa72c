// The export of the program's dialogs: one file made of recordings of one channel, each already clipped to
// the part wanted, read one after the other through a frame source of the store and written by the
// export routine. Exports read the store through its reader's lock, so they may run beside playback and
// search; a store about to be detached first ends every export on it.
#pragma once

#include <functional>
#include <vector>

#include "ExportRun.h"
#include "rfs/rfs_types.h"

namespace tarn {

struct PieceExport {
    std::vector<rfs_event_t> pieces;  // in order; start and end are the part to export
    bool hddStore = true;             // false: an SD card store
    double expectedBytes = 0;         // what the pieces are listed to hold; 0 when unknown
};

// Called with the file's progress, 0..99, each time it changes; 100 is the placed file's alone.
using PercentSink = std::function<void(int percent)>;

// The code a piece export ends with when its store is detached under it.
constexpr int kStoreDetached = -100;

ExportOutcome exportPieces(const PieceExport& work, const ExportTarget& target, const ExportStopCheck& stop,
                           const PercentSink& percent);

// Ends every piece export that runs now as a read failure (kStoreDetached) and returns once all have
// ended; exports that start meanwhile end at once. Call before the store's reader lets it go.
void endExportsForDetach();

// The bytes of a listed record that fall inside [from, to]: its size scaled by the share of its duration
// inside the span, all of it when it lies wholly inside.
double bytesWithin(const rfs_event_t& record, const rfs_time_t& from, const rfs_time_t& to);

// Progress through one file: bytes written against those expected, or, with nothing expected (a record
// listed with size 0), the capture time's way through the pieces' span. Never 100: the writer still has
// the file's index to write when the last frame is in.
class ExportProgressMeter {
public:
    ExportProgressMeter(const std::vector<rfs_event_t>& pieces, double expectedBytes);
    // The new percent after a record, or -1 when it did not change.
    int advance(uint64_t captureUs, uint64_t recordBytes);

private:
    double expectedBytes_;
    uint64_t spanStartUs_ = 0;
    uint64_t spanEndUs_ = 0;
    uint64_t bytes_ = 0;
    int percent_ = 0;
};

}  // namespace tarn
