// The voice codec calls of the library's C interface. No exception leaves them: a failure is a result.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "GuardedCall.h"
#include "KVPlay.h"
#include "VoiceDecoder.h"

using kvplay::audio::VoiceDecoder;
using kvplay::record::guarded;

// Callers allocate the record: its size is part of the interface.
static_assert(sizeof(HI_VOICE_STATE) == 64);

namespace {

// Deletes the decoder the state owns and clears both fields, so a later reset finds nothing to
// free.
void releaseDecoder(HI_VOICE_STATE& state) {
    delete static_cast<VoiceDecoder*>(state.decoder);
    state.decoder = nullptr;
    state.decoderCodec = 0;
}

}  // namespace

extern "C" {

// Codec 0 only releases the decoder; 3..7 replaces it with a fresh one, so its ADPCM state starts
// over. Other values are refused before anything is released.
KVPLAY_API int32_t HI_VOICE_DecReset(HI_VOICE_STATE* state, int32_t codec) {
    return guarded<int32_t>(HI_VOICE_E_ARGUMENT, [&] {
        if (state == nullptr || (codec != 0 && (codec < 3 || codec > 7)))
            return HI_VOICE_E_ARGUMENT;
        releaseDecoder(*state);
        if (codec == 0)
            return 0;
        std::unique_ptr<VoiceDecoder> decoder = VoiceDecoder::open(static_cast<uint8_t>(codec));
        if (!decoder)
            return HI_VOICE_E_DECODE;
        // Ownership passes to the caller's record until the next HI_VOICE_DecReset releases it.
        state->decoder = decoder.release();
        state->decoderCodec = codec;
        return 0;
    });
}

KVPLAY_API int32_t HI_VOICE_DecodeFrame(HI_VOICE_STATE* state, const uint8_t* block, int32_t length, int16_t* pcm,
                                        int32_t pcmCapacity, int32_t* samples) {
    return guarded<int32_t>(HI_VOICE_E_DECODE, [&] {
        // Null pointers are allowed only with a zero length or capacity.
        if (state == nullptr || samples == nullptr || length < 0 || (block == nullptr && length > 0) ||
            pcmCapacity < 0 || (pcm == nullptr && pcmCapacity > 0))
            return HI_VOICE_E_ARGUMENT;
        *samples = 0;
        auto* decoder = static_cast<VoiceDecoder*>(state->decoder);
        if (decoder == nullptr)
            return HI_VOICE_E_NOT_READY;
        const std::span<const uint8_t> bytes(block, static_cast<std::size_t>(length));
        // Checked before decoding, so that a short buffer leaves the ADPCM state where it was.
        const auto needed = decoder->samplesIn(bytes);
        // No count means the block cannot be decoded as given.
        if (!needed)
            return HI_VOICE_E_DECODE;
        // A buffer that is too small gets the needed count in *samples with HI_VOICE_E_CAPACITY,
        // so the caller can retry with that size.
        if (*needed > static_cast<std::size_t>(pcmCapacity)) {
            *samples = static_cast<int32_t>(*needed);
            return HI_VOICE_E_CAPACITY;
        }
        std::vector<int16_t> decoded;
        decoded.reserve(*needed);
        // Decoding goes through a temporary vector so pcm is written only once the whole block has
        // decoded within capacity.
        if (!decoder->decode(bytes, decoded) || decoded.size() > static_cast<std::size_t>(pcmCapacity))
            return HI_VOICE_E_DECODE;
        std::copy(decoded.begin(), decoded.end(), pcm);
        *samples = static_cast<int32_t>(decoded.size());
        return 0;
    });
}

KVPLAY_API int32_t HI_VOICE_GetVersion(char* buffer, int32_t size) {
    return guarded<int32_t>(HI_VOICE_E_ARGUMENT, [&] {
        if (buffer == nullptr || size <= 0)
            return HI_VOICE_E_ARGUMENT;
        // libavcodec packs its version as major<<16 | minor<<8 | micro.
        const unsigned codecs = avcodec_version();
        char text[64];
        const int length = std::snprintf(text, sizeof text, "KVPlay voice codec 1.0 (libavcodec %u.%u.%u)",
                                         codecs >> 16, codecs >> 8 & 0xFF, codecs & 0xFF);
        // A truncated string is refused rather than returned cut: size must exceed the text's
        // length to fit its terminator.
        if (length < 0 || length >= size)
            return HI_VOICE_E_ARGUMENT;
        std::memcpy(buffer, text, static_cast<std::size_t>(length) + 1);
        return 0;
    });
}

}  // extern "C"
