/*
 * Declares the options shared by the commands that search a store's recordings, and turns their
 * raw strings into a Query. --store-channels is parsed first, because channel selection needs its
 * layout. The footer's mapping works like this: with N = 8, channel 3's sub stream is store
 * channel 3 - 1 + 8 = 10.
 */
#include "QueryOptions.h"

#include "MediumWrites.h"
#include "RecordTypes.h"

namespace tarn {

// Only declares the options; nothing is parsed until resolveQuery runs after the command line is
// read.
void addQueryOptions(CLI::App& command, QueryOptions& options) {
    command.add_option("STORE", options.store, "Store directory, disk image or block device")->required();
    command
        .add_option("--store-channels", options.storeChannels,
                    "The recorder's number of channels N (1 to 64); the store does not record it")
        ->required();
    command.add_option("--channels", options.channels, "Channels to search, such as 1,2,4 (default: all)");
    command.add_option("--stream", options.stream, "main, sub or both (default: main)");
    command.add_option("--types", options.types, "Record types, such as normal,motion,io,type5, or all (default: all)");
    command.add_flag("--json", options.json, "Print JSON");
    command.add_flag("--sd", options.sd, "The store is an SD card's folder (also told by its store version)");
    addRepairFlag(command);
    command.footer(
        "Channels are numbered from 1 as the player shows them. A recorder with N channels stores the main stream\n"
        "of channel c as store channel c-1 and its second stream as store channel c-1+N; the store does not say\n"
        "what N is, so --store-channels must name it (the channel count of the recorder that wrote the store).\n"
        "Times are the recorder's wall-clock times, YYYY-MM-DD HH:MM:SS, with no time zone applied.\n"
        "The store is attached as the player attaches it, which repairs what the recorder left unfinished (a\n"
        "disk or partition marked bad, a file still being written, an unfinished label area). The repairs are\n"
        "kept in memory and the store is left bit-identical, unless --repair writes them to the medium.");
}

// Order matters: the layout comes from --store-channels before selectChannels uses it. The store
// string is copied as given and is not opened here.
Query resolveQuery(const QueryOptions& options) {
    Query query;
    query.store = options.store;
    query.layout = parseChannelLayout(options.storeChannels);
    query.channels = selectChannels(query.layout, options.channels, options.stream);
    query.recordTypes = parseRecordTypes(options.types);
    query.json = options.json;
    query.sd = options.sd;
    return query;
}

}  // namespace tarn
