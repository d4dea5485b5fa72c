/*
 * Reads a scenario from JSON text into a Scenario. Unknown keys, wrong types and out-of-range
 * numbers are rejected with a SimError that names the offending path, such as recordings[2].from.
 * Node pairs a JSON value with that path, and the readers descend through child and readList, each
 * building the path of what it reads. Keys left out keep the defaults of the scenario structs,
 * except channel of recordings and picture series, the from, to and time keys, and codec inside an
 * audio object, which are required. loadScenarioFile reads a file and puts its path in front of
 * any error.
 */
#include "rfssim/ScenarioJson.h"

#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "rfssim/SimError.h"

namespace rfssim {
namespace {

using nlohmann::json;

// A JSON object together with its path, so every message can say where the problem is.
class Node {
public:
    // value_ is a reference, so a Node must not outlive the JSON it was made from; parseScenario
    // keeps root alive for the whole read.
    Node(const json& value, std::string path) : value_(value), path_(std::move(path)) {}

    // Unknown keys are most often typos; silently ignoring them would write a different store.
    void allowOnly(std::initializer_list<const char*> keys) const {
        // The type check comes first, so a list or number given where an object belongs fails as
        // not an object rather than on its first key.
        requireType(value_.is_object(), path_, "an object");
        const std::set<std::string> known(keys.begin(), keys.end());
        for (const auto& item : value_.items())
            if (!known.contains(item.key()))
                throw SimError("unknown key \"" + item.key() + "\" in " + describe(path_));
    }

    bool has(const char* key) const { return value_.contains(key); }
    // Unlike the read functions, child and at treat the key as present and do not fall back to a
    // default.
    Node child(const char* key) const { return Node(value_.at(key), join(key)); }
    const json& at(const char* key) const { return value_.at(key); }

    template <typename Integer>
    void readInteger(const char* key, Integer& target) const {
        // An absent key leaves target as it was, which is how defaults survive.
        if (!has(key))
            return;
        const json& v = value_.at(key);
        requireType(v.is_number_integer(), join(key), "an integer");
        // The value is read as int64_t and checked against the target type's limits before
        // narrowing. "flag": 300 into a uint8_t, or -1 into a uint32_t, fails as out of range
        // instead of wrapping.
        const auto n = v.get<int64_t>();
        if (n < static_cast<int64_t>(std::numeric_limits<Integer>::min()) ||
            n > static_cast<int64_t>(std::numeric_limits<Integer>::max()))
            throw SimError(join(key) + ": " + std::to_string(n) + " is out of range");
        target = static_cast<Integer>(n);
    }

    void readBool(const char* key, bool& target) const {
        if (!has(key))
            return;
        requireType(value_.at(key).is_boolean(), join(key), "true or false");
        target = value_.at(key).get<bool>();
    }

    std::string readString(const char* key) const {
        requireType(value_.at(key).is_string(), join(key), "a string");
        return value_.at(key).get<std::string>();
    }

    rfs::CalendarTime readTime(const char* key) const {
        // Unlike the other readers, a time has no default, so leaving it out is an error.
        if (!has(key))
            throw SimError(describe(path_) + " needs \"" + key + "\"");
        const std::string text = readString(key);
        const auto time = rfs::parseTime(text);
        if (!time)
            throw SimError(join(key) + ": \"" + text + "\" is not a time \"YYYY-MM-DD HH:MM:SS\" (years 2000..2063)");
        return *time;
    }

    // Builds paths such as recordings[2].from; at the root the key stands alone.
    std::string join(const char* key) const { return path_.empty() ? key : path_ + "." + key; }
    const std::string& path() const { return path_; }

private:
    // The root's path is empty, so messages about it say "the scenario".
    static std::string describe(const std::string& path) { return path.empty() ? "the scenario" : path; }

    static void requireType(bool ok, const std::string& path, const char* expected) {
        if (!ok)
            throw SimError(describe(path) + " must be " + expected);
    }

    const json& value_;
    std::string path_;
};

StoreLayout readLayout(const Node& node) {
    const std::string text = node.readString("layout");
    if (text == "dir")
        return StoreLayout::Directory;
    if (text == "raw")
        return StoreLayout::RawImage;
    throw SimError(node.join("layout") + ": \"" + text + "\" is neither \"dir\" nor \"raw\"");
}

// Starts from the given settings rather than the struct's defaults. Keys left out of sub_video
// keep the sub stream's own values (320x180 at 256 000 bit/s), and those left out of video keep
// the main stream's values.
VideoSettings readVideo(const Node& node, VideoSettings video) {
    node.allowOnly({"codec", "width", "height", "fps", "gop", "bitrate", "grain"});
    if (node.has("codec")) {
        const std::string codec = node.readString("codec");
        if (codec == "h264")
            video.codec = VideoCodecKind::H264;
        else if (codec == "h265")
            video.codec = VideoCodecKind::H265;
        else
            throw SimError(node.join("codec") + ": \"" + codec + "\" is neither \"h264\" nor \"h265\"");
    }
    node.readInteger("width", video.width);
    node.readInteger("height", video.height);
    node.readInteger("fps", video.fps);
    node.readInteger("gop", video.gop);
    node.readInteger("bitrate", video.bitrate);
    node.readInteger("grain", video.grain);
    return video;
}

uint32_t recordingTypeBit(const std::string& name, const std::string& where) {
    if (name == "normal")
        return rfs::RecNormal;
    if (name == "motion")
        return rfs::RecMotion;
    if (name == "io")
        return rfs::RecIo;
    throw SimError(where + ": unknown recording type \"" + name + "\" (normal, motion, io)");
}

uint32_t readTypes(const Node& node) {
    const json& types = node.at("types");
    const std::string where = node.join("types");
    // An integer is taken as the mask itself and range-checked as a uint32_t. A list ORs the named
    // bits, so repeated names change nothing and an empty list gives 0.
    if (types.is_number_integer()) {
        uint32_t mask = 0;
        node.readInteger("types", mask);
        return mask;
    }
    if (!types.is_array())
        throw SimError(where + " must be a list of names or an integer mask");
    uint32_t mask = 0;
    for (const json& name : types) {
        if (!name.is_string())
            throw SimError(where + " must list names such as \"normal\"");
        mask |= recordingTypeBit(name.get<std::string>(), where);
    }
    return mask;
}

PowerLoss readPowerLoss(const Node& node) {
    node.allowOnly({"at", "iend_lost", "wrong_event_number"});
    PowerLoss loss;
    // at defaults to in_event; only before_event changes it.
    if (node.has("at")) {
        const std::string at = node.readString("at");
        if (at == "before_event")
            loss.at = PowerLoss::At::BeforeEvent;
        else if (at != "in_event")
            throw SimError(node.join("at") + ": \"" + at + "\" is neither \"in_event\" nor \"before_event\"");
    }
    node.readBool("iend_lost", loss.iendLost);
    node.readBool("wrong_event_number", loss.wrongEventNumber);
    return loss;
}

// "alaw", "ulaw", "adpcm", "voice-g726-16".."voice-g726-40", "g726-16".."g726-40", "aac" or "pcm".
AudioSettings readAudioCodec(const Node& node) {
    const std::string name = node.readString("codec");
    // Starts from the default settings, so the rate stays 8000 and voice_header stays off until
    // readAudio reads them.
    AudioSettings audio;
    static const std::pair<const char*, AudioCodecKind> kPlain[] = {{"alaw", AudioCodecKind::Alaw},
                                                                    {"ulaw", AudioCodecKind::Ulaw},
                                                                    {"adpcm", AudioCodecKind::ImaAdpcm},
                                                                    {"aac", AudioCodecKind::Aac},
                                                                    {"pcm", AudioCodecKind::Pcm}};
    for (const auto& [text, kind] : kPlain)
        if (name == text) {
            audio.codec = kind;
            return audio;
        }
    // Bits 2 to 5 match the rates 16, 24, 32 and 40 kbit/s, so "voice-g726-24" gives VoiceG726
    // with 3 bits. The leading 'v' tells the two families apart, since the plain names start with
    // 'g'.
    for (int bits = 2; bits <= 5; ++bits) {
        const std::string rate = std::to_string(8 * bits);
        if (name == "voice-g726-" + rate || name == "g726-" + rate) {
            audio.codec = name[0] == 'v' ? AudioCodecKind::VoiceG726 : AudioCodecKind::G726;
            audio.g726Bits = bits;
            return audio;
        }
    }
    throw SimError(node.join("codec") + ": \"" + name +
                   "\" is none of \"alaw\", \"ulaw\", \"adpcm\", \"voice-g726-16\"..\"voice-g726-40\", "
                   "\"g726-16\"..\"g726-40\", \"aac\", \"pcm\"");
}

// true (A-law at 8 kHz) or {"codec", "rate", "voice_header"}.
void readAudio(const Node& node, Recording& recording) {
    if (!node.has("audio"))
        return;
    // A non-object goes through readBool. true turns audio on with the default A-law settings,
    // false turns it off, and anything else fails as not true or false.
    if (!node.at("audio").is_object()) {
        node.readBool("audio", recording.audio);
        return;
    }
    const Node audio = node.child("audio");
    audio.allowOnly({"codec", "rate", "voice_header"});
    if (!audio.has("codec"))
        throw SimError(audio.path() + " needs \"codec\"");
    // Giving an object always switches audio on.
    recording.audio = true;
    recording.audioSettings = readAudioCodec(audio);
    audio.readInteger("rate", recording.audioSettings.rate);
    audio.readBool("voice_header", recording.audioSettings.voiceHeader);
}

Recording readRecording(const Node& node) {
    node.allowOnly({"channel", "stream", "from", "to", "types", "flag", "audio", "virtual_kf_every", "event_seconds",
                    "file_state", "writing", "new_file", "power_loss"});
    Recording recording;
    // channel is checked here because readInteger would silently keep the default 1.
    if (!node.has("channel"))
        throw SimError(node.path() + " needs \"channel\"");
    node.readInteger("channel", recording.channel);
    if (node.has("stream")) {
        const std::string stream = node.readString("stream");
        if (stream == "sub")
            recording.stream = StreamKind::Sub;
        else if (stream != "main")
            throw SimError(node.join("stream") + ": \"" + stream + "\" is neither \"main\" nor \"sub\"");
    }
    recording.from = node.readTime("from");
    recording.to = node.readTime("to");
    if (node.has("types"))
        recording.recTypes = readTypes(node);
    node.readInteger("flag", recording.flag);
    readAudio(node, recording);
    node.readInteger("virtual_kf_every", recording.virtualKeyFrameEvery);
    node.readInteger("event_seconds", recording.eventSeconds);
    // file_state is read through a byte, so any value 0..255 is accepted and cast to the enum;
    // left out, it stays FileInUse.
    uint8_t fileState = recording.fileState;
    node.readInteger("file_state", fileState);
    recording.fileState = static_cast<rfs::FileState>(fileState);
    bool writing = false;
    node.readBool("writing", writing);
    // writing only chooses the recording's ending; planRecordings passes it on to the last event
    // alone.
    recording.ending = writing ? RecordingEnd::EventStillWriting : RecordingEnd::Finished;
    node.readBool("new_file", recording.newFile);
    if (node.has("power_loss"))
        recording.powerLoss = readPowerLoss(node.child("power_loss"));
    return recording;
}

PictureSeries readPictureSeries(const Node& node) {
    node.allowOnly({"channel", "from", "to", "every_seconds", "types", "extern_length", "uncounted_every", "power_loss"});
    PictureSeries series;
    if (!node.has("channel"))
        throw SimError(node.path() + " needs \"channel\"");
    node.readInteger("channel", series.channel);
    series.from = node.readTime("from");
    series.to = node.readTime("to");
    node.readInteger("every_seconds", series.everySeconds);
    if (node.has("types"))
        series.recTypes = readTypes(node);
    node.readInteger("extern_length", series.externLength);
    node.readInteger("uncounted_every", series.uncountedEvery);
    // Any power_loss object, even an empty one, turns power loss on, with pend_lost false unless
    // it is given.
    if (node.has("power_loss")) {
        const Node loss = node.child("power_loss");
        loss.allowOnly({"pend_lost"});
        // Assigned rather than emplaced: clang cannot default-construct a nested struct with member
        // initialisers inside its own enclosing class's optional.
        series.powerLoss = PictureSeries::PowerLoss{};
        loss.readBool("pend_lost", series.powerLoss->pendLost);
    }
    return series;
}

PartitionSettings readPartition(const Node& node) {
    node.allowOnly({"files", "index_valid"});
    PartitionSettings partition;
    node.readInteger("files", partition.files);
    node.readInteger("index_valid", partition.indexValid);
    return partition;
}

template <typename Item>
std::vector<Item> readList(const Node& parent, const char* key, Item (*readItem)(const Node&)) {
    const json& list = parent.at(key);
    if (!list.is_array())
        throw SimError(parent.join(key) + " must be a list");
    std::vector<Item> items;
    for (std::size_t i = 0; i < list.size(); ++i)
        items.push_back(readItem(Node(list[i], parent.join(key) + "[" + std::to_string(i) + "]")));
    return items;
}

ScenarioLabel readLabel(const Node& node) {
    node.allowOnly({"channel", "time", "name", "value", "deleted"});
    ScenarioLabel label;
    // Unlike in recordings, channel is optional here and defaults to 1.
    node.readInteger("channel", label.channel);
    label.time = node.readTime("time");
    label.name = node.readString("name");
    node.readInteger("value", label.value);
    node.readBool("deleted", label.deleted);
    return label;
}

Scenario readScenario(const Node& root) {
    root.allowOnly({"layout", "sd", "fs_type", "channels", "data_file_size", "events_per_file", "labels", "label_list",
                    "label_write_flag", "partitions", "video", "sub_video", "recordings", "pictures"});
    Scenario scenario;
    if (root.has("layout"))
        scenario.layout = readLayout(root);
    // Absent or false means a hard disk.
    bool sd = false;
    root.readBool("sd", sd);
    scenario.kind = sd ? StoreKind::SdCard : StoreKind::HardDisk;
    // emplace gives readInteger somewhere to write. The key was just found, so the optional always
    // ends up set.
    if (root.has("fs_type"))
        root.readInteger("fs_type", scenario.fsType.emplace());
    root.readInteger("channels", scenario.channels);
    root.readInteger("data_file_size", scenario.dataFileSize);
    if (root.has("events_per_file"))
        root.readInteger("events_per_file", scenario.eventsPerFile.emplace());
    if (root.has("labels"))
        root.readBool("labels", scenario.labels.emplace());
    if (root.has("label_list"))
        scenario.labelList = readList(root, "label_list", readLabel);
    root.readBool("label_write_flag", scenario.labelWriteFlag);
    if (root.has("partitions"))
        scenario.partitions = readList(root, "partitions", readPartition);
    // video and sub_video pass their current values in as the base.
    if (root.has("video"))
        scenario.video = readVideo(root.child("video"), scenario.video);
    if (root.has("sub_video"))
        scenario.subVideo = readVideo(root.child("sub_video"), scenario.subVideo);
    if (root.has("recordings"))
        scenario.recordings = readList(root, "recordings", readRecording);
    if (root.has("pictures"))
        scenario.pictures = readList(root, "pictures", readPictureSeries);
    return scenario;
}

}  // namespace

Scenario parseScenario(const std::string& jsonText) {
    json root;
    try {
        // Only JSON syntax errors are turned into SimError here; the later checks throw SimError
        // themselves.
        root = json::parse(jsonText);
    } catch (const json::parse_error& e) {
        throw SimError(std::string("the scenario is not valid JSON: ") + e.what());
    }
    return readScenario(Node(root, ""));
}

Scenario loadScenarioFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in)
        throw SimError("cannot read the scenario " + path.string());
    std::ostringstream text;
    // Reads the whole file at once through its stream buffer.
    text << in.rdbuf();
    try {
        return parseScenario(text.str());
    } catch (const SimError& e) {
        // Puts the file's path in front, so the message says which scenario failed.
        throw SimError(path.string() + ": " + e.what());
    }
}

}  // namespace rfssim
