// The arithmetic of the timeline without a widget: where a time of day lies on the ruler, which time lies
// under a pixel, the ruler's labels and how a bar makes room for a more important one drawn before it.
// Times are seconds of the day (0..86399); x offsets count from the start of the record area.
#pragma once

#include <optional>
#include <QString>

namespace timeline {

constexpr int kLabelWidth = 75;   // the row label column
constexpr int kAreaLeft = 120;    // where the record area starts
constexpr int kRulerHeight = 30;
constexpr int kRowPitch = 25;
constexpr int kBarHeight = 21;
constexpr int kTickCount = 12;    // the ruler always shows twelve tick intervals
constexpr int kZoomLevels = 6;
constexpr int kMinutesPerDay = 24 * 60;
constexpr int kSecondsPerDay = kMinutesPerDay * 60;
constexpr int kLastSecondOfDay = kSecondsPerDay - 1;

// Minutes per tick of a zoom level (0 coarsest .. 5 finest), clamped to the levels that exist.
int tickMinutes(int level);
int ticksPerDay(int level);
// Pixels per tick at a widget width; below one pixel the timeline draws no bars and takes no clicks.
int pixelsPerTick(int widgetWidth);

// The view: its first tick, the zoom level, the drag offset in pixels and the pixels per tick.
struct View {
    int firstTick = 0;
    int level = 0;
    int dragOffset = 0;
    int pixelsPerTick = 0;

    int tickSeconds() const { return tickMinutes(level) * 60; }
    int areaWidth() const { return kTickCount * pixelsPerTick; }
    // The time at the left edge of the record area, moved by a drag in progress.
    int leftSeconds() const;
};

// The x offset of a time of day in the record area (may lie outside it).
int timeToX(const View& view, int seconds);
// The time of day under a widget x, or nothing outside the record area or below one pixel per tick.
std::optional<int> xToTime(const View& view, int widgetX);

// A ruler label: "hh:mm" of a minute of the day, 24:00 wrapped to 00:00.
QString rulerLabel(int minuteOfDay);

// The first tick of a view placed at a minute of the day: that minute rounded down to the tick, or the
// last full view of the day when the view would run past 24:00.
int firstTickFor(int minuteOfDay, int level);

// A bar's place in pixels of the record area and the importance of its record type.
struct BarSpan {
    int left = 0;
    int right = 0;
    int rank = 0;
};

// Where a bar from x(start) to x(end) is drawn in an area `areaWidth` wide, after `previous` (the last
// bar drawn in the row): clipped to the area, at least one pixel wide, and starting at the previous
// bar's right edge when it would cover a bar of higher rank. Nothing when no pixel remains.
std::optional<BarSpan> placeBar(int startX, int endX, int rank, int areaWidth, const std::optional<BarSpan>& previous);

}  // namespace timeline
