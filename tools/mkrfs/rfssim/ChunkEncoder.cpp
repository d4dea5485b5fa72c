#include "rfssim/ChunkEncoder.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "rfssim/AudioToneEncoder.h"
#include "rfssim/ScenePainter.h"
#include "rfssim/SimError.h"
#include "rfssim/VideoEncoder.h"

namespace rfssim {
namespace {

// Packets are stamped with the chunk-relative index i. A key frame is forced wherever the
// event-relative frame number is a multiple of the GOP. Flushing drains the pictures the encoder
// still holds, and after it exactly one packet per picture must have come out.
std::vector<EncodedPacket> encodePictures(const PlannedEvent& event, const ChunkJob& job) {
    const VideoSettings& video = event.video;
    ScenePainter painter(video.width, video.height, event.userChannel, channelCaption(event.userChannel, event.stream),
                         video.grain);
    VideoEncoder encoder(video);
    std::vector<EncodedPacket> packets;
    auto keep = [&packets](std::vector<EncodedPacket>&& more) {
        std::move(more.begin(), more.end(), std::back_inserter(packets));
    };
    for (uint32_t i = 0; i < job.frameCount; ++i) {
        const uint32_t frame = job.firstFrame + i;
        const int64_t timeUs = event.frameTimeUs(frame);
        // The second argument is the picture's number counted from 1970 at the stream's frame
        // rate.
        const Picture& picture = painter.paint(timeUs, timeUs * video.fps / 1'000'000);
        keep(encoder.encode(picture, i, frame % video.gop == 0));
    }
    keep(encoder.flush());
    if (packets.size() != job.frameCount)
        throw SimError("the video encoder returned " + std::to_string(packets.size()) + " packets for " +
                       std::to_string(job.frameCount) + " pictures");
    return packets;
}

std::vector<SimFrame> videoFrames(const PlannedEvent& event, const ChunkJob& job,
                                  std::vector<EncodedPacket>&& packets) {
    const auto gop = static_cast<uint32_t>(event.video.gop);
    const auto every = static_cast<uint32_t>(event.virtualKeyFrameEvery);
    std::vector<SimFrame> frames;
    for (uint32_t i = 0; i < packets.size(); ++i) {
        const uint32_t inGop = (job.firstFrame + i) % gop;
        // Grouping and key-frame listing depend on packet i being picture i and on key frames
        // falling exactly at GOP starts, so any reordering or extra key frame is rejected.
        if (packets[i].pts != i || packets[i].keyFrame != (inGop == 0))
            throw SimError("the video encoder did not keep the requested frame order and key frames");
        SimFrame frame;
        frame.timeUs = event.frameTimeUs(job.firstFrame + i);
        frame.payload = std::move(packets[i].bytes);
        if (inGop == 0) {
            frame.type = rfs::FrameI;
        } else if (every > 0 && inGop % every == 0) {
            frame.type = rfs::FrameVirtual;
            frame.keyFrameDistance = static_cast<uint16_t>(inGop);
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}

// The audio frames captured while the chunk's pictures were: frame k of an event starts at its sample
// k * (samples per frame).
std::vector<SimFrame> audioFrames(const PlannedEvent& event, const ChunkJob& job) {
    const int64_t base = event.startSecond * 1'000'000;
    const int64_t from = event.frameTimeUs(job.firstFrame) - base;
    const int64_t to = event.frameTimeUs(job.firstFrame + job.frameCount) - base;
    const int64_t rate = event.audioSettings.rate;
    const int64_t samples = audioFrameSamples(event.audioSettings);
    auto startUs = [&](int64_t frame) { return frame * samples * 1'000'000 / rate; };
    // The frames kept are those starting in [from, to). The division rounds down and so never
    // overshoots, and the loop then steps up to the first start at or after from. The next chunk's
    // from equals this chunk's to, so each audio frame lands in exactly one chunk. With 320
    // samples at 8000 Hz, frames start every 40 000 µs, and a chunk covering 10 s to 20 s of the
    // event takes frames 250 to 499.
    int64_t first = from * rate / (samples * 1'000'000);
    while (startUs(first) < from)
        ++first;
    int64_t end = first;
    while (startUs(end) < to)
        ++end;
    const auto payloads =
        encodeToneFrames(event.audioSettings, event.userChannel, event.startSecond * rate + first * samples,
                         static_cast<std::size_t>(end - first));
    std::vector<SimFrame> frames;
    for (int64_t frame = first; frame < end; ++frame) {
        SimFrame& audio = frames.emplace_back();
        audio.type = rfs::FrameAudio;
        audio.timeUs = base + startUs(frame);
        audio.payload = payloads[static_cast<std::size_t>(frame - first)];
    }
    return frames;
}

}  // namespace

EncodedChunk encodeChunk(const PlannedEvent& event, const ChunkJob& job) {
    std::vector<SimFrame> video = videoFrames(event, job, encodePictures(event, job));
    std::vector<SimFrame> audio = event.audio ? audioFrames(event, job) : std::vector<SimFrame>{};

    // Capture order; a picture goes before audio captured at the same instant.
    std::vector<SimFrame> merged;
    merged.reserve(video.size() + audio.size());
    std::merge(std::make_move_iterator(video.begin()), std::make_move_iterator(video.end()),
               std::make_move_iterator(audio.begin()), std::make_move_iterator(audio.end()), std::back_inserter(merged),
               [](const SimFrame& a, const SimFrame& b) { return a.timeUs < b.timeUs; });

    EncodedChunk chunk;
    for (SimFrame& frame : merged) {
        if (frame.type == rfs::FrameI)
            chunk.groups.emplace_back();
        chunk.groups.back().push_back(std::move(frame));
    }
    return chunk;
}

}  // namespace rfssim
