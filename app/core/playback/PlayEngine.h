// The calls a playback run makes on the player library, behind an interface so that the run can be
// driven without decoding or a display. kvPlayEngine() forwards each call to the library.
#pragma once

#include <cstdint>

#include "KVPlay.h"

namespace tarn {

class PlayEngine {
public:
    virtual ~PlayEngine() = default;

    virtual void* createInstance() = 0;  // a network-stream instance; null on failure
    virtual int32_t destroyInstance(void* handle) = 0;
    virtual int32_t setMessageCallback(void* handle, KVPlayMessageCallback callback, void* user) = 0;
    virtual int32_t registerDrawCallback(void* handle, KVPlayWrapperDrawCallback callback, void* user) = 0;
    virtual int32_t startPlay(void* handle) = 0;
    virtual int32_t stopPlay(void* handle) = 0;
    virtual int32_t inputFrame(void* handle, const void* frame, int32_t length) = 0;
    virtual int32_t bufferedFrames(void* handle) = 0;
    virtual int32_t setPlayMode(void* handle, int32_t mode) = 0;
    virtual int64_t playedTime(void* handle) = 0;  // microseconds, 0 before the first picture
    virtual int32_t pictureSize(void* handle, int32_t* width, int32_t* height) = 0;
    virtual int32_t adjustViewArea(void* handle, int32_t left, int32_t right, int32_t top, int32_t bottom) = 0;
    virtual int32_t openSound(void* handle) = 0;
    virtual int32_t closeSound(void* handle) = 0;
    virtual int32_t setVolume(void* handle, int32_t volume) = 0;
    virtual int32_t setFisheyeMode(void* handle, int32_t mode) = 0;
    virtual int32_t fisheyeControl(void* handle, void* control) = 0;
    virtual int32_t drawRects(void* handle, const float* rgb, const float* rects, int32_t count) = 0;
    virtual int32_t capturePicture(void* handle, const char* path) = 0;
};

PlayEngine& kvPlayEngine();

}  // namespace tarn
