// Streams whose last picture the capture tests take: 1920 × 1080 H.264 from the recorder simulator and
// MJPEG at an odd size from ffmpeg, each with ffmpeg's own decode of that picture. Made once per process.
#pragma once

#include <string>
#include <vector>

#include "CaptureJudges.h"
#include "StoredStreams.h"

struct CaptureSource {
    const char* name;
    std::vector<Record> records;
    std::string format;  // ffmpeg's name of the raw stream
    int width;
    int height;
    ReferencePicture reference;
};

enum class SourceKind { LargeH264, OddMjpeg };

const CaptureSource& captureSource(SourceKind kind);
