// Volume in software, as the device mixer would apply it: 0..100 becomes a gain of v × 655 / 65535.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kvplay::audio {

constexpr int32_t kDefaultVolume = 50;

// Clamped to 0..100: larger values would overflow the device scale.
constexpr int32_t clampVolume(int32_t volume) {
    return volume < 0 ? 0 : (volume > 100 ? 100 : volume);
}

// The device scale of a volume, 0..65500; 0 when muted.
constexpr int32_t volumeScale(int32_t volume, bool mute) {
    return mute ? 0 : clampVolume(volume) * 655;
}

void applyVolumeScale(int16_t* samples, std::size_t count, int32_t scale);

}  // namespace kvplay::audio
