// The stores the store-reader fuzz targets read: written once per process by the recorder simulator,
// then read through the reader's I/O shim, which lays each input's bytes over chosen stretches of the
// store's files and keeps whatever the reader writes (repairs) in memory, so that every input meets
// the same store and the files on disk never change.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "DiskRegistry.h"
#include "StoreFile.h"
#include "rfs/PackedTime.h"
#include "rfs/rfs_types.h"
#include "rfssim/Scenario.h"
#include "rfssim/StoreManifest.h"
#include "rfssim/StoreWriter.h"

namespace storefuzz {

struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const FileId&) const = default;
};

inline bool fileIdOf(int fd, FileId& id) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    id = FileId{st.st_dev, st.st_ino};
    return true;
}

inline FileId fileIdOf(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        std::fprintf(stderr, "cannot stat %s\n", path.c_str());
        std::abort();
    }
    return FileId{st.st_dev, st.st_ino};
}

// Bytes laid over a stretch of one file.
struct Patch {
    FileId file;
    uint64_t offset = 0;
    std::vector<uint8_t> bytes;
};

// What the shim serves: the input's patches first, then the reader's own writes in the order it made
// them. The writes are bounded: a reader that writes without end gets failures, not our memory.
class Overlay {
public:
    static Overlay& instance() {
        static Overlay overlay;
        return overlay;
    }

    void install() { kvrfs::setIoShim(kvrfs::IoShim{&Overlay::read, &Overlay::write}); }

    void clear() {
        patches_.clear();
        writes_.clear();
        writtenBytes_ = 0;
        reads_ = 0;
        failingRead_ = 0;
    }

    // Read number `n` (from 1) of the input fails as a medium error would; 0 fails none.
    void failRead(uint32_t n) { failingRead_ = n; }

    // Lays `size` bytes over `file` at `offset`, cut at the file's end so no read grows past it.
    void lay(const std::filesystem::path& file, uint64_t offset, const uint8_t* data, std::size_t size) {
        std::error_code error;
        const uint64_t length = std::filesystem::file_size(file, error);
        if (error || offset >= length || size == 0)
            return;
        size = static_cast<std::size_t>(std::min<uint64_t>(size, length - offset));
        patches_.push_back(Patch{fileIdOf(file), offset, std::vector<uint8_t>(data, data + size)});
    }

private:
    static constexpr std::size_t kWriteBudget = 64u << 20;

    static void apply(const Patch& patch, const FileId& file, uint8_t* buffer, uint64_t offset, std::size_t length) {
        if (!(patch.file == file))
            return;
        const uint64_t from = std::max(offset, patch.offset);
        const uint64_t to = std::min(offset + length, patch.offset + patch.bytes.size());
        if (from < to)
            std::memcpy(buffer + (from - offset), patch.bytes.data() + (from - patch.offset), to - from);
    }

    static ssize_t read(int fd, void* buffer, std::size_t length, off_t offset) {
        Overlay& self = instance();
        if (++self.reads_ == self.failingRead_) {
            errno = EIO;
            return -1;
        }
        const ssize_t n = ::pread(fd, buffer, length, offset);
        FileId file;
        if (n <= 0 || !fileIdOf(fd, file))
            return n;
        auto* bytes = static_cast<uint8_t*>(buffer);
        for (const Patch& patch : self.patches_)
            apply(patch, file, bytes, static_cast<uint64_t>(offset), static_cast<std::size_t>(n));
        for (const Patch& patch : self.writes_)
            apply(patch, file, bytes, static_cast<uint64_t>(offset), static_cast<std::size_t>(n));
        return n;
    }

    static ssize_t write(int fd, const void* buffer, std::size_t length, off_t offset) {
        Overlay& self = instance();
        FileId file;
        if (offset < 0 || !fileIdOf(fd, file) || self.writtenBytes_ + length > kWriteBudget) {
            errno = EIO;
            return -1;
        }
        const auto* bytes = static_cast<const uint8_t*>(buffer);
        self.writes_.push_back(Patch{file, static_cast<uint64_t>(offset), std::vector<uint8_t>(bytes, bytes + length)});
        self.writtenBytes_ += length;
        return static_cast<ssize_t>(length);
    }

    std::vector<Patch> patches_;
    std::vector<Patch> writes_;
    std::size_t writtenBytes_ = 0;
    uint32_t reads_ = 0;
    uint32_t failingRead_ = 0;
};

// Undoes what attaches let grow, so that one input's store does not change how the next is read.
inline void resetGrowingSizes() {
    const kvrfs::DiskRegistry fresh;
    kvrfs::DiskRegistry& reg = kvrfs::registry();
    reg.maxEventBlock = fresh.maxEventBlock;
    reg.maxFileNr = fresh.maxFileNr;
    reg.maxSwitch = fresh.maxSwitch;
}

// A folder for this process's store, removed when the process ends normally.
inline const std::filesystem::path& workDir() {
    static const std::filesystem::path dir = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tarn-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        return std::filesystem::path(pattern);
    }();
    static const struct Remover {
        ~Remover() {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        }
    } remover;
    return dir;
}

struct BaseStore {
    std::filesystem::path path;  // the image, or the store's folder
    rfssim::StoreManifest manifest;

    bool directory() const { return manifest.layout == rfssim::StoreLayout::Directory; }
    std::filesystem::path indexFile(int copy) const {
        return directory() ? path / ("index" + std::to_string(copy)) : path;
    }
    std::filesystem::path dataFile(uint32_t fileIndex) const {
        return directory() ? path / ("file" + std::to_string(fileIndex)) : path;
    }
    // Where data file `fileIndex` of partition 0 starts in dataFile(fileIndex).
    uint64_t dataFileBase(uint32_t fileIndex) const {
        return directory() ? 0 : rfs::dataFileOffset(manifest.param, 0, fileIndex);
    }
    // Where partition 0's index area starts in index copy `copy`.
    uint64_t indexArea(int copy) const {
        return directory() ? manifest.param.part_start[0] : rfs::indexCopyOffset(manifest.param, 0, copy);
    }
};

inline rfssim::Recording recording(int channel, int fromSecond, int toSecond, uint32_t types) {
    rfssim::Recording r;
    r.channel = channel;
    r.from = rfs::CalendarTime{2026, 12, 1, 9, 0, fromSecond};
    r.to = rfs::CalendarTime{2026, 12, 1, 9, 0, toSecond};
    r.recTypes = types;
    return r;
}

inline BaseStore writeBase(const rfssim::Scenario& scenario, const std::string& name) {
    // The encoder's statistics would fill the fuzzer's output.
    av_log_set_level(AV_LOG_QUIET);
    BaseStore store;
    store.path = workDir() / name;
    store.manifest = rfssim::writeStore(scenario, store.path);
    return store;
}

// Two channels on one partition of a hard disk image: events of a few seconds with audio and virtual
// key frames, a motion recording cut short by a power loss, a picture series and labels.
inline const BaseStore& diskStore() {
    static const BaseStore store = [] {
        rfssim::Scenario scenario;
        scenario.layout = rfssim::StoreLayout::RawImage;
        scenario.channels = 2;
        scenario.video = rfssim::VideoSettings{rfssim::VideoCodecKind::H264, 160, 96, 5, 10, 100'000};
        scenario.partitions = {rfssim::PartitionSettings{6, 0x0F}};
        rfssim::Recording first = recording(1, 0, 12, rfs::RecNormal);
        first.eventSeconds = 4;
        first.audio = true;
        first.virtualKeyFrameEvery = 3;
        scenario.recordings.push_back(first);
        // The recorder lost power while recording channel 2 and filling the picture file: attach
        // repairs the partition, so the repair reads what the input lays over the index.
        rfssim::Recording lost = recording(2, 2, 8, rfs::RecMotion);
        lost.powerLoss = rfssim::PowerLoss{};
        scenario.recordings.push_back(lost);
        rfssim::PictureSeries pictures;
        pictures.channel = 1;
        pictures.from = rfs::CalendarTime{2026, 12, 1, 9, 0, 0};
        pictures.to = rfs::CalendarTime{2026, 12, 1, 9, 0, 4};
        pictures.externLength = 64;
        pictures.powerLoss = rfssim::PictureSeries::PowerLoss{};
        scenario.pictures.push_back(pictures);
        scenario.labelList = {
            rfssim::ScenarioLabel{1, rfs::CalendarTime{2026, 12, 1, 9, 0, 2}, "gate", 7, false},
            rfssim::ScenarioLabel{2, rfs::CalendarTime{2026, 12, 1, 9, 0, 5}, "door", 0, false},
            rfssim::ScenarioLabel{1, rfs::CalendarTime{2026, 12, 1, 9, 0, 9}, "gone", 0, true},
        };
        return writeBase(scenario, "disk.img");
    }();
    return store;
}

// An SD card's folder store with two channels, the first cut into events of a few seconds.
inline const BaseStore& cardStore() {
    static const BaseStore store = [] {
        rfssim::Scenario scenario;
        scenario.layout = rfssim::StoreLayout::Directory;
        scenario.kind = rfssim::StoreKind::SdCard;
        scenario.channels = 2;
        scenario.dataFileSize = rfs::kSdDataFileSize;
        scenario.video = rfssim::VideoSettings{rfssim::VideoCodecKind::H264, 160, 96, 5, 10, 100'000};
        scenario.partitions = {rfssim::PartitionSettings{4, 0x0F}};
        rfssim::Recording first = recording(1, 0, 12, rfs::RecNormal);
        first.eventSeconds = 4;
        scenario.recordings.push_back(first);
        scenario.recordings.push_back(recording(2, 2, 8, rfs::RecMotion));
        return writeBase(scenario, "sd");
    }();
    return store;
}

// The file holding the events of store channel `channel`.
inline const rfssim::WrittenFile* recordingFile(const BaseStore& store, int channel) {
    for (const rfssim::WrittenFile& file : store.manifest.files)
        if (file.type == rfs::RecordingFile && file.storeChannel == channel && !file.events.empty())
            return &file;
    return nullptr;
}

inline const rfssim::WrittenFile* pictureFile(const BaseStore& store) {
    for (const rfssim::WrittenFile& file : store.manifest.files)
        if (file.type == rfs::PictureFile)
            return &file;
    return nullptr;
}

inline std::vector<uint8_t> readBytes(const std::filesystem::path& file, uint64_t offset, std::size_t size) {
    std::vector<uint8_t> bytes(size);
    std::ifstream in(file, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return bytes;
}

// Seeds go where TARN_FUZZ_SEEDS points when it is set: the target then writes them and ends,
// before libFuzzer starts.
inline void writeSeed(const std::string& name, const std::vector<uint8_t>& bytes) {
    const char* dir = std::getenv("TARN_FUZZ_SEEDS");
    if (dir == nullptr)
        return;
    std::filesystem::create_directories(dir);
    std::ofstream out(std::filesystem::path(dir) / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Reads the input from the front, giving zeros once it is used up.
class InputReader {
public:
    InputReader(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    uint8_t byte() { return used_ < size_ ? data_[used_++] : 0; }
    uint16_t word() { return static_cast<uint16_t>(byte() | byte() << 8); }
    std::size_t left() const { return size_ - used_; }
    const uint8_t* rest() const { return data_ + used_; }
    void skip(std::size_t n) { used_ += std::min(n, left()); }

private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t used_ = 0;
};

inline rfs_time_t timeAt(int second, int minute = 0, int hour = 9, int day = 1) {
    return rfs::toRfsTime(rfs::packTime(rfs::CalendarTime{2026, 12, day, hour, minute, second}));
}

}  // namespace storefuzz
