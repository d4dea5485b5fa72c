/*
 * Turns each fed audio frame into PCM and plays it. feed decodes through the caller's decode
 * callback or the built-in decoder, and starts the hold-back again whenever the codec or output
 * format changes. It appends to held_ until enough is gathered. output then offers the held PCM to
 * the caller's output callback, and writeHeld moves it out, shifts it into step with the picture
 * clock and hands it to write, which opens the device on demand and queues a volume-scaled copy.
 * After a failed open, the device is tried again no more than once a second.
 */
#include "WaveAudioPlay.h"

#include <algorithm>
#include <cstring>

#include "AudioBlocks.h"
#include "AudioSync.h"
#include "Clock.h"
#include "LogSink.h"

namespace kvplay::audio {
namespace {

// Held back after a format change before the first write (60 ms of 8 kHz mono), so the device does not
// start on a crumb and run dry.
constexpr std::size_t kPrebufferBytes = 1920;
// A failed open is tried again no sooner than this: each failure costs the sound system a burst of
// complaints.
constexpr int64_t kOpenRetryUs = 1'000'000;

}  // namespace

WaveAudioPlay::WaveAudioPlay(std::unique_ptr<AudioSink> sink) : sink_(std::move(sink)) {}

// Closes the device if it is open, so destruction never leaves it playing.
WaveAudioPlay::~WaveAudioPlay() {
    closeDevice();
}

void WaveAudioPlay::changeCodec(const rfs::KVFrameHeader& header) {
    codec_ = header.codec;
    // Samples of the old codec are dropped, and newFormat_ makes the next PCM wait for the
    // prebuffer again; the device itself closes only if the output format changes too.
    held_.clear();
    newFormat_ = true;
    logLine("===vane [audio play]:channel:%d, bit_per_sample:%d, sample_rate:%d, encode:%d", header.audio.channels,
            header.audio.bitsPerSample, static_cast<int>(header.audio.sampleRate), header.codec);
}

void WaveAudioPlay::feed(const rfs::KVFrameHeader& header, std::span<const uint8_t> payload) {
    // While stopped, every frame is discarded until restart.
    if (!playing_)
        return;
    // codec_ is -1 after construction and stop, so the first frame always takes this path.
    if (header.codec != codec_)
        changeCodec(header);
    std::vector<int16_t> pcm;
    PcmFormat format;
    // With a decode callback the frame's own header gives the output format; otherwise the decoder
    // reports the rate and channels it produced.
    if (callbacks_.decode) {
        decodeWithCallback(header, payload, pcm);
        format = {static_cast<int>(header.audio.sampleRate), header.audio.channels};
    } else {
        decoder_.decode(header, payload, pcm);
        format = {decoder_.outputRate(), decoder_.outputChannels()};
    }
    // A frame that decodes to nothing leaves the held sound and the format as they were.
    if (pcm.empty())
        return;
    // This may close the device and empty held_, which is why the timestamp check comes after it.
    noteOutputFormat(format);
    if (held_.empty())
        heldTimestamp_ = header.timestamp;
    held_.insert(held_.end(), pcm.begin(), pcm.end());
    newestFrameSamples_ = pcm.size();
    // While newFormat_ is set, output waits until held_ reaches kPrebufferBytes, that is 960
    // samples; once reached, the flag clears and each later frame is output at once.
    if (newFormat_ && held_.size() * sizeof(int16_t) < kPrebufferBytes)
        return;
    newFormat_ = false;
    output(header);
}

void WaveAudioPlay::decodeWithCallback(const rfs::KVFrameHeader& header, std::span<const uint8_t> payload,
                                       std::vector<int16_t>& pcm) {
    KVPlayAudioDecodeInput in{};
    KVPlayAudioDecodeOutput out{};
    std::memcpy(in.header, &header, sizeof in.header);
    std::memcpy(out.header, &header, sizeof out.header);
    // Each block is decoded separately into callbackPcm_; a block the callback refuses ends the
    // loop, and the PCM of earlier blocks is kept.
    for (const std::span<const uint8_t> block : audioBlocks(header.codec, payload, header.audio.blockSize)) {
        // Room for what any codec makes of a block: eight times its bytes (G.711 gives two), and at least
        // an AAC frame of 2048 samples per channel.
        const std::size_t room =
            std::max<std::size_t>(8 * block.size(), 4096 * std::max<int>(1, header.audio.channels));
        // Example: a mono block of 320 bytes gets max(2560, 4096) = 4096 bytes of room.
        callbackPcm_.assign(room, 0);
        in.block = block.data();
        in.length = static_cast<int32_t>(block.size());
        out.length = 0;
        out.room = static_cast<int32_t>(room);
        out.pcm = callbackPcm_.data();
        // Refused when the callback returns nonzero, reports no bytes, or reports a length that
        // fills the whole room. out.length counts bytes, so half as many samples are kept and an
        // odd last byte is dropped.
        if (callbacks_.decode(&in, &out, callbacks_.user) != 0 || out.length < 1 ||
            static_cast<std::size_t>(out.length) >= room)
            return;
        const auto* samples = reinterpret_cast<const int16_t*>(callbackPcm_.data());
        pcm.insert(pcm.end(), samples, samples + out.length / 2);
    }
}

void WaveAudioPlay::noteOutputFormat(const PcmFormat& format) {
    if (format == format_)
        return;
    // A new format needs a new device; what was held belongs to the old one.
    closeDevice();
    held_.clear();
    format_ = format;
    newFormat_ = true;
}

void WaveAudioPlay::output(const rfs::KVFrameHeader& header) {
    if (held_.empty())
        return;
    if (callbacks_.output) {
        KVPlayAudioOutput out{};
        std::memcpy(out.header, &header, sizeof out.header);
        out.length = static_cast<int32_t>(held_.size() * sizeof(int16_t));
        out.pcm = reinterpret_cast<const uint8_t*>(held_.data());
        // The output callback must return 1 for the sound to be played as well; any other value
        // discards the held PCM without writing it.
        if (callbacks_.output(&out, callbacks_.user) != 1) {
            held_.clear();
            return;
        }
    }
    writeHeld();
}

void WaveAudioPlay::inStep(std::vector<int16_t>& samples) {
    // Without a picture clock or a known format, the sound is written unchanged.
    if (!pictureClock_ || format_.rate <= 0 || format_.channels <= 0)
        return;
    const std::optional<int64_t> due = pictureClock_(heldTimestamp_);
    if (!due)
        return;
    const int64_t bytesPerSecond = format_.bytesPerSecond();
    // Delay until the sound is heard: bytes still queued on the sink, converted with the format's
    // byte rate, plus the device's own buffer; both are zero while the device is closed. At 16000
    // bytes a second, 3200 queued bytes are 200000 µs.
    const int64_t queuedUs = deviceOpen_ ? int64_t(sink_->queuedBytes()) * 1'000'000 / bytesPerSecond : 0;
    const int64_t bufferUs = deviceOpen_ ? sink_->deviceBufferUs() : 0;
    // Samples held from frames before the newest one count as delay already built up; the factor 2
    // is the bytes of one 16-bit sample.
    const int64_t heldBackUs = int64_t(samples.size() - newestFrameSamples_) * 2 * 1'000'000 / bytesPerSecond;
    const int64_t heardAt = engineClock().nowUs() + queuedUs + bufferUs;
    const int64_t frames = int64_t(samples.size()) / format_.channels;
    const SyncAdjustment adjustment =
        syncAdjustment(heardAt, *due, queuedUs + bufferUs + heldBackUs, format_.rate, frames);
    // Dropped frames come off the front, which holds the oldest sound, and silence goes in front,
    // always whole frames of all channels.
    samples.erase(samples.begin(), samples.begin() + adjustment.dropFrames * format_.channels);
    samples.insert(samples.begin(), adjustment.silenceFrames * format_.channels, int16_t{0});
}

void WaveAudioPlay::writeHeld() {
    std::vector<int16_t> samples;
    // Swapping leaves held_ empty, so the next fed frame sets a new heldTimestamp_.
    samples.swap(held_);
    inStep(samples);
    if (!samples.empty())
        write(samples.data(), samples.size());
}

int32_t WaveAudioPlay::write(const int16_t* samples, std::size_t count) {
    // The device opens lazily here; while it cannot open, -1 is returned and these samples are
    // lost.
    if (openDevice() != 0)
        return -1;
    // Scaled in a copy so the caller's samples stay as given.
    std::vector<int16_t> scaled(samples, samples + count);
    applyVolumeScale(scaled.data(), scaled.size(), volumeScale(volume_, mute_));
    return sink_->queue(scaled.data(), scaled.size()) ? 0 : -1;
}

int32_t WaveAudioPlay::openDevice() {
    if (deviceOpen_)
        return 0;
    if (format_.rate <= 0 || format_.channels <= 0)
        return -1;
    const int64_t now = engineClock().nowUs();
    // lastOpenAttemptUs_ is nonzero only after a failed open, so no open is attempted within a
    // second of that failure.
    if (lastOpenAttemptUs_ != 0 && now - lastOpenAttemptUs_ < kOpenRetryUs)
        return -1;
    lastOpenAttemptUs_ = now;
    std::string error;
    if (!sink_->open(format_, error)) {
        // openFailureLogged_ is never cleared, so the failure is logged once in the object's life.
        if (!openFailureLogged_)
            logLine("===vane [audio play] open device fail: %s (tried again each second, not logged again)",
                    error.c_str());
        openFailureLogged_ = true;
        return -1;
    }
    deviceOpen_ = true;
    // Cleared so that reopening after a later close is not throttled.
    lastOpenAttemptUs_ = 0;
    return 0;
}

void WaveAudioPlay::closeDevice() {
    if (!deviceOpen_)
        return;
    sink_->close();
    deviceOpen_ = false;
}

void WaveAudioPlay::stop() {
    playing_ = false;
    closeDevice();
    volume_ = kDefaultVolume;
    mute_ = false;
    held_.clear();
    // An empty format and codec_ of -1 make the next frame count as both a new codec and a new
    // format, so the device reopens with its parameters.
    format_ = {};
    codec_ = -1;
    newFormat_ = true;
}

void WaveAudioPlay::restart() {
    // Held sound and format are kept; only the prebuffer wait starts over.
    playing_ = true;
    newFormat_ = true;
}

void WaveAudioPlay::dropQueued() {
    held_.clear();
    // Sound is queued only on an open device.
    if (deviceOpen_)
        sink_->clear();
}

int32_t WaveAudioPlay::setVolume(int32_t volume) {
    // Always succeeds; a volume out of range is clamped rather than refused.
    volume_ = clampVolume(volume);
    return 0;
}

int32_t WaveAudioPlay::setMute(bool mute) {
    mute_ = mute;
    return 0;
}

}  // namespace kvplay::audio
