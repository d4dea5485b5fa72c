/*
 * Applies the three label changes a caller may ask for to a disk's label area on the medium, and
 * keeps the disk record's in-memory label head in step with what is written. setLabel refuses a
 * null request, and refuses each of the three operations under write protection, before
 * dispatching. Each operation finds a disk, checks that it has a label area, opens the area
 * read-write and writes to it. An add always goes to the first attached disk and takes its slot
 * from the head's next_label; a delete marks the entry with state 2 and rebuilds its block's time
 * range; a rename rewrites only the name. Where the head is written, it goes out before the
 * entries it covers.
 */
#include "LabelEdit.h"

#include <array>
#include <cstring>

#include "LabelArea.h"
#include "MessageLine.h"

namespace kvrfs {
namespace {

// Room for the name itself; the last byte of the field is kept for the terminating zero.
constexpr std::size_t kMaxNameLength = sizeof(rfs::label_info_t::name) - 1;
using NameField = char[sizeof(rfs::label_info_t::name)];

// strnlen stops one byte past the limit, so an overlong or unterminated name is rejected without
// scanning further. With a field of n bytes, n-1 characters fit and n do not.
bool nameFits(const char* name) {
    return name != nullptr && strnlen(name, kMaxNameLength + 1) <= kMaxNameLength;
}

// Zeroes the whole field first, so the name is zero-terminated and no bytes of an earlier name
// survive. Callers run nameFits before this, which keeps strlen below the field size.
void copyName(NameField& field, const char* name) {
    std::memset(field, 0, sizeof field);
    std::memcpy(field, name, std::strlen(name));
}

// Slots are indexed by disk id and scanned upward, so an add lands on the lowest attached id,
// whatever order the disks were attached in.
DiskRecord* firstAttachedDisk() {
    for (auto& disk : registry().disks)
        if (disk)
            return disk.get();
    return nullptr;
}

// The id is bounds-checked before indexing, and an empty slot also yields null.
DiskRecord* attachedDisk(int id) {
    return id >= 0 && id < kMaxDisks ? registry().disks[id].get() : nullptr;
}

bool labelAreaMissing(const DiskRecord& disk) {
    if (hasLabelArea(registry().mode(), disk.param))
        return false;
    message("HDD not formart to support label!!!\n");
    return true;
}

// A failed open is logged, but the closed area is still returned; each caller tests isOpen itself.
LabelArea openForWriting(const DiskRecord& disk) {
    LabelArea area(registry().mode(), disk.path, disk.param, OpenFor::ReadWrite);
    if (!area.isOpen())
        message("open hdd failed\n");
    return area;
}

// The slot must hold the label the caller names: a number out of range or a slot holding something
// else would change another label or the area's bookkeeping.
bool holdsLabel(const rfs::label_info_t& entry, int32_t number) {
    return entry.magic == rfs::kLabelMagic && entry.number == static_cast<uint32_t>(number);
}

// Checked before the number is split into block and index, so a negative or too-large number never
// selects a block.
bool validNumber(int32_t number) {
    if (number >= 0 && static_cast<uint32_t>(number) < rfs::kMaxLabels)
        return true;
    message("label number %d is out of range\n", number);
    return false;
}

// An earliest value of 0 marks an empty block, so the first time seen replaces it even when it is
// larger. latest needs no such case because any time exceeds 0.
void widenRange(rfs::label_head_t& head, int block, rfs::PackedTime time) {
    if (head.earliest[block] == 0 || time < head.earliest[block])
        head.earliest[block] = time;
    if (time > head.latest[block])
        head.latest[block] = time;
}

int32_t addLabel(const rfs_label_request_t& request) {
    if (!nameFits(request.name)) {
        message("label name is NULL or name is too long\n");
        return -1;
    }
    DiskRecord* disk = firstAttachedDisk();
    if (disk == nullptr)
        return -1;
    if (labelAreaMissing(*disk))
        return kNoLabelArea;
    rfs::label_head_t head = disk->label_head;
    // A full area wraps around: when next_label has reached kMaxLabels (32768), the new label
    // overwrites slot 0.
    const uint32_t number = head.next_label >= rfs::kMaxLabels ? 0 : head.next_label;
    const rfs::PackedTime time = rfs::packTime(request.time);

    // The second entry is an end marker numbered one past the new label. It is written in the same
    // transfer, directly behind the label.
    std::array<rfs::label_info_t, 2> entries{};
    rfs::label_info_t& label = entries[0];
    label.magic = rfs::kLabelMagic;
    label.number = number;
    // The result is built from this field: disk 3 and label 7 give 3<<24 | 7 = 0x03000007.
    label.disk_id = static_cast<uint32_t>(disk->disk_id) << 24;
    label.time = time;
    label.value = static_cast<uint16_t>(request.number);
    label.channel = request.chn;
    label.state = 1;
    copyName(label.name, request.name);
    entries[1].magic = rfs::kLabelEndMagic;
    entries[1].number = number + 1;

    const LabelArea area = openForWriting(*disk);
    if (!area.isOpen())
        return -1;
    head.write_flag = 1;
    if (!area.writeHead(head)) {
        message("set label write_flag err!\n");
        return -1;
    }
    // The record takes write_flag at once, so it matches the medium even if the entry write below
    // fails.
    disk->label_head.write_flag = 1;
    // The last entry has no room for an end marker behind it; the next label starts over at 0 anyway.
    const uint32_t count = number + 1 < rfs::kMaxLabels ? 2 : 1;
    message("==========write label:%d, offset:%lld\n", static_cast<int>(number),
            static_cast<long long>(rfs::kLabelEntriesOffset + uint64_t{number} * sizeof(rfs::label_info_t)));
    if (!area.writeEntries(number, entries.data(), count)) {
        message("update_label err!\n");
        return -1;
    }
    // next_label may equal kMaxLabels here; the wrap happens on the next add. label_count is
    // capped at kMaxLabels, so wrapped adds leave it unchanged.
    head.next_label = number + 1;
    if (head.label_count < rfs::kMaxLabels)
        ++head.label_count;
    // The block comes from the label number: label 20000 lies in block 20000/16384 = 1.
    widenRange(head, static_cast<int>(number / kLabelsPerBlock), time);
    // The record's head is replaced only after the entries are written. A failed write leaves the
    // record with only write_flag changed.
    disk->label_head = head;
    return static_cast<int32_t>(label.disk_id | number);
}

int32_t deleteLabel(const rfs_label_request_t& request) {
    DiskRecord* disk = attachedDisk(request.disk_id);
    if (disk == nullptr)
        return -1;
    if (labelAreaMissing(*disk))
        return kNoLabelArea;
    if (!validNumber(request.number))
        return -1;
    const LabelArea area = openForWriting(*disk);
    if (!area.isOpen())
        return -1;
    // Label 16384 gives block 1, index 0; label 16383 gives block 0, index 16383.
    const int block = request.number / static_cast<int32_t>(kLabelsPerBlock);
    std::vector<rfs::label_info_t> entries;
    if (!area.readBlock(block, entries)) {
        message("read err!\n");
        return -1;
    }
    rfs::label_info_t& entry = entries[static_cast<uint32_t>(request.number) % kLabelsPerBlock];
    if (!holdsLabel(entry, request.number)) {
        message("label %d does not exist\n", request.number);
        return -1;
    }
    // The entry keeps its magic and number; only its state changes, and it is changed in the
    // vector that the range scan below reads.
    entry.state = 2;

    // The block's range is rebuilt from its live entries only (right magic, state 1). The entry
    // just marked 2 therefore no longer counts.
    rfs::label_head_t head = disk->label_head;
    head.earliest[block] = 0;
    head.latest[block] = 0;
    for (const rfs::label_info_t& e : entries)
        if (e.magic == rfs::kLabelMagic && e.state == 1)
            widenRange(head, block, e.time);
    // The head is rewritten only when the range moved. Deleting a label strictly inside the range
    // leaves the head untouched.
    if (head.earliest[block] != disk->label_head.earliest[block] ||
        head.latest[block] != disk->label_head.latest[block]) {
        head.write_flag = 1;
        if (!area.writeHead(head)) {
            message("set_label_write_flag err!\n");
            return -1;
        }
        disk->label_head = head;
    }
    // Only the one changed entry is written back, not the whole block that was read above.
    if (!area.writeEntries(static_cast<uint32_t>(request.number), &entry, 1)) {
        message("update_label err!\n");
        return -1;
    }
    return 0;
}

int32_t renameLabel(const rfs_label_request_t& request) {
    DiskRecord* disk = attachedDisk(request.disk_id);
    if (disk == nullptr)
        return -1;
    if (labelAreaMissing(*disk))
        return kNoLabelArea;
    if (!nameFits(request.name)) {
        message("label name too long!\n");
        return -1;
    }
    if (!validNumber(request.number))
        return -1;
    const LabelArea area = openForWriting(*disk);
    if (!area.isOpen())
        return -1;
    rfs::label_info_t entry{};
    // A failed read and a slot holding some other label produce the same message.
    if (!area.readEntry(static_cast<uint32_t>(request.number), entry) || !holdsLabel(entry, request.number)) {
        message("label %d does not exist\n", request.number);
        return -1;
    }
    NameField name;
    copyName(name, request.name);
    if (!area.writeName(static_cast<uint32_t>(request.number), name)) {
        message("write err!\n");
        return -1;
    }
    return 0;
}

}  // namespace

int32_t setLabel(int operation, const rfs_label_request_t* request) {
    if (request == nullptr)
        return -1;
    // Unknown operation codes pass this check and reach the default case, so they return -1 rather
    // than -30.
    if (writeProtected() && (operation == LabelAdd || operation == LabelDelete || operation == LabelRename)) {
        message("disk is write protected, label not changed\n");
        return kLabelWriteProtected;
    }
    switch (operation) {
    case LabelAdd:
        return addLabel(*request);
    case LabelDelete:
        return deleteLabel(*request);
    case LabelRename:
        return renameLabel(*request);
    default:
        message("value of operate is invalid\n");
        return -1;
    }
}

}  // namespace kvrfs
