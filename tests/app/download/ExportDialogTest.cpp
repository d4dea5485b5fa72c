// The download and cut dialogs over a two-partition disk image the recorder simulator writes for the test:
// the files they write (named, hashed, equal to what tarn exports for the same span), the bars, the rows
// and windows that fail without stopping the others, Stop then Start, Stop of a cut, a detach under an
// export, and the sizes the cut dialog shows.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <thread>

#include "../ShownNotice.h"
#include "CHCheckWidget.h"
#include "DayResults.h"
#include "ExportPieces.h"
#include "ExportWorker.h"
#include "FileDigest.h"
#include "FileTableByTime.h"
#include "KVChannelChoose.h"
#include "KVContentWidget.h"
#include "KVFileCopy.h"
#include "LanguageTable.h"
#include "Widget_Playback_DownloadRecord_Cut.h"
#include "periodDateTimeEdit.h"
#include "search.h"

namespace {

const QDate kDay(2026, 11, 20);

QDateTime at(int hour, int minute, int second) {
    return QDateTime(kDay, QTime(hour, minute, second), Qt::UTC);
}

QString run(const QString& program, const QStringList& arguments, const QString& folder = {}) {
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        qWarning().noquote() << program << arguments << "failed:" << process.readAllStandardError();
    return process.exitCode() == 0 ? QString::fromUtf8(process.readAllStandardOutput()) : QString("failed");
}

// The video packets of a file as stored (size and checksum each), which equal files share exactly.
QStringList packetHashes(const QString& file) {
    const QString out = run("ffmpeg", {"-v", "error", "-i", file, "-map", "0:v", "-c", "copy", "-f", "framemd5", "-"});
    QStringList hashes;
    for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) {
        if (!line.startsWith('#'))
            hashes << line.section(',', 4).trimmed();
    }
    return hashes;
}

// The placed MP4 files of a folder: neither hidden temporary files nor anything else.
QStringList placedFiles(const QString& folder) {
    return QDir(folder).entryList({"*.mp4"}, QDir::Files, QDir::Name);
}

}  // namespace

class ExportDialogTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString image_;
    std::unique_ptr<KVContentWidget> view_;

    QString tarn() const { return QCoreApplication::applicationDirPath() + "/tarn"; }

    QString freshFolder(const QString& name) const {
        const QString folder = dir_.path() + "/" + name;
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        return folder;
    }

    // The store's record of a channel (from 1) starting at a time, as the day search listed it.
    rfs_event_t record(int channel, const QDateTime& start) const {
        for (const rfs_event_t& r : view_->searchController()->dayResults()) {
            if (r.chn == channel - 1 && tarn::dateTimeOf(r.start) == start)
                return r;
        }
        qFatal("no record of channel %d at %s", channel, qPrintable(start.toString()));
    }

    // One piece per channel, window by window in the order given, with all of the channel's records.
    QMap<QString, CutPiece> piecesOf(const QList<int>& channels, const QDateTime& from, const QDateTime& to) const {
        QMap<QString, CutPiece> pieces;
        for (int w = 0; w < channels.size(); ++w) {
            CutPiece piece;
            piece.window = w;
            piece.channel = channels[w] - 1;
            piece.spanStart = from;
            piece.spanEnd = to;
            for (const rfs_event_t& r : view_->searchController()->dayResults())
                if (r.chn == piece.channel)
                    piece.records.push_back(r);
            pieces.insert(QString("CH%1").arg(channels[w]), piece);
        }
        return pieces;
    }

    static void prepare(Widget_Playback_DownloadRecord_Cut& cut, const QString& folder,
                        const QMap<QString, CutPiece>& pieces) {
        cut.setTargetFolder(folder);
        cut.setCutPieces(pieces);
        cut.InitDownloadWnd();
    }

    static ExportJob jobOf(const rfs_event_t& r, int number) {
        ExportJob job;
        job.record = r;
        job.numberText = QString::number(number);
        job.startText = tarn::dateTimeOf(r.start)->toString("yyyy-MM-dd hh:mm:ss");
        job.expectedBytes = r.data_len;
        return job;
    }

    // What tarn exports of a channel over a span, as packet checksums.
    QStringList tarnExport(int channel, const QDateTime& from, const QDateTime& to) const {
        const QString out = freshFolder("tarn") + "/export.mp4";
        run(tarn(), {"export", image_, "--channel", QString::number(channel), "--from",
                     from.toString("yyyy-MM-dd hh:mm:ss"), "--to", to.toString("yyyy-MM-dd hh:mm:ss"), "-o", out});
        return packetHashes(out);
    }

    static void verifyDigest(const QString& file) {
        QVERIFY2(QFile::exists(file + ".sha256"), qPrintable(file));
        const QString checked = run("sha256sum", {"-c", QFileInfo(file).fileName() + ".sha256"},
                                    QFileInfo(file).path());
        QVERIFY2(checked.contains(": OK"), qPrintable(checked));
    }

    static void closeNotice() {
        if (Widget_Popup* notice = Model_MsgHelper::instance().currentPopup())
            notice->close();
    }

    static void waitUntilIdle(KVFileCopy& copy) {
        QTRY_VERIFY_WITH_TIMEOUT(!copy.running(), 60000);
    }

    static QPushButton* button(QWidget& dialog, const QString& text) {
        for (QPushButton* b : dialog.findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        qFatal("no button %s", qPrintable(text));
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        QVERIFY(LanguageTable::load(QCoreApplication::applicationDirPath() + "/Language/ENU.xml"));
        image_ = dir_.path() + "/disk.img";
        QProcess mkrfs;
        mkrfs.start(QCoreApplication::applicationDirPath() + "/mkrfs",
                    {"--scenario", qEnvironmentVariable("EXPORT_SCENARIO"), "--image", image_});
        QVERIFY(mkrfs.waitForFinished(120000));
        QVERIFY2(mkrfs.exitCode() == 0, mkrfs.readAllStandardError().constData());
        view_ = std::make_unique<KVContentWidget>();
        view_->resize(1400, 900);
        view_->show();
        QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
        view_->openStore(image_);
        QVERIFY(view_->searchController() != nullptr);
        for (QAbstractButton* radio : view_->findChild<KVChannelChoose*>("m_pSelectWidget")->findChildren<QAbstractButton*>())
            if (radio->text() == "4")
                radio->click();
        for (int c = 1; c <= 4; ++c)
            view_->findChild<CHCheckWidget*>("m_pChannelWidget")->findChild<QAbstractButton*>(QString("chkCH%1").arg(c))->click();
        view_->periodEdit()->setPeriod(at(0, 0, 0), at(23, 59, 59));
        view_->findChild<QAbstractButton*>("m_pBtnSearch")->click();
        QTRY_VERIFY_WITH_TIMEOUT(view_->searchIdle(), 20000);
        QCOMPARE(view_->searchController()->dayResults().size(), size_t{9});
    }

    // Three ticked rows through the download command: three named files with their digests, the overall
    // bar counting them, the current file's bar never at 100 before its file is in place, and each file
    // holding what tarn exports for the same record.
    void downloadCommandWritesEveryTickedRow() {
        closeNotice();
        view_->onDownLoadBtnClicked();
        QVERIFY(shownNotice().contains(LanguageTable::text(94)));

        auto* table = view_->timeTable()->findChild<QTableWidget*>();
        for (int row = 0; row < 3; ++row)
            table->item(row, 0)->setCheckState(Qt::Checked);
        const QString folder = freshFolder("rows");
        QStringList counts;
        QStringList hundredsWithoutFile;
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            auto* copy = dialog ? dialog->findChild<KVFileCopy*>() : nullptr;
            if (copy == nullptr)
                qFatal("no download dialog");
            copy->setTargetFolder(folder);
            auto* overall = copy->findChildren<QProgressBar*>().at(0);
            connect(copy, &KVFileCopy::fileStatusSig, copy, [&, copy](int percent) {
                if (percent == 100 && placedFiles(folder).size() != copy->writtenFiles().size())
                    hundredsWithoutFile << QString::number(placedFiles(folder).size());
            });
            connect(overall, &QProgressBar::valueChanged, copy, [&, overall] { counts << overall->text(); });
            button(*copy, LanguageTable::text(60))->click();
            QTRY_VERIFY_WITH_TIMEOUT(!copy->running(), 60000);
            dialog->close();
        });
        view_->onDownLoadBtnClicked();

        QCOMPARE(hundredsWithoutFile, QStringList());
        QCOMPARE(counts, (QStringList{"1/3", "2/3", "3/3"}));
        const QStringList files = placedFiles(folder);
        QCOMPARE(files.size(), 3);
        const QRegularExpression name(R"(^[123]_2026112010(00|01|02)00\d{1,3}\.mp4$)");
        for (const QString& file : files) {
            QVERIFY2(name.match(file).hasMatch(), qPrintable(file));
            verifyDigest(folder + "/" + file);
        }
        for (int minute = 0; minute < 3; ++minute) {
            const QString file = folder + "/" + files.filter(QString("_20261120100%1").arg(minute)).value(0);
            const QStringList expected = tarnExport(1, at(10, minute, 0), at(10, minute, 59));
            QVERIFY(!expected.isEmpty());
            QCOMPARE(packetHashes(file), expected);
        }
        for (int row = 0; row < 3; ++row)
            table->item(row, 0)->setCheckState(Qt::Unchecked);
    }

    // Rows that give no file are reported with their number and the others still exported.
    void failingRowsDoNotStopTheOthers_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<int>("files");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("counts");
        QTest::newRow("unreadable row between good ones") << "middle row unreadable" << 2 << "2: " << "2/3";
        QTest::newRow("folder that cannot be made") << "folder is a file" << 0 << "3: " << "0/3";
        QTest::newRow("rows listed with size 0") << "sizes 0" << 3 << QString() << "3/3";
    }
    void failingRowsDoNotStopTheOthers() {
        QFETCH(QString, damage);
        QFETCH(int, files);
        QFETCH(QString, notice);
        QFETCH(QString, counts);
        closeNotice();
        QList<ExportJob> jobs;
        for (int minute = 0; minute < 3; ++minute)
            jobs << jobOf(record(1, at(10, minute, 0)), minute + 1);
        QString folder = freshFolder("failing");
        if (damage == "middle row unreadable") {
            jobs[1].record.data_start = 0xfff00000u;
            jobs[1].record.kf_top = jobs[1].record.kf_low = 0xfff00000u;
        } else if (damage == "folder is a file") {
            QFile blocker(folder + "/taken");
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            folder = blocker.fileName() + "/below";
        } else {
            for (ExportJob& job : jobs)
                job.expectedBytes = 0;
        }
        KVFileCopy copy(jobs);
        copy.setTargetFolder(folder);
        QList<int> percents;
        connect(&copy, &KVFileCopy::fileStatusSig, &copy, [&](int p) { percents << p; });
        button(copy, LanguageTable::text(60))->click();
        waitUntilIdle(copy);
        QCOMPARE(copy.writtenCount(), files);
        QCOMPARE(copy.findChildren<QProgressBar*>().at(0)->text(), counts);
        if (!notice.isEmpty()) {
            QVERIFY2(shownNotice().contains(notice + LanguageTable::text(95)), qPrintable(shownNotice()));
        }
        if (damage == "sizes 0") {
            // Progress then follows the capture time: it rises through each file and reaches 100 once.
            QCOMPARE(percents.count(100), 3);
            QVERIFY(percents.count() > 3 * 10);
        }
        const QStringList left = QDir(QFileInfo(folder).exists() ? folder : dir_.path())
                                     .entryList({".*exporting*"}, QDir::Files | QDir::Hidden);
        QCOMPARE(left, QStringList());
    }

    // Start right after Stop waits for the stopped row to report, then exports all three again.
    void stopThenStartExportsEveryRow() {
        QList<ExportJob> jobs;
        for (int minute = 0; minute < 3; ++minute)
            jobs << jobOf(record(1, at(10, minute, 0)), minute + 1);
        KVFileCopy copy(jobs);
        copy.setTargetFolder(freshFolder("restart"));
        QPushButton* start = button(copy, LanguageTable::text(60));
        start->click();
        QTRY_VERIFY_WITH_TIMEOUT(copy.findChildren<QProgressBar*>().at(1)->value() > 0, 20000);
        button(copy, LanguageTable::text(120))->click();
        start->click();
        waitUntilIdle(copy);
        QCOMPARE(copy.writtenCount(), 3);
        const QStringList files = copy.writtenFiles();
        for (int minute = 0; minute < 3; ++minute) {
            QCOMPARE(packetHashes(files.value(minute)), tarnExport(1, at(10, minute, 0), at(10, minute, 59)));
            verifyDigest(files.value(minute));
        }
    }

    // Closing the dialog midway stops the row in progress; its file stays, placed and hashed, as after Stop.
    void closingMidwayKeepsTheRowsFile() {
        const QString folder = freshFolder("closed");
        auto* copy = new KVFileCopy({jobOf(record(2, at(23, 44, 0)), 5)});
        copy->setTargetFolder(folder);
        std::atomic<bool> closing{false};
        connect(copy->findChild<ExportWorker*>(), &ExportWorker::progressFromWorker, copy, [&closing] {
            while (!closing)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }, Qt::DirectConnection);
        button(*copy, LanguageTable::text(60))->click();
        QTRY_VERIFY_WITH_TIMEOUT(copy->findChildren<QProgressBar*>().at(1)->value() > 0, 20000);
        closing = true;
        delete copy;
        const QStringList files = placedFiles(folder);
        QCOMPARE(files.size(), 1);
        QVERIFY2(QRegularExpression(R"(^5_20261120234400\d{1,3}\.mp4$)").match(files.first()).hasMatch(),
                 qPrintable(files.first()));
        verifyDigest(folder + "/" + files.first());
        QCOMPARE(QDir(folder).entryList({".*"}, QDir::Files | QDir::Hidden), QStringList());
    }

    // A detach ends the running export as a read failure that keeps what it read, under its own name.
    void detachEndsTheRunningExport() {
        closeNotice();
        KVFileCopy copy({jobOf(record(2, at(23, 44, 0)), 7)});
        const QString folder = freshFolder("detach");
        copy.setTargetFolder(folder);
        // The detach comes from another thread while the export waits after its first frames, as the
        // disk check's detach comes while a worker writes.
        std::thread detach;
        connect(copy.findChild<ExportWorker*>(), &ExportWorker::progressFromWorker, &copy, [&detach] {
            if (detach.joinable())
                return;
            detach = std::thread(tarn::endExportsForDetach);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }, Qt::DirectConnection);
        button(copy, LanguageTable::text(60))->click();
        waitUntilIdle(copy);
        detach.join();
        QCOMPARE(copy.writtenCount(), 0);
        const QStringList partial = placedFiles(folder);
        QCOMPARE(partial.size(), 1);
        QVERIFY2(partial.first().endsWith(".partial.mp4"), qPrintable(partial.first()));
        QVERIFY(shownNotice().contains("7: " + LanguageTable::text(95)));
        verifyDigest(folder + "/" + partial.first());
    }

    // The cut: one file per window from the first key frame at or after the span's start, equal to what
    // tarn exports; a window without records in the span reported by name; a cut to the day's last second.
    void cutWritesOneFilePerWindow_data() {
        QTest::addColumn<QList<int>>("channels");
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<QList<int>>("written");
        QTest::newRow("four windows, two minutes") << QList<int>{1, 2, 3, 4} << at(10, 1, 0) << at(10, 3, 0)
                                                   << QList<int>{1, 2, 3, 4};
        QTest::newRow("a window without records") << QList<int>{1, 3} << at(10, 3, 30) << at(10, 3, 50)
                                                  << QList<int>{1};
        QTest::newRow("to the day's last second") << QList<int>{2} << at(23, 45, 0) << at(23, 59, 59)
                                                  << QList<int>{2};
        QTest::newRow("partition 1") << QList<int>{1} << at(11, 0, 10) << at(11, 0, 40) << QList<int>{1};
    }
    void cutWritesOneFilePerWindow() {
        QFETCH(QList<int>, channels);
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(QList<int>, written);
        closeNotice();
        const QString folder = freshFolder("cut");
        QStringList enabledWithoutFile;
        {
            Widget_Playback_DownloadRecord_Cut cut;
            prepare(cut, folder, piecesOf(channels, from, to));
            // An open-folder button comes alive only once its window's file is in place.
            connect(&cut, &Widget_Playback_DownloadRecord_Cut::fileStatusSig, &cut, [&](int percent, int) {
                for (int g = 0; g < Widget_Playback_DownloadRecord_Cut::kWindows; ++g) {
                    auto* group = cut.findChild<QGroupBox*>(QString("groupBox_%1").arg(g + 1));
                    const int window = channels.size() == 1 ? 0 : g;
                    if (group->findChild<QPushButton*>()->isEnabled() && !QFile::exists(cut.fileOfWindow(window)))
                        enabledWithoutFile << QString("window %1 at %2").arg(window + 1).arg(percent);
                }
            });
            button(cut, LanguageTable::text(119))->click();
            QTRY_VERIFY_WITH_TIMEOUT(!cut.running(), 60000);
            for (int w = 0; w < channels.size(); ++w) {
                const QString file = cut.fileOfWindow(w);
                QCOMPARE(!file.isEmpty(), written.contains(channels[w]));
                if (file.isEmpty()) {
                    QVERIFY2(shownNotice().contains(QString("%1 %2").arg(LanguageTable::text(121)).arg(w + 1)),
                             qPrintable(shownNotice()));
                    continue;
                }
                QVERIFY2(QFileInfo(file).fileName().startsWith(QString("CH%1_%2").arg(channels[w]).arg(
                             from.toString("yyyyMMddhhmmss"))),
                         qPrintable(file));
                verifyDigest(file);
                QCOMPARE(packetHashes(file), tarnExport(channels[w], from, to));
            }
        }
        QCOMPARE(enabledWithoutFile, QStringList());
        QCOMPARE(placedFiles(folder).size(), written.size());
    }

    // Stop tells the workers; each discards its unfinished file, so nothing is left.
    void stoppedCutKeepsNothing() {
        const QString folder = freshFolder("stopped-cut");
        {
            Widget_Playback_DownloadRecord_Cut cut;
            prepare(cut, folder, piecesOf({2}, at(23, 44, 0), at(23, 59, 58)));
            // The worker holds after its first progress until Stop is pressed, so Stop comes midway.
            std::atomic<bool> stopped{false};
            for (ExportWorker* worker : cut.findChildren<ExportWorker*>())
                connect(worker, &ExportWorker::progressFromWorker, &cut, [&stopped] {
                    while (!stopped)
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }, Qt::DirectConnection);
            button(cut, LanguageTable::text(119))->click();
            QTRY_VERIFY_WITH_TIMEOUT(cut.findChild<QProgressBar*>("progressBar_1")->value() > 0, 20000);
            button(cut, LanguageTable::text(120))->click();
            stopped = true;
        }
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // With every window's group unticked there is nothing to cut: the dialog says so and starts nothing.
    void cutWithNothingTickedStartsNothing() {
        closeNotice();
        const QString folder = freshFolder("nothing-ticked");
        Widget_Playback_DownloadRecord_Cut cut;
        prepare(cut, folder, piecesOf({1}, at(10, 0, 0), at(10, 2, 0)));
        QVERIFY(cut.selectedSizeMiB() > 0);
        cut.findChild<QGroupBox*>("groupBox_1")->setChecked(false);
        cut.InitDownloadWnd();
        QCOMPARE(cut.selectedSizeMiB(), 0.0);
        button(cut, LanguageTable::text(119))->click();
        QVERIFY(!cut.running());
        QVERIFY(shownNotice().contains(LanguageTable::text(143)));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void sizeTexts_data() {
        QTest::addColumn<double>("mebibytes");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("free");
        QTest::newRow("small") << 5.0 << "5.00M" << "05M";
        QTest::newRow("exactly 1000 MiB") << 1000.0 << "1000.00M" << "1000M";
        QTest::newRow("1500 MiB") << 1500.0 << "1.46G" << "1.46G";
    }
    void sizeTexts() {
        QFETCH(double, mebibytes);
        QFETCH(QString, selected);
        QFETCH(QString, free);
        QCOMPARE(Widget_Playback_DownloadRecord_Cut::selectedSizeText(mebibytes), selected);
        QCOMPARE(Widget_Playback_DownloadRecord_Cut::freeSpaceText(static_cast<qint64>(mebibytes)), free);
    }

    // A record counts by the share of its duration inside the span.
    void selectedSizeScalesRecordsByTheirShare() {
        rfs_event_t r{};
        r.start = tarn::rfsTimeOf(at(10, 0, 0));
        r.end = tarn::rfsTimeOf(at(10, 1, 40));
        r.data_len = 100 * 1024 * 1024;
        QCOMPARE(Widget_Playback_DownloadRecord_Cut::selectedMiB({r}, at(9, 0, 0), at(11, 0, 0)), 100.0);
        QCOMPARE(Widget_Playback_DownloadRecord_Cut::selectedMiB({r}, at(10, 0, 50), at(11, 0, 0)), 50.0);
        QCOMPARE(Widget_Playback_DownloadRecord_Cut::selectedMiB({r}, at(10, 0, 10), at(10, 0, 20)), 10.0);
        QCOMPARE(Widget_Playback_DownloadRecord_Cut::selectedMiB({r}, at(10, 2, 0), at(11, 0, 0)), 0.0);
    }

    // Exports run beside four playing windows and a new search, and the store is detached and attached
    // again under them: every export ends, what is left is a placed file with its digest, and nothing of
    // the temporary files stays.
    void exportsBesidePlaybackSearchAndADetach() {
        closeNotice();
        const QString rows = freshFolder("busy-rows");
        const QString cuts = freshFolder("busy-cut");
        KVFileCopy copy({jobOf(record(2, at(23, 44, 0)), 1), jobOf(record(2, at(10, 0, 0)), 2),
                         jobOf(record(3, at(10, 0, 30)), 3)});
        copy.setTargetFolder(rows);
        Widget_Playback_DownloadRecord_Cut cut;
        prepare(cut, cuts, piecesOf({1, 2, 3, 4}, at(10, 0, 0), at(23, 59, 59)));
        view_->playFrom(at(10, 0, 0), {0, 1, 2, 3});
        QTRY_VERIFY_WITH_TIMEOUT(view_->searchIdle(), 20000);
        button(copy, LanguageTable::text(60))->click();
        button(cut, LanguageTable::text(119))->click();
        view_->findChild<QAbstractButton*>("m_pBtnSearch")->click();
        QTRY_VERIFY_WITH_TIMEOUT(view_->searchIdle(), 20000);
        view_->openStore(image_);
        QVERIFY(view_->searchController() != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(!copy.running() && !cut.running(), 60000);
        for (const QString& folder : {rows, cuts}) {
            QCOMPARE(QDir(folder).entryList({".*"}, QDir::Files | QDir::Hidden), QStringList());
            for (const QString& file : placedFiles(folder))
                verifyDigest(folder + "/" + file);
        }
    }

    void cleanupTestCase() { view_.reset(); }
};

QTEST_MAIN(ExportDialogTest)
#include "ExportDialogTest.moc"
