/*
 * Builds a BlockDisk from attribute lookups, so the same code serves libudev and a sysfs tree, and
 * applies the listing rule to it. readBlockDisk fails only on the size or the disk sequence
 * number. Every other attribute falls back to empty or false. Numbers go through parseSysfsNumber,
 * which allows white space around the digits and nothing else.
 */
#include "BlockDisk.h"

#include <charconv>
#include <string_view>

namespace tarn {
namespace {

constexpr std::string_view kWhiteSpace = " \t\r\n";
constexpr std::string_view kScsiOpticalType = "5";  // TYPE_ROM in the SCSI peripheral device type

std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos)
        return {};
    // One non-blank character exists here, so find_last_not_of cannot be npos; for example, "
    // 12\n" gives "12".
    return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

std::string trimmedAttribute(const AttributeReader& attribute, const std::string& path) {
    const std::optional<std::string> value = attribute(path);
    return value ? std::string(trimmed(*value)) : std::string();
}

// SCSI-like devices pad a vendor and a product identifier and show them one after the other; memory
// cards have a single product name instead.
std::string modelText(const AttributeReader& attribute) {
    // The kernel trims the padding the device puts between the two; a space keeps them apart.
    const std::string vendor = trimmedAttribute(attribute, "device/vendor");
    const std::string product = trimmedAttribute(attribute, "device/model");
    // When only one of the two parts is present, it is used alone with no space.
    std::string model = vendor.empty() || product.empty() ? vendor + product : vendor + " " + product;
    if (model.empty())
        model = trimmedAttribute(attribute, "device/name");
    // Control characters anywhere in the text are dropped, so the model shows as one line.
    std::erase_if(model, [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    return model;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::optional<uint64_t> parseSysfsNumber(std::string_view text) {
    text = trimmed(text);
    uint64_t value = 0;
    // from_chars accepts no sign, so "-1" fails. The end check refuses trailing text such as "12k"
    // or "1 2", and a value beyond 64 bits reports an error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<BlockDisk> readBlockDisk(const std::string& name, const AttributeReader& attribute) {
    BlockDisk disk;
    disk.name = name;
    const std::optional<std::string> size = attribute("size");
    const std::optional<uint64_t> sectors = size ? parseSysfsNumber(*size) : std::nullopt;
    if (!sectors)
        return std::nullopt;
    disk.sectors = *sectors;
    // A missing diskseq leaves 0, the value for kernels without one, but one that is present and
    // unreadable rejects the disk.
    if (const std::optional<std::string> diskseq = attribute("diskseq")) {
        const std::optional<uint64_t> number = parseSysfsNumber(*diskseq);
        if (!number)
            return std::nullopt;
        disk.diskseq = *number;
    }
    disk.model = modelText(attribute);
    disk.optical = trimmedAttribute(attribute, "device/type") == kScsiOpticalType;
    disk.loopBacked = !trimmedAttribute(attribute, "loop/backing_file").empty();
    return disk;
}

// Names match by prefix, so "sr0" and "zram0" are skipped, and a loop device counts only with a
// backing file.
bool worthListing(const BlockDisk& disk) {
    for (std::string_view skipped : {"ram", "zram", "sr"})
        if (startsWith(disk.name, skipped))
            return false;
    if (startsWith(disk.name, "loop") && !disk.loopBacked)
        return false;
    return !disk.optical && disk.sectors > 0;
}

}  // namespace tarn
