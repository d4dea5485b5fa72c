// Decodes the payloads of audio frame records to interleaved 16-bit PCM: the sound of playback and the
// G.726 voice that the MP4 writer stores as A-law. State (ADPCM predictors, AAC) runs from frame to
// frame and starts over when the codec, the rate or the channel count changes.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "rfs/FrameRecord.h"

namespace kvplay::audio {

class FfmpegAudioDecoder;
class VoiceDecoder;

class AudioDecoder {
public:
    AudioDecoder();
    ~AudioDecoder();
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;

    // Appends the frame's interleaved 16-bit PCM to pcm. False when the codec is not decodable, the header
    // is implausible (rate outside 4000..192000, no channels or more than 8, more than one channel for the
    // voice codec and G.726) or a decoder error ended the frame (what was decoded before stays appended).
    // A frame that audioBlocks drops decodes to nothing and gives true.
    // Codecs: 0 16-bit LE PCM, 1 A-law, 2 µ-law, 3..7 the voice codec, 10 AAC (ADTS), 36..39 G.726.
    bool decode(const rfs::KVFrameHeader& header, std::span<const uint8_t> payload, std::vector<int16_t>& pcm);

    // Rate and channels of the PCM decode() produced last: the header's, except AAC, whose decoder says.
    int outputRate() const { return outputRate_; }
    int outputChannels() const { return outputChannels_; }

private:
    bool prepare(uint8_t codec, int rate, int channels);
    bool decodeBlock(std::span<const uint8_t> block, std::vector<int16_t>& pcm);

    // What the decoders were opened for; a codec of 0xFF: none yet.
    uint8_t codec_ = 0xFF;
    int rate_ = 0;
    int channels_ = 0;
    std::unique_ptr<FfmpegAudioDecoder> decoder_;  // codecs 1, 2, 10, 36..39
    std::unique_ptr<VoiceDecoder> voice_;          // codecs 3..7
    int outputRate_ = 0;
    int outputChannels_ = 0;
};

}  // namespace kvplay::audio
