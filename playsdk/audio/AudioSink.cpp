/*
 * Makes each new player's sink from a swappable factory under one mutex; with none installed, or
 * an empty one installed, it makes an SdlAudioSink.
 */
#include "AudioSink.h"

#include <mutex>

#include "SdlAudioSink.h"

namespace kvplay::audio {
namespace {

std::mutex factoryLock;
AudioSinkFactory installedFactory;

}  // namespace

std::unique_ptr<AudioSink> makeAudioSink() {
    std::lock_guard guard(factoryLock);
    if (installedFactory)
        return installedFactory();
    return std::make_unique<SdlAudioSink>();
}

void setAudioSinkFactory(AudioSinkFactory factory) {
    std::lock_guard guard(factoryLock);
    installedFactory = std::move(factory);
}

}  // namespace kvplay::audio
