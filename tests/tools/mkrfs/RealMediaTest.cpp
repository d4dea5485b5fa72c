// The payloads are real video and sound: cut out of a data file, they are judged by ffprobe and ffmpeg.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "DataFileCheck.h"
#include "RunCommand.h"
#include "StoreReadBack.h"
#include "TempDir.h"
#include "TestScenarios.h"
#include "ToneReference.h"
#include "rfssim/AlawTone.h"
#include "rfssim/ScenePainter.h"
#include "rfssim/StoreWriter.h"

namespace fs = std::filesystem;
using namespace rfssim;

namespace {

// The frames of the store's first file in use, in the order they were stored.
std::vector<WalkedFrame> storedFrames(const Scenario& scenario, const fs::path& path) {
    // writeStore must finish writing before WrittenStore reopens the same path with the scenario's
    // layout. The manifest then tells which partition and file index hold the data, and only its
    // first file is walked.
    const StoreManifest manifest = writeStore(scenario, path);
    const WrittenStore store(path, *scenario.layout);
    // at(0) throws std::out_of_range when the scenario wrote no file at all, so such a scenario
    // fails the test loudly instead of giving an empty list.
    const WrittenFile& file = manifest.files.at(0);
    std::vector<WalkedFrame> frames;
    // Each walked event is a run of frames. Moving them out one event after another flattens the
    // events into one sequence in the order walkEvents returns them.
    for (WalkedEvent& event :
         walkEvents(store.dataFile(file.partition, file.fileIndex), store.events(file.partition, file.fileIndex)))
        std::move(event.begin(), event.end(), std::back_inserter(frames));
    return frames;
}

// Joins the payloads of the audio frames when audio is true, or of every other frame type when it
// is false, in stored order. Frame headers are dropped, so the result is the bare stream a decoder
// reads without a container. With no matching frame it is empty.
std::vector<uint8_t> concatenatePayloads(const std::vector<WalkedFrame>& frames, bool audio) {
    std::vector<uint8_t> stream;
    for (const WalkedFrame& frame : frames)
        if ((frame.header.frameType == rfs::FrameAudio) == audio)
            stream.insert(stream.end(), frame.payload.begin(), frame.payload.end());
    return stream;
}

// NAL unit types of an Annex-B access unit, in order.
std::vector<int> nalTypes(const std::vector<uint8_t>& unit, bool hevc) {
    // Scans for the three-byte start code 00 00 01. A four-byte start code 00 00 00 01 is found
    // one byte later. The byte after the start code is the NAL header: H.265 keeps the type in
    // bits 1 to 6 and H.264 in the low five bits. Example: header byte 0x40 gives H.265 type 0x40
    // >> 1 = 32, and 0x67 gives H.264 type 0x67 & 0x1f = 7.
    std::vector<int> types;
    // The bound i + 3 < size keeps the header byte inside the unit, so a start code in the last
    // three bytes is not counted.
    for (std::size_t i = 0; i + 3 < unit.size(); ++i)
        if (unit[i] == 0 && unit[i + 1] == 0 && unit[i + 2] == 1) {
            types.push_back(hevc ? unit[i + 3] >> 1 & 0x3f : unit[i + 3] & 0x1f);
            // Together with the loop's ++i this resumes the scan at the header byte, just past the
            // start code that was found.
            i += 2;
        }
    return types;
}

// One parameterised case: the codec and stream to record, the name ffprobe reports for that codec,
// and the NAL types that every key frame must carry itself.
struct MediaCase {
    const char* name;
    VideoCodecKind codec;
    StreamKind stream;
    const char* ffprobeCodec;
    std::vector<int> parameterSets;  // NAL types that must precede the picture in each key frame
};

// Both codecs are checked on both streams. The main stream uses the scenario's video settings and
// the sub stream its sub-video settings, as picked by streamVideo.
const MediaCase kCases[] = {
    {"h264_main", VideoCodecKind::H264, StreamKind::Main, "h264", {7, 8}},
    {"h264_sub", VideoCodecKind::H264, StreamKind::Sub, "h264", {7, 8}},
    {"h265_main", VideoCodecKind::H265, StreamKind::Main, "hevc", {32, 33, 34}},
    {"h265_sub", VideoCodecKind::H265, StreamKind::Sub, "hevc", {32, 33, 34}},
};

// Lets gtest print a case by its name rather than as the bytes of the struct.
void PrintTo(const MediaCase& c, std::ostream* os) {
    *os << c.name;
}

class RealVideo : public ::testing::TestWithParam<MediaCase> {
protected:
    TempDir dir_;
};

}  // namespace

TEST_P(RealVideo, ElementaryStreamDecodesWithEveryFrame) {
    const MediaCase& c = GetParam();
    Scenario scenario;
    scenario.layout = StoreLayout::Directory;
    scenario.channels = 1;
    scenario.partitions = {{2, 0x0F}};
    scenario.video = tinyVideo(c.codec);
    // The sub stream gets an explicit 96 by 64 picture, so the sub cases hold ffprobe's width and
    // height against that size.
    scenario.subVideo = tinyVideo(c.codec, 96, 64);
    // A 24-second recording of channel 1. The frame counts checked below expect 24 times fps
    // pictures.
    scenario.recordings = {recording(1, c.stream, "2026-12-01 09:00:00", "2026-12-01 09:00:24")};
    // The settings of the stream that is actually recorded, so the size and rate expected below
    // follow the case.
    const VideoSettings& video = streamVideo(scenario, c.stream);

    const std::vector<WalkedFrame> frames = storedFrames(scenario, dir_.path() / "store");
    const bool hevc = c.codec == VideoCodecKind::H265;
    // Each key frame must carry every parameter set itself, so decoding can begin at any key frame
    // and not only at the first.
    for (const WalkedFrame& frame : frames) {
        if (frame.header.frameType != rfs::FrameI)
            continue;
        const std::vector<int> types = nalTypes(frame.payload, hevc);
        for (int parameterSet : c.parameterSets)
            EXPECT_NE(std::find(types.begin(), types.end(), parameterSet), types.end())
                << "key frame " << frame.header.frameNo << " lacks NAL type " << parameterSet;
    }

    const fs::path es = dir_.path() / (hevc ? "es.h265" : "es.h264");
    // The non-audio payloads, concatenated, form the Annex-B stream that ffprobe and ffmpeg read
    // without a container.
    writeFile(es, concatenatePayloads(frames, false));
    // -count_frames makes ffprobe decode the whole stream, so nb_read_frames is a real count. The
    // JSON carries that count as a string, which is why it is compared with std::to_string below.
    const CommandResult probe = runCommand(std::string(FFPROBE_PATH) +
                                           " -v error -count_frames -show_entries "
                                           "stream=codec_name,width,height,nb_read_frames -of json " +
                                           quoted(es));
    ASSERT_EQ(probe.exitStatus, 0) << probe.err;
    const nlohmann::json stream = nlohmann::json::parse(probe.out).at("streams").at(0);
    EXPECT_EQ(stream.at("codec_name"), c.ffprobeCodec);
    EXPECT_EQ(stream.at("width"), video.width);
    EXPECT_EQ(stream.at("height"), video.height);
    // Example: at 5 fps, 24 * 5 = 120 decoded pictures. frames.size() must match that count too,
    // so no stored frame fails to decode and no decoded picture is missing from the store.
    EXPECT_EQ(stream.at("nb_read_frames"), std::to_string(24 * video.fps));
    EXPECT_EQ(frames.size(), 24u * video.fps);

    // A full decode into the null muxer. With -v error, any text on stderr reports a damaged
    // picture even when the exit status is 0.
    const CommandResult decode = runCommand(std::string(FFMPEG_PATH) + " -v error -i " + quoted(es) + " -f null -");
    EXPECT_EQ(decode.exitStatus, 0);
    EXPECT_EQ(decode.err, "") << "the decoder complained";
}

// The name generator gives each instance its case's name, for example
// Codecs/RealVideo.ElementaryStreamDecodesWithEveryFrame/h264_main.
INSTANTIATE_TEST_SUITE_P(Codecs, RealVideo, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A folder store with tiny pictures and four seconds of sound from the last of `channels` channels.
Scenario fourSecondsOfSound(int channels, const AudioSettings& audio) {
    Scenario scenario;
    scenario.layout = StoreLayout::Directory;
    // The recording is made on the last channel. With 3 channels, the tone must be channel 3's and
    // not channel 1's.
    scenario.channels = channels;
    scenario.partitions = {{1, 0x0F}};
    scenario.video = tinyVideo();
    Recording r = recording(channels, StreamKind::Main, "2026-12-01 09:00:00", "2026-12-01 09:00:04");
    // Audio is switched on explicitly, and the given settings choose its coding and rate.
    r.audio = true;
    r.audioSettings = audio;
    scenario.recordings = {r};
    return scenario;
}

TEST(RealAudio, AlawBlocksDecodeToTheChannelsTone) {
    TempDir dir;
    // The ffmpeg call below reads the payloads as 8 kHz mono A-law, so the default settings must
    // produce exactly that.
    const Scenario scenario = fourSecondsOfSound(3, AudioSettings{});

    const std::vector<WalkedFrame> frames = storedFrames(scenario, dir.path() / "store");
    const auto firstAudio = std::find_if(frames.begin(), frames.end(),
                                         [](const WalkedFrame& f) { return f.header.frameType == rfs::FrameAudio; });
    ASSERT_NE(firstAudio, frames.end());
    // The reference tone depends on the absolute sample number. The first audio frame's time
    // therefore fixes which sample the decoded stream starts at.
    const int64_t firstSample = sampleNumberAt(static_cast<int64_t>(firstAudio->header.Time));

    const fs::path alaw = dir.path() / "sound.alaw";
    const fs::path pcm = dir.path() / "sound.s16";
    writeFile(alaw, concatenatePayloads(frames, true));
    const CommandResult decode = runCommand(std::string(FFMPEG_PATH) + " -v error -f alaw -ar 8000 -ac 1 -i " +
                                            quoted(alaw) + " -f s16le " + quoted(pcm));
    ASSERT_EQ(decode.exitStatus, 0) << decode.err;

    const std::vector<uint8_t> bytes = readBytes(pcm, 0, fs::file_size(pcm));
    // Four seconds at kAudioSampleRate, two bytes per s16 sample. At 8000 Hz that is 4 * 8000 * 2
    // = 64000 bytes.
    ASSERT_EQ(bytes.size(), 4u * kAudioSampleRate * 2) << "four seconds of samples";
    int loudest = 0;
    for (std::size_t n = 0; n < bytes.size() / 2; ++n) {
        // Little-endian 16-bit: the low byte comes first. The cast to int16_t makes values above
        // 32767 negative.
        const auto decoded = static_cast<int16_t>(bytes[2 * n] | bytes[2 * n + 1] << 8);
        loudest = std::max(loudest, std::abs(int{decoded}));
        // Sample n of the decode lines up with reference sample firstSample + n of channel 3's
        // tone. The tolerance below is a sixteenth of the expected amplitude plus 16. For an
        // expected 8000 the decode may be off by up to 500 + 16 = 516.
        const int expected = toneSample(3, firstSample + static_cast<int64_t>(n));
        // A-law keeps about five significant bits.
        ASSERT_LE(std::abs(decoded - expected), std::abs(expected) / 16 + 16) << "sample " << n;
    }
    // Near zero the tolerance of 16 would let silence pass sample by sample, so the peak has to
    // show a real tone.
    EXPECT_GT(loudest, 4000) << "a tone, not silence";
}

// The codec field is the number that this coding must put into each audio frame header.
struct AudioCodecCase {
    const char* name;
    AudioSettings audio;
    uint8_t codec;  // the frame header's
};

class RealAudioCodecs : public ::testing::TestWithParam<AudioCodecCase> {};

// Each coding's frames carry its codec number, rate and block size, follow at the pace of their samples,
// and decode with ffmpeg to the whole recording's tone.
TEST_P(RealAudioCodecs, FramesDecodeToTheWholeTone) {
    const AudioCodecCase& c = GetParam();
    TempDir dir;
    // One channel, so the tone is channel 1's.
    const Scenario scenario = fourSecondsOfSound(1, c.audio);

    std::vector<std::vector<uint8_t>> payloads;
    std::vector<uint64_t> times;
    // storedFrames returns a temporary vector, and the range-for keeps it alive for the whole
    // loop.
    for (const WalkedFrame& frame : storedFrames(scenario, dir.path() / "store")) {
        if (frame.header.frameType != rfs::FrameAudio)
            continue;
        EXPECT_EQ(frame.header.codec, c.codec);
        EXPECT_EQ(frame.header.audio.sampleRate, static_cast<uint32_t>(c.audio.rate));
        // The audio header's block size must equal the frame's payload size framesize.
        EXPECT_EQ(frame.header.audio.blockSize, frame.header.framesize);
        payloads.push_back(frame.payload);
        times.push_back(frame.header.Time);
    }
    // The expected frame count rounds up, because a short last block still makes a frame. With
    // 320-sample frames at 8000 Hz, 32000 / 320 = 100. With 1024-sample frames at 48000 Hz,
    // (192000 + 1023) / 1024 = 188.
    const int frameSamples = audioFrameSamples(c.audio);
    const auto frames = static_cast<std::size_t>((4 * c.audio.rate + frameSamples - 1) / frameSamples);
    ASSERT_EQ(payloads.size(), frames);
    // Each time is computed from the first frame's time and the elapsed samples, so integer
    // rounding never builds up across frames. Example: 160-sample frames at 8000 Hz put frame 3 at
    // 3 * 160 * 1000000 / 8000 = 60000 µs after frame 0.
    for (std::size_t i = 1; i < times.size(); ++i)
        EXPECT_EQ(times[i], times[0] + i * static_cast<uint64_t>(frameSamples) * 1'000'000 / c.audio.rate) << i;

    // The sample count must cover whole frames, the padded last one included.
    const auto decoded = ffmpegReference(c.audio, payloads, dir.path());
    EXPECT_EQ(decoded.size(), frames * static_cast<std::size_t>(frameSamples));
    EXPECT_GT(*std::max_element(decoded.begin(), decoded.end()), 4000) << "a tone, not silence";
}

// The rates differ between cases, so the header's sample rate and the frame pacing are checked at
// 8, 16, 32 and 48 kHz.
INSTANTIATE_TEST_SUITE_P(
    Codings, RealAudioCodecs,
    ::testing::Values(AudioCodecCase{"Pcm", AudioSettings{AudioCodecKind::Pcm, 4, 16000, false}, 0},
                      AudioCodecCase{"Ulaw", AudioSettings{AudioCodecKind::Ulaw, 4, 8000, false}, 2},
                      AudioCodecCase{"ImaAdpcm", AudioSettings{AudioCodecKind::ImaAdpcm, 4, 8000, true}, 3},
                      AudioCodecCase{"VoiceG726At16k", AudioSettings{AudioCodecKind::VoiceG726, 2, 8000, true}, 4},
                      AudioCodecCase{"VoiceG726At40k", AudioSettings{AudioCodecKind::VoiceG726, 5, 8000, false}, 7},
                      AudioCodecCase{"G726At24k", AudioSettings{AudioCodecKind::G726, 3, 32000, false}, 37},
                      AudioCodecCase{"Aac", AudioSettings{AudioCodecKind::Aac, 4, 48000, false}, 10}),
    [](const auto& info) { return std::string(info.param.name); });

// Grain changes every picture but stays the same for the same picture number, so stores stay
// reproducible.
TEST(ScenePainterGrain, NoiseIsFreshPerPictureAndReproducible) {
    // The three painters differ only in the grain argument: clean has none, and grainy and again
    // both get 4.
    ScenePainter clean(64, 48, 1, "CH 1");
    ScenePainter grainy(64, 48, 1, "CH 1", 4);
    ScenePainter again(64, 48, 1, "CH 1", 4);
    const int64_t time = 1'764'579'600'000'000;
    const std::vector<uint8_t> first = grainy.paint(time, 7).y;
    // Grain must change the luma plane of the same picture.
    EXPECT_NE(first, clean.paint(time, 7).y);
    // A second painter with the same settings gives identical bytes. The noise therefore depends
    // on the settings and the picture number, not on any state of the painter.
    EXPECT_EQ(first, again.paint(time, 7).y);
    // The next picture number at the same time gives different noise.
    EXPECT_NE(first, grainy.paint(time, 8).y);
}
