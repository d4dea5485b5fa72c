/*
 * Declares the options that name one channel of a store and opens that channel's recordings over a
 * span as a frame source. chooseChannel turns the options into a ChosenChannel, which
 * openChannelSource then uses to open the source.
 */
#include "StoreChannel.h"

#include "Failure.h"
#include "MediumWrites.h"

namespace tarn {
namespace {

// Narrows each calendar field into FrameSourceTime: the year to 16 bits and every other field to 8
// bits.
FrameSourceTime sourceTime(const rfs::CalendarTime& c) {
    return {static_cast<uint16_t>(c.year), static_cast<uint8_t>(c.month),  static_cast<uint8_t>(c.day),
            static_cast<uint8_t>(c.hour),  static_cast<uint8_t>(c.minute), static_cast<uint8_t>(c.second)};
}

}  // namespace

CLI::Option* addChannelOptions(CLI::App& command, ChannelOptions& options, const std::string& channelHelp) {
    command.add_option("STORE", options.store, "Store directory, disk image or block device")->required();
    auto* channel = command.add_option("--channel", options.channel, channelHelp);
    command.add_option("--stream", options.stream, "main or sub (default: main)");
    command.add_option("--store-channels", options.storeChannels,
                       "The recorder's number of channels N; needed for the sub stream");
    command.add_flag("--sd", options.sd, "The store is an SD card's folder (also told by its store version)");
    addRepairFlag(command);
    return channel;
}

ChosenChannel chooseChannel(const ChannelOptions& options) {
    // An empty stream, meaning --stream was not given, becomes "main".
    return chooseOneChannel(options.channel, options.stream.empty() ? "main" : options.stream, options.storeChannels);
}

FrameSourcePtr openChannelSource(const AttachedStore& store, const ChannelOptions& options, const ChosenChannel& chosen,
                                 const rfs::CalendarTime& from, const rfs::CalendarTime& to) {
    // The source type follows the attached store's own answer to sdCard(), not --sd directly.
    FrameSourcePtr source = store.sdCard() ? createSdFrameSource() : createHddFrameSource();
    FrameSourceParams params;
    params.channel = chosen.storeChannel;
    params.start = sourceTime(from);
    params.end = sourceTime(to);
    // Any nonzero result from openChannel throws; on success the caller owns the source.
    if (source->openChannel(params) != 0)
        throw Failure("the reader cannot search " + channelText(chosen.channel) + " of " + options.store);
    return source;
}

}  // namespace tarn
