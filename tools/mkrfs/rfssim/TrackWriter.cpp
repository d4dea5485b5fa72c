/*
 * Stores one channel's planned events as frame records in data files. write takes each encoded
 * chunk in order, builds a frame header for every frame, and passes each group of pictures to
 * place. place opens an event in the current DataFileWriter, or in a new file taken from the
 * ledger, and throws when a group does not fit even in an empty file. The writer keeps the open
 * file, separate audio and video frame counters that run across events and files, and the latest
 * SD thumbnail. close must be called at the end so the last file is recorded in the ledger.
 */
#include "rfssim/TrackWriter.h"

#include <string>

#include "rfssim/AudioToneEncoder.h"
#include "rfssim/SimError.h"
#include "rfssim/StillPicture.h"

namespace rfssim {

TrackWriter::TrackWriter(const DataFileLayout& layout, uint32_t eventsPerFile, DataFileLedger& ledger,
                         DataFileOpener open, int storeChannel)
    : layout_(layout),
      eventsPerFile_(eventsPerFile),
      ledger_(ledger),
      open_(std::move(open)),
      storeChannel_(storeChannel) {}

// Audio and video frames are numbered by separate counters that keep counting across events and
// files for this writer.
rfs::KVFrameHeader TrackWriter::header(const PlannedEvent& event, const SimFrame& frame) {
    rfs::KVFrameHeader h{};
    h.FrameTag = rfs::KVFrameTag;
    h.frameType = frame.type;
    // Only the low 7 bits of the store channel fit in the header's channel field.
    h.channel = static_cast<uint8_t>(storeChannel_ & 0x7f);
    h.framesize = static_cast<uint32_t>(frame.payload.size());
    h.Time = static_cast<uint64_t>(frame.timeUs);
    // The timestamp and the capture time hold the same microsecond value.
    h.timestamp = h.Time;
    if (frame.type == rfs::FrameAudio) {
        h.codec = audioCodecNumber(event.audioSettings);
        h.frameNo = nextAudioFrameNo_++;
        h.audio.sampleRate = static_cast<uint32_t>(event.audioSettings.rate);
        h.audio.channels = 1;
        h.audio.bitsPerSample = 16;
        // Each audio frame is a single block, so the block size equals the payload size.
        h.audio.blockSize = static_cast<uint16_t>(frame.payload.size());
        return h;
    }
    h.codec = event.video.codec == VideoCodecKind::H265 ? rfs::CodecH265 : rfs::CodecH264;
    h.frameNo = nextVideoFrameNo_++;
    h.video.width = static_cast<uint16_t>(event.video.width);
    h.video.height = static_cast<uint16_t>(event.video.height);
    h.video.frameRate = static_cast<uint8_t>(event.video.fps);
    h.video.standard = 'N';
    // The key-frame distance sits two bits up in videoFlags; because gop is at most 2048, a
    // distance of at most 2047 fills bits 2 to 12.
    h.video.videoFlags = static_cast<uint16_t>(frame.keyFrameDistance << 2);
    return h;
}

// Only the first group of a chunk that starts at frame 0 opens the event; every other group
// continues the event that is already open.
void TrackWriter::write(const PlannedEvent& event, const ChunkJob& job, const EncodedChunk& chunk) {
    for (std::size_t g = 0; g < chunk.groups.size(); ++g) {
        std::vector<StoredFrame> group;
        for (const SimFrame& frame : chunk.groups[g])
            group.push_back(StoredFrame{header(event, frame), frame.payload});
        place(group, job.firstFrame == 0 && g == 0, event);
    }
    if (!job.endsEvent)
        return;
    // A normal ending closes the event but leaves the file open for the next event.
    if (!event.powerLoss) {
        file_->endEvent(event.ending);
        return;
    }
    // After a power loss the file is recorded unfinished and dropped without close, so the next
    // event finds no file and opens a fresh one.
    file_->loseEvent(*event.powerLoss);
    ledger_.recordClosed(file_->leaveUnfinished(*event.powerLoss));
    file_.reset();
}

void TrackWriter::place(std::span<const StoredFrame> group, bool startsEvent, const PlannedEvent& event) {
    // An event that does not fit goes on in the next file as an event of its own.
    if (startsEvent || !file_->fits(group)) {
        const std::optional<StoredFrame> head = thumbnail(event, group.front());
        // A continuation that overflowed always needs a new file; a new event asks needsNewFile
        // whether it can join the current one.
        if (!startsEvent || needsNewFile(group, head, event))
            switchFile(event.fileState);
        file_->beginEvent(event.recTypes, event.flag, head);
    }
    // This second check catches a group that does not fit even in a freshly opened file.
    if (!file_->fits(group))
        throw SimError("a group of pictures of store channel " + std::to_string(storeChannel_) +
                       " does not fit into a whole data file; lower the bitrate or the gop");
    file_->append(group);
}

// Only SD cards get a thumbnail; its JPEG is kept in thumbnailJpeg_ and replaced at the next
// event.
std::optional<StoredFrame> TrackWriter::thumbnail(const PlannedEvent& event, const StoredFrame& first) {
    if (layout_.kind != StoreKind::SdCard)
        return std::nullopt;
    const auto timeUs = static_cast<int64_t>(first.header.Time);
    thumbnailJpeg_ = stillPictureJpeg(event.userChannel, event.stream, timeUs);
    return StoredFrame{
        stillPictureHeader(rfs::FrameThumbnail, storeChannel_, first.header.frameNo, timeUs, thumbnailJpeg_.size()),
        thumbnailJpeg_};
}

// A file has one state for all its events, so an event of another state never joins it.
bool TrackWriter::needsNewFile(std::span<const StoredFrame> group, const std::optional<StoredFrame>& thumbnail,
                               const PlannedEvent& event) const {
    // The time check and the fit check, which includes the thumbnail, let the open file refuse the
    // event even when its state and event count allow it.
    return !file_ || event.newFile || file_->state() != event.fileState || file_->eventCount() >= eventsPerFile_ ||
           !file_->canStartEvent(static_cast<int64_t>(group.front().header.Time)) || !file_->fits(group, thumbnail);
}

// The old file is closed and recorded before a slot is allocated for the new one.
void TrackWriter::switchFile(rfs::FileState state) {
    close();
    const DataFileSlot slot = ledger_.allocate();
    file_ = std::make_unique<DataFileWriter>(layout_, slot, static_cast<uint8_t>(storeChannel_), state, open_(slot));
}

void TrackWriter::close() {
    if (!file_)
        return;
    // The closed file is stamped with the ledger's next sequence number.
    ledger_.recordClosed(file_->close(ledger_.nextSequence()));
    file_.reset();
}

}  // namespace rfssim
