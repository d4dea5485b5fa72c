#include "FileDigest.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

namespace tarn {
namespace {

struct DigestContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// Each read's copy lands in the core's own cache, where the hash then finds it; a buffer larger than that
// cache sends every byte out to memory and back once more. 256 KiB was the fastest size measured.
constexpr std::size_t kChunk = 256 << 10;

}  // namespace

std::optional<std::string> sha256Of(const std::filesystem::path& file) {
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
    bool ok = context && EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) == 1;
    std::vector<unsigned char> buffer(kChunk);
    while (ok) {
        const ssize_t got = read(fd, buffer.data(), buffer.size());
        if (got == 0)
            break;
        if (got < 0 && errno == EINTR)
            continue;
        ok = got > 0 && EVP_DigestUpdate(context.get(), buffer.data(), static_cast<std::size_t>(got)) == 1;
    }
    close(fd);
    if (!ok)
        return std::nullopt;
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1)
        return std::nullopt;
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 0xF];
    }
    return text;
}

std::filesystem::path digestPathOf(const std::filesystem::path& file) {
    return file.parent_path() / (file.filename().string() + ".sha256");
}

bool writeDigestBeside(const std::filesystem::path& file) {
    const std::optional<std::string> digest = sha256Of(file);
    if (!digest)
        return false;
    const std::filesystem::path target = digestPathOf(file);
    const std::filesystem::path temporary =
        file.parent_path() / ("." + target.filename().string() + ".writing-" + std::to_string(getpid()));
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << *digest << "  " << file.filename().string() << "\n";
        out.close();
        if (!out) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    // The digest belongs to the file just placed: one left from an earlier file of that name is stale.
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace tarn
