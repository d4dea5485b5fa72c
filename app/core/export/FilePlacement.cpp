/*
 * Names the hidden temporary beside an output file and renames a finished temporary onto its
 * target, with or without replacing a file already there.
 */
#include "FilePlacement.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace tarn {
namespace {

bool renameWithoutReplacing(const std::filesystem::path& temporary, const std::filesystem::path& target) {
    if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // Any other error, EEXIST for a taken target among them, is left in errno for placeFile.
    if (errno != EINVAL)
        return false;
    // A file system that cannot rename without replacing: look first.
    std::error_code error;
    // An error from the check counts like an existing target, so in doubt nothing is replaced.
    if (std::filesystem::exists(target, error) || error) {
        errno = EEXIST;
        return false;
    }
    return std::rename(temporary.c_str(), target.c_str()) == 0;
}

}  // namespace

std::filesystem::path temporaryBeside(const std::filesystem::path& target, const std::string& activity) {
    // Example: /out/cam1.mp4 with activity "exporting" in process 4321 gives
    // /out/.cam1.exporting-4321.mp4.
    return target.parent_path() / ("." + target.stem().string() + "." + activity + "-" + std::to_string(getpid()) +
                                   target.extension().string());
}

Placement placeFile(const std::filesystem::path& temporary, const std::filesystem::path& target, bool replace) {
    const bool placed =
        replace ? std::rename(temporary.c_str(), target.c_str()) == 0 : renameWithoutReplacing(temporary, target);
    if (placed)
        return Placement::Placed;
    // errno is read straight after the failed rename; EEXIST means the target was taken.
    return errno == EEXIST ? Placement::TargetAppeared : Placement::Failed;
}

}  // namespace tarn
