/*
 * Wraps a POSIX descriptor for a store's index, data and label files, or for the whole drive in
 * raw mode, and does positioned reads and writes through a pread/pwrite pair that can be replaced.
 * Drive handles are sector aligned: a partial sector at either end of a transfer goes through a
 * 512-byte bounce buffer, read, patched and written back. Under write protection files open
 * read-only, and writes land in a process-wide map of 512-byte sectors keyed by the object's
 * identity. Each later read whose object identity matches has those sectors laid over what the
 * medium returned. Switching protection off discards all captured sectors, and dropWrittenInMemory
 * discards those of one store.
 */
#include "StoreFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "MessageLine.h"

namespace kvrfs {
namespace {

// The unit of aligned drive transfers and of the sectors kept in memory under write protection.
constexpr uint64_t kSector = 512;
// The default transfer pair; resetIoShim puts it back after setIoShim.
constexpr IoShim kSystemIo{::pread, ::pwrite};

// readAll and writeAll look the shim up on every call, so a replacement also applies to files that
// are already open.
IoShim& io() {
    static IoShim shim = kSystemIo;
    return shim;
}

// Repeats a transfer until it is complete, the object ends (0) or it fails (-1).
template <typename Transfer, typename Byte>
int64_t transferAll(Transfer transfer, int fd, Byte* buffer, std::size_t length, uint64_t offset) {
    // EINTR is retried and 0 ends the loop, so a count shorter than `length` means the object
    // ended. For example, 300 bytes and then 0 on a 512-byte request returns 300. An error after
    // partial progress still returns -1.
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = transfer(fd, buffer + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<int64_t>(done);
}

int64_t readAll(int fd, unsigned char* buffer, std::size_t length, uint64_t offset) {
    return transferAll(io().pread, fd, buffer, length, offset);
}

int64_t writeAll(int fd, const unsigned char* buffer, std::size_t length, uint64_t offset) {
    return transferAll(io().pwrite, fd, buffer, length, offset);
}

// Checks the end as `limit - offset` so that `offset + length` is never computed and cannot
// overflow; both the start and the end must fit off_t.
bool rangeFitsOffsets(uint64_t offset, std::size_t length) {
    constexpr uint64_t limit = static_cast<uint64_t>(std::numeric_limits<off_t>::max());
    return offset <= limit && length <= limit - offset;
}

// Writable modes add O_DSYNC, so each pwrite returns only once its data has reached the device.
int openFlags(OpenFor access) {
    switch (access) {
    case OpenFor::Read:
        return O_RDONLY;
    case OpenFor::ReadWrite:
        return O_RDWR | O_DSYNC;
    case OpenFor::Write:
        return O_WRONLY | O_DSYNC;
    }
    return O_RDONLY;
}

// A block device is keyed by its device number alone, so any two nodes for one drive share written
// sectors; a regular file is keyed by device and inode.
ObjectId idOf(const struct stat& st) {
    if (S_ISBLK(st.st_mode))
        return ObjectId{true, static_cast<uint64_t>(st.st_rdev), 0};
    return ObjectId{false, static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

std::optional<ObjectId> idOfPath(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return idOf(st);
}

// What the reader wrote under write protection, in whole sectors of the object's byte offsets; a
// sector holds the medium's bytes where nothing was written.
using Sector = std::array<unsigned char, kSector>;

// `store` is the store path that dropWrittenInMemory matches; it is set by the first file that
// writes to the object.
struct WrittenObject {
    std::string store;
    std::map<uint64_t, Sector> sectors;
};

struct WrittenInMemory {
    // Atomic so that writeProtected and the quick check in layOverWritten need no lock; `lock`
    // guards `objects`.
    std::atomic<bool> protect{false};
    std::mutex lock;
    std::map<ObjectId, WrittenObject> objects;
};

WrittenInMemory& written() {
    static WrittenInMemory state;
    return state;
}

// Copies what was written in memory over `length` bytes the medium delivered from `offset`.
void layOverWritten(const ObjectId& id, unsigned char* buffer, uint64_t offset, std::size_t length) {
    WrittenInMemory& state = written();
    if (!state.protect.load() || length == 0)
        return;
    const std::lock_guard<std::mutex> hold(state.lock);
    const auto object = state.objects.find(id);
    if (object == state.objects.end())
        return;
    const uint64_t end = offset + length;
    const auto& sectors = object->second.sectors;
    // Starts at the sector holding `offset`. With offset 1000 and length 100, sector 1 supplies
    // bytes 1000..1023 to buffer[0..24) and sector 2 supplies 1024..1099 to buffer[24..100).
    // Sectors never written are absent, so the medium's bytes stay.
    for (auto s = sectors.lower_bound(offset / kSector); s != sectors.end() && s->first * kSector < end; ++s) {
        const uint64_t start = s->first * kSector;
        const uint64_t from = std::max(start, offset);
        const uint64_t to = std::min(start + kSector, end);
        std::memcpy(buffer + (from - offset), s->second.data() + (from - start), static_cast<std::size_t>(to - from));
    }
}

}  // namespace

void setIoShim(const IoShim& shim) { io() = shim; }
void resetIoShim() { io() = kSystemIo; }

// Changed under the lock, so a writeInMemory in progress completes first; once protection is off,
// reads see only the medium again.
void setWriteProtect(bool on) {
    WrittenInMemory& state = written();
    const std::lock_guard<std::mutex> hold(state.lock);
    state.protect = on;
    if (!on)
        state.objects.clear();
}

bool writeProtected() { return written().protect.load(); }

// An entry matches by store path, or by the identity of its path when the same store was reached
// under another name; a path that no longer stats matches only by string.
void dropWrittenInMemory(const std::string& storePath) {
    WrittenInMemory& state = written();
    const auto storeId = idOfPath(storePath);
    const std::lock_guard<std::mutex> hold(state.lock);
    std::erase_if(state.objects, [&](const auto& entry) {
        if (entry.second.store == storePath)
            return true;
        const auto id = idOfPath(entry.second.store);
        return storeId && id && *id == *storeId;
    });
}

StoreFile::StoreFile(int fd, std::string name, bool sectorAligned)
    : fd_(fd), name_(std::move(name)), sectorAligned_(sectorAligned) {}

// The source keeps fd -1, so its destructor closes nothing.
StoreFile::StoreFile(StoreFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      name_(std::move(other.name_)),
      sectorAligned_(other.sectorAligned_),
      inMemory_(other.inMemory_),
      id_(other.id_),
      store_(std::move(other.store_)) {}

// Closes this object's own descriptor before taking the other's.
StoreFile& StoreFile::operator=(StoreFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        name_ = std::move(other.name_);
        sectorAligned_ = other.sectorAligned_;
        inMemory_ = other.inMemory_;
        id_ = other.id_;
        store_ = std::move(other.store_);
    }
    return *this;
}

StoreFile::~StoreFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

// Under protection every file opens read-only whatever `access` asks, and inMemory_ keeps its
// writes in memory for the file's whole life. id_ stays default when fstat fails. Open errors are
// reported only for drives.
StoreFile StoreFile::openPath(const std::string& name, OpenFor access, bool sectorAligned, const std::string& store) {
    const bool protect = writeProtected();
    const int fd = ::open(name.c_str(), (protect ? O_RDONLY : openFlags(access)) | O_CLOEXEC);
    if (fd < 0 && sectorAligned)
        message("open file err:%d\n", errno);
    StoreFile file(fd, name, sectorAligned);
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0)
        file.id_ = idOf(st);
    file.inMemory_ = protect;
    file.store_ = store;
    return file;
}

StoreFile StoreFile::openDrive(const std::string& path, OpenFor access) { return openPath(path, access, true, path); }

// Raw mode ignores `copy`, since the index lies on the drive. Copy -1 returns the first of
// index0..index3 that opens; when none does, a closed file named index0 lets callers report a
// name.
StoreFile StoreFile::openIndex(AccessMode mode, const std::string& path, int copy, OpenFor access) {
    if (mode == AccessMode::Raw)
        return openDrive(path, access);
    if (copy == -1) {
        for (int c = 0; c < 4; ++c) {
            StoreFile file = openPath(path + "/index" + std::to_string(c), access, false, path);
            if (file.isOpen())
                return file;
        }
        return StoreFile(-1, path + "/index0", false);
    }
    if (copy < 0 || copy > 3) {
        message("pindex out of range\n");
        return StoreFile(-1, path, false);
    }
    return openPath(path + "/index" + std::to_string(copy), access, false, path);
}

// In raw mode every data file is the drive itself, so callers add the file's place on the drive to
// each offset.
StoreFile StoreFile::openDataFile(AccessMode mode, const std::string& path, uint32_t fileIndex, OpenFor access) {
    if (mode == AccessMode::Raw)
        return openDrive(path, access);
    return openPath(path + "/file" + std::to_string(fileIndex), access, false, path);
}

StoreFile StoreFile::openLabelArea(AccessMode mode, const std::string& path, OpenFor access) {
    if (mode == AccessMode::Raw)
        return openDrive(path, access);
    return openPath(path + "/label0", access, false, path);
}

// lseek moves the file position, which pread and pwrite ignore. A failure gives 0, which makes
// writeAt refuse any write with a nonzero length.
uint64_t StoreFile::size() const {
    const off_t end = ::lseek(fd_, 0, SEEK_END);
    return end < 0 ? 0 : static_cast<uint64_t>(end);
}

// Nothing reaches the medium under write protection, so there is nothing to push.
bool StoreFile::commit() const { return fd_ >= 0 && (inMemory_ || writeProtected() || ::fsync(fd_) == 0); }

// Returns 0 when the transfer may go ahead; otherwise it returns the refusal that readAt and
// writeAt pass straight back.
int64_t StoreFile::checkTransfer(uint64_t offset, std::size_t length) const {
    if (fd_ < 0)
        return IoTransferFailed;
    if (!rangeFitsOffsets(offset, length)) {
        if (sectorAligned_)
            message("set file point failed\n");
        return IoSeekFailed;
    }
    return 0;
}

// Only the bytes actually delivered get the overlay; failures and the end of the object skip it.
int64_t StoreFile::readAt(void* buffer, uint64_t offset, std::size_t length) const {
    if (const int64_t refused = checkTransfer(offset, length); refused != 0)
        return refused;
    auto* bytes = static_cast<unsigned char*>(buffer);
    const int64_t n = sectorAligned_ ? readAligned(bytes, offset, length) : readPlain(bytes, offset, length);
    if (n > 0)
        layOverWritten(id_, bytes, offset, static_cast<std::size_t>(n));
    return n;
}

int64_t StoreFile::writeAt(const void* buffer, uint64_t offset, std::size_t length) const {
    if (const int64_t refused = checkTransfer(offset, length); refused != 0)
        return refused;
    // Writing past the end would extend a store file.
    if (offset + length > size()) {
        if (sectorAligned_)
            message("write file failed\n");
        return IoTransferFailed;
    }
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    // A file opened before protection was switched on must not write either.
    if (inMemory_ || writeProtected())
        return writeInMemory(bytes, offset, length);
    return sectorAligned_ ? writeAligned(bytes, offset, length) : writePlain(bytes, offset, length);
}

// Each touched sector is first filled from the medium, so bytes outside the write keep the
// medium's values. Offset 510 with length 4 touches sectors 0 and 1.
int64_t StoreFile::writeInMemory(const unsigned char* buffer, uint64_t offset, std::size_t length) const {
    if (length == 0)
        return 0;
    WrittenInMemory& state = written();
    const std::lock_guard<std::mutex> hold(state.lock);
    WrittenObject& object = state.objects[id_];
    if (object.store.empty())
        object.store = store_;
    const uint64_t end = offset + length;
    for (uint64_t s = offset / kSector; s * kSector < end; ++s) {
        const auto [sector, fresh] = object.sectors.try_emplace(s);
        if (fresh) {
            sector->second.fill(0);
            // Zero fill covers the part of a sector past the object's end; a failed read drops the
            // new sector so it is never served.
            if (readAll(fd_, sector->second.data(), kSector, s * kSector) < 0) {
                object.sectors.erase(sector);
                if (sectorAligned_)
                    message("write file failed\n");
                return IoTransferFailed;
            }
        }
        const uint64_t start = s * kSector;
        const uint64_t from = std::max(start, offset);
        const uint64_t to = std::min(start + kSector, end);
        std::memcpy(sector->second.data() + (from - start), buffer + (from - offset), static_cast<std::size_t>(to - from));
    }
    return static_cast<int64_t>(length);
}

int64_t StoreFile::readPlain(unsigned char* buffer, uint64_t offset, std::size_t length) const {
    const int64_t n = readAll(fd_, buffer, length, offset);
    return n < 0 ? IoTransferFailed : n;
}

int64_t StoreFile::writePlain(const unsigned char* buffer, uint64_t offset, std::size_t length) const {
    const int64_t n = writeAll(fd_, buffer, length, offset);
    return n < 0 ? IoTransferFailed : n;
}

// Splits the range into a head sector, whole middle sectors and a tail sector. With offset 1000
// and length 2000: position 512, head 488, 24 bytes from the first sector, a middle of 1536 bytes
// from 1024, and a 440-byte tail from the sector at 2560.
int64_t StoreFile::readAligned(unsigned char* buffer, uint64_t offset, std::size_t length) const {
    alignas(kSector) unsigned char bounce[kSector];
    uint64_t position = offset - offset % kSector;
    const std::size_t head = static_cast<std::size_t>(offset - position);
    std::size_t delivered = 0;

    auto failed = [] {
        message("read file error!\n");
        return int64_t{IoTransferFailed};
    };

    if (head != 0 && length != 0) {
        const int64_t n = readAll(fd_, bounce, kSector, position);
        if (n < 0)
            return failed();
        // A sector no longer than the head means the object ends before `offset`.
        if (static_cast<std::size_t>(n) <= head)
            return 0;
        delivered = std::min(static_cast<std::size_t>(n) - head, length);
        std::memcpy(buffer, bounce + head, delivered);
        position += kSector;
        // A short sector also means the object ended, so there is nothing beyond it to read.
        if (delivered == length || static_cast<std::size_t>(n) < kSector)
            return static_cast<int64_t>(delivered);
    }

    const std::size_t middle = (length - delivered) / kSector * kSector;
    if (middle != 0) {
        const int64_t n = readAll(fd_, buffer + delivered, middle, position);
        if (n < 0)
            return failed();
        delivered += static_cast<std::size_t>(n);
        position += static_cast<uint64_t>(n);
        if (static_cast<std::size_t>(n) < middle)
            return static_cast<int64_t>(delivered);
    }

    const std::size_t tail = length - delivered;
    if (tail != 0) {
        const int64_t n = readAll(fd_, bounce, kSector, position);
        if (n < 0)
            return failed();
        const std::size_t take = std::min(static_cast<std::size_t>(n), tail);
        std::memcpy(buffer + delivered, bounce, take);
        delivered += take;
    }
    return static_cast<int64_t>(delivered);
}

// Uses the same head, middle and tail split as readAligned; only the two partial sectors need a
// read before the write.
int64_t StoreFile::writeAligned(const unsigned char* buffer, uint64_t offset, std::size_t length) const {
    alignas(kSector) unsigned char bounce[kSector];
    uint64_t position = offset - offset % kSector;
    std::size_t head = static_cast<std::size_t>(offset - position);
    std::size_t written = 0;

    auto failed = [] {
        message("write file failed\n");
        return int64_t{IoTransferFailed};
    };

    // Reads the sector at `position`, patches `count` caller bytes in at `at` and writes it back;
    // a last sector of an image that is not a whole sector long is written back as long as it is.
    auto patchSector = [&](std::size_t at, std::size_t count) -> bool {
        const int64_t n = readAll(fd_, bounce, kSector, position);
        // Refuses when the sector read back does not reach the bytes being patched, which would
        // extend the object.
        if (n < 0 || static_cast<std::size_t>(n) < at + count)
            return false;
        std::memcpy(bounce + at, buffer + written, count);
        // Writes back only the `n` bytes read, so a short last sector stays short.
        if (writeAll(fd_, bounce, static_cast<std::size_t>(n), position) != n)
            return false;
        written += count;
        position += kSector;
        return true;
    };

    if (head != 0 && length != 0) {
        if (!patchSector(head, std::min(kSector - head, static_cast<uint64_t>(length))))
            return failed();
        if (written == length)
            return static_cast<int64_t>(written);
    }

    const std::size_t middle = (length - written) / kSector * kSector;
    if (middle != 0) {
        if (writeAll(fd_, buffer + written, middle, position) != static_cast<int64_t>(middle))
            return failed();
        written += middle;
        position += middle;
    }

    const std::size_t tail = length - written;
    if (tail != 0 && !patchSector(0, tail))
        return failed();
    return static_cast<int64_t>(written);
}

}  // namespace kvrfs
