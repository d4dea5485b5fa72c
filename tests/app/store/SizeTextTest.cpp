// The size texts of the disk chooser.
#include <gtest/gtest.h>

#include "SizeText.h"
#include "StoreProbe.h"

using namespace tarn;

// Values up to 1000 are shown in M with one decimal. Above 1000 the value is divided by 1024 and
// rounded to one decimal in G. For example, 1001/1024 is about 0.98, shown as "1.0G"; 2000000/1024
// = 1953.125, shown as "1953.1G"; and 1048575/1024 rounds up to "1024.0G". The largest 32-bit
// count, 4294967295, still formats without overflow.
TEST(SizeText, FormatsMegabytesAndGibibytes) {
    struct Case {
        uint64_t megabytes;
        const char* text;
    };
    const Case cases[] = {
        {0, "0.0M"},
        {500, "500.0M"},
        {1000, "1000.0M"},
        {1001, "1.0G"},
        {1023, "1.0G"},
        {1024, "1.0G"},
        {1536, "1.5G"},
        {102400, "100.0G"},
        {2000000, "1953.1G"},
        {1048575, "1024.0G"},
        {4294967295, "4194304.0G"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatSize(c.megabytes), c.text) << c.megabytes;
}

// The text is free, a slash, then total, each formatted as above. A free count above the total is
// shown as 0.0M, and an unknown free count leaves the left side empty.
TEST(SizeText, ShowsFreeOverTotal) {
    struct Case {
        std::optional<uint64_t> freeMegabytes;
        uint64_t totalMegabytes;
        const char* text;
    };
    const Case cases[] = {
        {300, 500, "300.0M/500.0M"},         {500, 500, "500.0M/500.0M"},
        {600, 500, "0.0M/500.0M"},  // a free count beyond the total is not believed
        {102400, 2000000, "100.0G/1953.1G"}, {std::nullopt, 500, "/500.0M"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sizeText(c.freeMegabytes, c.totalMegabytes), c.text) << c.text;
}

// The free size is freeFiles × dataFileSize bytes, counted in units of 2^20 bytes. For example,
// 0x10000000 bytes is 256 such units, so 3 files give 768.0M, and 100 files of 0x40000000 bytes
// give 102400, shown as 100.0G.
TEST(SizeText, CountsAHardDisksFreeFilesInDataFileSizes) {
    struct Case {
        uint32_t dataFileSize;
        uint32_t freeFiles;
        const char* text;
    };
    const Case cases[] = {
        {0x40000000, 100, "100.0G/1953.1G"},
        {0x10000000, 100, "25.0G/1953.1G"},
        {0x10000000, 3, "768.0M/1953.1G"},
    };
    for (const Case& c : cases) {
        StoreProbe probe;
        probe.param.total_size = 2000000;
        probe.param.dataFileSize = c.dataFileSize;
        probe.freeFiles = c.freeFiles;
        EXPECT_EQ(sizeText(probe.freeMegabytes(), probe.param.total_size), c.text) << c.text;
    }
}
