/*
 * Checks an exported MP4 file against the store it came from. The digest beside the file is
 * checked first. A first pass over the file then finds its time span and the store channel its
 * first frame names. The store is attached, and a frame source is opened over that span in whole
 * seconds. A second pass walks the file's records and the store's normalized records in lockstep
 * through a Lookahead each. It stops at the first record that is missing, extra or changed.
 */
#include "VerifyCommand.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "Failure.h"
#include "FileDigest.h"
#include "KVPlay.h"
#include "StoreChannel.h"

namespace tarn {
namespace {

struct VerifyOptions {
    ChannelOptions channel;
    std::string file;
};

using Record = std::vector<uint8_t>;

rfs::KVFrameHeader headerOf(const Record& record) {
    return rfs::readFrameHeader(record.data());
}

// Drops the sub-second part: 1'700'000'000'999'999 µs becomes second 1'700'000'000.
rfs::CalendarTime calendarTimeOf(uint64_t us) {
    return rfs::fromEpochSeconds(static_cast<int64_t>(us / 1'000'000));
}

// To the millisecond: a second holds dozens of frames.
std::string captureText(uint64_t us) {
    char millis[8];
    std::snprintf(millis, sizeof millis, ".%03u", static_cast<unsigned>(us / 1000 % 1000));
    return rfs::formatTime(calendarTimeOf(us)) + millis;
}

// "a P frame captured at ..."
std::string recordText(const Record& record) {
    const rfs::KVFrameHeader h = headerOf(record);
    const std::string type =
        h.frameType == rfs::FrameAudio ? "sound frame" : std::string(1, static_cast<char>(h.frameType)) + " frame";
    return "a " + type + " captured at " + captureText(h.Time);
}

// At most this many bytes of the digest file are read; a longer first line is cut at this limit.
constexpr std::size_t kDigestLineLimit = 4096;

// Accepts exactly 64 hex digits in either case; lowercasing happens later, before the comparison.
bool isHexDigest(const std::string& text) {
    return text.size() == 64 &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// The digest beside the file, when there is one, in the form sha256sum writes: the digest, two spaces
// (or a space and '*') and the file's name.
void checkDigest(const std::filesystem::path& file) {
    const std::filesystem::path sidecar = digestPathOf(file);
    std::error_code error;
    if (!std::filesystem::exists(sidecar, error))
        return;
    // The first line is all that counts; a digest file is small, whatever lies there.
    std::ifstream in(sidecar, std::ios::binary);
    std::string line(kDigestLineLimit, '\0');
    in.read(line.data(), static_cast<std::streamsize>(line.size()));
    line.resize(static_cast<std::size_t>(in.gcount()));
    // With no newline, npos keeps the whole read; a '\r' before the newline stays in the unchecked
    // name part.
    line = line.substr(0, line.find('\n'));
    std::string recorded = line.substr(0, std::min<std::size_t>(line.size(), 64));
    if (in.bad() || !isHexDigest(recorded) || line.size() < 67 || line[64] != ' ' ||
        (line[65] != ' ' && line[65] != '*'))
        throw Failure(sidecar.string() + " does not hold a SHA-256 digest in the form sha256sum writes");
    // The recorded digest is lowercased before it is compared with sha256Of's result.
    std::transform(recorded.begin(), recorded.end(), recorded.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    const std::optional<std::string> actual = sha256Of(file);
    if (!actual)
        throw Failure(file.string() + " cannot be read");
    if (*actual != recorded)
        throw Failure(file.string() + " does not match the SHA-256 digest in " + sidecar.string() +
                      ": one of them changed after the export");
}

// The frame records of a file, read back through the player library.
class FileRecords {
public:
    // Owns a player-library handle to the file. Each open failure code gets its own message, and
    // any other code is read as a damaged or foreign file.
    explicit FileRecords(const std::filesystem::path& file) : file_(file) {
        int32_t error = 0;
        reader_ = KVPlayOpenRecordFile(file.c_str(), &error);
        if (reader_ != nullptr)
            return;
        switch (error) {
            case KVPLAY_RECORD_E_NOT_FOUND:
                throw Failure(file.string() + " does not exist");
            case KVPLAY_RECORD_E_ACCESS_DENIED:
                throw Failure(file.string() + " cannot be read: permission denied");
            case KVPLAY_RECORD_E_FOREIGN:
                throw Failure(file.string() + " was not exported by tarn: it carries no frame records to compare");
            default:
                throw Failure(file.string() + " is not an MP4 file tarn exported, or it is cut short or damaged");
        }
    }
    ~FileRecords() { KVPlayCloseRecordFile(reader_); }
    // Not copyable, because each copy's destructor would close the same handle.
    FileRecords(const FileRecords&) = delete;
    FileRecords& operator=(const FileRecords&) = delete;

    // Returns one record per call, copied out of the shared buffer, which the next call
    // overwrites. The buffer starts at 1 MiB and grows to the size the library asks for before the
    // read is retried. It grows only when that size is larger, so a repeated too-small answer
    // cannot loop forever. Any other negative result names the failing frame (read_ + 1), zero
    // means the end of the file, and a positive result is the record's length.
    std::optional<Record> next() {
        for (;;) {
            int32_t needed = 0;
            const int32_t length =
                KVPlayReadRecordFile(reader_, buffer_.data(), static_cast<int32_t>(buffer_.size()), &needed);
            if (length == KVPLAY_RECORD_E_BUFFER_TOO_SMALL && needed > static_cast<int32_t>(buffer_.size())) {
                buffer_.resize(static_cast<std::size_t>(needed));
                continue;
            }
            if (length < 0)
                throw Failure(file_.string() + " cannot be read at its frame " + std::to_string(read_ + 1) +
                              ": it is damaged");
            if (length == 0)
                return std::nullopt;
            ++read_;
            return Record(buffer_.begin(), buffer_.begin() + length);
        }
    }

private:
    // Kept only to name the file in error messages.
    std::filesystem::path file_;
    void* reader_ = nullptr;
    std::vector<uint8_t> buffer_ = std::vector<uint8_t>(1 << 20);
    // Records returned so far, used to number the frame that failed.
    uint64_t read_ = 0;
};

// The store's records of the channel as an export writes them: from the first key frame on, each
// changed the way the MP4 writer changes it.
class StoreRecords {
public:
    // Owns a normalizer from the player library for its whole life; the frame source is borrowed
    // and must outlive this object.
    StoreRecords(RfsFrameInterface& source, std::string channel)
        : source_(source), channel_(std::move(channel)), normalizer_(KVPlayCreateRecordNormalizer()) {
        if (normalizer_ == nullptr)
            throw Failure("the player library cannot compare records: out of memory");
    }
    ~StoreRecords() { KVPlayDestroyRecordNormalizer(normalizer_); }
    StoreRecords(const StoreRecords&) = delete;
    StoreRecords& operator=(const StoreRecords&) = delete;

    std::optional<Record> next() {
        for (;;) {
            const uint8_t* payload = nullptr;
            const rfs::KVFrameHeader* header = nullptr;
            const int result = source_.getNextFrame(&payload, &header);
            if (result < 0)
                throw Failure("reading " + channel_ + " of the store failed with reader code " +
                              std::to_string(result));
            if (header == nullptr)
                return std::nullopt;
            // An export starts at the first key frame: nothing before it can be decoded.
            if (!keySeen_ && header->frameType != rfs::FrameI)
                continue;
            keySeen_ = true;
            // The source hands the header and its payload over as one record.
            const uint8_t* normalized = nullptr;
            // The header and its payload are passed as one block of kFrameHeaderSize + framesize
            // bytes.
            const int32_t length =
                KVPlayNormalizeRecord(normalizer_, reinterpret_cast<const uint8_t*>(header),
                                      static_cast<int32_t>(rfs::kFrameHeaderSize + header->framesize), &normalized);
            if (length < 0)
                throw Failure("the store's frame of " + channel_ + " captured at " + captureText(header->Time) +
                              " cannot go into an MP4 file, so no export holds it");
            // The normalized bytes are copied into the Record before the next call.
            return Record(normalized, normalized + length);
        }
    }

private:
    RfsFrameInterface& source_;
    std::string channel_;
    void* normalizer_;
    bool keySeen_ = false;
};

// Records read ahead, so that a record missing on one side can be told from a changed one.
template <typename Records>
class Lookahead {
public:
    // Borrows the record source, which must outlive this object.
    explicit Lookahead(Records& records) : records_(records) {}

    // Pulls records until index i is buffered or the source has ended, and returns nullptr past
    // the end. ended_ keeps next() from being called again after it has returned nothing.
    const Record* at(std::size_t i) {
        while (ahead_.size() <= i && !ended_) {
            auto record = records_.next();
            if (!record)
                ended_ = true;
            else
                ahead_.push_back(std::move(*record));
        }
        return i < ahead_.size() ? &ahead_[i] : nullptr;
    }
    // Drops the front record; verifyFile calls it only after at(0) has returned a record.
    void pop() { ahead_.pop_front(); }

private:
    Records& records_;
    std::deque<Record> ahead_;
    bool ended_ = false;
};

// frames counts the file's records. firstUs is the Time of the first record in file order, and
// lastUs is the largest Time seen. storeChannel holds the low seven bits of the first record's
// channel field.
struct FileSpan {
    uint64_t frames = 0;
    uint64_t firstUs = 0;
    uint64_t lastUs = 0;
    int storeChannel = 0;
};

// A first pass over the file: the span the store is read over, and the channel its first frame names.
FileSpan spanOf(const std::filesystem::path& file) {
    FileRecords records(file);
    FileSpan span;
    while (const auto record = records.next()) {
        const rfs::KVFrameHeader h = headerOf(*record);
        if (span.frames++ == 0) {
            span.firstUs = h.Time;
            span.storeChannel = h.channel & 0x7f;
        }
        span.lastUs = std::max(span.lastUs, h.Time);
    }
    if (span.frames == 0)
        throw Failure(file.string() + " holds no frame records");
    // Both ends must fall in the years a store can hold, or the span could not be searched.
    if (!rfs::isValidPackable(calendarTimeOf(span.firstUs)) || !rfs::isValidPackable(calendarTimeOf(span.lastUs)))
        throw Failure(file.string() + " holds frames captured outside the years 2000 to 2063 that a store can hold");
    return span;
}

// An explicit --channel wins. Without it, --stream is refused, and the channel comes from the
// file's first frame. A store channel must lie below twice the layout's channel count, counting
// main and sub. For example, with --store-channels 4, store channel 9 fails and store channel 5
// passes on to channelAt. Without --store-channels the largest layout is assumed.
ChosenChannel channelOf(const ChannelOptions& options, const FileSpan& span) {
    if (!options.channel.empty())
        return chooseChannel(options);
    if (!options.stream.empty())
        throw Failure("--stream needs --channel: without it the file's first frame names the channel and its stream");
    const ChannelLayout layout = options.storeChannels.empty() ? ChannelLayout(ChannelLayout::kMaxChannels)
                                                               : parseChannelLayout(options.storeChannels);
    if (span.storeChannel >= 2 * layout.channels())
        throw Failure("the file's frames come from store channel " + std::to_string(span.storeChannel) +
                      ", which a recorder of " + std::to_string(layout.channels()) +
                      " channels (--store-channels) does not write");
    return {layout.channelAt(span.storeChannel), span.storeChannel};
}

// One header field to compare: its printed name, an accessor that widens it to 64 bits, and how to
// print it.
struct Field {
    const char* name;
    uint64_t (*value)(const rfs::KVFrameHeader&);
    enum Form { Number, Hex, Character } form = Number;
};

// Compared first, in this order, whatever the frame type.
const Field kCommonFields[] = {
    {"FrameTag", [](const rfs::KVFrameHeader& h) -> uint64_t { return h.FrameTag; }, Field::Hex},
    {"frameType", [](const rfs::KVFrameHeader& h) -> uint64_t { return h.frameType; }, Field::Character},
    {"codec", [](const rfs::KVFrameHeader& h) -> uint64_t { return h.codec; }},
    {"channel", [](const rfs::KVFrameHeader& h) -> uint64_t { return h.channel; }},
    {"flags", [](const rfs::KVFrameHeader& h) -> uint64_t { return h.flags; }, Field::Hex},
    {"frameNo", [](const rfs::KVFrameHeader& h) -> uint64_t { return h.frameNo; }},
    {"framesize", [](const rfs::KVFrameHeader& h) -> uint64_t { return h.framesize; }},
    {"Time", [](const rfs::KVFrameHeader& h) -> uint64_t { return h.Time; }},
    {"timestamp", [](const rfs::KVFrameHeader& h) -> uint64_t { return h.timestamp; }},
};
// Compared when the store's record is not an audio frame.
const Field kVideoFields[] = {
    {"width", [](const rfs::KVFrameHeader& h) -> uint64_t { return h.video.width; }},
    {"height", [](const rfs::KVFrameHeader& h) -> uint64_t { return h.video.height; }},
    {"frameRate", [](const rfs::KVFrameHeader& h) -> uint64_t { return h.video.frameRate; }},
    {"standard", [](const rfs::KVFrameHeader& h) -> uint64_t { return h.video.standard; }, Field::Character},
    {"videoFlags", [](const rfs::KVFrameHeader& h) -> uint64_t { return h.video.videoFlags; }, Field::Hex},
};
const Field kAudioFields[] = {
    {"sampleRate", [](const rfs::KVFrameHeader& h) -> uint64_t { return h.audio.sampleRate; }},
    {"channels", [](const rfs::KVFrameHeader& h) -> uint64_t { return h.audio.channels; }},
    {"bitsPerSample", [](const rfs::KVFrameHeader& h) -> uint64_t { return h.audio.bitsPerSample; }},
    {"blockSize", [](const rfs::KVFrameHeader& h) -> uint64_t { return h.audio.blockSize; }},
};

// Character form prints a quoted character only for printable ASCII (0x20 to 0x7e); any other
// value falls back to decimal. For example, 0x49 prints as 'I', and 0 prints as 0.
std::string valueText(uint64_t value, Field::Form form) {
    char text[32];
    if (form == Field::Hex)
        std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    else if (form == Field::Character && value >= 0x20 && value < 0x7f)
        std::snprintf(text, sizeof text, "'%c'", static_cast<char>(value));
    else
        std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(value));
    return text;
}

std::string byteText(uint8_t byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02x", byte);
    return text;
}

// What differs first between two records that are not equal: a header field, or a payload byte.
std::string firstDifference(const Record& inFile, const Record& inStore) {
    const rfs::KVFrameHeader f = headerOf(inFile);
    const rfs::KVFrameHeader s = headerOf(inStore);
    const auto differing = [&](std::span<const Field> fields) -> std::optional<std::string> {
        for (const Field& field : fields)
            if (field.value(f) != field.value(s))
                return std::string(field.name) + " is " + valueText(field.value(f), field.form) + " in the file, " +
                       valueText(field.value(s), field.form) + " in the store";
        return std::nullopt;
    };
    if (auto text = differing(kCommonFields))
        return *text;
    if (auto text = s.frameType == rfs::FrameAudio ? differing(kAudioFields) : differing(kVideoFields))
        return *text;
    // Equal framesize: the payloads are equally long.
    for (std::size_t i = rfs::kFrameHeaderSize; i < std::min(inFile.size(), inStore.size()); ++i)
        if (inFile[i] != inStore[i])
            return "payload byte " + std::to_string(i - rfs::kFrameHeaderSize) + " is " + byteText(inFile[i]) +
                   " in the file, " + byteText(inStore[i]) + " in the store";
    return "the header differs";
}

// Runs in a fixed order: the digest check, the span pass, the channel choice, the attach, then the
// comparison pass.
void verifyFile(const VerifyOptions& options) {
    const std::filesystem::path file(options.file);
    checkDigest(file);
    const FileSpan span = spanOf(file);
    const ChosenChannel chosen = channelOf(options.channel, span);
    const std::string channel = channelText(chosen.channel);
    const AttachedStore store(options.channel.store, options.channel.sd);
    FrameSourcePtr source =
        openChannelSource(store, options.channel, chosen, calendarTimeOf(span.firstUs), calendarTimeOf(span.lastUs));

    FileRecords fileRecords(file);
    StoreRecords storeRecords(*source, channel);
    Lookahead<FileRecords> inFile(fileRecords);
    Lookahead<StoreRecords> inStore(storeRecords);
    const std::string name = file.string();
    // frame counts comparison steps from 1, in file order.
    for (uint64_t frame = 1;; ++frame) {
        const Record* f = inFile.at(0);
        const Record* s = inStore.at(0);
        if (f == nullptr && s == nullptr)
            break;
        // Equal records advance both sides together.
        if (f != nullptr && s != nullptr && *f == *s) {
            inFile.pop();
            inStore.pop();
            continue;
        }
        const std::string at = " at frame " + std::to_string(frame);
        // One record more on one side shows as the other side's next record matching.
        const Record* fileNext = f != nullptr && s != nullptr ? inFile.at(1) : nullptr;
        const Record* storeNext = f != nullptr && s != nullptr ? inStore.at(1) : nullptr;
        // The missing test runs first, so when each side's next record matches the other's current
        // one, the file is reported as missing a record. For example, with file A C and store A B
        // C, step 2 has f = C and s = B. storeNext is C, which equals f, so B is reported missing.
        // When the file has ended, the store's remaining record is the missing one.
        if (f == nullptr || (storeNext != nullptr && *storeNext == *f))
            throw Failure(name + " is missing a record of the store" + at + ": " + recordText(*s) + " of " + channel);
        // When the store has ended, the file's remaining record is the extra one.
        if (s == nullptr || (fileNext != nullptr && *fileNext == *s))
            throw Failure(name + " holds an extra record" + at + " that the store does not have: " + recordText(*f));
        throw Failure(name + " differs from the store" + at + ", captured at " + captureText(headerOf(*s).Time) + ": " +
                      firstDifference(*f, *s));
    }
    // The frame count comes from the first pass over the file.
    std::cout << name << " matches the store: " << span.frames << " frames of " << channel << " from "
              << rfs::formatTime(calendarTimeOf(span.firstUs)) << " to " << rfs::formatTime(calendarTimeOf(span.lastUs))
              << "\n";
}

}  // namespace

// --channel is left optional here, because channelOf can take the channel from the file's first
// frame.
void addVerifyCommand(CLI::App& app, int& exitStatus) {
    auto* command = app.add_subcommand("verify", "Check that an exported MP4 file holds exactly what the store holds");
    auto options = std::make_shared<VerifyOptions>();
    addChannelOptions(*command, options->channel,
                      "The channel the file was exported from, numbered from 1 (default: the one its first frame "
                      "names)");
    command->add_option("FILE", options->file, "The MP4 file tarn export wrote")->required();
    command->footer(
        "When FILE.sha256 lies beside the file, the file's SHA-256 is checked against it first. Then every frame\n"
        "record is read back from the file and held against the store's records of the channel captured from the\n"
        "file's first frame to its last (whole seconds), from the first key frame on: the same records in the same\n"
        "order, every header field and payload byte equal once the store's record is changed the way the MP4\n"
        "writer changes it (4-byte start codes, G.726 sound as A-law). Prints one line and exits with status 0\n"
        "when all match; otherwise names the first difference (frames counted from 1 in file order) and exits\n"
        "with status 1.");
    command->callback([options, &exitStatus] { runReportingFailure(exitStatus, [&] { verifyFile(*options); }); });
}

}  // namespace tarn
