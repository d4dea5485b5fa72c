// Sound in step with pictures: 60 s of 25 fps H.264 with G.711 A-law, a white picture and a click at each
// whole second (black and silence in between), played by one instance into an X window (run under an X
// server: `xvfb-run -a build/bin/av_sync_bench`) with SDL's disk driver as the sound device. The disk
// driver writes what it plays to a file at the pace of playing, so sampling the file's growth maps each
// byte to the moment it was heard; the render callback gives the moment each white picture is presented.
// For every click: heard minus shown. Goals: each within ±80 ms; the last 10 s within 20 ms of the first
// (their means).
// The reference is the same run with the step correction off.
#include <sys/stat.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

#include "KVPlay.h"
#include "PlayLib.h"
#include "rfs/FrameRecord.h"
#include "rfssim/AlawTone.h"
#include "rfssim/VideoEncoder.h"

namespace {

using Clock = std::chrono::steady_clock;
using Record = std::vector<uint8_t>;

constexpr int kSeconds = 60;
constexpr int kFps = 25;
constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kRate = 8000;
constexpr int kAudioFrameSamples = 320;               // 40 ms
constexpr int kClickSamples = 40;                     // 5 ms
constexpr uint64_t kStartUs = 1'764'579'600'000'000;  // 2025-12-01 09:00:00
constexpr uint64_t kFrameUs = 1'000'000 / kFps;

Record makeRecord(rfs::KVFrameHeader h, const std::vector<uint8_t>& payload) {
    h.FrameTag = rfs::KVFrameTag;
    h.framesize = static_cast<uint32_t>(payload.size());
    Record r(rfs::kFrameHeaderSize + payload.size());
    std::memcpy(r.data(), &h, sizeof h);
    std::copy(payload.begin(), payload.end(), r.begin() + rfs::kFrameHeaderSize);
    return r;
}

// Pictures and sound in stored order: each picture, then the 40 ms of sound that starts with it.
std::vector<Record> makeStream() {
    rfssim::quietCodecLogging();
    const rfssim::VideoSettings settings{rfssim::VideoCodecKind::H264, kWidth, kHeight, kFps, kFps, 300'000, 0};
    rfssim::VideoEncoder encoder(settings);
    rfssim::Picture picture;
    picture.width = kWidth;
    picture.height = kHeight;
    picture.u.assign(kWidth * kHeight / 4, 128);
    picture.v.assign(kWidth * kHeight / 4, 128);
    std::vector<Record> records;
    uint32_t audioNo = 0;
    for (int n = 0; n < kSeconds * kFps; ++n) {
        picture.y.assign(kWidth * kHeight, n % kFps == 0 ? 235 : 16);
        const uint64_t time = kStartUs + n * kFrameUs;
        for (const rfssim::EncodedPacket& p : encoder.encode(picture, n, n % kFps == 0)) {
            rfs::KVFrameHeader h{};
            h.frameType = p.keyFrame ? rfs::FrameI : rfs::FrameP;
            h.codec = rfs::CodecH264;
            h.frameNo = static_cast<uint32_t>(p.pts);
            h.Time = h.timestamp = kStartUs + static_cast<uint64_t>(p.pts) * kFrameUs;
            h.video.width = kWidth;
            h.video.height = kHeight;
            h.video.frameRate = kFps;
            records.push_back(makeRecord(h, p.bytes));
        }
        std::vector<uint8_t> alaw(kAudioFrameSamples, rfssim::linearToAlaw(0));
        if (n % kFps == 0)
            for (int i = 0; i < kClickSamples; ++i)
                alaw[i] = rfssim::linearToAlaw(i % 2 ? 24000 : -24000);
        rfs::KVFrameHeader h{};
        h.frameType = rfs::FrameAudio;
        h.codec = rfs::CodecG711A;
        h.frameNo = audioNo++;
        h.Time = h.timestamp = time;
        h.audio.sampleRate = kRate;
        h.audio.channels = 1;
        h.audio.bitsPerSample = 16;
        h.audio.blockSize = kAudioFrameSamples;
        records.push_back(makeRecord(h, alaw));
    }
    return records;
}

class Window {
public:
    Window() {
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_)) {
            std::fprintf(stderr, "av_sync_bench: no X display (run it under xvfb-run)\n");
            std::exit(1);
        }
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        id_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, id_, screen->root, 0, 0, kWidth, kHeight, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_map_window(connection_, id_);
        xcb_flush(connection_);
    }
    ~Window() { xcb_disconnect(connection_); }
    uintptr_t id() const { return id_; }

private:
    xcb_connection_t* connection_;
    xcb_window_t id_;
};

struct Run {
    std::mutex lock;
    std::vector<double> whiteShownS;  // since the run's start
    Clock::time_point start;
};

int32_t onRender(KVPlayPictureDescriptor* picture, void* user) {
    auto* run = static_cast<Run*>(user);
    if (picture->luma[picture->lumaStride * (picture->height / 2) + picture->width / 2] > 128) {
        const double at = std::chrono::duration<double>(Clock::now() - run->start).count();
        std::lock_guard guard(run->lock);
        run->whiteShownS.push_back(at);
    }
    return 1;
}

struct Growth {
    double atS;
    off_t size;
};

// When each byte of the file was heard. The driver writes each device buffer as it starts playing it,
// through a buffered file: the file grows in steps when that buffer fills, and a step's last byte was
// written (and heard) at the step; the bytes before it, one sample time earlier each.
double heardAt(const std::vector<Growth>& growth, off_t offset) {
    for (const Growth& g : growth)
        if (g.size > offset)
            return g.atS - double(g.size - offset) / (kRate * 2);
    return NAN;
}

std::vector<off_t> clickOffsets(const std::filesystem::path& file) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    std::vector<off_t> clicks;
    if (f == nullptr)
        return clicks;
    int16_t sample;
    off_t offset = 0;
    off_t lastClick = -kRate;
    while (std::fread(&sample, 2, 1, f) == 1) {
        if (std::abs(sample) > 8000 && offset - lastClick > kRate)  // a new click after half a second
            clicks.push_back(offset), lastClick = offset;
        offset += 2;
    }
    std::fclose(f);
    return clicks;
}

void measure(const std::vector<Record>& stream, bool inStep) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("av_sync_bench_" + std::to_string(::getpid()) + ".raw");
    std::filesystem::remove(file);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    kvplay::playLib().audioSync = inStep;
    KVPlayInitPlayLib(1, 1, nullptr);

    Window window;
    Run run;
    void* player = KVPlayCreatePlayInstance(1);
    KVPlaySetPlayWnd(player, window.id());
    KVPlayCallbackTable table{};
    table.user = &run;
    table.render = &onRender;
    KVPlayRegisterManyCallbacks(player, &table);
    KVPlayOpenSound(player);
    KVPlaySetPlayVolume_s(player, 100);

    std::atomic<bool> done{false};
    std::vector<Growth> growth;
    run.start = Clock::now();
    std::thread sampler([&] {
        while (!done) {
            struct stat st {};
            const off_t size = ::stat(file.c_str(), &st) == 0 ? st.st_size : 0;
            if (growth.empty() || growth.back().size != size)
                growth.push_back({std::chrono::duration<double>(Clock::now() - run.start).count(), size});
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    KVPlayStartPlay(player);
    const Clock::time_point until = run.start + std::chrono::seconds(kSeconds + 3);
    for (const Record& r : stream) {
        KVPlayInputNetFrame(player, r.data(), static_cast<int32_t>(r.size()));
        while (KVPlayGetNetPlayBufNum(player) > 100 && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_until(until);
    KVPlayStopPlay(player);
    KVPlayDestroyPlayInstance(player);
    done = true;
    sampler.join();
    KVPlayDeinitPlayLib();

    std::vector<double> offsetsMs;
    std::vector<double> shown;
    {
        std::lock_guard guard(run.lock);
        shown = run.whiteShownS;
    }
    for (const off_t click : clickOffsets(file)) {
        const double heard = heardAt(growth, click);
        const auto nearest = std::min_element(
            shown.begin(), shown.end(), [&](double a, double b) { return std::abs(a - heard) < std::abs(b - heard); });
        if (nearest != shown.end() && std::abs(*nearest - heard) < 0.5)
            offsetsMs.push_back((heard - *nearest) * 1000);
    }
    std::filesystem::remove(file);
    if (offsetsMs.size() < 20) {
        std::printf("%-22s only %zu clicks matched a picture\n",
                    inStep ? "in step:" : "reference (off):", offsetsMs.size());
        return;
    }
    double worst = 0;
    for (const double o : offsetsMs)
        worst = std::max(worst, std::abs(o));
    // The correction leaves up to 40 ms alone, so single clicks wander within that band: drift shows in
    // the mean of the last ten seconds against the mean of the first ten.
    const auto meanOf = [](auto first, auto last) { return std::accumulate(first, last, 0.0) / double(last - first); };
    const double firstMean = meanOf(offsetsMs.begin(), offsetsMs.begin() + 10);
    const double lastMean = meanOf(offsetsMs.end() - 10, offsetsMs.end());
    std::printf(
        "%-18s %zu clicks, worst |heard - shown| %.1f ms; mean of the first 10 s %+.1f ms, of the last "
        "10 s %+.1f ms: %.1f ms apart\n",
        inStep ? "in step:" : "reference (off):", offsetsMs.size(), worst, firstMean, lastMean,
        std::abs(lastMean - firstMean));
    std::printf("  heard - shown per click, ms:");
    for (const double o : offsetsMs)
        std::printf(" %.0f", o);
    std::printf("\n");
}

}  // namespace

int main() {
    const std::vector<Record> stream = makeStream();
    std::printf("av_sync: %d s of %d fps H.264 with A-law, a click and a white picture each second\n", kSeconds, kFps);
    std::printf("goals: each click within 80 ms of its picture; the last 10 s within 20 ms of the first (means)\n");
    measure(stream, true);
    measure(stream, false);
    return 0;
}
