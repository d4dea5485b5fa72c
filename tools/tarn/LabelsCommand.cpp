/*
 * Lists, adds, renames and deletes the labels a store keeps, as the `labels` and `label` commands.
 * Listing turns the chosen channels into a bit set of store channels. It then asks the reader for
 * one time-ordered list over the span and prints it as a table or as JSON. Each change checks its
 * options, refuses to run without --write, attaches the store and rejects an SD card's store. It
 * then hands a request to the reader's setLabel, with a LabelOperation as its code. Every command
 * body runs inside runReportingFailure, which receives each Failure thrown here together with
 * exitStatus.
 */
#include "LabelsCommand.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "AttachedStore.h"
#include "ChannelSelection.h"
#include "Failure.h"
#include "MediumWrites.h"
#include "TimeSpan.h"

namespace tarn {
namespace {

// Runs after the attach, because only the attached store tells whether it is an SD card's store;
// it throws before any label is read or written.
void requireLabelArea(const AttachedStore& store, const std::string& path) {
    if (store.sdCard())
        throw Failure(path + " is an SD card's store: SD cards keep no labels");
}

// Width of the reader's channel bit set: 256 bits, which is 32 bytes in findLabels.
constexpr int kStoreChannels = 256;
constexpr uint8_t kMergedList = 2;
// The enumerator values go to setLabel as the operation code, so their numbers must stay as they
// are.
enum LabelOperation { Add = 0, Delete = 1, Rename = 2 };
// Longest label name accepted, counted in bytes; checkedName's message and the --name help text
// both spell out 43.
constexpr std::size_t kMaxNameLength = 43;

// Raw option strings of `labels`, parsed only when the command runs. The default stream "both"
// lists main and sub.
struct ListOptions {
    std::string store;
    std::string storeChannels;
    std::string channels;
    std::string stream = "both";
    TimeSpanOptions span;
    std::string text;
    bool json = false;
};

// A label paired with the channel and stream that its store channel maps back to.
struct FoundLabel {
    rfs_label_t label;
    Channel channel;
};

// Goes through the packed time to reach the CalendarTime that formatTime takes.
std::string timeText(const rfs_time_t& t) {
    return rfs::formatTime(rfs::unpackTime(rfs::packTime(t)));
}

// Every label of the chosen channels in the span, by time; the reader keeps them in one merged list.
std::vector<FoundLabel> findLabels(const StoreReader& reader, const ListOptions& options, const ChannelLayout& layout,
                                   const std::vector<Channel>& channels, const TimeSpan& span) {
    // One bit per store channel, low bit first within each byte. For example, store channel 9 sets
    // bit 1 of byte 1, so bits[1] becomes 0x02. Two channels that map to the same store channel
    // set the same bit.
    std::array<uint8_t, kStoreChannels / 8> bits{};
    for (const Channel& c : channels) {
        const int store = layout.storeChannel(c);
        bits[store / 8] |= static_cast<uint8_t>(1u << store % 8);
    }
    // Value-initialised, so every field not set here reaches the reader as zero.
    rfs_find_param_t param{};
    param.search_type = kMergedList;
    param.chnCnt = kStoreChannels;
    param.chnBit = bits.data();
    param.start = rfs::toRfsTime(rfs::packTime(span.from));
    param.end = rfs::toRfsTime(rfs::packTime(span.to));
    // The text filter travels with the search, so the reader does the matching, not this code.
    if (reader.labelsStart(param, options.text.c_str()) != 0)
        throw Failure("the labels of " + options.store + " cannot be read");
    std::vector<rfs_label_t> labels;
    // labelsStop runs before `listed` is checked, so the search is ended even when the listing
    // fails.
    const int listed = reader.labels(0, labels);
    reader.labelsStop();
    if (listed != 0)
        throw Failure("the labels of " + options.store + " cannot be read");
    std::vector<FoundLabel> found;
    for (const rfs_label_t& label : labels)
        found.push_back({label, layout.channelAt(label.chn)});
    return found;
}

void printLabels(const std::vector<FoundLabel>& found, const ListOptions& options, const TimeSpan& span) {
    // The JSON form also carries each label's value, which the table leaves out. An empty result
    // prints as an empty array.
    if (options.json) {
        nlohmann::json list = nlohmann::json::array();
        for (const FoundLabel& f : found)
            list.push_back({{"number", f.label.number},
                            {"time", timeText(f.label.time)},
                            {"channel", f.channel.number},
                            {"stream", streamName(f.channel.stream)},
                            {"name", f.label.name},
                            {"value", f.label.value}});
        std::cout << list.dump(2) << "\n";
        return;
    }
    // Only the table form reports an empty result in words, and it names the span that was
    // searched.
    if (found.empty()) {
        std::cout << "no labels from " << rfs::formatTime(span.from) << " to " << rfs::formatTime(span.to) << "\n";
        return;
    }
    // Each row is formatted into a fixed buffer; snprintf cuts a longer row short instead of
    // writing past the buffer.
    char line[160];
    std::snprintf(line, sizeof line, "%6s  %-19s  %7s  %-6s  %s\n", "Number", "Time", "Channel", "Stream", "Name");
    std::cout << line;
    for (const FoundLabel& f : found) {
        std::snprintf(line, sizeof line, "%6u  %-19s  %7d  %-6s  %s\n", f.label.number, timeText(f.label.time).c_str(),
                      f.channel.number, streamName(f.channel.stream), f.label.name);
        std::cout << line;
    }
}

// Every option is parsed before the store is attached, so a bad channel list or span fails without
// touching the store.
void listLabels(const ListOptions& options) {
    const ChannelLayout layout = parseChannelLayout(options.storeChannels);
    const std::vector<Channel> channels = selectChannels(layout, options.channels, options.stream);
    const TimeSpan span = resolveTimeSpan(options.span);
    const AttachedStore store(options.store, false);
    requireLabelArea(store, options.store);
    printLabels(findLabels(store.reader(), options, layout, channels, span), options, span);
}

// Counts bytes, not characters, so a name in a multi-byte encoding reaches the limit sooner. A
// name of exactly 43 bytes passes.
std::string checkedName(const std::string& name) {
    if (name.size() > kMaxNameLength)
        throw Failure("--name holds at most 43 characters, not " + std::to_string(name.size()));
    return name;
}

// from_chars accepts no leading '+' or space, and end != last rejects trailing text. For example,
// "12" gives 12, while "12a", "-1", "32768" and an int32 overflow all throw.
int32_t labelNumber(const std::string& text) {
    int32_t number = -1;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, number);
    if (text.empty() || error != std::errc{} || end != last || number < 0 || number >= 32768)
        throw Failure("--number takes a label number from 0 to 32767, not \"" + text + "\"");
    return number;
}

// The reader's answer to a change, as a sentence.
int32_t checkedChange(int32_t result, const std::string& store, const std::string& failed) {
    if (result == StoreReader::kNoLabelArea)
        throw Failure(store + " has no label area: its recorder keeps no labels");
    if (result < 0)
        throw Failure(failed);
    return result;
}

// Shared by add, rename and delete; each subcommand fills only the fields it declares. stream
// starts as "main", so add uses the main stream when --stream is absent.
struct ChangeOptions {
    std::string store;
    std::string channel;
    std::string stream = "main";
    std::string storeChannels;
    std::string time;
    std::string name;
    std::string number;
};

// --write, the channel, the time and the name are all checked before the store is attached, so a
// bad option fails without attaching it.
void addLabel(const ChangeOptions& options) {
    requireWriteFlag("tarn label add");
    const ChosenChannel chosen = chooseOneChannel(options.channel, options.stream, options.storeChannels);
    const auto time = rfs::parseTime(options.time);
    if (!time)
        throw Failure("--time takes a time of the form \"YYYY-MM-DD HH:MM:SS\" (years 2000 to 2063), not \"" +
                      options.time + "\"");
    const std::string name = checkedName(options.name);
    const AttachedStore store(options.store, false);
    requireLabelArea(store, options.store);
    rfs_label_request_t request{};
    // The store channel is narrowed to a byte for the request.
    request.chn = static_cast<uint8_t>(chosen.storeChannel);
    request.time = rfs::toRfsTime(rfs::packTime(*time));
    // request.name points into `name`, which lives until this function returns, so it outlasts the
    // setLabel call.
    request.name = name.c_str();
    const int32_t added = checkedChange(store.reader().setLabel(Add, request), options.store,
                                        "the label cannot be added: " + options.store + " cannot be written");
    // Only the low 24 bits of setLabel's result are printed as the label's number.
    std::cout << "added label " << (added & 0xffffff) << " at " << rfs::formatTime(*time) << " on "
              << channelText(chosen.channel) << ": " << name << "\n";
}

// Serves both rename and delete. `operation` picks the --write message, whether a name is checked,
// and the verb that is printed.
void changeLabel(const ChangeOptions& options, LabelOperation operation) {
    requireWriteFlag(operation == Rename ? "tarn label rename" : "tarn label delete");
    const int32_t number = labelNumber(options.number);
    // Delete sends an empty name; the string still outlives the request that points into it.
    const std::string name = operation == Rename ? checkedName(options.name) : std::string();
    const AttachedStore store(options.store, false);
    requireLabelArea(store, options.store);
    rfs_label_request_t request{};
    request.number = number;
    request.name = name.c_str();
    const char* verb = operation == Rename ? "renamed" : "deleted";
    // checkedChange's return value is dropped here; only its throws matter.
    checkedChange(store.reader().setLabel(operation, request), options.store,
                  "label " + std::to_string(number) + " cannot be " + verb + ": there is no such label, or " +
                      options.store + " cannot be written");
    std::cout << verb << " label " << number << "\n";
}

}  // namespace

// The options struct is shared with the callback, which runs after this function returns.
// exitStatus is captured by reference, so the caller's int must outlive command parsing.
void addLabelsCommand(CLI::App& app, int& exitStatus) {
    auto* command = app.add_subcommand("labels", "List the labels (tags) of a store by time");
    auto options = std::make_shared<ListOptions>();
    command->add_option("STORE", options->store, "Store directory, disk image or block device")->required();
    command
        ->add_option("--store-channels", options->storeChannels,
                     "The recorder's number of channels N (1 to 64); the store does not record it")
        ->required();
    command->add_option("--channels", options->channels, "Channels, such as 1,2,4 (default: all)");
    command->add_option("--stream", options->stream, "main, sub or both (default: both)");
    addTimeSpanOptions(*command, options->span, SpanOptions::Optional);
    command->add_option("--text", options->text, "Only labels whose names contain this text (case-sensitive)");
    command->add_flag("--json", options->json, "Print JSON");
    addRepairFlag(*command);
    command->callback([options, &exitStatus] { runReportingFailure(exitStatus, [&] { listLabels(*options); }); });
}

void addLabelCommand(CLI::App& app, int& exitStatus) {
    auto* command = app.add_subcommand("label", "Add, rename or delete a label; this writes to the store (with --write)");
    // Exactly one of add, rename or delete must follow `label`.
    command->require_subcommand(1);
    command->footer(
        "Changing labels writes to the store, so each change needs --write (which also writes the repairs the\n"
        "attach makes). Work on an image of the disk when the original must stay as it is.");
    // One ChangeOptions serves all three subcommands, because only one of them runs.
    auto options = std::make_shared<ChangeOptions>();
    // Gives a subcommand its STORE argument and --write. It captures `options` by reference, so it
    // is used only while this function runs.
    auto store = [&](CLI::App* sub) {
        sub->add_option("STORE", options->store, "Store directory, disk image or block device")->required();
        addWriteFlag(*sub);
    };

    auto* add = command->add_subcommand("add", "Add a label to a channel at a time");
    store(add);
    add->add_option("--channel", options->channel, "The channel, numbered from 1")->required();
    add->add_option("--stream", options->stream, "main or sub (default: main)");
    add->add_option("--store-channels", options->storeChannels, "The recorder's number of channels; needed for sub");
    add->add_option("--time", options->time, "\"YYYY-MM-DD HH:MM:SS\"")->required();
    add->add_option("--name", options->name, "At most 43 characters")->required();
    add->callback([options, &exitStatus] { runReportingFailure(exitStatus, [&] { addLabel(*options); }); });

    auto* rename = command->add_subcommand("rename", "Give a label another name");
    store(rename);
    rename->add_option("--number", options->number, "The label's number, as `tarn labels` shows it")->required();
    rename->add_option("--name", options->name, "At most 43 characters")->required();
    rename->callback(
        [options, &exitStatus] { runReportingFailure(exitStatus, [&] { changeLabel(*options, Rename); }); });

    auto* remove = command->add_subcommand("delete", "Delete a label");
    store(remove);
    remove->add_option("--number", options->number, "The label's number, as `tarn labels` shows it")->required();
    remove->callback(
        [options, &exitStatus] { runReportingFailure(exitStatus, [&] { changeLabel(*options, Delete); }); });
}

}  // namespace tarn
