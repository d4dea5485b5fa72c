// What the cut dialog exports for one playback window: the window's channel, the marked span and the
// recordings the window's timeline row holds.
#pragma once

#include <QDateTime>
#include <cstdint>
#include <vector>

#include "rfs/rfs_types.h"

struct CutPiece {
    int window = 0;   // 0-based
    int channel = 0;  // 0-based
    QDateTime spanEnd;
    QDateTime spanStart;
    std::vector<rfs_event_t> records;
    uint8_t storeKind = 1;  // 1: a disk or folder store, 0: an SD card
};
