// Attaches, in raw mode, a disk image held in memory whose bytes are the input: a damaged parameter
// block, partition table or label head must give an error or a partial attach, never a crash.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "SeedMode.h"
#include "KVPlayHDD.h"
#include "StoreFixture.h"
#include "rfs/DiskParam.h"

namespace {

// One memory file per process, refilled for every input; the reader opens it by its /proc name.
struct MemoryImage {
    int fd = -1;
    std::string path;

    MemoryImage() {
        fd = ::memfd_create("attach-fuzz", MFD_CLOEXEC);
        if (fd < 0) {
            std::perror("memfd_create");
            std::abort();
        }
        path = "/proc/self/fd/" + std::to_string(fd);
    }

    void fill(const uint8_t* data, std::size_t size) const {
        if (::ftruncate(fd, 0) != 0 || ::ftruncate(fd, static_cast<off_t>(size)) != 0)
            std::abort();
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::pwrite(fd, data + done, size - done, static_cast<off_t>(done));
            if (n <= 0)
                std::abort();
            done += static_cast<std::size_t>(n);
        }
    }
};

// Input byte 0, bit 0: give the parameter block a matching check sum, so that the input gets past the
// validation to the partitions and the label area. The image is the rest of the input.
constexpr uint8_t kFixCheckSum = 1;

// A small image from the simulator's store: its parameter block with the partition moved to just after
// it, and the first bytes of its index area there as index copies 0 and 1.
std::vector<uint8_t> compactImage() {
    const storefuzz::BaseStore& store = storefuzz::diskStore();
    rfs::disk_param_t param = store.manifest.param;
    constexpr uint32_t kIndexStart = 4096;
    const uint32_t indexBytes = param.event_table_offset + 2 * rfs::eventsPerFile(param.dataFileSize) * 48;
    const std::vector<uint8_t> index = storefuzz::readBytes(store.path, store.indexArea(0), indexBytes);
    const uint64_t labelOffset = param.label_offset;
    param.part_count = 1;
    param.part_start[0] = kIndexStart;
    param.index_size = indexBytes;
    param.index_valid[0] = 0x03;
    param.label_offset = static_cast<uint32_t>(kIndexStart + 2 * indexBytes);
    param.check_sum = rfs::diskParamCheckSum(param);
    std::vector<uint8_t> image(param.label_offset + 1024 + 4 * 64, 0);
    std::memcpy(image.data() + rfs::kDiskParamOffset, &param, sizeof param);
    std::memcpy(image.data() + kIndexStart, index.data(), index.size());
    std::memcpy(image.data() + kIndexStart + indexBytes, index.data(), index.size());
    const std::vector<uint8_t> labels = storefuzz::readBytes(store.path, labelOffset, 1024 + 4 * 64);
    std::memcpy(image.data() + param.label_offset, labels.data(), labels.size());
    return image;
}

void writeSeeds() {
    std::vector<uint8_t> seed{kFixCheckSum};
    const std::vector<uint8_t> image = compactImage();
    seed.insert(seed.end(), image.begin(), image.end());
    storefuzz::writeSeed("compact-image", seed);
    seed[0] = 0;
    storefuzz::writeSeed("compact-image-as-is", seed);
    seed.resize(1 + rfs::kDiskParamOffset + sizeof(rfs::disk_param_t));
    storefuzz::writeSeed("parameter-block", seed);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return fuzzseeds::writeSeedsWhenAsked([](const std::string&) { writeSeeds(); });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const MemoryImage image;
    if (size == 0)
        return 0;
    std::vector<uint8_t> bytes(data + 1, data + size);
    constexpr std::size_t kParamEnd = rfs::kDiskParamOffset + sizeof(rfs::disk_param_t);
    if ((data[0] & kFixCheckSum) != 0 && bytes.size() >= kParamEnd) {
        rfs::disk_param_t param;
        std::memcpy(&param, bytes.data() + rfs::kDiskParamOffset, sizeof param);
        param.check_sum = rfs::diskParamCheckSum(param);
        std::memcpy(bytes.data() + rfs::kDiskParamOffset, &param, sizeof param);
    }
    image.fill(bytes.data(), bytes.size());

    // Setting up the handle tables costs more than a whole input: once per process.
    static const bool initialised = KVrfs_init_hdd(64, 20) == 0;
    (void)initialised;
    KVrfs_mode_set(0);
    unsigned char param[KVRFS_DISK_PARAM_SIZE];
    get_disk_param_hdd(image.path.c_str(), param);
    get_disk_param_size(image.path.c_str(), param);
    if (KVrfs_add_disk_hdd(0, image.path.c_str(), 0, 0, nullptr) == 0)
        KVrfs_remove_disk_hdd(0);
    storefuzz::resetGrowingSizes();
    return 0;
}
