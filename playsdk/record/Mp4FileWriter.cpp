#include "Mp4FileWriter.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "Adts.h"
#include "FrameHeaderTable.h"
#include "MoovBuilder.h"
#include "NalUnits.h"
#include "RecordCodecs.h"
#include "VoiceHeader.h"
#include "rfs/FrameRecord.h"

namespace kvplay::record {

namespace {

// 90 kHz, the usual video clock for MP4 tracks; video sample times are counted in it.
constexpr uint32_t kVideoTimescale = 90000;

// Copies the first bytes of the record, as many as SavedHeader holds; a shorter record leaves the
// rest zero from the value-initialisation.
SavedHeader savedHeaderOf(std::span<const uint8_t> record) {
    SavedHeader saved{};
    std::copy_n(record.begin(), std::min(record.size(), saved.size()), saved.begin());
    return saved;
}

}  // namespace

bool Mp4FileWriter::open(const std::string& path) { return file_.open(path); }

int Mp4FileWriter::writeFrame(std::span<const uint8_t> record) {
    if (!file_.isOpen() || record.size() < rfs::kFrameHeaderSize)
        return -1;
    const rfs::KVFrameHeader header = rfs::readFrameHeader(record.data());
    if (!rfs::isFrameHeader(header) || header.framesize > record.size() - rfs::kFrameHeaderSize)
        return -1;
    // Trailing bytes past the declared frame are cut off, so the stored sample and saved header
    // cover header plus framesize only.
    record = record.first(rfs::kFrameHeaderSize + header.framesize);
    if (!keySeen_) {
        if (header.frameType != rfs::FrameI)
            return 0;
        keySeen_ = true;
        firstTimeUs_ = header.Time;
    }
    lastTimeUs_ = header.Time;
    const int result = header.frameType == rfs::FrameAudio ? writeAudio(record) : writeVideo(record);
    if (result != 0)
        return result;
    // The day check runs only after a successful write, so kDayChanged always means the frame is
    // in the file.
    return dayChange_.check(header.Time) ? kDayChanged : 0;
}

int Mp4FileWriter::writeVideo(std::span<const uint8_t> record) {
    const rfs::KVFrameHeader header = rfs::readFrameHeader(record.data());
    const auto payload = record.subspan(rfs::kFrameHeaderSize);
    if (!video_) {
        // The first video frame fixes the ftyp brand: any codec that is not H.265 is treated as
        // H.264.
        if (!startFile(!isH265VideoCodec(header.codec)))
            return -1;
        video_ = std::make_unique<Mp4Track>(Mp4Track::Kind::Video, header.codec, kVideoTimescale, nextTrackId_++);
        video_->width = header.video.width;
        video_->height = header.video.height;
    }
    const bool key = header.frameType == rfs::FrameI;
    // Only the first key frame's payload is kept, as it arrived (still Annex B for those codecs).
    if (key && video_->keptFrame.empty())
        video_->keptFrame.assign(payload.begin(), payload.end());
    // Annex B payloads are stored length-prefixed; other codecs are stored byte for byte.
    if (!isAnnexBVideoCodec(header.codec))
        return appendSample(*video_, record, payload) ? 0 : -1;
    return appendSample(*video_, record, toLengthPrefixed(payload)) ? 0 : -1;
}

int Mp4FileWriter::writeAudio(std::span<const uint8_t> record) {
    rfs::KVFrameHeader header = rfs::readFrameHeader(record.data());
    std::vector<uint8_t> transcoded;
    if (isG726Codec(header.codec)) {
        const auto alaw = transcoder_.toAlaw(header, record.subspan(rfs::kFrameHeaderSize));
        // The A-law size must fit the 16-bit blockSize the rewritten header carries.
        if (!alaw || alaw->size() > std::numeric_limits<uint16_t>::max())
            return -1;
        header.codec = rfs::CodecG711A;
        header.framesize = static_cast<uint32_t>(alaw->size());
        header.audio.blockSize = static_cast<uint16_t>(alaw->size());
        transcoded.resize(rfs::kFrameHeaderSize);
        std::memcpy(transcoded.data(), &header, sizeof header);
        transcoded.insert(transcoded.end(), alaw->begin(), alaw->end());
        // From here the record is the rewritten one, so the saved header describes G.711 A-law,
        // not G.726.
        record = transcoded;
    }
    if (!audio_) {
        // The sample rate becomes the track's timescale, so zero is refused.
        if (header.audio.sampleRate == 0)
            return -1;
        audio_ = std::make_unique<Mp4Track>(Mp4Track::Kind::Audio, header.codec, header.audio.sampleRate,
                                            nextTrackId_++);
        audio_->channels = header.audio.channels != 0 ? header.audio.channels : 1;
        audio_->sampleSize = header.audio.bitsPerSample != 0 ? header.audio.bitsPerSample : 16;
    }
    auto sample = record.subspan(rfs::kFrameHeaderSize);
    // For AAC the ADTS header is left out of the sample. The first whole frame is kept with its
    // header. A header that cannot be read or claims more than the sample is left in place.
    if (header.codec == kCodecAac) {
        if (const auto adts = readAdtsHeader(sample); adts && adts->length <= sample.size()) {
            if (audio_->keptFrame.empty())
                audio_->keptFrame.assign(sample.begin(), sample.end());
            sample = sample.subspan(adts->length);
        }
    } else if (audio::hasVoiceHeader(sample, sample.size())) {
        sample = sample.subspan(audio::kVoiceHeaderSize);
    }
    return appendSample(*audio_, record, sample) ? 0 : -1;
}

bool Mp4FileWriter::startFile(bool h264) {
    h264_ = h264;
    root_.push_back(std::make_unique<atom_ftyp>(h264));
    free_ = root_.emplace_back(std::make_unique<atom_free>()).get();
    mdat_ = root_.emplace_back(std::make_unique<atom_mdat>()).get();
    for (auto& box : root_)
        if (!box->build() || !box->size() || !box->write(file_))
            return false;
    return true;
}

// Sample sizes are 32-bit in the track tables, so larger samples are refused; the position is
// taken before appending, at the current end.
bool Mp4FileWriter::appendSample(Mp4Track& track, std::span<const uint8_t> savedRecord,
                                 std::span<const uint8_t> bytes) {
    if (bytes.size() > std::numeric_limits<uint32_t>::max())
        return false;
    const rfs::KVFrameHeader header = rfs::readFrameHeader(savedRecord.data());
    const uint64_t position = file_.end();
    if (!file_.append(bytes))
        return false;
    track.addSample(position, static_cast<uint32_t>(bytes.size()), header.Time, header.frameType == rfs::FrameI,
                    savedHeaderOf(savedRecord));
    return true;
}

bool Mp4FileWriter::patchMediaDataSize() {
    const uint64_t media = video_->sampleBytes() + (audio_ ? audio_->sampleBytes() : 0);
    ByteBuffer header;
    // For example, 1000 bytes of samples gives an mdat size of 1008, the 8 counting its own
    // header.
    if (media + 8 <= std::numeric_limits<uint32_t>::max()) {
        header.u32(static_cast<uint32_t>(media + 8));
        return file_.patch(mdat_->filePosition(), header.bytes());
    }
    // The empty free box before the media data header becomes part of a 64-bit header.
    header.u32(1);
    header.fourcc("mdat");
    // 16 counts the large header: size 1, type, and the 64-bit size.
    header.u64(media + 16);
    return file_.patch(free_->filePosition(), header.bytes());
}

bool Mp4FileWriter::finalise() {
    if (!file_.isOpen())
        return false;
    bool ok = true;
    // Without a video track no movie box or table is written; the file is only closed.
    if (video_) {
        std::vector<TrackLayout> layouts{{video_.get(), video_->chunks()}};
        std::vector<const Mp4Track*> tracks{video_.get()};
        if (audio_) {
            layouts.push_back({audio_.get(), audio_->chunks()});
            tracks.push_back(audio_.get());
        }
        const auto moov = buildMoov(layouts, h264_, nextTrackId_);
        ok = moov->build() && moov->size() && moov->write(file_) && patchMediaDataSize();
        // The table is laid out for the position where it will start, the file's end after the
        // movie box.
        const auto table = buildFrameHeaderTable(tracks, file_.end());
        ok = ok && !table.empty() && file_.append(table);
    }
    // Close is attempted even when an earlier step failed.
    return file_.close() && ok;
}

}  // namespace kvplay::record
