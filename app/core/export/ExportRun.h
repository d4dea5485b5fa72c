// One export: the frame records a frame source delivers, from the first key frame on, written unchanged
// into one MP4 file, with its SHA-256 beside it. The file is written under a temporary name and placed
// only at the end; what a read failure interrupts is kept under a name of its own, never the target's.
// The same routine serves `tarn export` and the program's export dialogs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "RfsFrameInterface.h"

namespace tarn {

enum class ExportStatus {
    Complete,         // the file is in place
    Stopped,          // asked to stop: the file is in place when the target keeps stopped exports
    ReadFailed,       // the source failed; what came before it, if anything, is in the partial file
    WriteFailed,      // the file could not be written or placed; nothing is left
    NothingToExport,  // the source held no key frame
};

struct ExportTarget {
    std::filesystem::path path;
    bool replace = false;          // an existing file may be replaced
    bool keepWhenStopped = false;  // a stopped export keeps what it wrote, placed and hashed
};

struct ExportOutcome {
    ExportStatus status = ExportStatus::NothingToExport;
    uint64_t frames = 0;
    uint64_t bytes = 0;    // frame records written, headers included
    uint64_t firstUs = 0;  // capture times of the first and the last record written
    uint64_t lastUs = 0;
    int readerCode = 0;          // the source's code after a read failure
    std::filesystem::path file;  // where the frames written are now; empty when nothing was kept
    std::string error;           // after a write failure: what failed, in one sentence
};

// Called after each record written, with its capture time and its length.
using ExportProgressSink = std::function<void(uint64_t captureUs, uint64_t recordBytes)>;
using ExportStopCheck = std::function<bool()>;
// The frames of one file in order, as a frame source's getNextFrame gives them.
using NextFrame = std::function<int(const uint8_t** payload, const rfs::KVFrameHeader** header)>;

// `source` is open on the pieces of the file. An existing target is never replaced unless `replace`.
ExportOutcome exportFrames(RfsFrameInterface& source, const ExportTarget& target, const ExportStopCheck& stop,
                           const ExportProgressSink& progress);
ExportOutcome exportFrames(const NextFrame& next, const ExportTarget& target, const ExportStopCheck& stop,
                           const ExportProgressSink& progress);

// Where an export interrupted by a read failure keeps its frames: OUT.partial.mp4 beside OUT.mp4.
std::filesystem::path partialPathOf(const std::filesystem::path& target);

}  // namespace tarn
