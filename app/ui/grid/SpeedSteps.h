// The play speed of a video window as two levels: a slow level 1..4 (1/16 .. 1/2) and a fast level 6..9
// (2x .. 16x), with 5 meaning normal speed. At most one of them is away from normal at a time.
#pragma once

#include <QString>
#include <QtGlobal>

namespace speed {

constexpr quint8 kNormal = 5;

struct Levels {
    quint8 slow = kNormal;
    quint8 fast = kNormal;
};

// One step faster: 2x, 4x, 8x, 16x and round again to 2x. Leaving single-frame play starts at 2x.
Levels faster(Levels current, bool leavingSingleFrame);
// One step slower: 1/2, 1/4, 1/8, 1/16 and round again to 1/2. Leaving single-frame play starts at 1/2.
Levels slower(Levels current, bool leavingSingleFrame);

// The player command of a level 1..4 or 6..9; nullptr for normal speed and anything else.
const char* commandOf(quint8 level);
// The text the window shows for a level 1..4 or 6..9; empty for normal speed and anything else.
QString labelOf(quint8 level);
// The one level that is away from normal (the fast one if both are), or normal.
quint8 codeOf(Levels levels);

}  // namespace speed
