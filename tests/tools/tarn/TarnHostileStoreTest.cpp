// Every tarn command on damaged copies of a small store: bits flipped in the file and event tables, in
// frame headers, the key-frame index, pictures and labels; a sector zeroed or filled with 0xff; a file cut
// short or missing. The damage is chosen with a fixed seed so that every kind reaches every file of the
// store. Each run must end by itself, with status 0, or 1 and one line on standard error; nothing may
// crash or trip a sanitizer, and an export that reports success leaves a file ffprobe reads.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "SparseCopy.h"
#include "StoredFrames.h"
#include "TarnCommand.h"
#include "TempDir.h"
#include "TestStore.h"
#include "rfs/DiskParam.h"
#include "rfs/LabelRecords.h"
#include "rfs/PictureRecords.h"
#include "rfssim/StoreWriter.h"

namespace {

namespace fs = std::filesystem;
using rfssim::StoreLayout;

rfs::CalendarTime at(int hour, int minute, int second) { return rfs::CalendarTime{2026, 12, 1, hour, minute, second}; }

// Two channels, the first with sound in two events, labels on both and pictures of the second: every
// table of the store holds something.
rfssim::Scenario smallStore(StoreLayout layout) {
    rfssim::Scenario s;
    s.layout = layout;
    s.channels = 2;
    s.video = rfssim::VideoSettings{rfssim::VideoCodecKind::H264, 160, 96, 5, 10, 100'000};
    s.partitions = {rfssim::PartitionSettings{3, 0x0F}};
    rfssim::Recording first;
    first.channel = 1;
    first.from = at(9, 0, 0);
    first.to = at(9, 0, 10);
    first.eventSeconds = 5;
    first.audio = true;
    rfssim::Recording second;
    second.channel = 2;
    second.from = at(9, 0, 0);
    second.to = at(9, 0, 5);
    s.recordings = {first, second};
    for (int c = 1; c <= 2; ++c) {
        rfssim::ScenarioLabel l;
        l.channel = c;
        l.time = at(9, 0, 2 + c);
        l.name = "label " + std::to_string(c);
        s.labelList.push_back(l);
    }
    rfssim::PictureSeries pictures;
    pictures.channel = 2;
    pictures.from = at(9, 0, 0);
    pictures.to = at(9, 0, 4);
    s.pictures = {pictures};
    return s;
}

// Bytes of one file of the store that hold one kind of record.
struct Region {
    std::string what;
    std::string file;  // in the store folder; empty: the image itself
    uint64_t from = 0;
    uint64_t to = 0;
    std::vector<uint64_t> frameHeaders;  // for frame data: where its records' headers start
};

enum class Harm { FlipBits, ZeroSector, FfSector, Truncate, Remove };
const char* harmName(Harm h) {
    switch (h) {
        case Harm::FlipBits: return "bits flipped in";
        case Harm::ZeroSector: return "a zeroed sector in";
        case Harm::FfSector: return "a sector of 0xff in";
        case Harm::Truncate: return "the file cut inside";
        case Harm::Remove: return "the file missing of";
    }
    return "";
}

struct WrittenStore {
    TempDir dir;
    fs::path path;
    StoreLayout layout;
    rfssim::StoreManifest manifest;
    std::vector<Region> regions;
};

std::vector<Region> regionsOf(const WrittenStore& store) {
    const bool folder = store.layout == StoreLayout::Directory;
    const rfs::disk_param_t& p = store.manifest.param;
    std::vector<Region> regions;
    const auto add = [&](std::string what, std::string file, uint64_t from, uint64_t length) {
        regions.push_back(Region{std::move(what), folder ? std::move(file) : "", from, from + length, {}});
    };
    add("parameter block", "index0", rfs::kDiskParamOffset, sizeof(rfs::disk_param_t));
    const uint32_t files = store.manifest.filesPerPartition.at(0);
    for (int copy = 0; copy < rfs::kIndexCopies; ++copy) {
        const std::string file = "index" + std::to_string(copy);
        const uint64_t area = folder ? p.part_start[0] : rfs::indexCopyOffset(p, 0, copy);
        const std::string of = " of index copy " + std::to_string(copy);
        add("partition record" + of, file, area, sizeof(rfs::part_info_t));
        add("file table" + of, file, area + p.file_table_offset, uint64_t{files} * sizeof(rfs::index_file_info));
        add("event table" + of, file, area + p.event_table_offset,
            uint64_t{files} * rfs::eventsPerFile(p.dataFileSize) * sizeof(rfs::index_event_info));
    }
    for (const rfssim::WrittenFile& f : store.manifest.files) {
        const std::string file = "file" + std::to_string(f.fileIndex);
        const uint64_t base = folder ? 0 : rfs::dataFileOffset(p, 0, f.fileIndex);
        const std::string of = " of data file " + std::to_string(f.fileIndex);
        add("file record" + of, file, base, sizeof(rfs::index_file_info));
        if (f.type == rfs::PictureFile) {
            add("picture records" + of, file, base + rfs::kPictureBlock, f.dataEnd - rfs::kPictureBlock);
            add("picture index" + of, file, base + f.indexLow, rfs::normalisedDataFileSize(p.dataFileSize) - f.indexLow);
            continue;
        }
        const rfssim::WrittenEvent& first = f.events.front();
        const rfssim::WrittenEvent& last = f.events.back();
        add("frame headers" + of, file, base + first.dataStart, last.dataStart + last.dataLen - first.dataStart);
        for (const StoredFrame& frame :
             readStoredFrames(folder ? store.path / file : store.path, base + first.dataStart,
                              last.dataStart + last.dataLen - first.dataStart))
            regions.back().frameHeaders.push_back(frame.offset);
        add("key-frame index" + of, file, base + last.kfLow, first.kfTop - last.kfLow);
    }
    add("label area", "label0", folder ? 0 : p.label_offset,
        rfs::kLabelEntriesOffset + 3 * sizeof(rfs::label_info_t));
    return regions;
}

const WrittenStore& pristine(StoreLayout layout) {
    static std::unique_ptr<WrittenStore> stores[2];
    std::unique_ptr<WrittenStore>& held = stores[layout == StoreLayout::Directory ? 0 : 1];
    if (!held) {
        held = std::make_unique<WrittenStore>();
        held->layout = layout;
        held->path = held->dir.path() / (layout == StoreLayout::Directory ? "store" : "disk.img");
        held->manifest = rfssim::writeStore(smallStore(layout), held->path);
        held->regions = regionsOf(*held);
    }
    return *held;
}

// One harm done to a region (or, for Remove, to its file).
struct Damage {
    Harm harm;
    const Region* region;
};

// One damaged copy: a few harms of one kind, each to another file or region, so that the runs stay few.
struct DamageCase {
    std::vector<Damage> damages;
    std::string name() const {
        std::string text;
        for (const Damage& d : damages)
            text += (text.empty() ? "" : ", ") + std::string(harmName(d.harm)) + " " + d.region->what;
        return text;
    }
};

// Bits flipped in every region; a zeroed sector, a sector of 0xff, a cut and (in a folder) a missing
// file in every file of the store, in one of its regions chosen by the seed. Harms of one kind are
// grouped into damaged copies, up to `perCopy` of them.
std::vector<DamageCase> damageCases(const WrittenStore& store, std::mt19937& random) {
    const bool folder = store.layout == StoreLayout::Directory;
    std::vector<DamageCase> cases;
    const auto group = [&](Harm harm, std::vector<const Region*> regions, std::size_t perCopy) {
        std::shuffle(regions.begin(), regions.end(), random);
        for (std::size_t i = 0; i < regions.size(); i += perCopy) {
            DamageCase c;
            for (std::size_t j = i; j < std::min(regions.size(), i + perCopy); ++j)
                c.damages.push_back({harm, regions[j]});
            cases.push_back(std::move(c));
        }
    };
    std::vector<const Region*> all;
    std::map<std::string, std::vector<const Region*>> byFile;
    for (const Region& r : store.regions) {
        all.push_back(&r);
        byFile[r.file].push_back(&r);
    }
    group(Harm::FlipBits, all, 4);
    for (const Harm harm : {Harm::ZeroSector, Harm::FfSector, Harm::Truncate, Harm::Remove}) {
        if (harm == Harm::Remove && !folder)
            continue;
        std::vector<const Region*> chosen;
        if (folder) {
            for (const auto& [file, regions] : byFile)
                chosen.push_back(regions[random() % regions.size()]);
        } else {
            // An image is one file: its harms go to a few of its regions, one cut at a time.
            std::vector<const Region*> some = all;
            std::shuffle(some.begin(), some.end(), random);
            chosen.assign(some.begin(), some.begin() + (harm == Harm::Truncate ? 2 : 6));
        }
        group(harm, chosen, harm == Harm::Truncate && !folder ? 1 : 3);
    }
    return cases;
}

void damage(const fs::path& storePath, const Damage& d, std::mt19937& random) {
    const Region& region = *d.region;
    const fs::path file = region.file.empty() ? storePath : storePath / region.file;
    if (!fs::exists(file))
        return;
    const uint64_t span = std::max<uint64_t>(region.to - region.from, 1);
    const uint64_t somewhere = region.from + random() % span;
    if (d.harm == Harm::Remove) {
        fs::remove(file);
        return;
    }
    if (d.harm == Harm::Truncate) {
        if (somewhere < fs::file_size(file))
            fs::resize_file(file, somewhere);
        return;
    }
    std::fstream io(file, std::ios::in | std::ios::out | std::ios::binary);
    const auto put = [&](uint64_t offset, char byte) {
        io.seekp(static_cast<std::streamoff>(offset));
        io.put(byte);
    };
    const auto get = [&](uint64_t offset) {
        io.seekg(static_cast<std::streamoff>(offset));
        return static_cast<char>(io.get());
    };
    if (d.harm == Harm::ZeroSector || d.harm == Harm::FfSector) {
        const uint64_t sector = somewhere / 512 * 512;
        for (uint64_t b = 0; b < 512; ++b)
            put(sector + b, d.harm == Harm::ZeroSector ? '\0' : '\xff');
        return;
    }
    // Frame headers get their bits in the headers themselves; elsewhere they land anywhere in the region.
    for (int n = 0; n < 12; ++n) {
        uint64_t offset = region.from + random() % span;
        if (!region.frameHeaders.empty())
            offset = region.frameHeaders[random() % region.frameHeaders.size()] + random() % rfs::kFrameHeaderSize;
        put(offset, static_cast<char>(get(offset) ^ (1 << (random() % 8))));
    }
}

// Runs tarn with a time limit; the shell's status for a run killed by it is above 128.
CommandResult limited(const std::vector<std::string>& args) {
    return runCommand("timeout -s KILL 30 " + tarnCommandLine(args));
}

// Standard error without the export's progress lines.
std::vector<std::string> messageLines(const std::string& err) {
    std::istringstream in(err);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line.rfind("exporting: ", 0) != 0)
            lines.push_back(line);
    return lines;
}

::testing::AssertionResult endedWell(const CommandResult& r) {
    if (r.err.find("ERROR: AddressSanitizer") != std::string::npos || r.err.find("runtime error:") != std::string::npos)
        return ::testing::AssertionFailure() << "sanitizer report:\n" << r.err;
    if (r.exitStatus == 0)
        return ::testing::AssertionSuccess();
    if (r.exitStatus != 1)
        return ::testing::AssertionFailure() << "exit status " << r.exitStatus << " (killed or crashed), stderr:\n" << r.err;
    const std::vector<std::string> lines = messageLines(r.err);
    if (lines.size() != 1 || lines[0].rfind("tarn: ", 0) != 0)
        return ::testing::AssertionFailure() << "refused without one \"tarn: \" line:\n" << r.err;
    return ::testing::AssertionSuccess();
}

bool ffprobeReads(const fs::path& file) {
    const CommandResult r = runCommand(std::string(FFPROBE_PATH) + " -v error -show_streams " + quoted(file));
    return r.exitStatus == 0 && r.err.empty() && r.out.find("codec_type=video") != std::string::npos;
}

std::string firstOf(const std::string& json, const char* list, const char* field, const std::string& otherwise) {
    const nlohmann::json answer = nlohmann::json::parse(json, nullptr, false);
    const nlohmann::json& items = list == nullptr ? answer : (answer.is_object() ? answer.value(list, nlohmann::json()) : nlohmann::json());
    if (items.is_array() && !items.empty() && items[0].is_object() && items[0].contains(field) && items[0][field].is_string())
        return items[0][field].get<std::string>();
    return otherwise;
}

class TarnHostileStoreTest : public ::testing::TestWithParam<StoreLayout> {};

}  // namespace

TEST_P(TarnHostileStoreTest, EveryCommandEndsWithAnAnswerOrOneSentence) {
    std::mt19937 random(20261201u + (GetParam() == StoreLayout::Directory ? 0u : 1u));
    const WrittenStore& clean = pristine(GetParam());
    const std::vector<DamageCase> cases = damageCases(clean, random);
    TempDir work;
    const fs::path store = work.path() / clean.path.filename();
    const fs::path out = work.path() / "out";
    int exportsWritten = 0;
    int refusals = 0;
    for (const DamageCase& c : cases) {
        copyStore(clean.path, store);
        for (const Damage& d : c.damages)
            damage(store, d, random);
        fs::remove_all(out);
        fs::create_directory(out);
        const std::string s = store.string();
        const std::string day = "2026-12-01 ";
        const std::vector<std::string> span = {"--from", day + "00:00:00", "--to", day + "23:59:59"};
        const auto run = [&](std::vector<std::string> args) {
            const CommandResult r = limited(args);
            EXPECT_TRUE(endedWell(r)) << c.name() << ": tarn " << args[0];
            refusals += r.exitStatus == 1 ? 1 : 0;
            return r;
        };
        const auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
            a.insert(a.end(), b.begin(), b.end());
            return a;
        };
        // info and labels print JSON for every other store and their tables for the rest.
        const bool json = (&c - cases.data()) % 2 == 0;
        run(json ? std::vector<std::string>{"info", s, "--json"} : std::vector<std::string>{"info", s});
        run({"days", s, "--store-channels", "2", "--month", "2026-12", "--stream", "both"});
        const CommandResult found = run(with({"search", s, "--store-channels", "2", "--json"}, span));
        const std::string from = firstOf(found.out, nullptr, "start", day + "09:00:00");
        const std::string to = firstOf(found.out, nullptr, "end", day + "09:00:09");
        const fs::path movie = out / "event.mp4";
        if (run({"export", s, "--channel", "1", "--from", from, "--to", to, "-o", movie}).exitStatus == 0) {
            ++exportsWritten;
            EXPECT_TRUE(ffprobeReads(movie)) << c.name() << ": the export said it wrote " << movie;
            run({"verify", s, movie});
        }
        run(with({"labels", s, "--store-channels", "2"}, json ? std::vector<std::string>{"--json"} : span));
        const CommandResult pictures = run(with({"pictures", s, "--store-channels", "2", "--json"}, span));
        const std::string when = firstOf(pictures.out, "pictures", "time", day + "09:00:01");
        run({"picture", s, "--store-channels", "2", "--channel", "2", "--time", when, "-o", out / "picture.jpg"});
        run({"thumbnail", s, "--store-channels", "2", "--channel", "1", "--time", day + "09:00:01", "-o",
             out / "thumbnail.jpg"});
        if (HasFailure())
            return;
    }
    std::size_t harms = 0;
    for (const DamageCase& c : cases)
        harms += c.damages.size();
    std::cout << "[ hostile  ] " << cases.size() << " damaged stores with " << harms << " harms, " << refusals << " refusals, "
              << exportsWritten << " exports of the event found\n";
}

INSTANTIATE_TEST_SUITE_P(Layouts, TarnHostileStoreTest, ::testing::Values(StoreLayout::Directory, StoreLayout::RawImage),
                         [](const auto& info) { return info.param == StoreLayout::Directory ? "directory" : "image"; });
