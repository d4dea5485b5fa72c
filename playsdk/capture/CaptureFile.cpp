/*
 * Writes a capture image to a path in full, and on failure removes the file only when this call
 * created it.
 */
#include "CaptureFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace kvplay {
namespace {

bool writeAll(int fd, std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        // An interrupted write is retried; a write of zero bytes counts as failure, so the loop
        // cannot spin.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

bool writeCaptureFile(const char* path, std::span<const uint8_t> bytes) {
    if (!path || !*path)
        return false;
    // Created exclusively first, so that a failure removes only a file this call made.
    bool created = true;
    int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) {
        // The existing file is truncated and overwritten, so its old contents are gone even if the
        // write then fails.
        created = false;
        fd = ::open(path, O_WRONLY | O_TRUNC | O_CLOEXEC);
    }
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, bytes);
    // A failing close counts as a failed capture, since write errors can be reported at close.
    const bool closed = ::close(fd) == 0;
    if (written && closed)
        return true;
    if (created)
        ::unlink(path);
    return false;
}

}  // namespace kvplay
