// The MP4 file an export writes, through the player library's record file calls. It is written under a
// temporary name beside the target and put in place only when it is complete, so that a failed or
// interrupted export never leaves a half-written file and never harms a file already there.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>

#include "rfs/FrameRecord.h"

namespace tarn {

// Why a file could not be written, in one sentence naming it.
class ExportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ExportFile {
public:
    // replace: an existing target may be replaced. Throws ExportError when the file cannot be created.
    ExportFile(std::filesystem::path target, bool replace);
    ~ExportFile();

    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;

    // header is followed in memory by its payload. Throws ExportError when the writer fails.
    void write(const rfs::KVFrameHeader* header);
    // Finalises the file and gives it the target's name. Throws ExportError when that fails.
    void finish();
    // Finalises the file and places it at `elsewhere` instead, never replacing a file there.
    void finishAs(const std::filesystem::path& elsewhere);

private:
    void close();
    void placeFile(const std::filesystem::path& target, bool replace);

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    bool replace_;
    void* file_ = nullptr;
    bool keepTemporary_ = false;
};

}  // namespace tarn
