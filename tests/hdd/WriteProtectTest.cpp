// Write protection: nothing reaches the medium, yet the reader sees its own writes, so an unclean
// store is attached, listed and read as if repaired while its bytes stay as they were. Also the
// attach from a later index file when the first one's parameter block is damaged.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <cstring>
#include <map>
#include <vector>

#include "LabelArea.h"
#include "ReaderFixture.h"
#include "RecordFile.h"
#include "StoreContent.h"
#include "StoreFile.h"

using namespace kvrfs;
namespace fs = std::filesystem;

namespace {

// Reads the whole file straight from the filesystem, bypassing StoreFile and any bytes it keeps in
// memory.
std::vector<unsigned char> bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// One object of each access mode, with a partial last sector.
class WrittenInMemoryTest : public ::testing::TestWithParam<AccessMode> {
protected:
    // Eight full 512-byte sectors and a last sector of 100 bytes.
    static constexpr std::size_t kSize = 4096 + 100;

    void SetUp() override {
        content_.resize(kSize);
        for (std::size_t i = 0; i < kSize; ++i)
            content_[i] = static_cast<unsigned char>(i * 13 + i / 512);
        file_ = raw() ? dir_.path() / "disk.img" : dir_.path() / "index0";
        std::ofstream(file_, std::ios::binary).write(reinterpret_cast<const char*>(content_.data()), kSize);
        // Protection is switched on only after the file is written, so the file holds content_ as
        // its true medium contents.
        setWriteProtect(true);
    }
    void TearDown() override { setWriteProtect(false); }

    bool raw() const { return GetParam() == AccessMode::Raw; }
    std::string store() const { return raw() ? file_.string() : dir_.path().string(); }
    // Opens index file 0: the image itself in raw mode, or index0 in the temporary directory.
    StoreFile open(OpenFor access) const { return StoreFile::openIndex(GetParam(), store(), 0, access); }
    std::vector<unsigned char> readAll(const StoreFile& file) const {
        // Asks for 50 bytes more than the object holds and expects exactly kSize back, so reads
        // stop at the object's end.
        std::vector<unsigned char> bytes(kSize + 50);
        const int64_t n = file.readAt(bytes.data(), 0, bytes.size());
        EXPECT_EQ(n, static_cast<int64_t>(kSize));
        bytes.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
        return bytes;
    }

    TempDir dir_;
    fs::path file_;
    std::vector<unsigned char> content_;
};

struct Write {
    uint64_t offset;
    std::size_t length;
};

}  // namespace

TEST_P(WrittenInMemoryTest, LaterReadsSeeEveryWriteAndTheMediumStaysAsItWas) {
    // Spans within one sector, across sector ends, over whole sectors, overlapping each other and
    // up to the partial last sector.
    const std::vector<std::vector<Write>> cases = {
        {{0, 1}},      {{511, 2}},       {{100, 1000}},         {{512, 1024}}, {{4000, 196}},
        {{3, 4193}},   {{700, 10}, {705, 600}, {0, 3}},         {{4095, 1}, {4096, 100}},
    };
    for (const auto& writes : cases) {
        std::vector<unsigned char> expected = content_;
        {
            const StoreFile file = open(OpenFor::ReadWrite);
            ASSERT_TRUE(file.isOpen());
            for (const Write& w : writes) {
                std::vector<unsigned char> data(w.length);
                for (std::size_t i = 0; i < w.length; ++i)
                    data[i] = static_cast<unsigned char>(0xA5 ^ (i * 3 + w.offset));
                ASSERT_EQ(file.writeAt(data.data(), w.offset, w.length), static_cast<int64_t>(w.length));
                // expected copies every write in order, as a model of what later reads should see.
                std::copy(data.begin(), data.end(), expected.begin() + static_cast<std::ptrdiff_t>(w.offset));
            }
            // The commit reports success although nothing reaches the medium.
            EXPECT_TRUE(file.commit());
        }
        // Another object opened later sees them, also through reads that start or end inside a sector.
        const StoreFile reader = open(OpenFor::Read);
        EXPECT_EQ(readAll(reader), expected) << writes.front().offset;
        std::vector<unsigned char> piece(777);
        ASSERT_EQ(reader.readAt(piece.data(), 301, piece.size()), 777);
        EXPECT_TRUE(std::equal(piece.begin(), piece.end(), expected.begin() + 301)) << writes.front().offset;
        // A write never extends the object, protected or not.
        unsigned char byte = 1;
        // kSize is one byte past the end, so the write fails even through an object opened only
        // for reading.
        EXPECT_EQ(reader.writeAt(&byte, kSize, 1), IoTransferFailed);

        // The file on disk still has its original bytes after all the writes.
        EXPECT_EQ(bytesOf(file_), content_) << writes.front().offset;
        // Dropping the store's in-memory writes makes the next reader see the medium contents
        // again.
        dropWrittenInMemory(store());
        EXPECT_EQ(readAll(open(OpenFor::Read)), content_) << "forgotten when the store goes";
    }
}

TEST_P(WrittenInMemoryTest, SwitchingProtectionOffForgetsWhatWasWritten) {
    const unsigned char data[3] = {1, 2, 3};
    // The three bytes cross the first sector boundary at 512, so byte 511 holds the second of
    // them.
    ASSERT_EQ(open(OpenFor::Write).writeAt(data, 510, 3), 3);
    EXPECT_EQ(readAll(open(OpenFor::Read))[511], 2);
    // Switching protection off discards the byte written above, and the file was never changed.
    setWriteProtect(false);
    EXPECT_EQ(readAll(open(OpenFor::Read)), content_);
    EXPECT_EQ(bytesOf(file_), content_);
}

TEST_P(WrittenInMemoryTest, OpensNothingForWriting) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root may open a read-only file for writing, so the refusal cannot show";
    ::chmod(file_.c_str(), 0444);
    EXPECT_TRUE(open(OpenFor::ReadWrite).isOpen());
    EXPECT_TRUE(open(OpenFor::Write).isOpen());
    setWriteProtect(false);
    EXPECT_FALSE(open(OpenFor::ReadWrite).isOpen());
}

INSTANTIATE_TEST_SUITE_P(Modes, WrittenInMemoryTest, ::testing::Values(AccessMode::Raw, AccessMode::Directory),
                         [](const auto& info) { return info.param == AccessMode::Raw ? "Raw" : "Directory"; });

namespace {

// The events of channel 0 on the first of December.
std::vector<rfs_event_t> listed() {
    Search search(3, at(1, 0, 0), at(1, 23, 59, 59), 1);
    const int handle = KVrfs_find_start_hdd(search.get(), nullptr);
    EXPECT_GE(handle, 0);
    rfs_event_list_t out{};
    EXPECT_EQ(KVrfs_get_event_hdd(handle, 0, &out), 0);
    // Copies the events out before the search is stopped, so they stay valid after the stop.
    std::vector<rfs_event_t> events(out.list, out.list + out.count);
    KVrfs_find_stop_hdd(handle);
    return events;
}

class ProtectedAttach : public ReaderFixture, public ::testing::WithParamInterface<StoreLayout> {
protected:
    int count(const std::string& text) const {
        return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const std::string& line) {
            // Counts captured log lines ending in text, passing each line alone to
            // someLineEndsWith.
            return someLineEndsWith({line}, text);
        }));
    }
};

bool sameEvent(const rfs_event_t& a, const rfs_event_t& b) {
    // Compares the start and end times byte by byte, along with data length, key-frame range and
    // record id; fields such as index or invalid are not compared.
    return std::memcmp(&a.start, &b.start, sizeof a.start) == 0 && std::memcmp(&a.end, &b.end, sizeof a.end) == 0 &&
           a.data_len == b.data_len && a.kf_low == b.kf_low && a.record_id == b.record_id;
}

}  // namespace

TEST_P(ProtectedAttach, ListsAndReadsAnUncleanStoreAsRepairedAndLeavesItAsItWas) {
    // The same store attached without protection shows what the repair makes of it.
    const TestStore repaired = write(lostInTheThirdEvent(GetParam()), "repaired");
    // The same scenario attached without protection first, so the repair's result can be compared
    // against.
    ASSERT_EQ(attach(repaired), 0);
    const std::vector<rfs_event_t> expected = listed();
    ASSERT_EQ(expected.size(), 3u) << "the cut recording's last event survives the repair";
    ASSERT_EQ(KVrfs_remove_disk_hdd(0), 0);

    const TestStore store = write(lostInTheThirdEvent(GetParam()), "unclean");
    // A snapshot of the unclean store's bytes, checked after each step below.
    const auto before = storeContent(store.path);
    ASSERT_EQ(KVrfs_set_write_protect_hdd(1), 0);
    ASSERT_EQ(attach(store), 0);
    // Each attach so far logged one repair, so two attaches give 2; the reattach further down
    // raises the count to 3.
    EXPECT_EQ(count("chn0 repair begin\n"), 2) << "once on each medium";
    const std::vector<rfs_event_t> events = listed();
    ASSERT_EQ(events.size(), expected.size());
    for (std::size_t e = 0; e < events.size(); ++e)
        EXPECT_TRUE(sameEvent(events[e], expected[e])) << "event " << e;

    // The completed last event reads back; reading needs its search open.
    Search search(3, at(1, 0, 0), at(1, 23, 59, 59), 1);
    const int handle = KVrfs_find_start_hdd(search.get(), nullptr);
    ASSERT_GE(handle, 0);
    const rfs_event_t last = events.back();
    const int reader = KVrfs_read_start_hdd(0);
    ASSERT_GE(reader, 0);
    // The read handle is only given the event while the search above is still open.
    EXPECT_EQ(KVrfs_tseek_hdd(reader, &last.start, 1, 0, &last, 0), 0);
    std::vector<uint8_t> buffer(1 << 20);
    int skip = 0;
    EXPECT_GT(KVrfs_read_hdd(reader, buffer.data(), static_cast<int>(buffer.size()), &skip, nullptr), 0);
    KVrfs_read_stop_hdd(reader);
    KVrfs_find_stop_hdd(handle);
    // Attaching, repairing, listing and reading left every byte of the store unchanged.
    EXPECT_EQ(storeContent(store.path), before);

    // Removing the disk forgets the repair: the next attach makes it again, still in memory only.
    ASSERT_EQ(KVrfs_remove_disk_hdd(0), 0);
    ASSERT_EQ(attach(store), 0);
    EXPECT_EQ(count("chn0 repair begin\n"), 3);
    EXPECT_EQ(listed().size(), expected.size());
    EXPECT_EQ(storeContent(store.path), before);
}

TEST_P(ProtectedAttach, RefusesLabelChanges) {
    rfssim::Scenario s = lostInTheThirdEvent(GetParam());
    rfssim::ScenarioLabel label;
    label.channel = 1;
    label.time = at(1, 9, 0, 5);
    label.name = "door";
    s.labelList = {label};
    const TestStore store = write(s, "labelled");
    const auto before = storeContent(store.path);
    ASSERT_EQ(KVrfs_set_write_protect_hdd(1), 0);
    ASSERT_EQ(attach(store), 0);

    struct Case {
        const char* what;
        int operation;
        int32_t number;
    };
    // Adding, deleting and renaming are each tried, and each must fail with the write-protected
    // code.
    const Case cases[] = {{"add", 0, 0x1234}, {"delete", 1, 0}, {"rename", 2, 0}};
    for (const Case& c : cases) {
        rfs_label_request_t request{};
        request.chn = 0;
        request.disk_id = 0;
        request.number = c.number;
        request.time = rfs::toRfsTime(rfs::packTime(at(1, 9, 0, 7)));
        request.name = "renamed";
        EXPECT_EQ(rfs_set_label(c.operation, &request), KVRFS_ERR_WRITE_PROTECTED) << c.what;
    }
    EXPECT_TRUE(said("disk is write protected, label not changed\n"));
    // Besides being refused, the label changes wrote nothing to the store.
    EXPECT_EQ(storeContent(store.path), before);

    // The label is still there and still named as the recorder named it.
    Search search(2, at(1, 0, 0), at(1, 23, 59, 59), 1);
    ASSERT_EQ(rfs_find_label_start(search.get(), nullptr), 0);
    rfs_label_list_t out{};
    ASSERT_EQ(rfs_get_label(0, &out), 0);
    ASSERT_EQ(out.count, 1);
    // The name written by the recorder is still in place, not the "renamed" of the refused
    // requests.
    EXPECT_STREQ(out.list[0].name, "door");
    rfs_find_label_stop();
}

INSTANTIATE_TEST_SUITE_P(Layouts, ProtectedAttach, ::testing::Values(StoreLayout::RawImage, StoreLayout::Directory),
                         [](const auto& info) { return info.param == StoreLayout::RawImage ? "Raw" : "Directory"; });

namespace {

class DamagedFirstBlock : public ReaderFixture {};

}  // namespace

TEST_F(DamagedFirstBlock, AttachesWithTheFirstIndexFileWhoseBlockIsValid) {
    struct Case {
        std::vector<int> damaged;
        int used;  // -1: the attach fails
    };
    // The first index file in order 0 to 3 whose parameter block is intact is used, so damage to 0
    // and 2 still uses 1. With all four damaged the attach fails.
    const Case cases[] = {{{0}, 1}, {{0, 1}, 2}, {{0, 1, 2}, 3}, {{0, 2}, 1}, {{0, 1, 2, 3}, -1}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.used);
        // Clearing the captured lines means said() only sees this case's log.
        lines_.clear();
        // Each case writes a fresh store under its own name, so damage from one case does not
        // carry into the next.
        const TestStore store = write(lostInTheThirdEvent(StoreLayout::Directory), "store" + std::to_string(n++));
        for (int copy : c.damaged) {
            // Bytes flipped inside the block, the check sum left as it was.
            auto block = readRecord<rfs::disk_param_t>(store.indexFile(copy), rfs::kDiskParamOffset);
            reinterpret_cast<unsigned char*>(&block)[20] ^= 0x5A;
            reinterpret_cast<unsigned char*>(&block)[21] ^= 0xFF;
            writeRecord(store.indexFile(copy), rfs::kDiskParamOffset, block);
        }
        if (c.used < 0) {
            EXPECT_EQ(attach(store), -1);
            // A failed attach registers no disk in slot 0.
            EXPECT_EQ(registry().disks[0], nullptr);
            continue;
        }
        ASSERT_EQ(attach(store), 0);
        EXPECT_TRUE(said("disk param of index0 bad, use index" + std::to_string(c.used) + "\n"));
        EXPECT_EQ(listed().size(), 3u);
        // Removing disk 0 lets the next case attach a new store under the same disk id.
        ASSERT_EQ(KVrfs_remove_disk_hdd(0), 0);
    }
}
