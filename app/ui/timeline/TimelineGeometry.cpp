/*
 * Converts between seconds of the day and pixels of the record area for a View, whose first tick,
 * zoom level and drag offset set the left edge. The tick length of each zoom level comes from
 * kTickMinutes, indexed by the clamped level.
 */
#include "TimelineGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace timeline {

namespace {

// At level 0 the twelve shown ticks of 120 minutes fill the whole day, so firstTickFor always
// gives 0 there.
constexpr std::array<int, kZoomLevels> kTickMinutes{120, 60, 30, 15, 10, 5};

}  // namespace

int tickMinutes(int level) {
    return kTickMinutes[std::clamp(level, 0, kZoomLevels - 1)];
}

int ticksPerDay(int level) {
    return kMinutesPerDay / tickMinutes(level);
}

int pixelsPerTick(int widgetWidth) {
    // For example, a width of 800 gives (800 - 200) / 12 = 50 pixels per tick.
    return std::max(0, (widgetWidth - 200) / kTickCount);
}

int View::leftSeconds() const {
    const int left = firstTick * tickSeconds();
    if (pixelsPerTick < 1)
        return left;
    // A positive drag shows earlier times. For example, firstTick 3 at level 2 gives 5400 seconds,
    // and a 25 pixel drag at 50 pixels per tick takes off 900 seconds, leaving 4500.
    const double dragged = static_cast<double>(dragOffset) / pixelsPerTick * tickSeconds();
    return left - static_cast<int>(std::lround(dragged));
}

int timeToX(const View& view, int seconds) {
    const int tick = view.tickSeconds();
    const int distance = seconds - view.leftSeconds();
    const double x = static_cast<double>(distance % tick) / tick * view.pixelsPerTick +
                     static_cast<double>(distance / tick) * view.pixelsPerTick;
    return static_cast<int>(std::floor(x + 0.5));
}

std::optional<int> xToTime(const View& view, int widgetX) {
    if (view.pixelsPerTick < 1)
        return std::nullopt;
    const int offset = widgetX - kAreaLeft;
    if (offset < 0 || offset >= view.areaWidth())
        return std::nullopt;
    // Integer division truncates to the earlier second.
    const int seconds = view.leftSeconds() + offset * view.tickSeconds() / view.pixelsPerTick;
    return std::clamp(seconds, 0, kLastSecondOfDay);
}

QString rulerLabel(int minuteOfDay) {
    // The double modulo also wraps negative minutes, so -30 gives "23:30".
    const int minute = ((minuteOfDay % kMinutesPerDay) + kMinutesPerDay) % kMinutesPerDay;
    return QString::asprintf("%02d:%02d", minute / 60, minute % 60);
}

int firstTickFor(int minuteOfDay, int level) {
    const int tick = tickMinutes(level);
    const int minute = std::clamp(minuteOfDay, 0, kMinutesPerDay - 1);
    if (minute + kTickCount * tick <= kMinutesPerDay)
        return minute / tick;
    // For example, at level 3 (15 minutes) and minute 1300, 1300 + 180 passes 1440, so the first
    // tick is 96 - 12 = 84, which is 21:00.
    return ticksPerDay(level) - kTickCount;
}

std::optional<BarSpan> placeBar(int startX, int endX, int rank, int areaWidth, const std::optional<BarSpan>& previous) {
    BarSpan bar{startX, std::min(areaWidth, endX), rank};
    // A zero-width bar at the right edge is not widened, and so gives nothing.
    if (bar.right == bar.left && bar.left < areaWidth)
        bar.right = bar.left + 1;  // a short record stays visible
    bar.left = std::max(bar.left, 0);
    // Only a lower rank gives way; a bar of equal or higher rank keeps its start.
    if (previous && bar.left < previous->right && rank < previous->rank)
        bar.left = previous->right;
    if (bar.right <= bar.left)
        return std::nullopt;
    return bar;
}

}  // namespace timeline
