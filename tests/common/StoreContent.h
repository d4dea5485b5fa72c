// What a store holds, byte for byte, to show that reading it changed nothing. Data files are sparse
// and large, so a file is taken as its size and its data extents, which is its whole content.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using FileContent = std::map<uint64_t, std::vector<unsigned char>>;

inline FileContent contentOf(const std::filesystem::path& file) {
    FileContent extents;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return extents;
    const off_t end = ::lseek(fd, 0, SEEK_END);
    extents[static_cast<uint64_t>(end) | (uint64_t{1} << 63)];  // the size, under a key no extent has
    for (off_t data = ::lseek(fd, 0, SEEK_DATA); data >= 0 && data < end;) {
        off_t hole = ::lseek(fd, data, SEEK_HOLE);
        if (hole < 0)
            hole = end;
        std::vector<unsigned char> bytes(static_cast<std::size_t>(hole - data));
        if (::pread(fd, bytes.data(), bytes.size(), data) != static_cast<ssize_t>(bytes.size()))
            break;
        extents[static_cast<uint64_t>(data)] = std::move(bytes);
        data = ::lseek(fd, hole, SEEK_DATA);
    }
    ::close(fd);
    return extents;
}

// An image, or every file of a folder store by name.
inline std::map<std::string, FileContent> storeContent(const std::filesystem::path& store) {
    std::map<std::string, FileContent> all;
    if (std::filesystem::is_regular_file(store)) {
        all[store.filename().string()] = contentOf(store);
        return all;
    }
    for (const auto& entry : std::filesystem::directory_iterator(store))
        all[entry.path().filename().string()] = contentOf(entry.path());
    return all;
}
