/*
 * Steps a window's speed with faster and slower. Each step moves one level and puts the other
 * level back to normal. A constant table maps each non-normal level to its player command and its
 * label. codeOf reduces the pair of levels to the single level those lookups take.
 */
#include "SpeedSteps.h"

namespace speed {

namespace {

constexpr quint8 kSlowest = 1;
constexpr quint8 kFirstSlow = 4;
constexpr quint8 kFirstFast = 6;
constexpr quint8 kFastest = 9;

struct LevelText {
    quint8 level;
    const char* command;
    const char* label;
};

const LevelText kLevelTexts[] = {
    {1, "16 times slower", ">>1/16"}, {2, "8 times slower", ">>1/8"},   {3, "4 times slower", ">>1/4"},
    {4, "2 times slower", ">>1/2"},   {6, "2 times faster", ">>2x"},    {7, "4 times faster", ">>4x"},
    {8, "8 times faster", ">>8x"},    {9, "16 times faster", ">>16x"},
};

// Linear search; the normal level 5 and anything outside 1..9 are not in the table, so both give
// null.
const LevelText* textOf(quint8 level) {
    for (const LevelText& entry : kLevelTexts)
        if (entry.level == level)
            return &entry;
    return nullptr;
}

}  // namespace

Levels faster(Levels current, bool leavingSingleFrame) {
    // Examples: fast 7 becomes 8, fast 9 wraps to 6, and fast 5 (normal) jumps to 6.
    const bool startOver = leavingSingleFrame || current.fast < kFirstFast || current.fast >= kFastest;
    return {.slow = kNormal, .fast = startOver ? kFirstFast : quint8(current.fast + 1)};
}

Levels slower(Levels current, bool leavingSingleFrame) {
    // Examples: slow 3 becomes 2, slow 1 wraps to 4, and slow 5 (normal) jumps to 4.
    const bool startOver = leavingSingleFrame || current.slow > kFirstSlow || current.slow <= kSlowest;
    return {.slow = startOver ? kFirstSlow : quint8(current.slow - 1), .fast = kNormal};
}

const char* commandOf(quint8 level) {
    const LevelText* entry = textOf(level);
    return entry ? entry->command : nullptr;
}

QString labelOf(quint8 level) {
    const LevelText* entry = textOf(level);
    return entry ? QString::fromLatin1(entry->label) : QString();
}

quint8 codeOf(Levels levels) {
    if (levels.fast != kNormal)
        return levels.fast;
    return levels.slow;
}

}  // namespace speed
