// The store reader under load from every side at once: the GUI thread attaches the store again and again
// through a search controller and keeps searching, two threads read channels through frame sources and a
// third exports a channel into MP4 files. A read that meets the store detached must fail with a negative
// result; crashes and memory faults are left to the sanitizers of the asan build.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <stop_token>
#include <thread>

#include "EventChannels.h"
#include "KVPlay.h"
#include "RfsFrameInterface.h"
#include "rfssim/StoreWriter.h"
#include "rfssim/VideoEncoder.h"
#include "searchHDD.h"

namespace {

using namespace std::chrono_literals;

constexpr int kChannels = 3;
constexpr int kFps = 5;
constexpr int kRecordedSeconds = 180;
constexpr int kEventSeconds = 30;
constexpr int kExportChannel = 2;
constexpr auto kStressFor = 6s;
constexpr auto kReattachEvery = 200ms;
constexpr int kSearchEveryMs = 50;
constexpr int kWaitMs = 20000;

const rfs::CalendarTime kRecordingStart{2026, 12, 1, 9, 0, 0};
const rfs::CalendarTime kRecordingEnd{2026, 12, 1, 9, 3, 0};  // exclusive
const rfs::CalendarTime kLastRecordedSecond{2026, 12, 1, 9, 2, 59};
const QDate kRecordingDay(2026, 12, 1);

QDateTime dayStart() { return QDateTime(kRecordingDay, QTime(0, 0, 0)); }
QDateTime dayEnd() { return QDateTime(kRecordingDay, QTime(23, 59, 59)); }
QDateTime monthEnd() {
    return QDateTime(kRecordingDay.addDays(kRecordingDay.daysInMonth() - kRecordingDay.day()), QTime(23, 59, 59));
}

// Every channel records the same three minutes, cut into events, so that reading walks from event to event.
rfssim::Scenario stressScenario() {
    rfssim::Scenario s;
    s.layout = rfssim::StoreLayout::Directory;
    s.channels = kChannels;
    s.partitions = {rfssim::PartitionSettings{4, 0x0F}};
    s.video = rfssim::VideoSettings{rfssim::VideoCodecKind::H264, 160, 96, kFps, 2 * kFps, 100'000};
    s.subVideo = s.video;
    for (int channel = 1; channel <= kChannels; ++channel) {
        rfssim::Recording r;
        r.channel = channel;
        r.from = kRecordingStart;
        r.to = kRecordingEnd;
        r.eventSeconds = kEventSeconds;
        s.recordings.push_back(r);
    }
    return s;
}

tarn::FrameSourceTime sourceTime(const rfs::CalendarTime& c) {
    return {static_cast<uint16_t>(c.year), static_cast<uint8_t>(c.month),  static_cast<uint8_t>(c.day),
            static_cast<uint8_t>(c.hour),  static_cast<uint8_t>(c.minute), static_cast<uint8_t>(c.second)};
}

struct Pass {
    int result = 0;  // 0 at the end, else what opening or reading gave
    int frames = 0;
    bool brokenOff = false;  // stopped before its end
};

using FrameHandler = std::function<void(const rfs::KVFrameHeader& record)>;

// One pass of a fresh frame source over a channel's whole recording; each frame record (the header
// and the payload behind it) goes to onFrame.
Pass readPass(int channel, std::stop_token stop, const FrameHandler& onFrame) {
    tarn::FrameSourceParams params;
    params.channel = channel;
    params.start = sourceTime(kRecordingStart);
    params.end = sourceTime(kLastRecordedSecond);
    const tarn::FrameSourcePtr source = tarn::createHddFrameSource();
    Pass pass;
    pass.result = source->openChannel(params);
    while (pass.result == 0) {
        if (stop.stop_requested()) {
            pass.brokenOff = true;
            break;
        }
        const uint8_t* payload = nullptr;
        const rfs::KVFrameHeader* header = nullptr;
        pass.result = source->getNextFrame(&payload, &header);
        if (pass.result != 0 || header == nullptr)
            break;
        ++pass.frames;
        onFrame(*header);
    }
    return pass;
}

struct PassCounts {
    std::atomic<int> passes{0};
    std::atomic<int> failedPasses{0};
    std::atomic<int> positiveResults{0};  // outside the contract: 0 or negative
    // Ended as if the recording were over after only part of it: a failure reported as the end.
    std::atomic<int> cutShortPasses{0};
    std::atomic<int> frames{0};
    std::atomic<int> strayFrames{0};  // of another channel than the one opened

    // A pass that ends normally has read the whole recording, or nothing when its search ran while
    // the store was detached.
    void passEnded(const Pass& pass) {
        if (pass.brokenOff)
            return;
        ++passes;
        if (pass.result < 0)
            ++failedPasses;
        if (pass.result > 0)
            ++positiveResults;
        if (pass.result == 0 && pass.frames != 0 && pass.frames != kFps * kRecordedSeconds)
            ++cutShortPasses;
    }
    void frameRead(const rfs::KVFrameHeader& record, int channel) {
        ++frames;
        if ((record.channel & 0x7f) != channel)
            ++strayFrames;
    }
};

void readLoop(std::stop_token stop, int channel, PassCounts& counts) {
    while (!stop.stop_requested())
        counts.passEnded(readPass(channel, stop, [&](const rfs::KVFrameHeader& record) {
            counts.frameRead(record, channel);
        }));
}

struct ExportCounts {
    PassCounts reading;
    std::atomic<int> filesWithFrames{0};
    std::atomic<int> refusals{0};  // the writer refused a file or a frame the reader delivered
};

// Exports the channel again and again into one MP4 path, removed after each round.
void exportLoop(std::stop_token stop, const std::filesystem::path& target, ExportCounts& counts) {
    while (!stop.stop_requested()) {
        void* file = nullptr;
        int written = 0;
        const Pass pass = readPass(kExportChannel, stop, [&](const rfs::KVFrameHeader& record) {
            counts.reading.frameRead(record, kExportChannel);
            // Nothing before the first key frame can be decoded; the file starts there.
            if (file == nullptr && record.frameType != rfs::FrameI)
                return;
            if (file == nullptr && (file = KVPlayCreateRecordFile(target.c_str(), 0)) == nullptr) {
                ++counts.refusals;
                return;
            }
            const int length = static_cast<int>(rfs::kFrameHeaderSize + record.framesize);
            const int32_t input = KVPlayInputRecordFile(file, reinterpret_cast<const uint8_t*>(&record), length, 0);
            if (input == 0 || input == KVPLAY_RECORD_DAY_CHANGED)
                ++written;
            else
                ++counts.refusals;
        });
        counts.reading.passEnded(pass);
        if (file == nullptr)
            continue;
        std::error_code error;
        if (KVPlayDestroyRecordFile(file) != 0)
            ++counts.refusals;
        else if (written > 0 && std::filesystem::file_size(target, error) > 0)
            ++counts.filesWithFrames;
        std::filesystem::remove(target, error);
    }
}

QString describe(const char* name, const PassCounts& counts) {
    return QString("%1: %2 passes, %3 failed, %4 frames")
        .arg(name)
        .arg(counts.passes.load())
        .arg(counts.failedPasses.load())
        .arg(counts.frames.load());
}

}  // namespace

class StoreStressTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString store_;

    // Keeps month and day searches of the recording day coming until the deadline, results delivered.
    static void searchUntil(search& controller, std::chrono::steady_clock::time_point deadline) {
        while (std::chrono::steady_clock::now() < deadline) {
            controller.monthSearch(dayStart(), monthEnd(), -1, 0);
            controller.daySearch(dayStart(), dayEnd(), -1, 0);
            QTest::qWait(kSearchEveryMs);
        }
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        rfssim::quietCodecLogging();
        QCOMPARE(tarn::hddStoreReader().init(64, 20), 0);
        store_ = dir_.filePath("store");
        rfssim::writeStore(stressScenario(), store_.toStdString());
    }

    void readersSearchesAndAnExportSurviveReattaching() {
        searchHDD controller;
        controller.setChannelCount(kChannels);
        int monthsMarked = 0;
        int daysFound = 0;
        connect(&controller, &search::searchResSig, this, [&](int kind, int result) {
            if (result < 0)
                return;
            if (kind == search::MonthKind && controller.monthResult()[kRecordingDay.day() - 1] != 0)
                ++monthsMarked;
            if (kind == search::DayKind && !controller.dayResults().empty())
                ++daysFound;
        });
        QVERIFY(controller.initDisk(store_, true));

        PassCounts readers[2];
        ExportCounts exports;
        {
            const std::jthread first(readLoop, 0, std::ref(readers[0]));
            const std::jthread second(readLoop, 1, std::ref(readers[1]));
            const std::jthread exporter(exportLoop, std::filesystem::path(dir_.filePath("export.mp4").toStdString()),
                                        std::ref(exports));
            const auto end = std::chrono::steady_clock::now() + kStressFor;
            while (std::chrono::steady_clock::now() < end) {
                QVERIFY(controller.initDisk(store_, true));
                searchUntil(controller, std::chrono::steady_clock::now() + kReattachEvery);
            }
        }  // the threads are asked to stop and joined here
        qInfo().noquote() << describe("first reader", readers[0]) << "|" << describe("second reader", readers[1])
                          << "|" << describe("export", exports.reading) << exports.filesWithFrames.load() << "files"
                          << "|" << monthsMarked << "month and" << daysFound << "day results";

        for (const PassCounts* counts : {&readers[0], &readers[1], &exports.reading}) {
            QVERIFY(counts->frames > 0);
            QCOMPARE(counts->strayFrames.load(), 0);
            QCOMPARE(counts->positiveResults.load(), 0);
            QCOMPARE(counts->cutShortPasses.load(), 0);
        }
        QVERIFY(exports.filesWithFrames > 0);
        QCOMPARE(exports.refusals.load(), 0);
        QVERIFY(monthsMarked > 0);
        QVERIFY(daysFound > 0);

        // The storm has left the reader as it found it: the store attaches, every event is found and a
        // channel reads back whole.
        QVERIFY(controller.initDisk(store_, true));
        QSignalSpy results(&controller, &search::searchResSig);
        QVERIFY(controller.daySearch(dayStart(), dayEnd(), -1, 0));
        QVERIFY(results.wait(kWaitMs));
        QVERIFY(results.first().at(1).toInt() >= 0);
        QCOMPARE(channelsOf(controller.dayResults()), (QList<int>{0, 1, 2}));
        QCOMPARE(controller.dayResults().size(), size_t(kChannels * kRecordedSeconds / kEventSeconds));
        const Pass whole = readPass(0, {}, [](const rfs::KVFrameHeader&) {});
        QCOMPARE(whole.result, 0);
        QCOMPARE(whole.frames, kFps * kRecordedSeconds);
    }
};

QTEST_GUILESS_MAIN(StoreStressTest)
#include "StoreStressTest.moc"
