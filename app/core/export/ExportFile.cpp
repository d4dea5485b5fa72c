/*
 * Writes an export's frame records through the player library's record-file calls into a hidden
 * temporary file beside the target, then renames it into place. The constructor creates the
 * writer, write appends each record, and finish or finishAs closes the writer before placeFile
 * renames the temporary and turns the result into success or an ExportError. The destructor
 * releases a writer still open and deletes the temporary, except when placement found the target
 * taken, where the temporary is kept as the export's only copy.
 */
#include "ExportFile.h"

#include <cstdio>

#include "FilePlacement.h"
#include "KVPlay.h"
#include "rfs/PackedTime.h"

namespace tarn {

ExportFile::ExportFile(std::filesystem::path target, bool replace)
    : target_(std::move(target)), temporary_(temporaryBeside(target_, "exporting")), replace_(replace) {
    file_ = KVPlayCreateRecordFile(temporary_.c_str(), 0);
    if (file_ == nullptr)
        throw ExportError(target_.string() + " cannot be created: its folder is missing or not writable");
}

ExportFile::~ExportFile() {
    if (file_ != nullptr)
        KVPlayDestroyRecordFile(file_);
    if (!keepTemporary_)
        std::remove(temporary_.c_str());
}

void ExportFile::write(const rfs::KVFrameHeader* header) {
    // The record length is the fixed header size plus the payload size, and the payload is read
    // from the bytes right after the header.
    const int length = static_cast<int>(rfs::kFrameHeaderSize + header->framesize);
    const int32_t result = KVPlayInputRecordFile(file_, reinterpret_cast<const uint8_t*>(header), length, 0);
    // A day change reported by the writer is not a failure; any other nonzero code is.
    if (result != 0 && result != KVPLAY_RECORD_DAY_CHANGED)
        throw ExportError("writing " + target_.string() + " failed at the frame captured at " +
                      rfs::formatTime(rfs::captureCalendarTime(*header)) + "; " + target_.string() +
                      " was left as it was");
}

void ExportFile::close() {
    const int32_t result = KVPlayDestroyRecordFile(file_);
    file_ = nullptr;
    if (result != 0)
        throw ExportError("finishing " + target_.string() + " failed; " + target_.string() + " was left as it was");
}

void ExportFile::finish() {
    close();
    placeFile(target_, replace_);
}

void ExportFile::finishAs(const std::filesystem::path& elsewhere) {
    close();
    placeFile(elsewhere, false);
}

void ExportFile::placeFile(const std::filesystem::path& target, bool replace) {
    const Placement placement = tarn::placeFile(temporary_, target, replace);
    if (placement == Placement::Placed)
        return;
    if (placement == Placement::TargetAppeared) {
        keepTemporary_ = true;
        throw ExportError(target.string() + " appeared while exporting; the export was kept as " + temporary_.string());
    }
    throw ExportError(temporary_.string() + " cannot be renamed to " + target.string());
}

}  // namespace tarn
