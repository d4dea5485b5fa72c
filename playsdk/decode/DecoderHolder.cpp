/*
 * Decodes video frames, creating and replacing the decoder as the codec or size changes. decode
 * holds turn_ for a whole decode and the delivery of its picture, while settings set from other
 * threads go through settingsLock_ and are copied once per frame. decodeInTurn hands the frame to
 * an external callback when one is set. Otherwise it checks the frame, waits for a key frame after
 * a P-frame gap or a failure, and falls back from the FFmpeg decoder to a software one when FFmpeg
 * fails. release forgets the decoder so the next frame rebuilds it.
 */
#include "DecoderHolder.h"

#include <cstring>
#include <new>

#include "CFFmpegDecoder.h"
#include "CHisi264Decoder.h"
#include "CHisi265Decoder.h"
#include "CHisiMJPEGDecoder.h"
#include "DecoderCapabilities.h"
#include "PictureDescriptor.h"
#include "rfs/FrameRecord.h"

namespace kvplay {
namespace {

constexpr int32_t kCodecH264 = 1;
constexpr int32_t kCodecH265 = 7;
constexpr int32_t kCodecMjpeg = 4;

bool isAnnexBCodec(uint8_t codec) {
    return codec == 1 || codec == 2 || codec == 7 || codec == 8 || codec == 9 || codec == 10;
}

bool startsWithStartCode(const uint8_t* frame) {
    static constexpr uint8_t kStartCode[] = {0, 0, 0, 1};
    // framesize is checked first so that the four bytes compared lie within the payload.
    return rfs::readFrameHeader(frame).framesize >= 4 &&
           std::memcmp(frame + rfs::kFrameHeaderSize, kStartCode, sizeof kStartCode) == 0;
}

bool isSuccess(int32_t result) {
    // DecodeNeedMore counts as success: the decoder accepted the frame but has no picture yet.
    return result == DecodePicture || result == DecodeNeedMore;
}

// Large pictures go to the hardware decoder when this process has one.
bool wantsHardware(int32_t codec, bool display, int32_t width, int32_t height) {
    // Example: 1920 × 800 qualifies, since either dimension is enough; 1280 × 720 stays in
    // software, as do MJPEG and frames not displayed.
    return display && decoderCapabilities().hardware && (width >= 1920 || height >= 1080) &&
           (codec == kCodecH264 || codec == kCodecH265);
}

}  // namespace

int32_t normalizedVideoCodec(uint8_t codec) {
    switch (codec) {
        case 1:
        case 2:
        case 9:
            return kCodecH264;
        case 7:
        case 8:
        case 10:
            return kCodecH265;
        case 4:
        case 5:
            return kCodecMjpeg;
        default:
            // 0 marks an unknown codec, which decodeInTurn rejects.
            return 0;
    }
}

int32_t DecoderHolder::decode(const uint8_t* frame, bool display,
                              const std::function<void(const DecodeOutput&)>& usePicture) {
    std::lock_guard turn(turn_);
    DecodeOutput out;
    const int32_t result = decodeInTurn(frame, display, out);
    // kind_ is refreshed after every frame and is 0 once the decoder has been released.
    kind_ = decoder_ ? static_cast<int32_t>(decoder_->kind()) : 0;
    // The picture is handed over while turn_ is still held, so no other decode runs until
    // usePicture returns.
    if (result == DecodePicture && usePicture)
        usePicture(out);
    return result;
}

void DecoderHolder::setHardwareAllowed(bool allowed) {
    std::lock_guard guard(settingsLock_);
    hardwareAllowed_ = allowed;
}

void DecoderHolder::setExternalDecoder(KVPlayDecodeCallback callback, void* user) {
    std::lock_guard guard(settingsLock_);
    external_ = External{callback, user};
}

void DecoderHolder::release() {
    decoder_.reset();
    // A zeroed codec and size make the next frame count as changed, and P frames are refused until
    // a frame of another type decodes.
    waitingForKeyFrame_ = true;
    codec_ = width_ = height_ = 0;
}

int32_t DecoderHolder::decodeExternally(const External& external, const uint8_t* frame, DecodeOutput& out) {
    const rfs::KVFrameHeader h = rfs::readFrameHeader(frame);
    // The buffer only grows. Its planes are laid out tightly, luma then U then V, with chroma
    // rounded up at odd sizes.
    const std::size_t need = pictureBytes(h.video.width, h.video.height);
    if (h.video.width == 0 || h.video.height == 0)
        return DecodeError;
    if (externalBufferSize_ < need) {
        // If the allocation fails the old buffer is already gone, so the size drops to 0 and the
        // next frame tries again.
        externalBuffer_.reset(new (std::nothrow) uint8_t[need]);
        externalBufferSize_ = externalBuffer_ ? need : 0;
        if (!externalBuffer_)
            return DecodeCreateFailed;
    }
    std::unique_ptr<PictureDescriptor> view = allocatePicture(h, 1, 1);
    if (!view)
        return DecodeCreateFailed;
    view->width = h.video.width;
    view->height = h.video.height;
    view->lumaStride = h.video.width;
    view->chromaStride = (h.video.width + 1) / 2;
    view->luma = externalBuffer_.get();
    view->chromaU = view->luma + std::size_t(view->width) * view->height;
    view->chromaV = view->chromaU + std::size_t(view->chromaStride) * ((view->height + 1) / 2);
    // The callback fills the planes of externalBuffer_, and any nonzero return is an error. The
    // output points into that buffer, which the next frame reuses.
    if (external.callback(frame, view.get(), external.user) != 0)
        return DecodeError;
    out = DecodeOutput{view->luma,   view->chromaU,    view->chromaV,      view->width,
                       view->height, view->lumaStride, view->chromaStride, nullptr};
    return DecodePicture;
}

std::unique_ptr<CBaseDecoder> DecoderHolder::createSoftwareDecoder(int32_t codec) {
    switch (codec) {
        case kCodecH264:
            // A failed nothrow allocation yields null, which callers report as DecodeCreateFailed.
            return std::unique_ptr<CBaseDecoder>(new (std::nothrow) CHisi264Decoder(decodePolicy_));
        case kCodecH265:
            return std::unique_ptr<CBaseDecoder>(new (std::nothrow) CHisi265Decoder(decodePolicy_));
        case kCodecMjpeg:
            return std::unique_ptr<CBaseDecoder>(new (std::nothrow) CHisiMJPEGDecoder(decodePolicy_));
        default:
            return nullptr;
    }
}

std::unique_ptr<CBaseDecoder> DecoderHolder::createDecoder(int32_t codec, bool display, int32_t width, int32_t height) {
    bool hardwareAllowed;
    {
        std::lock_guard guard(settingsLock_);
        // Copied out so the lock is not held while the decoder is built.
        hardwareAllowed = hardwareAllowed_;
    }
    if (wantsHardware(codec, display, width, height))
        return std::unique_ptr<CBaseDecoder>(new (std::nothrow) CFFmpegDecoder(hardwareAllowed));
    return createSoftwareDecoder(codec);
}

int32_t DecoderHolder::decodeWith(const uint8_t* frame, bool display, DecodeOutput& out) {
    // Frames not displayed go through decodeWithoutOutput.
    return display ? decoder_->decode(frame, &out) : decoder_->decodeWithoutOutput(frame, &out);
}

int32_t DecoderHolder::decodeInTurn(const uint8_t* frame, bool display, DecodeOutput& out) {
    External external;
    {
        std::lock_guard guard(settingsLock_);
        // Copied under the lock so the callback runs without it.
        external = external_;
    }
    // External decoding skips the frame checks and key-frame tracking below.
    if (external.callback)
        return decodeExternally(external, frame, out);
    const rfs::KVFrameHeader h = rfs::readFrameHeader(frame);
    // A frame without the tag, or a start-code codec whose payload lacks one, is refused before
    // the decoder sees it.
    if (h.FrameTag != rfs::KVFrameTag || (isAnnexBCodec(h.codec) && !startsWithStartCode(frame)))
        return DecodeError;
    if (h.frameType == rfs::FrameP) {
        // A gap in frame numbers before a P frame means a lost reference. For example, frame 43
        // after frame 41 sets the wait, and P frames are refused until a frame of another type
        // decodes.
        if (haveSequence_ && h.frameNo != lastSequence_ + 1)
            waitingForKeyFrame_ = true;
        if (waitingForKeyFrame_)
            return DecodeError;
    }

    const int32_t codec = normalizedVideoCodec(h.codec);
    // Any change of codec or size discards the decoder, even when creating the new one then fails.
    const bool changed = codec != codec_ || h.video.width != width_ || h.video.height != height_;
    auto succeeded = [&](int32_t result) {
        lastSequence_ = h.frameNo;
        haveSequence_ = true;
        waitingForKeyFrame_ = false;
        return result;
    };

    if (changed) {
        decoder_.reset();
        // For an unknown codec, release makes the next valid frame rebuild from scratch.
        if (codec == 0) {
            release();
            return DecodeError;
        }
        decoder_ = createDecoder(codec, display, h.video.width, h.video.height);
        codec_ = codec;
        width_ = h.video.width;
        height_ = h.video.height;
    }
    // Null after a failed creation; the state is reset so the next frame tries again.
    if (!decoder_) {
        release();
        return DecodeCreateFailed;
    }

    int32_t result = decodeWith(frame, display, out);
    if (isSuccess(result))
        return succeeded(result);
    // A failed FFmpeg decoder is replaced by the software decoder for the same codec, which stays
    // until the codec or size changes.
    if (decoder_->kind() == DecoderKind::FFmpeg) {
        decoder_ = createSoftwareDecoder(codec);
        if (!decoder_) {
            release();
            return DecodeCreateFailed;
        }
        result = DecodeError;
        if (h.frameType == rfs::FrameI) {
            result = decodeWith(frame, display, out);
            if (isSuccess(result))
                return succeeded(result);
        }
    }
    // Any failure makes the following P frames wait for a key frame.
    waitingForKeyFrame_ = true;
    return result;
}

}  // namespace kvplay
