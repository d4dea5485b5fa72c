/*
 * Runs one export: frames are pulled from a source until it gives a null header, the file starts
 * at the first key frame, and each record is written unchanged through ExportFile. The stop
 * request is checked before every read, and each way out decides where the written frames go: the
 * target on completion or a kept stop, the partial path after a read failure, nowhere after a
 * write failure. placeAndHash finalises and places the file, then writes its SHA-256 beside it,
 * turning the outcome into WriteFailed if either step fails.
 */
#include "ExportRun.h"

#include <algorithm>
#include <optional>

#include "ExportFile.h"
#include "FileDigest.h"

namespace tarn {
namespace {

// Finalises the file at `place` and writes its digest; a failure turns the outcome into a write failure.
void placeAndHash(ExportFile& file, const std::filesystem::path& place, bool atTarget, ExportOutcome& outcome) {
    try {
        if (atTarget)
            file.finish();
        else
            file.finishAs(place);
    } catch (const ExportError& error) {
        outcome.status = ExportStatus::WriteFailed;
        outcome.error = error.what();
        return;
    }
    // Set only once placement succeeded, so a failed placement leaves outcome.file empty; a digest
    // failure after this keeps the path, as the file is already there.
    outcome.file = place;
    if (!writeDigestBeside(place)) {
        outcome.status = ExportStatus::WriteFailed;
        outcome.error = "the SHA-256 digest beside " + place.string() + " cannot be written";
    }
}

}  // namespace

std::filesystem::path partialPathOf(const std::filesystem::path& target) {
    // Example: /out/cam1.mp4 becomes /out/cam1.partial.mp4.
    return target.parent_path() / (target.stem().string() + ".partial" + target.extension().string());
}

ExportOutcome exportFrames(RfsFrameInterface& source, const ExportTarget& target, const ExportStopCheck& stop,
                           const ExportProgressSink& progress) {
    return exportFrames([&source](const uint8_t** payload, const rfs::KVFrameHeader** header) {
        return source.getNextFrame(payload, header);
    }, target, stop, progress);
}

ExportOutcome exportFrames(const NextFrame& next, const ExportTarget& target, const ExportStopCheck& stop,
                           const ExportProgressSink& progress) {
    ExportOutcome outcome;
    std::error_code error;
    // Checked before any frame is read so a taken target fails at once; an error from the check is
    // not acted on here, and placement without replace still refuses a target that exists by then.
    if (!target.replace && std::filesystem::exists(target.path, error)) {
        outcome.status = ExportStatus::WriteFailed;
        outcome.error = target.path.string() + " already exists and is not replaced";
        return outcome;
    }
    // Stays empty until the first key frame, so no temporary file is created for a source without
    // one.
    std::optional<ExportFile> file;
    try {
        for (;;) {
            if (stop && stop()) {
                outcome.status = ExportStatus::Stopped;
                if (file && target.keepWhenStopped)
                    placeAndHash(*file, target.path, true, outcome);
                return outcome;
            }
            const uint8_t* payload = nullptr;
            const rfs::KVFrameHeader* header = nullptr;
            const int result = next(&payload, &header);
            if (result < 0) {
                outcome.status = ExportStatus::ReadFailed;
                outcome.readerCode = result;
                if (file)
                    placeAndHash(*file, partialPathOf(target.path), false, outcome);
                return outcome;
            }
            if (header == nullptr)
                break;
            // Nothing before the first key frame can be decoded; the file starts there.
            if (!file && header->frameType != rfs::FrameI)
                continue;
            if (!file) {
                // The ExportFile constructor may throw ExportError, which the catch below reports
                // as a write failure.
                file.emplace(target.path, target.replace);
                outcome.firstUs = header->Time;
            }
            file->write(header);
            const uint64_t recordBytes = rfs::kFrameHeaderSize + header->framesize;
            ++outcome.frames;
            outcome.bytes += recordBytes;
            // max keeps the latest capture time even if records arrive out of order.
            outcome.lastUs = std::max(outcome.lastUs, header->Time);
            if (progress)
                progress(header->Time, recordBytes);
        }
    } catch (const ExportError& failure) {
        outcome.status = ExportStatus::WriteFailed;
        outcome.error = failure.what();
        return outcome;
    }
    // The source ended without any key frame.
    if (!file) {
        outcome.status = ExportStatus::NothingToExport;
        return outcome;
    }
    outcome.status = ExportStatus::Complete;
    placeAndHash(*file, target.path, true, outcome);
    return outcome;
}

}  // namespace tarn
