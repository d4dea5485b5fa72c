// Lays the input over the label area (head, first entries of both blocks) and over a picture file
// (its day block, picture index and first picture) of a valid disk image, then attaches (head scan),
// searches, edits and reads labels and pictures: no input may crash the reader or overrun a buffer.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "SeedMode.h"
#include "DiskSession.h"
#include "rfs/LabelRecords.h"
#include "rfs/PictureRecords.h"

namespace {

using storefuzz::BaseStore;
using storefuzz::InputReader;

constexpr std::size_t kBlock0Entries = 8;
constexpr std::size_t kBlock1Entries = 2;
constexpr std::size_t kDayBlockBytes = 512;
constexpr uint64_t kBlock1 = rfs::kLabelEntriesOffset + uint64_t{rfs::kMaxLabels / 2} * sizeof(rfs::label_info_t);

struct Stretch {
    std::filesystem::path file;
    uint64_t offset;
    std::size_t length;
};

// The stretches the input is laid over, in input order; the last one takes whatever is left.
std::vector<Stretch> stretches() {
    const BaseStore& store = storefuzz::diskStore();
    const uint64_t labels = store.manifest.param.label_offset;
    std::vector<Stretch> list{
        {store.path, labels, sizeof(rfs::label_head_t)},
        {store.path, labels + rfs::kLabelEntriesOffset, kBlock0Entries * sizeof(rfs::label_info_t)},
        {store.path, labels + kBlock1, kBlock1Entries * sizeof(rfs::label_info_t)},
    };
    const rfssim::WrittenFile* pictures = storefuzz::pictureFile(store);
    if (pictures == nullptr || pictures->pictures.empty())
        return list;
    const uint64_t base = store.dataFileBase(pictures->fileIndex);
    const std::filesystem::path file = store.dataFile(pictures->fileIndex);
    list.push_back({file, base + rfs::kPicMonPosition, kDayBlockBytes});
    list.push_back({file, base + pictures->indexLow, (pictures->pictures.size() + 1) * sizeof(rfs::pic_info_t)});
    const rfssim::WrittenPicture& first = pictures->pictures.front();
    list.push_back({file, base + rfs::pictureBlockPosition(first.position),
                    static_cast<std::size_t>(rfs::pictureBlockLength(first.position, first.length))});
    return list;
}

void layInput(InputReader& in) {
    storefuzz::Overlay& overlay = storefuzz::Overlay::instance();
    for (const Stretch& stretch : stretches()) {
        const std::size_t n = std::min(stretch.length, in.left());
        overlay.lay(stretch.file, stretch.offset, in.rest(), n);
        in.skip(n);
    }
}

void writeSeeds() {
    std::vector<uint8_t> seed{0x03, 0, 0};
    for (const Stretch& stretch : stretches()) {
        const std::vector<uint8_t> bytes = storefuzz::readBytes(stretch.file, stretch.offset, stretch.length);
        seed.insert(seed.end(), bytes.begin(), bytes.end());
    }
    storefuzz::writeSeed("labels-and-pictures", seed);
    // An interrupted label change: attach rescans both blocks and writes the head back.
    seed[3] = 1;
    seed[1] = 0x21;
    storefuzz::writeSeed("labels-write-flag", seed);
}

const char* patternOf(uint8_t choice) {
    static const char* const patterns[] = {nullptr, "", "g", "door", "oo", "gone"};
    return patterns[choice % (sizeof patterns / sizeof patterns[0])];
}

void searchLabels(uint8_t channels, uint8_t options) {
    storefuzz::SearchParam span(0, options & 1 ? 2 : 3, channels, storefuzz::timeAt(0), storefuzz::timeAt(59, 59, 23));
    if (rfs_find_label_start(&span.param, patternOf(options >> 1)) == 0) {
        for (int slot = 0; slot < 4; ++slot) {
            rfs_label_list_t list{};
            if (rfs_get_label(slot, &list) == 0) {
                for (int i = 0; i < list.count; ++i) {
                    volatile std::size_t length = strnlen(list.list[i].name, sizeof list.list[i].name);
                    (void)length;
                }
            }
        }
        rfs_find_label_stop();
    }
    uint32_t days[31] = {};
    storefuzz::SearchParam month(2, 0, channels, storefuzz::timeAt(0), storefuzz::timeAt(59, 59, 23));
    KVrfs_find_start_hdd(&month.param, days);
}

// Adds, deletes or renames a label; what the reader writes stays in the overlay.
void editLabels(uint8_t options) {
    rfs_label_request_t request{};
    request.chn = options & 1;
    request.disk_id = 0;
    request.number = (options >> 1) % 12;
    request.time = storefuzz::timeAt(options % 60);
    request.name = "fuzz";
    rfs_set_label((options >> 5) % 3, &request);
}

void readPictures(uint8_t channels, uint8_t options) {
    uint32_t days[31] = {};
    storefuzz::SearchParam month(1, 0, channels, storefuzz::timeAt(0), storefuzz::timeAt(59, 59, 23));
    KVrfs_find_start_hdd(&month.param, days);

    storefuzz::SearchParam search(1, 2, channels, storefuzz::timeAt(0), storefuzz::timeAt(59, 59, 23));
    rfs_event_list_t unused{};
    const int32_t handle = KVrfs_find_start_hdd(&search.param, &unused);
    if (handle < 0 || handle >= 64)
        return;
    rfs_pic_list_t list{};
    if (KVrfs_get_pic_hdd(handle, 0, &list) == 0 && list.count > 0) {
        const int reader = KVrfs_read_start_hdd(0);
        if (reader >= 0) {
            const int length = (options & 4 ? 1 : 4) * 4096;
            std::vector<uint8_t> buffer(static_cast<std::size_t>(length));
            for (int i = 0; i < std::min(list.count, 8); ++i) {
                int leading = 0;
                KVrfs_read_pic_hdd(reader, &list.list[i], buffer.data(), length, &leading);
            }
            KVrfs_read_stop_hdd(reader);
        }
    }
    KVrfs_find_stop_hdd(handle);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return fuzzseeds::writeSeedsWhenAsked([](const std::string&) { writeSeeds(); });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputReader in(data, size);
    // Control bytes: the channels, the search and edit options, and which edits run (bit 0: an edit
    // between two searches).
    const uint8_t channels = in.byte();
    const uint8_t options = in.byte();
    const uint8_t edits = in.byte();
    layInput(in);

    storefuzz::DiskSession session;
    if (!session.attached())
        return 0;
    searchLabels(channels, options);
    if (edits & 1) {
        editLabels(edits);
        searchLabels(channels, static_cast<uint8_t>(options ^ 1));
    }
    readPictures(channels, options);
    return 0;
}
