/*
 * Turns a sprite picture into a QToolButton style sheet. sliceCuts works out, for each slice, the
 * border-image offsets that leave only that slice visible. styleSheet then writes one rule per
 * entry of the style kind's table, each taking the slice at firstSlice plus the entry's offset.
 */
#include "SpriteStyle.h"

#include <vector>

namespace {

const char* const kNormal = "QToolButton{border-image:url(%1) %2;}";
const char* const kHover = "QToolButton:hover{border-image:url(%1) %2;}";
const char* const kPressed = "QToolButton:pressed{border-image:url(%1) %2; padding: 1px; margin: 1px;}";
const char* const kChecked = "QToolButton:checked{border-image:url(%1) %2;}";
const char* const kUnchecked = "QToolButton:unchecked{border-image:url(%1) %2;}";
const char* const kDisabled = "QToolButton:disabled{border-image:url(%1) %2;}";

struct StateRule {
    const char* rule;
    int sliceOffset;
};

// The states each style kind styles, in the order their rules are written (a later rule wins a tie).
std::vector<StateRule> stateRules(int styleKind) {
    switch (styleKind) {
        case 0:
            return {{kNormal, 0}};
        case 1:
            return {{kHover, 0}};
        case 2:
            return {{kPressed, 0}};
        case 3:
            return {{kNormal, 0}, {kHover, 1}};
        case 4:
            return {{kNormal, 0}, {kHover, 1}, {kPressed, 2}};
        case 5:
            return {{kNormal, 0}, {kHover, 1}, {kDisabled, 2}};
        case 6:
            return {{kNormal, 0}, {kHover, 1}, {kPressed, 2}, {kDisabled, 3}};
        case 7:
            // Unchecked shares slice 0 with normal, and checked shares slice 2 with pressed.
            return {{kNormal, 0}, {kUnchecked, 0}, {kHover, 1}, {kPressed, 2}, {kChecked, 2}, {kDisabled, 3}};
        case 8:
            return {{kNormal, 0}, {kDisabled, 1}};
        default:
            return {};
    }
}

// The order is the one border-image offsets use: top, right, bottom, left.
QString cut(int top, int right, int bottom, int left) {
    return QStringLiteral("%1 %2 %3 %4").arg(top).arg(right).arg(bottom).arg(left);
}

}  // namespace

int SpriteStyle::sliceCount(QSize sprite, int direction, int sliceSize) {
    if (direction < 1 || direction > 4)
        return 1;
    // A non-positive slice size gives no slices, so every state rule gets an empty cut.
    if (sliceSize <= 0)
        return 0;
    // For example, a 64x16 picture laid out left to right in 16-pixel slices gives 64 / 16 = 4
    // slices.
    return (direction <= 2 ? sprite.height() : sprite.width()) / sliceSize;
}

QStringList SpriteStyle::sliceCuts(QSize sprite, int direction, int sliceSize) {
    const int count = sliceCount(sprite, direction, sliceSize);
    QStringList cuts;
    for (int i = 0; i < count; ++i) {
        // Each cut trims everything before the slice and everything after it. With direction 3 on
        // a 64x16 picture and i = 1, near is 16 and widthRest is 64 - 32 = 32, so the cut is "0 32
        // 0 16", which keeps columns 16 to 31.
        const int near = i * sliceSize;
        const int heightRest = sprite.height() - (i + 1) * sliceSize;
        const int widthRest = sprite.width() - (i + 1) * sliceSize;
        switch (direction) {
            case 1:
                cuts << cut(near, 0, heightRest, 0);
                break;
            case 2:
                // Counting from the bottom, slice 0 of a 64-pixel-high picture is "48 0 0 0",
                // which keeps the lowest 16 rows.
                cuts << cut(heightRest, 0, near, 0);
                break;
            case 3:
                cuts << cut(0, widthRest, 0, near);
                break;
            case 4:
                cuts << cut(0, near, 0, widthRest);
                break;
            default:
                cuts << cut(0, 0, 0, 0);
                break;
        }
    }
    return cuts;
}

QString SpriteStyle::styleSheet(const QString& spritePath, QSize sprite, int direction, int sliceSize, int styleKind,
                                int firstSlice) {
    const QStringList cuts = sliceCuts(sprite, direction, sliceSize);
    QString sheet;
    for (const StateRule& state : stateRules(styleKind))
        sheet += QString::fromLatin1(state.rule).arg(spritePath, cuts.value(firstSlice + state.sliceOffset));
    return sheet;
}
