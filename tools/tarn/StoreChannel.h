// One channel of a store as the commands that read its frames name it (STORE, --channel, --stream,
// --store-channels, --sd), and its recordings over a span as a frame source: what `tarn export` and
// `tarn verify` share.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "AttachedStore.h"
#include "ChannelSelection.h"
#include "RfsFrameInterface.h"
#include "rfs/PackedTime.h"

namespace tarn {

struct ChannelOptions {
    std::string store;
    std::string channel;
    std::string stream;  // empty: not given, the main stream
    std::string storeChannels;
    bool sd = false;
};

// Adds STORE and the options above; the --channel option, for the caller to make it required.
CLI::Option* addChannelOptions(CLI::App& command, ChannelOptions& options, const std::string& channelHelp);

// The channel that --channel and --stream name. Throws Failure.
ChosenChannel chooseChannel(const ChannelOptions& options);

// The recordings of the chosen channel from `from` to `to` (whole seconds, both included). Throws Failure.
FrameSourcePtr openChannelSource(const AttachedStore& store, const ChannelOptions& options, const ChosenChannel& chosen,
                                 const rfs::CalendarTime& from, const rfs::CalendarTime& to);

}  // namespace tarn
