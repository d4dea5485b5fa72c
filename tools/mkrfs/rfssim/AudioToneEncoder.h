// The simulated microphone's tone coded the way a recording's audio settings ask: A-law with the
// simulator's own coder, the others with FFmpeg's encoders (pcm_mulaw, adpcm_ima_wav, g726, aac), PCM as
// it is. Frames are 40 ms, except IMA ADPCM (blocks of 256 bytes, 505 samples) and AAC (1024 samples).
#pragma once

#include <cstdint>
#include <vector>

#include "rfssim/Scenario.h"

namespace rfssim {

// The codec byte of the frame header: 0 PCM, 1 A-law, 2 µ-law, 3 IMA ADPCM, 4..7 the voice codec's
// G.726, 10 AAC, 36..39 G.726.
uint8_t audioCodecNumber(const AudioSettings& audio);

int audioFrameSamples(const AudioSettings& audio);

// The payloads of `frames` consecutive audio frames, the first starting at sample firstSample (counted
// from 1970 at the settings' rate), each behind a voice header when the settings ask for one. Coding
// state starts afresh with every call.
std::vector<std::vector<uint8_t>> encodeToneFrames(const AudioSettings& audio, int userChannel, int64_t firstSample,
                                                   std::size_t frames);

}  // namespace rfssim
