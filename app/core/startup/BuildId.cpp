/*
 * Finds the GNU build-id note of the running program. dl_iterate_phdr hands the first loaded
 * object to fromProgram, which scans each PT_NOTE segment through buildIdIn until one yields an
 * id. buildIdIn steps note by note, each aligned, and hex-encodes the descriptor of the matching
 * note.
 */
#include "BuildId.h"

#include <elf.h>
#include <link.h>

#include <cstring>

namespace {

std::size_t alignUp(std::size_t value, std::size_t alignment) {
    return (value + alignment - 1) / alignment * alignment;
}

std::string hex(const unsigned char* bytes, std::size_t size) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        // High nibble first, so byte 0x3a becomes "3a".
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0xf];
    }
    return text;
}

std::string buildIdIn(const ElfW(Phdr) & segment, ElfW(Addr) base) {
    // Notes are padded to the segment's alignment: 4 bytes, or 8 in segments aligned so.
    const std::size_t alignment = segment.p_align == 8 ? 8 : 4;
    const auto* const start = reinterpret_cast<const unsigned char*>(base + segment.p_vaddr);
    std::size_t offset = 0;
    while (offset + sizeof(ElfW(Nhdr)) <= segment.p_memsz) {
        const auto* const note = reinterpret_cast<const ElfW(Nhdr)*>(start + offset);
        const std::size_t nameOffset = offset + sizeof(ElfW(Nhdr));
        // With offset 0 and a 12-byte note header, a 4-byte name starts at 12 and the descriptor
        // at alignUp(16, 4) = 16.
        const std::size_t descOffset = alignUp(nameOffset + note->n_namesz, alignment);
        // A note whose descriptor would pass the segment end stops the scan rather than reading
        // past it.
        if (descOffset + note->n_descsz > segment.p_memsz)
            break;
        if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 && std::memcmp(start + nameOffset, "GNU", 4) == 0)
            return hex(start + descOffset, note->n_descsz);
        // The next note begins after this descriptor, padded to the same alignment.
        offset = alignUp(descOffset + note->n_descsz, alignment);
    }
    return {};
}

// The program itself is the first object reported; the libraries after it are not looked at.
int fromProgram(dl_phdr_info* info, std::size_t, void* result) {
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        if (info->dlpi_phdr[i].p_type == PT_NOTE) {
            *static_cast<std::string*>(result) = buildIdIn(info->dlpi_phdr[i], info->dlpi_addr);
            if (!static_cast<std::string*>(result)->empty())
                break;
        }
    }
    // A non-zero return ends dl_iterate_phdr after this first object, whether or not an id was
    // found.
    return 1;
}

}  // namespace

std::string programBuildId() {
    std::string id;
    dl_iterate_phdr(fromProgram, &id);
    return id;
}
