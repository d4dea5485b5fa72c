// The channels a list of found events covers, ascending and without repeats.
#pragma once

#include <QList>
#include <algorithm>
#include <vector>

#include "rfs/rfs_types.h"

inline QList<int> channelsOf(const std::vector<rfs_event_t>& events) {
    QList<int> channels;
    for (const rfs_event_t& e : events)
        if (!channels.contains(e.chn))
            channels.append(e.chn);
    std::sort(channels.begin(), channels.end());
    return channels;
}
