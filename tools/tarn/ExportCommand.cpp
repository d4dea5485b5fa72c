/*
 * Adds the "export" subcommand, which copies one channel's frame records over a time span into an
 * MP4 file. exportChannel checks the channel, span and output path before it attaches the store,
 * so bad options fail without the store being opened. It then opens a frame source and runs
 * exportFrames with a Ctrl-C poll and a progress callback. Each ExportStatus becomes either a
 * Failure or a one-line summary on standard output.
 */
#include "ExportCommand.h"

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <memory>

#include "ExportRun.h"
#include "FileDigest.h"
#include "ExportProgress.h"
#include "Failure.h"
#include "Interruption.h"
#include "StoreChannel.h"
#include "TimeSpan.h"

namespace tarn {
namespace {

struct ExportOptions {
    ChannelOptions channel;
    TimeSpanOptions span;
    std::string output;
    bool overwrite = false;
};

// The extension comparison is case-sensitive, so "out.MP4" is refused.
std::filesystem::path checkedOutput(const ExportOptions& options) {
    const std::filesystem::path output(options.output);
    if (output.extension() != ".mp4")
        throw Failure("the output file must end in .mp4, not \"" + options.output + "\"");
    std::error_code error;
    // If existence cannot be determined, the error_code form returns false and the export goes
    // ahead.
    if (std::filesystem::exists(output, error) && !options.overwrite)
        throw Failure(options.output + " already exists; add --overwrite to replace it");
    return output;
}

// Whole seconds become microseconds, the unit of frame capture times: 1 s gives 1,000,000.
uint64_t frameTimeOf(const rfs::CalendarTime& c) {
    return static_cast<uint64_t>(rfs::toEpochSeconds(c)) * 1'000'000;
}

void exportChannel(const ExportOptions& options) {
    const ChosenChannel chosen = chooseChannel(options.channel);
    const Channel& channel = chosen.channel;
    const TimeSpan span = resolveTimeSpan(options.span);
    const std::filesystem::path output = checkedOutput(options);
    // The store is built before the source, and locals are destroyed in reverse order, so the
    // source is gone before the store detaches.
    const AttachedStore store(options.channel.store, options.channel.sd);
    FrameSourcePtr source = openChannelSource(store, options.channel, chosen, span.from, span.to);

    // The watch lives across exportFrames, which polls it through the first lambda.
    const InterruptionWatch interruption;
    // The progress display knows whether standard error is a terminal, and its range is the span
    // in microseconds.
    ExportProgress progress(std::cerr, isatty(STDERR_FILENO) != 0, frameTimeOf(span.from), frameTimeOf(span.to));
    const ExportOutcome outcome =
        exportFrames(*source, {output, options.overwrite, false}, [&] { return interruption.interrupted(); },
                     [&](uint64_t captureUs, uint64_t bytes) { progress.frameWritten(captureUs, bytes); });
    // Microseconds are cut down to whole seconds for display: 1,500,000 becomes 1 s.
    const auto timeOf = [](uint64_t us) {
        return rfs::formatTime(rfs::fromEpochSeconds(static_cast<int64_t>(us / 1'000'000)));
    };
    switch (outcome.status) {
        case ExportStatus::Stopped:
            throw Failure("interrupted; " + output.string() + " was left as it was");
        case ExportStatus::WriteFailed:
            throw Failure(outcome.error);
        case ExportStatus::NothingToExport:
            throw Failure(channelText(channel) + " has no recordings with a key frame from " +
                          rfs::formatTime(span.from) + " to " + rfs::formatTime(span.to) + "; nothing was exported");
        // Without a partial file this is a plain failure; with one, progress is ended first and
        // the message gives the partial file and its frame count.
        case ExportStatus::ReadFailed: {
            const std::string failed =
                "reading " + channelText(channel) + " failed with reader code " + std::to_string(outcome.readerCode);
            if (outcome.file.empty())
                throw Failure(failed);
            progress.finish();
            throw Failure(failed + " after " + timeOf(outcome.lastUs) + "; the " + std::to_string(outcome.frames) +
                          " frames exported before it are kept as " + outcome.file.string() + ", and " +
                          output.string() + " was left as it was");
        }
        case ExportStatus::Complete:
            break;
    }
    // Progress on standard error is finished before the summary goes to standard output.
    progress.finish();
    std::cout << "exported " << outcome.frames << " frames (" << outcome.bytes << " bytes) of " << channelText(channel)
              << ", captured from " << timeOf(outcome.firstUs) << " to " << timeOf(outcome.lastUs) << ", to "
              << output.string() << " (SHA-256 in " << digestPathOf(output).string() << ")\n";
}

}  // namespace

// The options sit in a shared_ptr so that they outlive this function, because CLI11 fills them
// during parsing and the callback reads them later; exitStatus must outlive parsing as well.
void addExportCommand(CLI::App& app, int& exitStatus) {
    auto* command = app.add_subcommand("export", "Export one channel's recordings over a span of time to an MP4 file");
    auto options = std::make_shared<ExportOptions>();
    addChannelOptions(*command, options->channel, "The channel to export, numbered from 1")->required();
    addTimeSpanOptions(*command, options->span);
    command->add_option("-o,--output", options->output, "The MP4 file to write")->required();
    command->add_flag("--overwrite", options->overwrite, "Replace the output file when it exists");
    command->footer(
        "Every frame record of the span (video and sound) goes into the file as the recorder stored it; nothing is\n"
        "decoded or re-encoded; the file starts at the first key frame at or after --from. Progress appears on\n"
        "standard error. The file is written under a temporary name beside OUT and renamed when complete, with its\n"
        "SHA-256 beside it as OUT.sha256 (check it with sha256sum -c): a failed or interrupted export (Ctrl-C)\n"
        "leaves OUT as it was. When the store cannot be read to the end of the span, the frames before the damage\n"
        "are kept as OUT.partial.mp4 (never replacing a file), OUT is left as it was and tarn exits with status 1.");
    command->callback([options, &exitStatus] { runReportingFailure(exitStatus, [&] { exportChannel(*options); }); });
}

}  // namespace tarn
