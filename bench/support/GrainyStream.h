// The grainy 1080p H.264 stream of the decode and snapshot benchmarks: the simulator's scene with noise
// that changes every picture, so pictures cost real bits and compress like camera pictures.
#pragma once

#include <cstdint>
#include <vector>

#include "rfssim/VideoEncoder.h"

constexpr int kGrainyWidth = 1920;
constexpr int kGrainyHeight = 1080;

constexpr int64_t kGrainyFrameUs = 40'000;

// frames pictures at 25 fps from startUs, a key frame every 50, in decoding order.
std::vector<rfssim::EncodedPacket> grainyStream(int frames, int64_t startUs);
// The packets as frame records of channel 0, numbered from 0, the first at startUs.
std::vector<std::vector<uint8_t>> grainyRecords(const std::vector<rfssim::EncodedPacket>& packets, uint64_t startUs);
