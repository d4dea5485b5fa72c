// The engine-only figures of this session: render_bench run as a child process and its report read.
#pragma once

#include <optional>
#include <vector>

namespace playbackbench {

struct EngineFigures {
    std::vector<double> lateMs;  // per window, the latest picture
    std::vector<double> gapMs;   // per window, the longest gap between two pictures
    double cpuPercentPerWindow = 0;

    double worstLateMs() const;
};

// Nothing when render_bench failed or its report could not be read.
std::optional<EngineFigures> runEngineOnly();

}  // namespace playbackbench
