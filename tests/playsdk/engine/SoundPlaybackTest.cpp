// Sound of play instances through the C interface, on a device that records what it is given: what is
// heard must be ffmpeg's decode of the same frames times the volume, at normal speed only, and nothing
// may be heard from frames the engine cannot play.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "AudioSink.h"
#include "PlaybackFixture.h"
#include "RunCommand.h"
#include "TempDir.h"

namespace {

using kvplay::audio::AudioSink;
using kvplay::audio::PcmFormat;

// What the devices of a test were given, shared by every device the engine opens.
struct DeviceLog {
    std::mutex lock;
    std::vector<int16_t> samples;
    std::vector<PcmFormat> opened;
    int openAttempts = 0;
    int clears = 0;
    bool refuseOpen = false;
    // When everything queued so far has been played, on the engine's clock: the device plays in real
    // time from the moment sound reaches it, as a sound card does.
    int64_t playedUntilUs = 0;
    int bytesPerSecond = 0;
    int64_t startDelayUs = 0;  // a device that begins playing late
};

class RecordingSink final : public AudioSink {
public:
    explicit RecordingSink(std::shared_ptr<DeviceLog> log) : log_(std::move(log)) {}
    bool open(const PcmFormat& format, std::string& error) override {
        std::lock_guard guard(log_->lock);
        ++log_->openAttempts;
        if (log_->refuseOpen) {
            error = "no sound card";
            return false;
        }
        log_->opened.push_back(format);
        log_->bytesPerSecond = format.bytesPerSecond();
        log_->playedUntilUs = kvplay::engineClock().nowUs() + log_->startDelayUs;
        return true;
    }
    void close() override {}
    bool queue(const int16_t* samples, std::size_t count) override {
        std::lock_guard guard(log_->lock);
        log_->samples.insert(log_->samples.end(), samples, samples + count);
        const int64_t now = kvplay::engineClock().nowUs();
        log_->playedUntilUs =
            std::max(now, log_->playedUntilUs) + int64_t(count) * 2 * 1'000'000 / std::max(1, log_->bytesPerSecond);
        return true;
    }
    std::size_t queuedBytes() override {
        std::lock_guard guard(log_->lock);
        const int64_t leftUs = log_->playedUntilUs - kvplay::engineClock().nowUs();
        return leftUs > 0 ? std::size_t(leftUs * log_->bytesPerSecond / 1'000'000) : 0;
    }
    void clear() override {
        std::lock_guard guard(log_->lock);
        ++log_->clears;
    }
    int64_t deviceBufferUs() override { return 0; }

private:
    std::shared_ptr<DeviceLog> log_;
};

std::vector<Record> audioOf(const std::vector<Record>& records) {
    return ofType(records, rfs::FrameAudio);
}

// ffmpeg's decode of the A-law payloads, one after the other.
std::vector<int16_t> ffmpegAlawDecode(const std::vector<Record>& audio) {
    TempDir dir;
    const auto raw = dir.path() / "sound.alaw";
    {
        std::ofstream out(raw, std::ios::binary);
        for (const Record& r : audio)
            out.write(reinterpret_cast<const char*>(r.data() + rfs::kFrameHeaderSize),
                      static_cast<std::streamsize>(r.size() - rfs::kFrameHeaderSize));
    }
    const CommandResult result = runCommand(std::string(FFMPEG_PATH) + " -v error -nostdin -f alaw -ar 8000 -ac 1 -i " +
                                            raw.string() + " -f s16le -");
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    std::vector<int16_t> pcm(result.out.size() / 2);
    std::memcpy(pcm.data(), result.out.data(), pcm.size() * 2);
    return pcm;
}

std::vector<int16_t> scaled(const std::vector<int16_t>& pcm, int scale) {
    std::vector<int16_t> out;
    for (const int16_t s : pcm)
        out.push_back(static_cast<int16_t>(int64_t{s} * scale / 65535));
    return out;
}

// Every sample within one step of the expectation.
void expectSamplesNear(const std::vector<int16_t>& heard, const std::vector<int16_t>& expected) {
    ASSERT_EQ(heard.size(), expected.size());
    std::size_t off = 0;
    for (std::size_t i = 0; i < heard.size(); ++i)
        off += std::abs(heard[i] - expected[i]) > 1;
    EXPECT_EQ(off, 0u) << "samples off by more than one step";
}

class SoundTest : public PlaybackTest {
protected:
    void SetUp() override {
        PlaybackTest::SetUp();
        kvplay::audio::setAudioSinkFactory([log = log_] { return std::make_unique<RecordingSink>(log); });
    }

    // An instance paced by nothing but the fake clock's steps, so that sound is not put in step with
    // pictures and every decoded sample reaches the device.
    void* unpacedPlayer() {
        void* h = player();
        KVPlaySetCushionRange(h, 0, 0);
        return h;
    }

    void playAll(void* h, const std::vector<Record>& records, int ms) {
        feed(h, records);
        ASSERT_EQ(KVPlayStartPlay(h), 0);
        advanceMs(ms);
    }

    std::vector<int16_t> heard() {
        std::lock_guard guard(log_->lock);
        return log_->samples;
    }

    std::shared_ptr<DeviceLog> log_ = std::make_shared<DeviceLog>();
    const std::vector<Record>& stream_ = storedStream({.seconds = 2});
};

struct VolumeCase {
    const char* name;
    int32_t volume;
    bool mute;
    int32_t scale;  // what the device scale must be: volume × 655, 0 muted
};

class SoundVolumeTest : public SoundTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(SoundVolumeTest, HearsFfmpegsDecodeTimesTheVolume) {
    const VolumeCase& c = GetParam();
    void* h = unpacedPlayer();
    ASSERT_EQ(KVPlayOpenSound(h), 0);
    EXPECT_EQ(KVPlaySetPlayVolume_s(h, c.volume), 0);
    EXPECT_EQ(KVPlaySetMute_s(h, c.mute), 0);
    playAll(h, stream_, 400);
    EXPECT_EQ(KVPlayGetPlayVolume_s(h), std::clamp(c.volume, 0, 100));
    EXPECT_EQ(KVPlayGetMute_s(h), c.mute ? 1 : 0);
    expectSamplesNear(heard(), scaled(ffmpegAlawDecode(audioOf(stream_)), c.scale));
}

INSTANTIATE_TEST_SUITE_P(Levels, SoundVolumeTest,
                         ::testing::Values(VolumeCase{"Full", 100, false, 65500},
                                           VolumeCase{"Quarter", 25, false, 16375}, VolumeCase{"Silent", 0, false, 0},
                                           VolumeCase{"AboveRangeIsFull", 150, false, 65500},
                                           VolumeCase{"BelowRangeIsSilent", -5, false, 0},
                                           VolumeCase{"Muted", 80, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundTest, OnlyNormalSpeedIsHeard) {
    void* fast = unpacedPlayer();
    ASSERT_EQ(KVPlayOpenSound(fast), 0);
    ASSERT_EQ(KVPlayStartPlay(fast), 0);
    ASSERT_EQ(KVPlaySetPlayMode(fast, KVPLAY_MODE_FAST_2, 0), 0);
    feed(fast, stream_);
    advanceMs(400);
    EXPECT_TRUE(heard().empty());

    void* closed = unpacedPlayer();
    playAll(closed, stream_, 400);
    EXPECT_TRUE(heard().empty()) << "sound was never opened";
}

TEST_F(SoundTest, ClosingSoundForgetsTheLevels) {
    void* h = unpacedPlayer();
    EXPECT_EQ(KVPlayGetPlayVolume_s(h), 50);
    ASSERT_EQ(KVPlayOpenSound(h), 0);
    KVPlaySetPlayVolume_s(h, 30);
    KVPlaySetMute_s(h, 1);
    playAll(h, stream_, 100);
    ASSERT_EQ(KVPlayCloseSound(h), 0);
    EXPECT_EQ(KVPlayGetPlayVolume_s(h), 50);
    EXPECT_EQ(KVPlayGetMute_s(h), 0);
}

TEST_F(SoundTest, LeavingNormalSpeedDropsWhatIsQueued) {
    void* h = unpacedPlayer();
    ASSERT_EQ(KVPlayOpenSound(h), 0);
    playAll(h, stream_, 200);
    ASSERT_FALSE(heard().empty());
    ASSERT_EQ(KVPlaySetPlayMode(h, KVPLAY_MODE_PAUSE, 0), 0);
    std::lock_guard guard(log_->lock);
    EXPECT_GE(log_->clears, 1);
}

TEST_F(SoundTest, RateChangeReopensTheDeviceAndKeepsEverySample) {
    std::vector<Record> records = stream_;
    const std::size_t half = records.size() / 2;
    for (std::size_t i = half; i < records.size(); ++i) {
        rfs::KVFrameHeader h = headerOf(records[i]);
        if (h.frameType != rfs::FrameAudio)
            continue;
        h.audio.sampleRate = 16000;
        setHeader(records[i], h);
    }
    void* h = unpacedPlayer();
    ASSERT_EQ(KVPlayOpenSound(h), 0);
    KVPlaySetPlayVolume_s(h, 100);
    playAll(h, records, 400);
    {
        std::lock_guard guard(log_->lock);
        ASSERT_EQ(log_->opened.size(), 2u);
        EXPECT_EQ(log_->opened[0], (PcmFormat{8000, 1}));
        EXPECT_EQ(log_->opened[1], (PcmFormat{16000, 1}));
    }
    // A-law is decoded per sample: the rate changes nothing of the values.
    expectSamplesNear(heard(), scaled(ffmpegAlawDecode(audioOf(stream_)), 65500));
}

// Frames whose format or blocks cannot be played are dropped whole, before any device opens.
struct UnplayableCase {
    const char* name;
    uint32_t sampleRate;
    uint8_t channels;
    int blockSize;  // -1: the payload length
};

class UnplayableSoundTest : public SoundTest, public ::testing::WithParamInterface<UnplayableCase> {};

TEST_P(UnplayableSoundTest, NothingIsHeard) {
    const UnplayableCase& c = GetParam();
    std::vector<Record> records = stream_;
    for (Record& r : records) {
        rfs::KVFrameHeader h = headerOf(r);
        if (h.frameType != rfs::FrameAudio)
            continue;
        h.audio.sampleRate = c.sampleRate;
        h.audio.channels = c.channels;
        h.audio.blockSize = static_cast<uint16_t>(c.blockSize < 0 ? h.framesize : c.blockSize);
        setHeader(r, h);
    }
    void* h = unpacedPlayer();
    ASSERT_EQ(KVPlayOpenSound(h), 0);
    playAll(h, records, 300);
    EXPECT_TRUE(heard().empty());
    std::lock_guard guard(log_->lock);
    EXPECT_EQ(log_->openAttempts, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, UnplayableSoundTest,
    ::testing::Values(UnplayableCase{"BlockSizeZero", 8000, 1, 0},
                      UnplayableCase{"BlockLargerThanPayload", 8000, 1, 4000}, UnplayableCase{"RateZero", 0, 1, -1},
                      UnplayableCase{"RateTooLow", 3999, 1, -1}, UnplayableCase{"RateTooHigh", 192001, 1, -1},
                      UnplayableCase{"NoChannels", 8000, 0, -1}, UnplayableCase{"NineChannels", 8000, 9, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundTest, WithoutADeviceTheOpenIsRetriedOnceASecondAndLoggedOnce) {
    log_->refuseOpen = true;
    void* h = unpacedPlayer();
    ASSERT_EQ(KVPlayOpenSound(h), 0);
    playAll(h, stream_, 2000);
    EXPECT_TRUE(heard().empty());
    {
        std::lock_guard guard(log_->lock);
        // Two seconds of frames: the first try, and one a second after it at most.
        EXPECT_GE(log_->openAttempts, 1);
        EXPECT_LE(log_->openAttempts, 3);
    }
    int failures = 0;
    for (const std::string& line : lines())
        failures += line.find("open device fail") != std::string::npos;
    EXPECT_EQ(failures, 1);
}

// The caller's decoder and output callbacks.
struct CallbackState {
    int32_t decodeResult = 0;
    int32_t outputResult = 1;
    int decodeCalls = 0;
    std::size_t outputBytes = 0;
};

int32_t decodeAsConstant(const KVPlayAudioDecodeInput* in, KVPlayAudioDecodeOutput* out, void* user) {
    auto* state = static_cast<CallbackState*>(user);
    ++state->decodeCalls;
    if (state->decodeResult != 0)
        return state->decodeResult;
    // Two samples per input byte, each 1000.
    const int32_t samples = in->length * 2;
    EXPECT_LT(samples * 2, out->room);
    for (int32_t i = 0; i < samples; ++i) {
        const int16_t value = 1000;
        std::memcpy(out->pcm + 2 * i, &value, 2);
    }
    out->length = samples * 2;
    return 0;
}

int32_t countOutput(const KVPlayAudioOutput* output, void* user) {
    auto* state = static_cast<CallbackState*>(user);
    state->outputBytes += static_cast<std::size_t>(output->length);
    return state->outputResult;
}

struct CallbackCase {
    const char* name;
    int32_t decodeResult;
    int32_t outputResult;
    bool deviceHearsIt;
    bool outputSeesIt;
};

class SoundCallbackTest : public SoundTest, public ::testing::WithParamInterface<CallbackCase> {};

TEST_P(SoundCallbackTest, CallbacksDecideWhatIsHeard) {
    const CallbackCase& c = GetParam();
    CallbackState state;
    state.decodeResult = c.decodeResult;
    state.outputResult = c.outputResult;
    void* h = unpacedPlayer();
    KVPlayCallbackTable table{};
    table.user = &state;
    table.audioDecode = &decodeAsConstant;
    table.audioOutput = &countOutput;
    ASSERT_EQ(KVPlayRegisterManyCallbacks(h, &table), 0);
    ASSERT_EQ(KVPlayOpenSound(h), 0);
    KVPlaySetPlayVolume_s(h, 100);
    playAll(h, stream_, 400);
    EXPECT_GT(state.decodeCalls, 0);
    EXPECT_EQ(state.outputBytes > 0, c.outputSeesIt);
    const std::vector<int16_t> pcm = heard();
    EXPECT_EQ(!pcm.empty(), c.deviceHearsIt);
    if (c.deviceHearsIt) {
        std::size_t payloadBytes = 0;
        for (const Record& r : audioOf(stream_))
            payloadBytes += r.size() - rfs::kFrameHeaderSize;
        EXPECT_EQ(pcm, std::vector<int16_t>(2 * payloadBytes, static_cast<int16_t>(1000 * 65500 / 65535)));
    }
}

INSTANTIATE_TEST_SUITE_P(Results, SoundCallbackTest,
                         ::testing::Values(CallbackCase{"OutputPlaysIt", 0, 1, true, true},
                                           CallbackCase{"OutputTakesIt", 0, 0, false, true},
                                           CallbackCase{"OutputDropsIt", 0, 2, false, true},
                                           CallbackCase{"DecoderRefuses", 5, 1, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Sound whose timestamps run ahead of or behind the pictures' is delayed with silence or cut, so that
// it is heard with its picture; within the tolerance it plays as it comes.
struct StepCase {
    const char* name;
    int64_t shiftUs;        // added to every audio timestamp
    int64_t startDelayUs;   // the device's
    int64_t expectedExtra;  // samples heard beyond the decoded ones (negative: cut)
    int64_t tolerance;      // samples
};

class SoundInStepTest : public SoundTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(SoundInStepTest, DifferenceIsCorrected) {
    const StepCase& c = GetParam();
    std::vector<Record> records = stream_;
    for (Record& r : records) {
        rfs::KVFrameHeader h = headerOf(r);
        if (h.frameType != rfs::FrameAudio)
            continue;
        h.timestamp = static_cast<uint64_t>(static_cast<int64_t>(h.timestamp) + c.shiftUs);
        setHeader(r, h);
    }
    log_->startDelayUs = c.startDelayUs;
    void* h = player();
    ASSERT_EQ(KVPlayOpenSound(h), 0);
    playAll(h, records, 2500);
    const int64_t decoded = static_cast<int64_t>(ffmpegAlawDecode(audioOf(stream_)).size());
    const int64_t extra = static_cast<int64_t>(heard().size()) - decoded;
    EXPECT_NEAR(extra, c.expectedExtra, c.tolerance) << "extra samples: " << extra;
}

INSTANTIATE_TEST_SUITE_P(Shifts, SoundInStepTest,
                         // 320 samples: the 40 ms left alone, at 8 kHz.
                         ::testing::Values(StepCase{"InStep", 0, 0, 0, 320},
                                           StepCase{"SoundEarly", 300'000, 0, 2400, 320},
                                           StepCase{"DeviceLagging", 0, 300'000, -2400, 320},
                                           // Cutting cannot bring such sound forward: at most what was
                                           // queued when the lateness was first seen (the 960 samples
                                           // held back before the first write) is cut, then it plays.
                                           StepCase{"TimestampsBehindThePictures", -300'000, 0, 0, 960}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundTest, LevelsAndSoundChangeFromAnotherThreadDuringPlay) {
    void* h = unpacedPlayer();
    std::atomic<bool> done{false};
    std::thread other([&] {
        for (int i = 0; !done; ++i) {
            if (i % 3 == 0)
                KVPlayOpenSound(h);
            KVPlaySetPlayVolume_s(h, i % 101);
            KVPlaySetMute_s(h, i % 2);
            KVPlayGetPlayVolume_s(h);
            if (i % 7 == 0)
                KVPlayCloseSound(h);
        }
    });
    playAll(h, stream_, 600);
    done = true;
    other.join();
    EXPECT_LE(KVPlayGetPlayVolume_s(h), 100);
}

}  // namespace
