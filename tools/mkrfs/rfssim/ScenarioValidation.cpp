/*
 * Checks a parsed scenario before anything is simulated, throwing SimError with a message naming
 * the offending field at the first rule it breaks. validateScenario runs the checks in a fixed
 * order: the layout, channel count, data file size and event slots first, then the medium (SD card
 * or hard disk), the partitions, both video settings, each recording, the labels and each picture
 * series. Each helper gets a field path such as "recordings[2]" and adds it to its messages. The
 * constants mirror field widths of the frame header and file-system byte ranges.
 */
#include "rfssim/ScenarioValidation.h"

#include "rfs/LabelRecords.h"

#include <string>

#include "rfs/DiskParam.h"
#include "rfs/PictureRecords.h"
#include "rfssim/SimError.h"
#include "rfssim/StoreGeometry.h"

namespace rfssim {
namespace {

// The store channel lands in the frame header's 7 channel bits, with the second streams above the first.
constexpr int kMaxChannels = 64;
// The distance of a virtual key frame to its I frame has 11 bits in the frame header.
constexpr int kMaxGop = 2048;
// File-system bytes with a name: eight on a hard disk, four on an SD card (3: no file system).
constexpr uint8_t kLastDiskFsType = 7;
constexpr uint8_t kSdRawFsType = 3;

// Every check goes through here, so validation stops at the first broken rule and the user sees
// one problem per run.
void require(bool condition, const std::string& message) {
    if (!condition)
        throw SimError(message);
}

// The where prefix makes messages such as "sub_video.width must be ..."; width and height must be
// even as well as in range.
void validateVideo(const VideoSettings& video, const std::string& where) {
    require(video.width >= 16 && video.width <= 4096 && video.width % 2 == 0,
            where + ".width must be an even number from 16 to 4096");
    require(video.height >= 16 && video.height <= 4096 && video.height % 2 == 0,
            where + ".height must be an even number from 16 to 4096");
    require(video.fps >= 1 && video.fps <= 120, where + ".fps must be from 1 to 120");
    require(video.gop >= 1 && video.gop <= kMaxGop, where + ".gop must be from 1 to " + std::to_string(kMaxGop));
    require(video.bitrate >= 10'000 && video.bitrate <= 100'000'000,
            where + ".bitrate must be from 10000 to 100000000");
    require(video.grain >= 0 && video.grain <= 64, where + ".grain must be from 0 to 64");
}

// Equal times are rejected as well, since the comparison on epoch seconds is strict.
void validateSpan(const rfs::CalendarTime& from, const rfs::CalendarTime& to, const std::string& where) {
    require(rfs::isValidPackable(from) && rfs::isValidPackable(to),
            where + ": times must lie in the years 2000 to 2063");
    require(rfs::toEpochSeconds(from) < rfs::toEpochSeconds(to),
            where + ": \"from\" (" + rfs::formatTime(from) + ") must come before \"to\" (" + rfs::formatTime(to) + ")");
}

void validateAudio(const AudioSettings& audio, const std::string& where) {
    // Both voice codecs accept only 8000 Hz and return early, skipping the wider list of rates
    // below.
    const bool voiceCodec = audio.codec == AudioCodecKind::ImaAdpcm || audio.codec == AudioCodecKind::VoiceG726;
    if (voiceCodec) {
        require(audio.rate == 8000, where + ".rate: the voice codec records at 8000 Hz");
        return;
    }
    // Whole samples and whole G.726 bytes in every 40 ms block, and a rate AAC knows.
    require(audio.rate == 8000 || audio.rate == 16000 || audio.rate == 32000 || audio.rate == 48000,
            where + ".rate must be 8000, 16000, 32000 or 48000");
}

// The channel is a user channel, 1 to scenario.channels, and not a store channel.
void validateRecording(const Scenario& scenario, const Recording& recording, const std::string& where) {
    require(recording.channel >= 1 && recording.channel <= scenario.channels,
            where + ".channel must be from 1 to " + std::to_string(scenario.channels));
    validateSpan(recording.from, recording.to, where);
    require(recording.recTypes != 0, where + ".types must name at least one recording type");
    // The gop comes from the video settings of the stream the recording uses, so a sub-stream
    // recording is checked against sub_video.
    const int gop = streamVideo(scenario, recording.stream).gop;
    // 0 turns virtual key frames off; otherwise the spacing must lie strictly inside the gop, so a
    // gop of 25 allows 1 to 24.
    require(recording.virtualKeyFrameEvery == 0 ||
                (recording.virtualKeyFrameEvery > 0 && recording.virtualKeyFrameEvery < gop),
            where + ".virtual_kf_every must be 0 or less than the stream's gop (" + std::to_string(gop) + ")");
    require(recording.virtualKeyFrameEvery == 0 || scenario.kind == StoreKind::HardDisk,
            where + ".virtual_kf_every: an SD card lists only I frames as key frames");
    require(recording.eventSeconds >= 0, where + ".event_seconds must not be negative");
    if (recording.audio)
        validateAudio(recording.audioSettings, where + ".audio");
    // A power loss is only allowed while ending keeps its Finished value, because the other
    // endings already describe how the recording stops.
    require(!recording.powerLoss || recording.ending == RecordingEnd::Finished,
            where + ": a recording ends either \"writing\" or with \"power_loss\", not both");
    // The two damage flags only make sense when power fails inside an event; any other "at" must
    // leave both unset.
    require(!recording.powerLoss || recording.powerLoss->at == PowerLoss::At::InEvent ||
                (!recording.powerLoss->iendLost && !recording.powerLoss->wrongEventNumber),
            where + ".power_loss: iend_lost and wrong_event_number need \"at\": \"in_event\"");
    // The accepted file states are the range from FileInUse to FileRepaired.
    require(recording.fileState >= rfs::FileInUse && recording.fileState <= rfs::FileRepaired,
            where + ".file_state must be 1, 2, 3 or 4 (a state of a file in use)");
}

// Picture series share the channel, span and type rules of recordings and add limits on spacing
// and picture count.
void validatePictures(const Scenario& scenario, const PictureSeries& series, const std::string& where) {
    require(series.channel >= 1 && series.channel <= scenario.channels,
            where + ".channel must be from 1 to " + std::to_string(scenario.channels));
    validateSpan(series.from, series.to, where);
    require(series.everySeconds >= 1, where + ".every_seconds must be at least 1");
    require(series.uncountedEvery >= 0, where + ".uncounted_every must not be negative");
    require(series.recTypes != 0, where + ".types must name at least one recording type");
    // The extern length must fit in one picture block, so its largest value is kPictureBlock - 1.
    require(series.externLength < rfs::kPictureBlock,
            where + ".extern_length must be from 0 to " + std::to_string(rfs::kPictureBlock - 1));
    // A file record counts its pictures in 16 bits.
    const int64_t count =
        (rfs::toEpochSeconds(series.to) - rfs::toEpochSeconds(series.from) + series.everySeconds - 1) /
        series.everySeconds;
    // The count rounds up: a 10-second span with every_seconds 3 gives (10 + 2) / 3 = 4 pictures,
    // at 0, 3, 6 and 9 s.
    require(count <= 65535, where + " takes " + std::to_string(count) + " pictures; a picture file holds 65535");
}

void validateLabels(const Scenario& scenario) {
    // A label list or write flag is only accepted when the scenario has a label area.
    require(hasLabelArea(scenario) || (scenario.labelList.empty() && !scenario.labelWriteFlag),
            "label_list and label_write_flag need a label area (\"labels\": true, on a hard disk)");
    // One entry stays free for the end marker.
    require(scenario.labelList.size() < rfs::kMaxLabels,
            "label_list holds at most " + std::to_string(rfs::kMaxLabels - 1) + " labels");
    // Labels may name store channels, where second streams sit above the first, so with 4 channels
    // a label channel runs from 1 to 8.
    for (std::size_t i = 0; i < scenario.labelList.size(); ++i) {
        const ScenarioLabel& label = scenario.labelList[i];
        const std::string where = "label_list[" + std::to_string(i) + "]";
        require(label.channel >= 1 && label.channel <= 2 * scenario.channels,
                where + ".channel must be from 1 to " + std::to_string(2 * scenario.channels));
        require(rfs::isValidPackable(label.time), where + ".time must lie in the years 2000 to 2063");
        // The name limit is the size of the name field in label_info_t.
        require(label.name.size() <= sizeof(rfs::label_info_t::name), where + ".name holds at most 44 characters");
    }
}

// What an SD card can hold: a folder store of 256 MiB files without a label area, and a file-system
// byte its reader knows.
void validateSdCard(const Scenario& scenario) {
    // Dereferencing layout relies on validateScenario having checked that a layout is present.
    require(*scenario.layout == StoreLayout::Directory,
            "an SD card's store is a folder: write it with --dir (\"layout\": \"dir\")");
    require(scenario.dataFileSize == rfs::kSdDataFileSize,
            "an SD card's data files are 256 MiB: data_file_size must be 268435456");
    require(scenario.labels != true, "an SD card has no label area: \"labels\" must not be true");
    // An unset fs_type is checked as kSdFsType; set values above kSdRawFsType are refused.
    require(scenario.fsType.value_or(kSdFsType) <= kSdRawFsType,
            "fs_type of an SD card must be from 0 to 3 (vfat, ext4, xfs, raw)");
}

}  // namespace

// The layout check comes first because the SD-card checks and the partition-count rule both
// dereference it.
void validateScenario(const Scenario& scenario) {
    require(scenario.layout.has_value(), "the scenario names no layout (\"dir\" or \"raw\")");
    require(scenario.channels >= 1 && scenario.channels <= kMaxChannels,
            "channels must be from 1 to " + std::to_string(kMaxChannels));
    // Only a size that normalisedDataFileSize returns unchanged is accepted.
    require(rfs::normalisedDataFileSize(scenario.dataFileSize) == scenario.dataFileSize,
            "data_file_size must be 268435456, 536870912 or 1073741824");
    // The event slots are taken from the data file size, which the previous check has already
    // limited to a known value.
    const uint32_t eventSlots = rfs::eventsPerFile(scenario.dataFileSize);
    require(!scenario.eventsPerFile || (*scenario.eventsPerFile >= 1 && *scenario.eventsPerFile <= eventSlots),
            "events_per_file must be from 1 to " + std::to_string(eventSlots) + " (the event slots of a data file)");
    // SD cards get their own set of checks; any other store only has its fs_type limited to the
    // hard-disk range.
    if (scenario.kind == StoreKind::SdCard)
        validateSdCard(scenario);
    else
        require(scenario.fsType.value_or(kDiskFsType) <= kLastDiskFsType, "fs_type must be from 0 to 7");
    require(!scenario.partitions.empty() && scenario.partitions.size() <= rfs::kMaxPartitions,
            "a store has 1 to 4 partitions");
    // A raw image may hold up to kMaxPartitions partitions, but a directory store holds exactly
    // one.
    require(*scenario.layout == StoreLayout::RawImage || scenario.partitions.size() == 1,
            "a directory store has exactly one partition; use the raw layout for more");
    for (std::size_t p = 0; p < scenario.partitions.size(); ++p) {
        const std::string where = "partitions[" + std::to_string(p) + "]";
        require(scenario.partitions[p].files >= 1 && scenario.partitions[p].files <= 65535,
                where + ".files must be from 1 to 65535");
        // index_valid must fit in four bits.
        require(scenario.partitions[p].indexValid <= 0x0F, where + ".index_valid must be from 0 to 15");
    }
    validateVideo(scenario.video, "video");
    validateVideo(scenario.subVideo, "sub_video");
    for (std::size_t r = 0; r < scenario.recordings.size(); ++r)
        validateRecording(scenario, scenario.recordings[r], "recordings[" + std::to_string(r) + "]");
    // Labels are checked after the recordings and before the picture series, so the first message
    // reports the earliest section in this order.
    validateLabels(scenario);
    for (std::size_t p = 0; p < scenario.pictures.size(); ++p)
        validatePictures(scenario, scenario.pictures[p], "pictures[" + std::to_string(p) + "]");
}

}  // namespace rfssim
