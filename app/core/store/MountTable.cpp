/*
 * Parses mountinfo lines into MountEntry records. Each line is split on spaces, and the "-"
 * separator is searched for after the six fixed fields. Device major:minor comes from field 2 and
 * the mount point from field 4. The file system type and source come from the two fields after the
 * separator, and octal escapes are undone in all three strings. readMountTable applies the line
 * parser to each line and drops the ones it rejects.
 */
#include "MountTable.h"

#include <algorithm>
#include <charconv>
#include <fstream>

namespace tarn {
namespace {

// Fields before the optional ones: mount ID, parent ID, major:minor, root, mount point, mount options.
constexpr size_t kFixedFields = 6;

// Runs of spaces produce no empty fields, so "a  b" gives {"a", "b"}.
std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (start < line.size()) {
        // find gives npos after the last space; the min clamps it so the final field ends at the
        // line's end.
        const size_t end = std::min(line.find(' ', start), line.size());
        if (end > start)
            fields.push_back(line.substr(start, end - start));
        // On the last field start becomes size + 1, which ends the loop.
        start = end + 1;
    }
    return fields;
}

std::optional<unsigned> parseUnsigned(std::string_view text) {
    unsigned value = 0;
    // Overflow, a leading sign or a non-digit start makes from_chars fail; the end check also
    // rejects trailing text such as "8x".
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

bool isOctalDigit(char c) {
    return c >= '0' && c <= '7';
}

// The kernel writes space, tab, newline and backslash in paths as \ooo; \377 is the largest byte.
std::string unescaped(std::string_view field) {
    std::string text;
    for (size_t i = 0; i < field.size(); ++i) {
        // The escape needs three digits after the backslash, with the first limited to 0-3 so the
        // value is at most 0377 = 255. An incomplete or larger escape is copied literally.
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3' &&
            isOctalDigit(field[i + 2]) && isOctalDigit(field[i + 3])) {
            // For example, "\040" gives 0*64 + 4*8 + 0 = 32, a space.
            text.push_back(
                static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0')));
            // This skips the three digits; the loop's ++i then moves past the last one.
            i += 3;
        } else {
            text.push_back(field[i]);
        }
    }
    return text;
}

}  // namespace

std::optional<MountEntry> parseMountInfoLine(std::string_view line) {
    const std::vector<std::string_view> fields = splitFields(line);
    // Optional fields start at index 6; a line without "-" leaves separator at fields.size().
    size_t separator = kFixedFields;
    while (separator < fields.size() && fields[separator] != "-")
        ++separator;
    // The file system type and the source follow the separator.
    if (separator + 2 >= fields.size())
        return std::nullopt;
    const std::string_view device = fields[2];
    const size_t colon = device.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const std::optional<unsigned> major = parseUnsigned(device.substr(0, colon));
    const std::optional<unsigned> minor = parseUnsigned(device.substr(colon + 1));
    if (!major || !minor)
        return std::nullopt;
    return MountEntry{*major, *minor, unescaped(fields[4]), unescaped(fields[separator + 1]),
                      unescaped(fields[separator + 2])};
}

std::vector<MountEntry> readMountTable(const std::filesystem::path& mountInfo) {
    std::vector<MountEntry> entries;
    // A file that cannot be opened makes the first getline fail, giving an empty vector.
    std::ifstream in(mountInfo);
    for (std::string line; std::getline(in, line);)
        if (std::optional<MountEntry> entry = parseMountInfoLine(line))
            entries.push_back(std::move(*entry));
    return entries;
}

bool isFatFileSystem(std::string_view fsType) {
    // Exact, case-sensitive type names only.
    return fsType == "vfat" || fsType == "msdos" || fsType == "exfat";
}

}  // namespace tarn
