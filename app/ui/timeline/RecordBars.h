// The bars a timeline row shows for its records: the seconds of the day each covers, the rank of its
// record type (a higher rank is not covered by a lower one) and its colour. Computed when a row's
// records or the display filter change, so painting only places them.
#pragma once

#include <QColor>
#include <cstdint>
#include <vector>

#include "rfs/rfs_types.h"

struct RecordBar {
    int startSecond = 0;
    int endSecond = 0;
    int rank = 0;
    QColor colour;
};

struct RecordType {
    int rank;
    QColor colour;
};

// The type a record is drawn as: the highest-ranked type whose bit is set in both the record's type mask
// and the display filter, else a normal recording.
RecordType recordTypeOf(uint32_t recordTypeMask, uint32_t displayFilter);

// The bars of a row's records in list order. A record that ends at or before the end of the last one
// kept is left out, one that starts before that end begins there. Records whose times cannot be read
// (a field out of range, an end not after the start) give no bar.
// The second of its day a record time names; its fields are not checked.
int secondOfDay(const rfs_time_t& time);

std::vector<RecordBar> recordBars(const std::vector<rfs_event_t>& records, uint32_t displayFilter);
