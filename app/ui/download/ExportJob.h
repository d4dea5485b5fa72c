// One ticked row of the result table as the download dialog exports it.
#pragma once

#include <QString>
#include <cstdint>

#include "rfs/rfs_types.h"

struct ExportJob {
    rfs_event_t record;     // clipped to the searched span
    QString numberText;     // the row's running number as shown
    QString startText;      // the row's start as shown, "yyyy-MM-dd hh:mm:ss"
    uint8_t storeKind = 1;  // 1: a disk or folder store, 0: an SD card
    double expectedBytes = 0;  // the listed size scaled to the part inside the searched span, for progress
};
