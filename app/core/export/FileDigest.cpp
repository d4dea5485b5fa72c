#include "FileDigest.h"

#include <openssl/evp.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

namespace tarn {
namespace {

struct DigestContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// Large reads keep the hash, not the calls, the cost.
constexpr std::size_t kChunk = 1 << 20;

}  // namespace

std::optional<std::string> sha256Of(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
    if (!in || !context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        return std::nullopt;
    std::vector<char> buffer(kChunk);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        if (in.bad() || EVP_DigestUpdate(context.get(), buffer.data(), static_cast<std::size_t>(in.gcount())) != 1)
            return std::nullopt;
    }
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
