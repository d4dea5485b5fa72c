// The SHA-256 digest of an exported file, kept beside it as NAME.sha256 in the form `sha256sum -c`
// checks: the digest, two spaces and the file's name without its folder. The digest travels with a file
// handed over alone, and proves it unchanged wherever it goes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tarn {

// Lower-case hexadecimal; nothing when the file cannot be read.
std::optional<std::string> sha256Of(const std::filesystem::path& file);

std::filesystem::path digestPathOf(const std::filesystem::path& file);

// Writes the digest of `file` beside it, under a temporary name first; false when it cannot be read or
// the digest cannot be written.
bool writeDigestBeside(const std::filesystem::path& file);

}  // namespace tarn
