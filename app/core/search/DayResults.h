// What the main view does with the records of a day search: drop those outside the searched span,
// clip the others to it, and give each to the window at its channel's place among the searched
// channels.
#pragma once

#include <QDateTime>
#include <QList>
#include <optional>
#include <vector>

#include "rfs/rfs_types.h"

namespace tarn {

// The record time as a date and time (UTC rules, as the recorder counts); nothing when a field is out of
// range.
std::optional<QDateTime> dateTimeOf(const rfs_time_t& time);
rfs_time_t rfsTimeOf(const QDateTime& time);

// Whether both times of the record read and its end lies after its start: only then can it play.
bool playable(const rfs_event_t& record);

// The records that overlap [start, end], each clipped to it, in their order. Records whose times cannot
// be read are dropped.
std::vector<rfs_event_t> dropAndClip(const std::vector<rfs_event_t>& records, const QDateTime& start,
                                     const QDateTime& end);

// The labels whose time lies within [start, end], in their order; labels whose time cannot be read are
// dropped.
std::vector<rfs_label_t> labelsWithin(const std::vector<rfs_label_t>& labels, const QDateTime& start,
                                      const QDateTime& end);

// The window of a channel: its position in the ascending list of searched channels, or -1.
int windowOfChannel(int channel, const QList<int>& channels);

}  // namespace tarn
