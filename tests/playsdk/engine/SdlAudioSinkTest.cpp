// The SDL device through SDL's disk driver, which writes what it plays to a file: samples queued come out
// as they went in, SDL leaves the program's signals alone, and the library's deinit stops SDL's audio.
#include <gtest/gtest.h>

#include <SDL.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "KVPlay.h"
#include "SdlAudioSink.h"
#include "TempDir.h"

namespace {

using kvplay::audio::PcmFormat;
using kvplay::audio::SdlAudioSink;

// Each test routes SDL to its disk driver, whose output file lives in a temporary directory of the
// fixture's own.
class SdlAudioSinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before any sink opens, since SDL reads these variables when its audio starts.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (dir_.path() / "heard.raw").c_str(), 1);
    }
    void TearDown() override {
        // SDL audio is stopped before the variables are cleared, so the next test starts it again
        // under its own settings.
        kvplay::audio::stopSdlAudio();
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
    }

    TempDir dir_;
};

TEST_F(SdlAudioSinkTest, QueuedSamplesArePlayedAsTheyAre) {
    SdlAudioSink sink;
    std::string error;
    ASSERT_TRUE(sink.open(PcmFormat{8000, 1}, error)) << error;
    EXPECT_GT(sink.deviceBufferUs(), 0);
    EXPECT_LE(sink.deviceBufferUs(), 40'000) << "about 20 ms of buffer";
    // 4000 samples are half a second at 8000 Hz; values run 1, 8, 15 … 27994, so none is zero and
    // none repeats, which makes the ramp distinct from silence in the file.
    std::vector<int16_t> ramp(4000);
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<int16_t>(i * 7 + 1);
    ASSERT_TRUE(sink.queue(ramp.data(), ramp.size()));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Waits at most five seconds for the device to drain the queue.
    while (sink.queuedBytes() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(sink.queuedBytes(), 0u);
    // The device pulls one more buffer after the queue ran dry; then everything is in the file.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    sink.close();

    std::ifstream file(dir_.path() / "heard.raw", std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // An odd trailing byte, if any, is dropped.
    std::vector<int16_t> heard(bytes.size() / 2);
    std::memcpy(heard.data(), bytes.data(), heard.size() * 2);
    // The file may hold silence before or after, so the ramp is searched for as one contiguous
    // run.
    EXPECT_NE(std::search(heard.begin(), heard.end(), ramp.begin(), ramp.end()), heard.end())
        << "the ramp is in the file in one piece";
}

TEST_F(SdlAudioSinkTest, SignalsStayTheProgramsAndDeinitStopsSdl) {
    SdlAudioSink sink;
    std::string error;
    ASSERT_TRUE(sink.open(PcmFormat{16000, 2}, error)) << error;
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    // After open, SIGINT and SIGTERM must still have their default handlers.
    for (const int signal : {SIGINT, SIGTERM}) {
        struct sigaction now {};
        sigaction(signal, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << "signal " << signal;
    }
    sink.close();
    // The sink is already closed; library deinit alone must leave SDL audio uninitialised.
    ASSERT_EQ(KVPlayInitPlayLib(1, 1, nullptr), 0);
    KVPlayDeinitPlayLib();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST_F(SdlAudioSinkTest, AMissingDriverIsAFailedOpenWithItsReason) {
    // Overrides the disk driver set in SetUp; TearDown clears it.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SdlAudioSink sink;
    std::string error;
    EXPECT_FALSE(sink.open(PcmFormat{8000, 1}, error));
    EXPECT_FALSE(error.empty());
    // After a failed open, queueing is refused and nothing counts as queued.
    EXPECT_FALSE(sink.queue(nullptr, 0));
    EXPECT_EQ(sink.queuedBytes(), 0u);
}

}  // namespace
