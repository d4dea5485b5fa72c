// Capture speed: a play instance plays the decode benchmark's grainy 1920x1080 H.264 stream at its own
// pace (decoding on the same two cores), and KVPlayCapturePicture writes the picture on screen again
// and again, timed from the call to the closed file. For comparison, libpng at its default settings
// writes the same picture (already RGB) to a file in the same run. Goals: PNG under 80 ms, JPEG and BMP
// under 20 ms.
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "GrainyStream.h"
#include "KVPlay.h"
#include "rfs/FrameRecord.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = kGrainyWidth;
constexpr int kHeight = kGrainyHeight;
constexpr int kFrames = 300;  // 12 s of play, longer than all the captures take
constexpr int kRuns = 15;
constexpr uint64_t kStartUs = 1'764'579'600'000'000;  // 2025-12-01 09:00:00

struct Figures {
    double best = 0, median = 0, worst = 0;
};

template <typename Run>
Figures timed(Run run) {
    std::vector<double> ms;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = Clock::now();
        if (!run())
            return {};
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(30));  // another picture comes on screen
    }
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2], ms.back()};
}

// libpng as most programs call it: default compression, filters and strategy.
bool writeDefaultPng(const fs::path& file, const std::vector<uint8_t>& rgb) {
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool written = false;
    if (info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, out);
        png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < kHeight; ++y)
            png_write_row(png, rgb.data() + std::size_t(y) * kWidth * 3);
        png_write_end(png, nullptr);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(out) == 0 && written;
}

void report(const char* what, const Figures& f, double goalMs, const fs::path& file) {
    std::printf("%-22s best %6.1f ms  median %6.1f ms  worst %6.1f ms  %8.0f KiB", what, f.best, f.median, f.worst,
                fs::exists(file) ? double(fs::file_size(file)) / 1024 : 0.0);
    if (goalMs > 0)
        std::printf("  (goal < %.0f ms: %s)", goalMs, f.median > 0 && f.median < goalMs ? "met" : "NOT met");
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path work = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
    rfssim::quietCodecLogging();
    KVPlayInitPlayLib(1, 1, nullptr);
    std::printf("encoding %d frames of %dx%d H.264 with grain...\n", kFrames, kWidth, kHeight);
    const auto records = grainyRecords(grainyStream(kFrames, static_cast<int64_t>(kStartUs)), kStartUs);

    void* h = KVPlayCreatePlayInstance(6);
    for (const auto& r : records)
        KVPlayInputNetFrame(h, r.data(), static_cast<int32_t>(r.size()));
    KVPlayStartPlay(h);
    const fs::path rawFile = work / "snapshot-bench.rgb24";
    while (KVPlayCapturePicture(h, rawFile.c_str()) != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));

    struct Case {
        const char* name;
        const char* extension;
        double goalMs;
    };
    for (const Case& c :
         {Case{"KVPlay PNG", ".png", 80}, Case{"KVPlay JPEG", ".jpg", 20}, Case{"KVPlay BMP", ".bmp", 20}}) {
        const fs::path file = work / (std::string("snapshot-bench") + c.extension);
        report(c.name, timed([&] { return KVPlayCapturePicture(h, file.c_str()) == 0; }), c.goalMs, file);
        fs::remove(file);
    }

    KVPlayCapturePicture(h, rawFile.c_str());
    std::ifstream in(rawFile, std::ios::binary);
    std::vector<uint8_t> bgr((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (std::size_t i = 0; i + 2 < bgr.size(); i += 3)
        std::swap(bgr[i], bgr[i + 2]);
    const fs::path reference = work / "snapshot-bench-libpng.png";
    report("libpng defaults", timed([&] { return writeDefaultPng(reference, bgr); }), 0, reference);
    fs::remove(reference);
    fs::remove(rawFile);

    KVPlayStopPlay(h);
    KVPlayDestroyPlayInstance(h);
    KVPlayDeinitPlayLib();
    return 0;
}
