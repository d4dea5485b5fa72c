/*
 * Implements PlayEngine by forwarding each call to the player library, one library function per
 * method, with the handle passed through unchanged. The class holds no state, and kvPlayEngine
 * returns one process-wide object created on first use that every playback run can share.
 */
#include "PlayEngine.h"

namespace tarn {
namespace {

class KVPlayEngine final : public PlayEngine {
public:
    // Always created with the same fixed argument; null comes back when the library fails, which
    // callers check.
    void* createInstance() override { return KVPlayCreatePlayInstance(1); }
    int32_t destroyInstance(void* h) override { return KVPlayDestroyPlayInstance(h); }
    int32_t setMessageCallback(void* h, KVPlayMessageCallback callback, void* user) override {
        return KVPlaySetCallbackMessageEx(h, callback, user);
    }
    int32_t registerDrawCallback(void* h, KVPlayWrapperDrawCallback callback, void* user) override {
        // The library takes the draw callback as an untyped pointer, so the typed function pointer
        // is cast on the way in.
        return KVPlayRegisterSdkwrapperDrawCallback(h, reinterpret_cast<void*>(callback), user);
    }
    int32_t startPlay(void* h) override { return KVPlayStartPlay(h); }
    int32_t stopPlay(void* h) override { return KVPlayStopPlay(h); }
    int32_t inputFrame(void* h, const void* frame, int32_t length) override {
        return KVPlayInputNetFrame(h, frame, length);
    }
    int32_t bufferedFrames(void* h) override { return KVPlayGetNetPlayBufNum(h); }
    // The library call's third argument is always passed as 0.
    int32_t setPlayMode(void* h, int32_t mode) override { return KVPlaySetPlayMode(h, mode, 0); }
    int64_t playedTime(void* h) override { return KVPlayGetCurPlayedTime(h); }
    int32_t pictureSize(void* h, int32_t* width, int32_t* height) override {
        return KVPlayGetPlayPicSize(h, width, height);
    }
    int32_t adjustViewArea(void* h, int32_t left, int32_t right, int32_t top, int32_t bottom) override {
        return KVPlayAdjustViewArea(h, left, right, top, bottom);
    }
    int32_t openSound(void* h) override { return KVPlayOpenSound(h); }
    int32_t closeSound(void* h) override { return KVPlayCloseSound(h); }
    int32_t setVolume(void* h, int32_t volume) override { return KVPlaySetPlayVolume_s(h, volume); }
    int32_t setFisheyeMode(void* h, int32_t mode) override { return KVPlayFishSetMode(h, mode); }
    int32_t fisheyeControl(void* h, void* control) override { return KVPlayFishControl(h, control); }
    // The colour is set first because the draw call takes none of its own; only the draw call's
    // result is returned.
    int32_t drawRects(void* h, const float* rgb, const float* rects, int32_t count) override {
        KVPlaySetColor(h, rgb);
        return KVPlayDrawRect(h, rects, count);
    }
    int32_t capturePicture(void* h, const char* path) override { return KVPlayCapturePicture(h, path); }
};

}  // namespace

PlayEngine& kvPlayEngine() {
    // A function-local static is initialised once, thread-safely, on the first call.
    static KVPlayEngine engine;
    return engine;
}

}  // namespace tarn
