// Turns frames into pictures for one instance: picks the decoder for the frame's codec and size,
// replaces it when either changes, waits for a key frame after a gap or an error, and falls back from
// the hardware decoder to the software ones. Decoding takes turns on a lock that no export takes, and
// the switches the exports set have a lock of their own: a caller's decode callback may therefore call
// its own instance (register callbacks, set the window) without hanging it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "CBaseDecoder.h"
#include "KVPlay.h"

namespace kvplay {

// Codec byte of a frame header: 1 H.264, 7 H.265, 4 MJPEG, 0 not decodable.
int32_t normalizedVideoCodec(uint8_t codec);

class DecoderHolder {
public:
    explicit DecoderHolder(int32_t decodePolicy) : decodePolicy_(decodePolicy) {}

    // Decodes the frame (header, payload, 64 zero bytes); on a picture calls usePicture with the output
    // while the decoder still owns its planes. Results are the DecodeResult codes.
    int32_t decode(const uint8_t* frame, bool display, const std::function<void(const DecodeOutput&)>& usePicture);

    // The instance's switch from the window options.
    void setHardwareAllowed(bool allowed);
    void setExternalDecoder(KVPlayDecodeCallback callback, void* user);
    // The kind of the current decoder, 0 when there is none.
    int32_t currentKind() const { return kind_; }

private:
    struct External {
        KVPlayDecodeCallback callback = nullptr;
        void* user = nullptr;
    };

    int32_t decodeInTurn(const uint8_t* frame, bool display, DecodeOutput& out);
    int32_t decodeExternally(const External& external, const uint8_t* frame, DecodeOutput& out);
    int32_t decodeWith(const uint8_t* frame, bool display, DecodeOutput& out);
    std::unique_ptr<CBaseDecoder> createDecoder(int32_t codec, bool display, int32_t width, int32_t height);
    std::unique_ptr<CBaseDecoder> createSoftwareDecoder(int32_t codec);
    void release();

    const int32_t decodePolicy_;
    // Held for a whole decode, the caller's callback included; only the decode work takes it.
    std::mutex turn_;
    // Guards what the exports set.
    std::mutex settingsLock_;
    bool hardwareAllowed_ = true;
    External external_;
    std::atomic<int32_t> kind_ = 0;

    std::unique_ptr<CBaseDecoder> decoder_;
    bool waitingForKeyFrame_ = true;
    bool haveSequence_ = false;
    uint32_t lastSequence_ = 0;
    int32_t codec_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::unique_ptr<uint8_t[]> externalBuffer_;
    std::size_t externalBufferSize_ = 0;
};

}  // namespace kvplay
