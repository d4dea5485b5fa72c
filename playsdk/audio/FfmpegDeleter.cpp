/*
 * Gives each FFmpeg object owned by a unique_ptr its matching free call, which takes the pointer's
 * address and also handles null.
 */
#include "FfmpegDeleter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswresample/swresample.h>
}

namespace kvplay::audio {

void FfmpegDeleter::operator()(AVCodecContext* context) const {
    avcodec_free_context(&context);
}
void FfmpegDeleter::operator()(AVFrame* frame) const {
    av_frame_free(&frame);
}
void FfmpegDeleter::operator()(AVPacket* packet) const {
    av_packet_free(&packet);
}
void FfmpegDeleter::operator()(SwrContext* resampler) const {
    swr_free(&resampler);
}

}  // namespace kvplay::audio
