// Loaded into a tool with LD_PRELOAD: counts the positioned reads made on the files of one store and fails
// or shortens a chosen one, so that a separate process using the shared reader library meets a failing disk.
//   FAULT_STORE  the store's folder or image; only reads of files at or below it are counted
//   FAULT_AT     the call to disturb, from 1; 0 or absent only counts
//   FAULT_MODE   "short" delivers half the bytes asked for; anything else fails the call with EIO
//   FAULT_COUNT  a file that receives the number of calls counted when the process ends
//   FAULT_TRACE  a file that every counted call is appended to, to tell which read a failing run disturbed
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using Pread = ssize_t (*)(int, void*, size_t, off_t);

long gCalls = 0;

const char* setting(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

bool onStore(int fd) {
    const char* store = setting("FAULT_STORE");
    if (store == nullptr)
        return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return false;
    target[n] = '\0';
    const size_t length = std::strlen(store);
    return std::strncmp(target, store, length) == 0 && (target[length] == '\0' || target[length] == '/');
}

ssize_t disturbed(const char* name, int fd, void* buffer, size_t length, off_t offset) {
    static const auto real = reinterpret_cast<Pread>(dlsym(RTLD_NEXT, name));
    if (real == nullptr) {
        errno = ENOSYS;
        return -1;
    }
    if (!onStore(fd))
        return real(fd, buffer, length, offset);
    ++gCalls;
    if (const char* trace = setting("FAULT_TRACE"))
        if (FILE* out = std::fopen(trace, "a")) {
            std::fprintf(out, "read %ld: fd %d at %lld, %zu bytes\n", gCalls, fd, static_cast<long long>(offset),
                         length);
            std::fclose(out);
        }
    const char* at = setting("FAULT_AT");
    if (at == nullptr || std::atol(at) != gCalls)
        return real(fd, buffer, length, offset);
    const char* mode = setting("FAULT_MODE");
    if (mode != nullptr && std::strcmp(mode, "short") == 0)
        return real(fd, buffer, length / 2, offset);
    errno = EIO;
    return -1;
}

__attribute__((destructor)) void reportCount() {
    const char* file = setting("FAULT_COUNT");
    if (file == nullptr)
        return;
    if (FILE* out = std::fopen(file, "w")) {
        std::fprintf(out, "%ld\n", gCalls);
        std::fclose(out);
    }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) ssize_t pread(int fd, void* buffer, size_t length, off_t offset) {
    return disturbed("pread", fd, buffer, length, offset);
}

extern "C" __attribute__((visibility("default"))) ssize_t pread64(int fd, void* buffer, size_t length,
                                                                   off64_t offset) {
    return disturbed("pread64", fd, buffer, length, offset);
}
