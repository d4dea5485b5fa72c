// What one posted search carries: its own parameter record, channel numbers and channel bits, so that
// a later change of the user's choice never reaches a search already on its way.
#pragma once

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <array>
#include <cstdint>

#include "rfs/rfs_types.h"

// Channel numbers as the store counts them: 0 is the first channel's main stream.
constexpr int kChannelNumbers = 256;
// The readers keep one list per channel number below this.
constexpr int kReaderChannels = 128;

struct SearchRequest {
    rfs_find_param_t param{};
    QList<int> channels;  // ascending
    std::array<uint8_t, kChannelNumbers / 8> channelBits{};

    // The parameter record with chnBit pointing into this request; valid while the request lives.
    const rfs_find_param_t& bound() {
        param.chnBit = channelBits.data();
        return param;
    }
};

// The store channel numbers the channel names choose: the first run of digits minus one. Names without
// digits or outside 1..256 are skipped; the result is ascending and without repeats.
QList<int> channelNumbersOf(const QStringList& names);

// The names the searches take for the checked channel boxes ("CH1", "CH3"): on the second stream each
// channel's number is raised by the store's channel count once, since the recorder numbers a channel's
// second stream after all main streams.
QStringList streamChannelNames(const QStringList& checked, int channelCount, bool secondStream);

rfs_time_t toRfsTime(const QDateTime& time);
QDateTime fromRfsTime(const rfs_time_t& time);

// Whether a search over the span may run: the end must not come before the start.
bool spanIsOrdered(const QDateTime& start, const QDateTime& end);

// A request over the channels, for every record type. chnCnt is the store's channel count, raised to
// cover every chosen channel: the reader looks at that many channel bits.
SearchRequest makeRequest(const QList<int>& channels, int channelCount, const QDateTime& start, const QDateTime& end);
