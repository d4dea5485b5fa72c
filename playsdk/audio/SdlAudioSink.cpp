/*
 * Plays PCM through one SDL device per sink; the audio subsystem starts once per process under a
 * mutex and stops only in stopSdlAudio. open asks for a buffer near 20 ms, records its latency and
 * unpauses the device. queue, queuedBytes and clear go through SDL's queue and do nothing while
 * closed.
 */
#include "SdlAudioSink.h"

#include <SDL.h>

#include <mutex>

namespace kvplay::audio {
namespace {

std::mutex sdlLock;
bool sdlStarted = false;

bool startSdlAudio(std::string& error) {
    std::lock_guard guard(sdlLock);
    if (sdlStarted)
        return true;
    // Otherwise SDL takes SIGINT and SIGTERM from the program that loaded us.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    sdlStarted = true;
    return true;
}

// The power of two of sample frames nearest to 20 ms.
Uint16 bufferFrames(int rate) {
    // At 44100 Hz the target is 882: doubling stops at 512, and 882−512=370 > 1024−882=142, so
    // 1024 is chosen. The result stays within 64..4096.
    const int target = rate / 50;
    Uint16 frames = 64;
    while (frames < 4096 && frames * 2 <= target)
        frames *= 2;
    if (frames < 4096 && target - frames > frames * 2 - target)
        frames *= 2;
    return frames;
}

}  // namespace

void stopSdlAudio() {
    std::lock_guard guard(sdlLock);
    if (!sdlStarted)
        return;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdlStarted = false;
}

SdlAudioSink::~SdlAudioSink() {
    close();
}

bool SdlAudioSink::open(const PcmFormat& format, std::string& error) {
    // Reopening closes the previous device first, so each sink holds one device.
    close();
    if (!startSdlAudio(error))
        return false;
    SDL_AudioSpec want{};
    want.freq = format.rate;
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(format.channels);
    want.samples = bufferFrames(format.rate);
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        error = SDL_GetError();
        return false;
    }
    // Latency comes from what SDL granted: 1024 frames at 44100 Hz gives 23219 µs. The requested
    // rate stands in when the granted one is zero.
    bufferUs_ = int64_t{have.samples} * 1'000'000 / (have.freq > 0 ? have.freq : format.rate);
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudioSink::close() {
    if (device_ == 0)
        return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
}

bool SdlAudioSink::queue(const int16_t* samples, std::size_t count) {
    return device_ != 0 && SDL_QueueAudio(device_, samples, static_cast<Uint32>(count * sizeof(int16_t))) == 0;
}

std::size_t SdlAudioSink::queuedBytes() {
    return device_ != 0 ? SDL_GetQueuedAudioSize(device_) : 0;
}

void SdlAudioSink::clear() {
    if (device_ != 0)
        SDL_ClearQueuedAudio(device_);
}

int64_t SdlAudioSink::deviceBufferUs() {
    return bufferUs_;
}

}  // namespace kvplay::audio
