// Plays the sound of one instance: decodes each audio frame to PCM (or lets the caller's callbacks do
// so), holds it back after a format change until a little is gathered, puts it in step with the
// pictures and queues it on the device with the volume applied. Not locked: its holder serialises every
// call.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "AudioDecoder.h"
#include "AudioSink.h"
#include "BaseAudio.h"
#include "KVPlay.h"
#include "SoftwareVolume.h"
#include "rfs/FrameRecord.h"

namespace kvplay::audio {

// When the picture with the pacing timestamp will be shown, in engine-clock microseconds; nothing while
// the pictures have no schedule (sound then plays as it comes).
using PictureClock = std::function<std::optional<int64_t>(uint64_t timestamp)>;

struct AudioCallbacks {
    void* user = nullptr;
    KVPlayAudioDecodeCallback decode = nullptr;
    KVPlayAudioOutputCallback output = nullptr;
};

class WaveAudioPlay final : public BaseAudio {
public:
    explicit WaveAudioPlay(std::unique_ptr<AudioSink> sink);
    ~WaveAudioPlay() override;

    void feed(const rfs::KVFrameHeader& header, std::span<const uint8_t> payload);
    // Stops playing: the device closes, held sound and the format are forgotten.
    void stop();
    // Plays again; the device opens with the next write.
    void restart();
    // Drops the sound held and queued, at once.
    void dropQueued();
    void setCallbacks(const AudioCallbacks& callbacks) { callbacks_ = callbacks; }
    void setPictureClock(PictureClock clock) { pictureClock_ = std::move(clock); }

    int32_t write(const int16_t* samples, std::size_t count) override;
    int32_t setVolume(int32_t volume) override;
    int32_t getVolume() override { return volume_; }
    int32_t setMute(bool mute) override;
    bool getMute() override { return mute_; }
    int32_t openDevice() override;
    void closeDevice() override;

private:
    void changeCodec(const rfs::KVFrameHeader& header);
    // Appends the frame's PCM as the caller's decoder makes it, up to a block it refuses.
    void decodeWithCallback(const rfs::KVFrameHeader& header, std::span<const uint8_t> payload,
                            std::vector<int16_t>& pcm);
    void noteOutputFormat(const PcmFormat& format);
    void output(const rfs::KVFrameHeader& header);
    // The held PCM, trimmed or delayed to meet its picture, to the device.
    void writeHeld();
    void inStep(std::vector<int16_t>& samples);

    std::unique_ptr<AudioSink> sink_;
    AudioDecoder decoder_;
    AudioCallbacks callbacks_;
    PictureClock pictureClock_;
    bool playing_ = true;
    bool newFormat_ = true;
    int codec_ = -1;
    PcmFormat format_;
    std::vector<int16_t> held_;
    uint64_t heldTimestamp_ = 0;          // pacing timestamp of the first held sample
    std::size_t newestFrameSamples_ = 0;  // of the held samples, those of the frame fed last
    std::vector<uint8_t> callbackPcm_;
    bool deviceOpen_ = false;
    int64_t lastOpenAttemptUs_ = 0;
    bool openFailureLogged_ = false;
    int32_t volume_ = kDefaultVolume;
    bool mute_ = false;
};

}  // namespace kvplay::audio
