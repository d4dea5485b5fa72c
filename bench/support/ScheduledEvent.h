// One recording a camera made, as the benchmark stores plan them.
#pragma once

#include <cstdint>

namespace storebench {

struct ScheduledEvent {
    int64_t start;  // epoch seconds
    uint32_t seconds;
    uint32_t recType;
};

}  // namespace storebench
