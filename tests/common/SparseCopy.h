// Copies of stores that keep their holes: data files are large and mostly empty, so a test can afford a
// fresh copy of a small store for every run.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <vector>

inline void copySparse(const std::filesystem::path& from, const std::filesystem::path& to) {
    const int in = ::open(from.c_str(), O_RDONLY);
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const auto fail = [&](const char* what) {
        if (in >= 0)
            ::close(in);
        if (out >= 0)
            ::close(out);
        throw std::runtime_error(std::string("cannot ") + what + " " + from.string());
    };
    if (in < 0 || out < 0)
        fail("open");
    const off_t size = ::lseek(in, 0, SEEK_END);
    if (size < 0 || ::ftruncate(out, size) != 0)
        fail("size a copy of");
    std::vector<char> buffer(1 << 20);
    for (off_t position = 0; position < size;) {
        const off_t data = ::lseek(in, position, SEEK_DATA);
        if (data < 0)
            break;
        const off_t hole = ::lseek(in, data, SEEK_HOLE);
        for (off_t at = data; at < hole;) {
            const auto length = static_cast<std::size_t>(std::min<off_t>(hole - at, static_cast<off_t>(buffer.size())));
            const ssize_t n = ::pread(in, buffer.data(), length, at);
            if (n <= 0 || ::pwrite(out, buffer.data(), static_cast<std::size_t>(n), at) != n)
                fail("copy");
            at += n;
        }
        position = hole;
    }
    ::close(in);
    ::close(out);
}

// A folder store file by file, or an image; whatever `to` held before is replaced.
inline void copyStore(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::filesystem::remove_all(to);
    if (!std::filesystem::is_directory(from)) {
        copySparse(from, to);
        return;
    }
    std::filesystem::create_directory(to);
    for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(from))
        copySparse(e.path(), to / e.path().filename());
}
