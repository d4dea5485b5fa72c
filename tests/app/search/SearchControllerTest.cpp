// The search controllers over stores written by the recorder simulator: attach, month, day, tag and
// channel searches on their worker thread, results delivered with their signals.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "EventChannels.h"
#include "RfsFrameInterface.h"
#include "rfssim/StoreWriter.h"
#include "rfssim/VideoEncoder.h"
#include "searchHDD.h"
#include "searchSD.h"

namespace fs = std::filesystem;
using rfssim::StreamKind;

namespace {

// Writes five stores with the recorder simulator into one temporary folder at start-up, then gives
// each test a newly attached search controller over one of them and checks month marks, day
// events, channel selection, tag results and failure paths. Each search call only starts the work,
// and the result arrives later as a signal whose second argument is a status. For that reason
// every test makes its QSignalSpy before the call and waits up to kWaitMs for the signal. The
// stores are written once in initTestCase and shared by all tests. The partial folder then has
// data files 2 to 5 deleted.
constexpr int kWaitMs = 20000;

// All times here fall in 2026: stores are written with these rfs::CalendarTime values, and
// searches query with QDateTime values from when(), which uses the same year.
rfs::CalendarTime at(int month, int day, int hour, int minute, int second) {
    return rfs::CalendarTime{2026, month, day, hour, minute, second};
}

// With newFile set, the recording starts a data file of its own: eightChannels uses it for both
// December 31st recordings and the partial store for each of its six.
rfssim::Recording recording(int channel, StreamKind stream, rfs::CalendarTime from, rfs::CalendarTime to,
                            bool newFile = false) {
    rfssim::Recording r;
    r.channel = channel;
    r.stream = stream;
    r.from = from;
    r.to = to;
    r.newFile = newFile;
    return r;
}

// A small 160x96 H264 picture keeps stores quick to write; the second stream copies the main
// stream's settings.
rfssim::Scenario tinyScenario(int channels) {
    rfssim::Scenario s;
    s.channels = channels;
    s.video = rfssim::VideoSettings{rfssim::VideoCodecKind::H264, 160, 96, 5, 10, 100'000};
    s.subVideo = s.video;
    return s;
}

// Eight channels: CH1 and CH3 on both streams on December 1st, CH2 on the main stream; CH1 on the 31st,
// and CH3 on the 31st in a data file of its own: in an image, the first of partition 1 (a folder store
// has one partition).
rfssim::Scenario eightChannels(rfssim::StoreLayout layout) {
    rfssim::Scenario s = tinyScenario(8);
    s.layout = layout;
    // An image gets two partitions, so CH3's December 31st file lands first in partition 1, which
    // aPartitionOneRecordingReadsBack checks.
    if (layout == rfssim::StoreLayout::RawImage)
        s.partitions = {rfssim::PartitionSettings{4, 0x0F}, rfssim::PartitionSettings{4, 0x0F}};
    else
        s.partitions = {rfssim::PartitionSettings{8, 0x0F}};
    // Channels are 1-based here but come back 0-based from the controller, so CH1 and CH3 are
    // found as 0 and 2; CH2 records on the main stream only.
    s.recordings = {
        recording(1, StreamKind::Main, at(12, 1, 9, 0, 0), at(12, 1, 9, 0, 4)),
        recording(3, StreamKind::Main, at(12, 1, 9, 0, 0), at(12, 1, 9, 0, 4)),
        recording(2, StreamKind::Main, at(12, 1, 9, 0, 0), at(12, 1, 9, 0, 4)),
        recording(1, StreamKind::Sub, at(12, 1, 9, 0, 0), at(12, 1, 9, 0, 4)),
        recording(3, StreamKind::Sub, at(12, 1, 9, 0, 0), at(12, 1, 9, 0, 4)),
        recording(1, StreamKind::Main, at(12, 31, 10, 0, 0), at(12, 31, 10, 0, 4), true),
        recording(3, StreamKind::Main, at(12, 31, 11, 0, 0), at(12, 31, 11, 0, 4), true),
    };
    // One label per channel on December 1st, a second apart; the tag tests select CH1 and CH3, so
    // "back door" on CH2 must never be returned.
    s.labelList = {rfssim::ScenarioLabel{1, at(12, 1, 9, 0, 1), "front door"},
                   rfssim::ScenarioLabel{3, at(12, 1, 9, 0, 2), "gate"},
                   rfssim::ScenarioLabel{2, at(12, 1, 9, 0, 3), "back door"}};
    return s;
}

QDateTime when(int month, int day, const QTime& time) {
    return QDateTime(QDate(2026, month, day), time);
}
QDateTime dayStart(int month, int day) { return when(month, day, QTime(0, 0, 0)); }
// Whole-day spans end at 23:59:59, so dayStart(12, 1) to dayEnd(12, 31) covers all of December.
QDateTime dayEnd(int month, int day) { return when(month, day, QTime(23, 59, 59)); }

// Entry 0 stands for day 1, and any nonzero entry counts as marked: entries 0 and 30 set give {1,
// 31}. Only the first 31 entries are read.
QList<int> markedDays(const search::MonthDays& days) {
    QList<int> marked;
    for (int d = 0; d < 31; ++d)
        if (days[d] != 0)
            marked.append(d + 1);
    return marked;
}

// Waits for the controller's next result signal.
int resultOf(QSignalSpy& spy) {
    // If a signal came before the call, it is taken without waiting. INT_MIN marks a timeout and
    // fails every >= 0 check. takeFirst removes the signal, so the next call sees the next one.
    if (spy.isEmpty() && !spy.wait(kWaitMs))
        return INT_MIN;
    return spy.takeFirst().at(1).toInt();
}

}  // namespace

class SearchControllerTest : public QObject {
    Q_OBJECT

private:
    // Holds every written store and lives as long as the test object, so stores outlast each test.
    QTemporaryDir dir_;
    // Paths of the stores written in initTestCase; attach() compares against cardStore_ to choose
    // the controller type.
    QString folderStore_, imageStore_, cardStore_, wideStore_, partialStore_;

    QString write(const QString& name, const rfssim::Scenario& scenario) {
        const QString path = dir_.filePath(name);
        rfssim::writeStore(scenario, path.toStdString());
        return path;
    }

    std::unique_ptr<search> attach(const QString& path) {
        std::unique_ptr<search> controller;
        // Only the card store gets the SD controller; every other path, folder or image, gets the
        // HDD controller.
        if (path == cardStore_)
            controller = std::make_unique<searchSD>();
        else
            controller = std::make_unique<searchHDD>();
        // The second argument tells initDisk whether the path is a folder; a failed attach returns
        // null, which the tests stop on with QVERIFY(controller).
        const bool ok = controller->initDisk(path, QFileInfo(path).isDir());
        return ok ? std::move(controller) : nullptr;
    }

    std::vector<rfs_event_t> daySearch(search& controller, const QDateTime& start, const QDateTime& end) {
        // The spy exists before daySearch starts, so a result emitted quickly from the worker
        // thread is still caught.
        QSignalSpy spy(&controller, &search::searchResSig);
        // A refused start, a timeout and a negative status all give an empty list, the same as a
        // search that found nothing.
        if (!controller.daySearch(start, end, -1, 0))
            return {};
        const int result = resultOf(spy);
        return result >= 0 ? controller.dayResults() : std::vector<rfs_event_t>{};
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        rfssim::quietCodecLogging();
        // Both store readers are set up once, before any controller attaches, with the same
        // arguments.
        QVERIFY(tarn::hddStoreReader().init(64, 20) == 0);
        QVERIFY(tarn::sdStoreReader().init(64, 20) == 0);
        // The same eight-channel scenario is written as a folder and as an image so data rows can
        // compare the two layouts.
        folderStore_ = write("eight-folder", eightChannels(rfssim::StoreLayout::Directory));
        imageStore_ = write("eight.img", eightChannels(rfssim::StoreLayout::RawImage));

        rfssim::Scenario card = tinyScenario(4);
        // The card has four channels and only main-stream recordings, again on December 1st and
        // 31st, so it is marked on the same days as the folder.
        card.kind = rfssim::StoreKind::SdCard;
        card.layout = rfssim::StoreLayout::Directory;
        card.recordings = {recording(1, StreamKind::Main, at(12, 1, 9, 0, 0), at(12, 1, 9, 0, 4)),
                           recording(3, StreamKind::Main, at(12, 1, 9, 0, 0), at(12, 1, 9, 0, 4)),
                           recording(1, StreamKind::Main, at(12, 31, 9, 0, 0), at(12, 31, 9, 0, 4))};
        cardStore_ = write("card", card);

        // 64 channels: the second stream of CH1 and CH64 is store channel 64 and 127.
        rfssim::Scenario wide = tinyScenario(64);
        wide.layout = rfssim::StoreLayout::Directory;
        // CH64 records on both streams, so names CH65 and CH128 at a count of 128 must give 64 and
        // 127 and leave out CH64's main stream.
        wide.recordings = {recording(1, StreamKind::Sub, at(12, 1, 9, 0, 0), at(12, 1, 9, 0, 4)),
                           recording(64, StreamKind::Sub, at(12, 1, 9, 0, 0), at(12, 1, 9, 0, 4)),
                           recording(64, StreamKind::Main, at(12, 1, 9, 0, 0), at(12, 1, 9, 0, 4))};
        wideStore_ = write("wide", wide);

        // Six data files, one recording each; the folder keeps only files 0 and 1.
        rfssim::Scenario partial = tinyScenario(1);
        partial.layout = rfssim::StoreLayout::Directory;
        for (int i = 0; i < 6; ++i)
            partial.recordings.push_back(
                recording(1, StreamKind::Main, at(12, 1, 9, i, 0), at(12, 1, 9, i, 4), true));
        partialStore_ = write("partial", partial);
        // Deleting file2 to file5 leaves recordings whose data files are absent; fs::remove
        // returns false for a file never written, which fails the setup.
        for (int i = 2; i < 6; ++i)
            QVERIFY(fs::remove(fs::path(partialStore_.toStdString()) / ("file" + std::to_string(i))));
    }

    void monthMarksDays_data() {
        QTest::addColumn<QString>("store");
        QTest::addColumn<int>("month");
        QTest::addColumn<QList<int>>("days");
        // All three December rows expect days 1 and 31; the empty-month rows expect no day marked.
        QTest::newRow("folder, December") << folderStore_ << 12 << QList<int>{1, 31};
        QTest::newRow("image, December") << imageStore_ << 12 << QList<int>{1, 31};
        QTest::newRow("card, December") << cardStore_ << 12 << QList<int>{1, 31};
        QTest::newRow("folder, an empty month") << folderStore_ << 11 << QList<int>{};
        QTest::newRow("card, an empty month") << cardStore_ << 2 << QList<int>{};
    }
    void monthMarksDays() {
        QFETCH(QString, store);
        QFETCH(int, month);
        QFETCH(QList<int>, days);
        const auto controller = attach(store);
        QVERIFY(controller);
        QSignalSpy spy(controller.get(), &search::searchResSig);
        const QDate first(2026, month, 1);
        // The span runs from the 1st at 00:00 to the last day at 23:59:59; for month 11,
        // daysInMonth is 30, so the end is the 30th.
        QVERIFY(controller->monthSearch(QDateTime(first, QTime(0, 0)),
                                        QDateTime(first.addDays(first.daysInMonth() - 1), QTime(23, 59, 59)), -1, 0));
        QVERIFY(spy.wait(kWaitMs));
        // The first argument says which kind of search answered; the second is the status.
        QCOMPARE(spy.first().at(0).toInt(), int(search::MonthKind));
        QVERIFY(spy.first().at(1).toInt() >= 0);
        QCOMPARE(markedDays(controller->monthResult()), days);
    }

    void dayResultsFollowTheChosenChannels_data() {
        QTest::addColumn<QString>("store");
        QTest::addColumn<int>("channelCount");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("numbers");
        // Names can come in any order, and the selection comes back sorted: {"CH3", "CH1"} gives
        // {0, 2}.
        QTest::newRow("CH1, CH3 of 8, main stream")
            << folderStore_ << 8 << QStringList{"CH3", "CH1"} << QList<int>{0, 2};
        QTest::newRow("CH1, CH3 of 8 in an image") << imageStore_ << 8 << QStringList{"CH1", "CH3"} << QList<int>{0, 2};
        // At a count of 16 on this eight-channel store, CH9 and CH11 select 8 and 10, which are
        // matched by CH1's and CH3's sub-stream recordings.
        QTest::newRow("second stream: CH9, CH11 of 16")
            << folderStore_ << 16 << QStringList{"CH9", "CH11"} << QList<int>{8, 10};
        QTest::newRow("second stream of 64 channels")
            << wideStore_ << 128 << QStringList{"CH65", "CH128"} << QList<int>{64, 127};
        QTest::newRow("a card's channels 0 and 2") << cardStore_ << 4 << QStringList{"CH1", "CH3"} << QList<int>{0, 2};
        // "Lobby" has no digits, and CH0 and CH257 lie outside 1 to 8, so only CH3 remains, as 2.
        QTest::newRow("names without digits or out of range are skipped")
            << folderStore_ << 8 << QStringList{"Lobby", "CH0", "CH3", "CH257"} << QList<int>{2};
    }
    void dayResultsFollowTheChosenChannels() {
        QFETCH(QString, store);
        QFETCH(int, channelCount);
        QFETCH(QStringList, names);
        QFETCH(QList<int>, numbers);
        const auto controller = attach(store);
        QVERIFY(controller);
        controller->setChannelCount(channelCount);
        controller->setChannelNames(names);
        // The selection is checked before searching, and the found events must then cover exactly
        // the same channels.
        QCOMPARE(controller->selectedChannels(), numbers);
        const auto events = daySearch(*controller, dayStart(12, 1), dayEnd(12, 1));
        QCOMPARE(channelsOf(events), numbers);
    }

    void channelsBeyondTheReaderAreNamed() {
        const auto controller = attach(folderStore_);
        QVERIFY(controller);
        // channelsOutOfReach must fire once with the 0-based numbers the reader cannot search:
        // CH200 of 256 becomes 199. CH1 is still searched and found.
        QSignalSpy beyond(controller.get(), &search::channelsOutOfReach);
        controller->setChannelCount(256);
        controller->setChannelNames({"CH1", "CH200"});
        const auto events = daySearch(*controller, dayStart(12, 1), dayEnd(12, 1));
        QCOMPARE(beyond.count(), 1);
        QCOMPARE(beyond.first().at(0).value<QList<int>>(), QList<int>{199});
        QCOMPARE(channelsOf(events), QList<int>{0});
    }

    void aPartitionOneRecordingReadsBack() {
        const auto controller = attach(imageStore_);
        QVERIFY(controller);
        controller->setChannelCount(8);
        controller->setChannelNames({"CH3"});
        const auto events = daySearch(*controller, dayStart(12, 31), dayEnd(12, 31));
        QCOMPARE(events.size(), size_t(1));
        // Bits 16 to 23 of record_id carry the partition, here 1 for CH3's December 31st file in
        // the image.
        QCOMPARE(int(events[0].record_id >> 16 & 0xFF), 1);  // the partition, kept as the reader gave it
        tarn::FrameSourcePtr source = tarn::createHddFrameSource();
        // The event is opened by a new frame source that is separate from the controller; the
        // first frame must be an 'I' frame on store channel 2, which is CH3 counted from 0.
        QCOMPARE(source->openEvent(&events[0], nullptr, nullptr), 0);
        const uint8_t* payload = nullptr;
        const rfs::KVFrameHeader* header = nullptr;
        QCOMPARE(source->getNextFrame(&payload, &header), 0);
        QVERIFY(header != nullptr);
        QCOMPARE(char(header->frameType), 'I');
        QCOMPARE(int(header->channel), 2);
    }

    void aFolderWithoutItsDataFilesNamesThem() {
        const auto controller = attach(partialStore_);
        QVERIFY(controller);
        // IncompleteDocument is declared on searchHDD, so the spy needs the cast pointer; the
        // partial store is not the card, so attach made a searchHDD.
        auto* hdd = qobject_cast<searchHDD*>(controller.get());
        QSignalSpy incomplete(hdd, &searchHDD::IncompleteDocument);
        QSignalSpy results(hdd, &search::searchResSig);
        controller->setChannelCount(1);
        controller->setChannelNames({"CH1"});
        QVERIFY(controller->daySearch(dayStart(12, 1), dayEnd(12, 1), -1, 0));
        QVERIFY(incomplete.wait(kWaitMs));
        // The absent files are named in ascending order, separated by spaces, and no searchResSig
        // follows.
        QCOMPARE(incomplete.first().at(0).toString(),
                 QString("To play the current search video, you need to add file2 file3 file4 file5"));
        QCOMPARE(results.count(), 0);
    }

    void theSpanMustBeInTimeOrder_data() {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<bool>("runs");
        // A start after the end is refused at once, whether on the same day or across days. Spans
        // that cross a month or year end run, and so does a span that starts and ends on the same
        // second.
        QTest::newRow("23:00 to 01:00 of the same day") << when(12, 1, QTime(23, 0)) << when(12, 1, QTime(1, 0)) << false;
        QTest::newRow("end a day before") << dayStart(12, 2) << dayEnd(12, 1) << false;
        QTest::newRow("across a month end") << when(11, 30, QTime(23, 0)) << when(12, 1, QTime(10, 0)) << true;
        QTest::newRow("across a year end") << when(12, 31, QTime(23, 0)) << QDateTime(QDate(2027, 1, 1), QTime(1, 0))
                                           << true;
        QTest::newRow("one second") << when(12, 1, QTime(9, 0, 1)) << when(12, 1, QTime(9, 0, 1)) << true;
    }
    void theSpanMustBeInTimeOrder() {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(bool, runs);
        const auto controller = attach(folderStore_);
        QVERIFY(controller);
        QSignalSpy spy(controller.get(), &search::searchResSig);
        QCOMPARE(controller->daySearch(start, end, -1, 0), runs);
        // Only a search that started is waited on.
        if (runs)
            QVERIFY(resultOf(spy) >= 0);
    }

    void aSearchOverManyDaysFindsEachDay() {
        const auto controller = attach(folderStore_);
        QVERIFY(controller);
        controller->setChannelCount(8);
        controller->setChannelNames({"CH1"});
        // With only CH1 selected, the whole month finds its two main-stream recordings, on the 1st
        // and the 31st; CH1's sub-stream recording is channel 8 and is not selected.
        const auto events = daySearch(*controller, dayStart(12, 1), dayEnd(12, 31));
        QCOMPARE(events.size(), size_t(2));
    }

    void tagSearchFindsTheChosenChannelsLabels_data() {
        QTest::addColumn<QByteArray>("keyword");
        QTest::addColumn<QStringList>("names");
        // An empty keyword returns every label of the selected channels; "door" matches part of
        // "front door" but not "back door", whose CH2 is not selected.
        QTest::newRow("all labels of CH1 and CH3") << QByteArray() << QStringList{"front door", "gate"};
        QTest::newRow("by keyword") << QByteArray("door") << QStringList{"front door"};
        QTest::newRow("no match") << QByteArray("garage") << QStringList{};
    }
    void tagSearchFindsTheChosenChannelsLabels() {
        QFETCH(QByteArray, keyword);
        QFETCH(QStringList, names);
        const auto controller = attach(imageStore_);
        QVERIFY(controller);
        controller->setChannelCount(8);
        controller->setChannelNames({"CH1", "CH3"});
        QSignalSpy spy(controller.get(), &search::TagsearchResSig);
        QVERIFY(controller->tagSearch(dayStart(12, 1), dayEnd(12, 1), -1, keyword));
        QVERIFY(resultOf(spy) >= 0);
        QStringList found;
        for (const rfs_label_t& label : controller->tagResults())
            found.append(QString::fromUtf8(label.name));
        // Sorted, because the order the labels arrive in is not checked.
        found.sort();
        QCOMPARE(found, names);
    }

    void tagSearchOfACardAnswersEmpty() {
        const auto controller = attach(cardStore_);
        QVERIFY(controller);
        QSignalSpy spy(controller.get(), &search::TagsearchResSig);
        QVERIFY(controller->tagSearch(dayStart(12, 1), dayEnd(12, 1), -1, QByteArray()));
        // Only the signal's arrival is awaited, not its status; the card's tag list must be empty.
        QVERIFY(spy.wait(kWaitMs));
        QVERIFY(controller->tagResults().empty());
    }

    void resultsOfADetachedStoreAreDropped() {
        const auto controller = attach(folderStore_);
        QVERIFY(controller);
        QSignalSpy spy(controller.get(), &search::searchResSig);
        // Detaching right after the month search starts must drop its result: no signal within 300
        // ms, an empty month, and a new search refused.
        QVERIFY(controller->monthSearch(dayStart(12, 1), dayEnd(12, 31), -1, 0));
        QVERIFY(controller->uninitDisk());
        QTest::qWait(300);
        QCOMPARE(spy.count(), 0);
        QVERIFY(markedDays(controller->monthResult()).isEmpty());
        QVERIFY(!controller->monthSearch(dayStart(12, 1), dayEnd(12, 31), -1, 0));
    }

    void aFailedAttachLeavesNoStore() {
        // Built directly instead of through attach(), so its failure state can still be read;
        // uninitDisk must succeed with nothing attached.
        searchHDD controller;
        QVERIFY(!controller.initDisk(dir_.filePath("nothing-here"), true));
        QVERIFY(controller.attachFailure() != 0);
        QVERIFY(controller.storePath().isEmpty());
        QVERIFY(controller.uninitDisk());
    }
};

// QTEST_GUILESS_MAIN runs on a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(SearchControllerTest)
#include "SearchControllerTest.moc"
