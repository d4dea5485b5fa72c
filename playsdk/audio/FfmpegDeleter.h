// Frees what FFmpeg allocates, for the unique_ptr that owns it.
#pragma once

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

namespace kvplay::audio {

struct FfmpegDeleter {
    void operator()(AVCodecContext* context) const;
    void operator()(AVFrame* frame) const;
    void operator()(AVPacket* packet) const;
    void operator()(SwrContext* resampler) const;
};

}  // namespace kvplay::audio
