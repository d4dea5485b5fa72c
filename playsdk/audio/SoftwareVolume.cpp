/*
 * Scales samples in place by scale/65535: volume 50 gives 32750, so a sample of 1000 becomes 499.
 */
#include "SoftwareVolume.h"

namespace kvplay::audio {

void applyVolumeScale(int16_t* samples, std::size_t count, int32_t scale) {
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = static_cast<int16_t>(int64_t{samples[i]} * scale / 65535);
}

}  // namespace kvplay::audio
