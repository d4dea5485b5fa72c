// The main view's store row on a virtual X server, over a fake system of disks written by the recorder
// simulator: the chooser lists what holds a store, names what cannot be read, changes nothing until a
// ticked disk is confirmed, asks before an attach that repairs, and the watch notices a pulled disk.
// Screenshots of the chooser and of the marked calendar are kept for people to look at.
#include <QApplication>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QCryptographicHash>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "AppConfig.h"
#include "Dialog_Base.h"
#include "KVComboBox.h"
#include "DiskScanner.h"
#include "FakeSystemTree.h"
#include "KVContentWidget.h"
#include "KvCalendar.h"
#include "LanguageTable.h"
#include "../ShownNotice.h"
#include "Model_MsgHelper.h"
#include "ScenarioParts.h"
#include "StoreReader.h"
#include "SysfsTree.h"
#include "kvDiskinfoModel.h"
#include "kvSelectdiskwidget.h"
#include "periodDateTimeEdit.h"
#include "periodDateTimePopup.h"
#include "rfssim/StoreWriter.h"
#include "rfssim/VideoEncoder.h"
#include "search.h"

namespace fs = std::filesystem;

namespace {

// Builds a fake system tree of disks sda to sdd in a temporary folder, shows one content widget
// over it, and drives the disk chooser and store row with simulated clicks. SHA-256 hashes of the
// device files show that no byte is written unless a repair is confirmed. The slots run in
// declaration order and share state through the widget, the fake disks and the folder list, so
// later tests build on earlier ones; for example, the sda store attached by the repair test is
// expected by the next test. Modal dialogs are handled by onNextDialog, which polls from a timer
// while the triggering click waits in the dialog's event loop. Each store from smallStore holds
// one recording from 09:00:00 to 09:00:06 on its own November day, so the marked day tells which
// store is attached.
rfssim::Scenario smallStore(rfssim::StoreKind kind, rfssim::StoreLayout layout, int day) {
    rfssim::Scenario s;
    s.kind = kind;
    s.layout = layout;
    s.channels = 2;
    s.video = rfssim::VideoSettings{rfssim::VideoCodecKind::H264, 160, 96, 5, 10, 100'000};
    s.partitions = {rfssim::PartitionSettings{2, 0x0F}};
    rfssim::Recording r;
    r.from = rfs::CalendarTime{2026, 11, day, 9, 0, 0};
    r.to = rfs::CalendarTime{2026, 11, day, 9, 0, 6};
    s.recordings.push_back(r);
    return s;
}

// Returns an empty array when the file cannot be opened or read; otherwise it hashes every byte,
// so any write shows up as a different result.
QByteArray hashOf(const fs::path& file) {
    QFile in(QString::fromStdString(file.string()));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return in.open(QIODevice::ReadOnly) && hash.addData(&in) ? hash.result() : QByteArray();
}

// Changes the parameter block of an image and keeps its check sum right.
void changeBlock(const fs::path& image, const std::function<void(rfs::disk_param_t&)>& change) {
    // The block is read and written back in place at rfs::kDiskParamOffset; the check sum is
    // recomputed after the change, so it matches the new contents.
    std::fstream file(image, std::ios::in | std::ios::out | std::ios::binary);
    rfs::disk_param_t param{};
    file.seekg(rfs::kDiskParamOffset);
    file.read(reinterpret_cast<char*>(&param), sizeof param);
    change(param);
    param.check_sum = rfs::diskParamCheckSum(param);
    file.seekp(rfs::kDiskParamOffset);
    file.write(reinterpret_cast<const char*>(&param), sizeof param);
}

QString screenshotFolder() {
    // TARNPLAYER_SCREENSHOTS picks the folder, falling back to the current folder; mkpath creates
    // it when absent.
    const QString folder = qEnvironmentVariable("TARNPLAYER_SCREENSHOTS", QDir::currentPath());
    QDir().mkpath(folder);
    return folder;
}

void screenshot(const QString& name) {
    // grabWindow(0) captures the whole primary screen, not only the test's windows.
    QGuiApplication::primaryScreen()->grabWindow(0).save(screenshotFolder() + "/" + name + ".png");
}

// Runs `step` on the next modal dialog that opens within 10 s, while the caller sits in that dialog's
// event loop.
void onNextDialog(std::function<void(Dialog_Base&)> step) {
    auto* poll = new QTimer(qApp);  // gone with the application when no dialog came
    poll->setInterval(50);
    // Shared by every run of the lambda so all runs test the same 10 s limit; when it expires
    // without a dialog, polling stops and step never runs.
    auto deadline = std::make_shared<QDeadlineTimer>(10000);
    QObject::connect(poll, &QTimer::timeout, [poll, step, deadline] {
        auto* dialog = qobject_cast<Dialog_Base*>(QApplication::activeModalWidget());
        // Polls every 50 ms; a modal widget that is not a Dialog_Base counts as no dialog.
        if (dialog == nullptr && !deadline->hasExpired())
            return;
        // Stopping before step runs keeps a later timeout from calling step again while step
        // itself spins the event loop.
        poll->stop();
        poll->deleteLater();
        if (dialog != nullptr) {
            QTest::qWait(200);  // shown and drawn
            step(*dialog);
        }
    });
    poll->start();
}

// Returns the first descendant button whose text matches exactly, or null.
QPushButton* buttonNamed(QWidget& parent, const QString& text) {
    for (QPushButton* button : parent.findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

}  // namespace

// The user turned "Never write to the medium" off for the life of the object.
struct WritingAllowed {
    // 0 turns "Never write to the medium" off; the destructor removes the key instead of restoring
    // an earlier value, so later tests see the setting unset.
    WritingAllowed() { userSettings().setValue(AppConfig::instance().neverWriteToMedium.key, 0); }
    ~WritingAllowed() { userSettings().remove(AppConfig::instance().neverWriteToMedium.key); }
};

class StoreChooserTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    // The fake device files, sysfs attributes and mount info that the scanner and the view read in
    // place of the real system.
    std::unique_ptr<FakeSystemTree> tree_;
    // One widget for all tests, so the attached store, the watch and the folder list carry from
    // test to test.
    std::unique_ptr<KVContentWidget> view_;
    // Where the card's volume is mounted; the store itself is the "NVR CARD" folder inside it.
    fs::path media_;

    fs::path root() const { return dir_.path().toStdString(); }

    // Disks are listed from the fake sysfs tree each time the scanner asks; sdd always answers
    // EACCES, and any other device is opened read-only.
    tarn::DiskScanner scanner() const {
        const tarn::SystemPaths paths = tree_->paths();
        // Tests run as root, where a closed mode opens all the same: sdd stands for a disk of the "disk" group.
        return tarn::DiskScanner(
            paths, [paths] { return tarn::SysfsTree(paths.sysRoot).disks(); },
            [](const std::string& device) {
                return fs::path(device).filename() == "sdd" ? EACCES : tarn::openReadOnly(device);
            });
    }

    // Opens the chooser and runs `inChooser` in it; returns when the chooser and what followed it ended.
    void choose(std::function<void(Dialog_Base&, kvSelectdiskwidget&)> inChooser) {
        onNextDialog([inChooser](Dialog_Base& dialog) {
            if (auto* chooser = dialog.findChild<kvSelectdiskwidget*>())
                inChooser(dialog, *chooser);
            // A check that failed inside left the dialog open.
            if (dialog.isVisible())
                dialog.closeDialog();
        });
        // The select button opens the chooser modally, so this click returns only after the
        // chooser, and any dialog it led to, has closed; the queued step runs inside that loop.
        QTest::mouseClick(view_->findChild<QPushButton*>("m_pBtnSelect"), Qt::LeftButton);
    }

    static int rowOf(kvSelectdiskwidget& chooser, const QString& device) {
        // Matches on the end of the device text and returns -1 when no row matches.
        for (int row = 0; row < chooser.model()->rowCount(); ++row)
            if (chooser.model()->index(row, kvDiskinfoModel::DeviceColumn).data().toString().endsWith(device))
                return row;
        return -1;
    }

    static void tick(kvSelectdiskwidget& chooser, const QString& device) {
        const int row = rowOf(chooser, device);
        QVERIFY(row >= 0);
        QTableView* table = chooser.table();
        const QRect cell = table->visualRect(chooser.model()->index(row, kvDiskinfoModel::TickColumn));
        // Clicks the centre of the tick cell in the viewport, so the tick takes the same path as a
        // user's click.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    }

    static void confirm(kvSelectdiskwidget& chooser) {
        // Text 145 labels the chooser's confirming button; the repair question's confirming button
        // has the same label.
        QTest::mouseClick(buttonNamed(chooser, LanguageTable::text(145)), Qt::LeftButton);
    }

    void waitForMarks() {
        // An attach is finished once the view exposes a controller; the extra 500 ms gives the
        // month search that follows time to mark the calendar.
        QTRY_VERIFY_WITH_TIMEOUT(view_->searchController() != nullptr, 5000);
        QTest::qWait(500);
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // The user settings file, and the folders the program makes, live in a home of the test's own.
        qputenv("HOME", (dir_.path() + "/home").toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir_.path() + "/home/config").toUtf8());
        setUserSettingsIdentity("corvane", "TarnPlayer");
        rfssim::quietCodecLogging();
        // Texts are looked up by number in the English table next to the test binary, and the
        // checks compare against these texts rather than literals.
        QVERIFY(LanguageTable::load(QCoreApplication::applicationDirPath() + "/Language/ENU.xml"));
        tree_ = std::make_unique<FakeSystemTree>(root());
        const FakeSystemTree& t = *tree_;
        media_ = root() / "media";

        // sda: a recorder's hard disk left unfinished by a power loss: an attach repairs it.
        rfssim::Scenario interrupted = smallStore(rfssim::StoreKind::HardDisk, rfssim::StoreLayout::RawImage, 12);
        interrupted.recordings[0].powerLoss = rfssim::PowerLoss{};
        rfssim::writeStore(interrupted, t.device("sda"));
        // The size is given in 512-byte sectors of the image file; 31 matches the diskseq value
        // that aDiskReplacedUnderTheSameNameIsNoticed puts back after changing it.
        t.addDisk("sda", std::to_string(fs::file_size(t.device("sda")) / 512), 31);
        // Vendor text carries padding and a newline, as sysfs gives it; the chooser trims it and
        // joins it with the model as "ATA WDC WD10EZEX".
        t.setAttribute("sda", "device/vendor", "ATA     \n");
        t.setAttribute("sda", "device/model", "WDC WD10EZEX\n");

        // sdb: a card in a reader without vendor text, its store on a FAT volume at a path with a space.
        rfssim::writeStore(smallStore(rfssim::StoreKind::SdCard, rfssim::StoreLayout::Directory, 20),
                           media_ / "NVR CARD");
        // sdb is 1 MiB of zeros with no store of its own; its store is the folder on the mounted
        // partition sdb1.
        FakeSystemTree::writeFile(t.device("sdb"), "");
        fs::resize_file(t.device("sdb"), 1 << 20);
        t.addDisk("sdb", "2048", 32);
        t.setAttribute("sdb", "device/model", "SD Reader\n");
        t.addPartition("sdb", "sdb1", 8, 17);
        // \040 is the mountinfo escape for a space, so the mount point reads as media/NVR CARD.
        t.setMountInfo({"41 22 8:17 / " + media_.string() + "/NVR\\040CARD rw,relatime - vfat /dev/sdb1 rw"});

        // sdc: a blank disk; sdd: a disk this user may not open.
        FakeSystemTree::writeFile(t.device("sdc"), "");
        fs::resize_file(t.device("sdc"), 1 << 20);
        t.addDisk("sdc", "2048", 33);
        // sdd is a byte copy of sda before any attach repaired it;
        // anUnfinishedImageOpensRepairedInMemoryOnly copies it for that reason.
        fs::copy_file(t.device("sda"), t.device("sdd"));
        t.addDisk("sdd", std::to_string(fs::file_size(t.device("sdd")) / 512), 34);
        t.setAttribute("sdd", "device/vendor", "Kingston\n");
        t.setAttribute("sdd", "device/model", "DT 100\n");

        view_ = std::make_unique<KVContentWidget>();
        // The view is given the fake paths and the scanner with the sdd refusal instead of the
        // real system.
        view_->setSystem(t.paths(), scanner());
        view_->resize(1200, 700);
        view_->show();
        QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
    }

    void cleanupTestCase() {
        view_.reset();
        userSettings().sync();  // while the temporary home still exists
    }

    void theChooserListsTheStoresAndChangesNothing() {
        const QByteArray before = hashOf(tree_->device("sda"));
        bool looked = false;
        choose([&](Dialog_Base& dialog, kvSelectdiskwidget& chooser) {
            looked = true;
            // Only sda and sdb hold stores: blank sdc is not listed, and sdd is named in the
            // unreadable label instead.
            QCOMPARE(chooser.model()->rowCount(), 2);
            const int disk = rowOf(chooser, "/dev/sda");
            const int card = rowOf(chooser, "/dev/sdb");
            QVERIFY(disk >= 0 && card >= 0);
            auto text = [&](int row, int column) { return chooser.model()->index(row, column).data().toString(); };
            QCOMPARE(text(disk, kvDiskinfoModel::ModelColumn), QString("ATA WDC WD10EZEX"));
            QCOMPARE(text(card, kvDiskinfoModel::ModelColumn), QString("SD Reader"));
            QCOMPARE(text(card, kvDiskinfoModel::FileSystemColumn), QString("FAT"));
            QVERIFY(text(disk, kvDiskinfoModel::SizeColumn).contains('/'));
            auto* unreadable = chooser.findChild<QLabel*>("unreadableDisks");
            QVERIFY(unreadable && unreadable->isVisible());
            QVERIFY(unreadable->text().contains("/dev/sdd (Kingston DT 100)"));
            QVERIFY(unreadable->text().contains("\"disk\" group"));
            // Ticking a second row clears the first.
            tick(chooser, "/dev/sda");
            tick(chooser, "/dev/sdb");
            QCOMPARE(chooser.model()->tickedRow(), card);
            QTest::qWait(100);
            screenshot("chooser");
            // Ticking alone must leave the disk's bytes as they were.
            QCOMPARE(hashOf(tree_->device("sda")), before);
            dialog.closeDialog();
        });
        QVERIFY(looked);
        // Closing the chooser without confirming attaches nothing.
        QVERIFY(view_->searchController() == nullptr);
        QCOMPARE(hashOf(tree_->device("sda")), before);
    }

    void cancellingTheRepairLeavesTheDiskAlone() {
        // Under the default setting an attach asks no question, as the last test shows, so writing
        // is allowed here to get the repair question.
        const WritingAllowed allowed;
        const QByteArray before = hashOf(tree_->device("sda"));
        bool asked = false;
        choose([&](Dialog_Base&, kvSelectdiskwidget& chooser) {
            tick(chooser, "/dev/sda");
            // The question's step is queued before confirm, because confirm blocks in the
            // question's loop; 198 is the expected wording and 109 the declining button.
            onNextDialog([&](Dialog_Base& question) {
                asked = question.findChild<QLabel*>("m_pLabstr")->text() == LanguageTable::text(198);
                screenshot("repair_question");
                QTest::mouseClick(buttonNamed(question, LanguageTable::text(109)), Qt::LeftButton);
            });
            confirm(chooser);
        });
        QVERIFY(asked);
        // Declining leaves no store attached and sda's bytes unchanged.
        QVERIFY(view_->searchController() == nullptr);
        QCOMPARE(hashOf(tree_->device("sda")), before);
    }

    void confirmingTheRepairAttachesAndMarksTheMonth() {
        const WritingAllowed allowed;
        const QByteArray before = hashOf(tree_->device("sda"));
        choose([&](Dialog_Base&, kvSelectdiskwidget& chooser) {
            tick(chooser, "/dev/sda");
            // Confirming the question lets the attach write its repair to sda.
            onNextDialog([](Dialog_Base& question) {
                QTest::mouseClick(buttonNamed(question, LanguageTable::text(145)), Qt::LeftButton);
            });
            confirm(chooser);
        });
        waitForMarks();
        QVERIFY(view_->storeIsHdd());
        // Attaching a disk, not a folder or image, starts the disk watch.
        QVERIFY(view_->diskCheckRunning());
        QVERIFY(hashOf(tree_->device("sda")) != before);  // the attach repaired it
        // The period edit moves to the store's recorded day, November 12th, spanning the whole
        // day.
        QCOMPARE(view_->periodEdit()->text(), QString("2026-11-12 00:00:00 -- 23:59:59"));
        KvCalendar* calendar = view_->periodEdit()->calendar();
        QTRY_VERIFY(calendar->isMarked(QDate(2026, 11, 12)));
        // Only the recorded day is marked; November 13th is not.
        QVERIFY(!calendar->isMarked(QDate(2026, 11, 13)));
        view_->periodEdit()->showPopup();
        QTest::qWait(300);
        screenshot("calendar");
        view_->periodEdit()->popup()->hide();
    }

    void confirmingWithoutATickOrCancellingKeepsTheStore() {
        search* attached = view_->searchController();
        QVERIFY(attached != nullptr);
        // Confirming with no row ticked shows notice 144, and closing the chooser changes nothing
        // either; the sda store, its watch and its marks all remain.
        choose([](Dialog_Base&, kvSelectdiskwidget& chooser) { confirm(chooser); });
        QVERIFY(shownNotice().contains(LanguageTable::text(144)));
        choose([](Dialog_Base& dialog, kvSelectdiskwidget&) { dialog.closeDialog(); });
        QCOMPARE(view_->searchController(), attached);
        QVERIFY(view_->diskCheckRunning());
        QVERIFY(view_->periodEdit()->calendar()->isMarked(QDate(2026, 11, 12)));
        // Stopping playback leaves the disk attached, so a disk pulled later must still be noticed.
        view_->onAllStopBtn();
        QVERIFY(view_->diskCheckRunning());
    }

    void theCardAttachesThroughItsVolume() {
        choose([](Dialog_Base&, kvSelectdiskwidget& chooser) {
            tick(chooser, "/dev/sdb");
            confirm(chooser);
        });
        waitForMarks();
        QVERIFY(!view_->storeIsHdd());
        // The card attaches through its mount point, the folder with a space, not through the
        // device sdb.
        QCOMPARE(view_->searchController()->storePath(), QString::fromStdString((media_ / "NVR CARD").string()));
        QCOMPARE(view_->periodEdit()->text(), QString("2026-11-20 00:00:00 -- 23:59:59"));
        QTRY_VERIFY(view_->periodEdit()->calendar()->isMarked(QDate(2026, 11, 20)));
    }

    void thePulledCardIsNoticed() {
        QVERIFY(view_->watchedDisk().has_value());
        // The watch now follows sdb; checkDisk is called directly so the test does not wait for
        // the watch to run by itself.
        view_->checkDisk();
        QVERIFY(view_->searchController() != nullptr);  // still there
        // Empty mount info makes the card's volume vanish, as if the card were pulled: the store
        // is detached, the watch stops and notice 149 is shown.
        tree_->setMountInfo({});
        view_->checkDisk();
        QVERIFY(view_->searchController() == nullptr);
        QVERIFY(!view_->diskCheckRunning());
        QVERIFY(shownNotice().contains(LanguageTable::text(149)));
    }

    void aDiskReplacedUnderTheSameNameIsNoticed() {
        choose([](Dialog_Base&, kvSelectdiskwidget& chooser) {
            tick(chooser, "/dev/sda");
            confirm(chooser);
        });
        waitForMarks();
        // A new diskseq under the same device name counts as another disk; setting it back to 31
        // lets later tests see sda as before.
        tree_->setAttribute("sda", "diskseq", "99\n");
        view_->checkDisk();
        QVERIFY(view_->searchController() == nullptr);
        QVERIFY(shownNotice().contains(LanguageTable::text(149)));
        tree_->setAttribute("sda", "diskseq", "31\n");
    }

    // sde's label area lies beyond its end: it looks like a store, but the reader refuses to attach it.
    void aFailedAttachLeavesNoStoreAndNoWatch() {
        const FakeSystemTree& t = *tree_;
        fs::copy_file(t.device("sda"), t.device("sde"));
        // Only label_offset changes and changeBlock keeps the check sum right; the reader then
        // refuses the attach, and its code appears in the notice.
        changeBlock(t.device("sde"), [](rfs::disk_param_t& p) { p.label_offset = 0xFFFFF000; });
        t.addDisk("sde", std::to_string(fs::file_size(t.device("sde")) / 512), 35);
        // sda is attached first so the test shows that the failed attach leaves neither it nor a
        // watch behind.
        view_->openStore(QString::fromStdString(t.device("sda").string()));
        waitForMarks();
        choose([](Dialog_Base&, kvSelectdiskwidget& chooser) {
            tick(chooser, "/dev/sde");
            confirm(chooser);
        });
        QVERIFY(shownNotice().contains(LanguageTable::text(77)));
        QVERIFY(shownNotice().contains("refused it with code"));
        QVERIFY(view_->searchController() == nullptr);
        QVERIFY(!view_->diskCheckRunning());
        // sde is removed so later choosers list only the disks from initTestCase.
        t.removeDisk("sde");
    }

    void eachKindOfArgument_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("attaches");
        QTest::addColumn<bool>("hdd");
        QTest::addColumn<QString>("says");
        const FakeSystemTree& t = *tree_;
        // The files are made in the data function, so they exist before any row runs; this
        // folder's name has a space.
        const fs::path folder = root() / "folder store";
        rfssim::writeStore(smallStore(rfssim::StoreKind::HardDisk, rfssim::StoreLayout::Directory, 3), folder);
        const fs::path damaged = root() / "damaged.img";
        fs::copy_file(t.device("sda"), damaged);
        // One byte of the copy is overwritten without recomputing any check sum, and the row
        // expects a check sum mismatch.
        std::fstream(damaged, std::ios::in | std::ios::out | std::ios::binary).seekp(256 + 124).put('\x55');
        const fs::path cardImage = root() / "card.img";
        fs::copy_file(t.device("sda"), cardImage);
        // An image marked with the SD version is refused, because an SD card's store must be a
        // folder.
        changeBlock(cardImage, [](rfs::disk_param_t& p) { p.version_lo = rfs::kSdVersionLo; });
        const fs::path empty = root() / "empty folder";
        fs::create_directories(empty);
        auto q = [](const fs::path& p) { return QString::fromStdString(p.string()); };
        QTest::newRow("a folder") << q(folder) << true << true << "";
        QTest::newRow("an image") << q(t.device("sda")) << true << true << "";
        QTest::newRow("a card's folder") << q(media_ / "NVR CARD") << true << false << "";
        QTest::newRow("a folder without a store") << q(empty) << false << false << "no readable rfs index file";
        QTest::newRow("a damaged block") << q(damaged) << false << false << "check sum mismatch";
        QTest::newRow("a card's version in an image") << q(cardImage) << false << false
                                                      << "an SD card's store is a folder";
        QTest::newRow("nothing there") << q(root() / "gone") << false << false << "cannot be opened";
    }
    void eachKindOfArgument() {
        QFETCH(QString, path);
        QFETCH(bool, attaches);
        QFETCH(bool, hdd);
        QFETCH(QString, says);
        search* before = view_->searchController();
        view_->openStore(path);
        // A refused path keeps the earlier store and shows notice 77 together with the reason.
        if (!attaches) {
            // What was open stays open.
            QCOMPARE(view_->searchController(), before);
            QVERIFY(shownNotice().contains(LanguageTable::text(77)));
            QVERIFY2(shownNotice().contains(says), qPrintable(shownNotice()));
            return;
        }
        waitForMarks();
        QCOMPARE(view_->searchController()->storePath(), path);
        QCOMPARE(view_->storeIsHdd(), hdd);
        // Folders and images stay where they are: only disks are watched.
        QVERIFY(!view_->diskCheckRunning());
    }

    void cardFoldersChosenBeforeAttachWhenChosenAgain() {
        auto* folders = view_->findChild<KVComboBox*>("m_pComSelectPath");
        const QString card = QString::fromStdString((media_ / "NVR CARD").string());
        const int index = folders->indexOfText(card);
        QVERIFY(index > 0);  // remembered when it was opened as an argument
        view_->openStore(QString::fromStdString(tree_->device("sda").string()));
        waitForMarks();
        QVERIFY(view_->storeIsHdd());
        // Choosing the remembered entry attaches the card folder again in place of sda.
        view_->onComSelectPath(index);
        waitForMarks();
        QVERIFY(!view_->storeIsHdd());
        QCOMPARE(view_->searchController()->storePath(), card);
        QTRY_VERIFY(view_->periodEdit()->calendar()->isMarked(QDate(2026, 11, 20)));
    }

    void aCardFolderIsChosenInAFolderChooser() {
        const fs::path second = root() / "second card";
        rfssim::writeStore(smallStore(rfssim::StoreKind::SdCard, rfssim::StoreLayout::Directory, 25), second);
        const QString chosen = QString::fromStdString(second.string());
        // Entry 0 of the folder list opens a folder chooser inside a Dialog_Base; the step points
        // it at the second card and accepts, as a user would.
        onNextDialog([chosen](Dialog_Base& frame) {
            auto* files = frame.findChild<QFileDialog*>();
            QVERIFY(files != nullptr);
            files->setDirectory(chosen);
            QMetaObject::invokeMethod(files, "accept");
        });
        view_->onComSelectPath(0);
        waitForMarks();
        QVERIFY(!view_->storeIsHdd());
        QCOMPARE(view_->searchController()->storePath(), chosen);
        auto* folders = view_->findChild<KVComboBox*>("m_pComSelectPath");
        // The chosen folder is added to the list and becomes the current entry.
        QVERIFY(folders->indexOfText(chosen) > 0);
        QCOMPARE(folders->currentText(), chosen);
    }

    void aCardFolderThatIsGoneIsNamed() {
        auto* folders = view_->findChild<KVComboBox*>("m_pComSelectPath");
        const fs::path gone = root() / "gone card";
        rfssim::writeStore(smallStore(rfssim::StoreKind::SdCard, rfssim::StoreLayout::Directory, 26), gone);
        view_->openStore(QString::fromStdString(gone.string()));
        waitForMarks();
        // The folder is deleted after the attach, so choosing its entry must name it with notice
        // 112 and keep the current store.
        fs::remove_all(gone);
        search* attached = view_->searchController();
        view_->onComSelectPath(folders->indexOfText(QString::fromStdString(gone.string())));
        QVERIFY(shownNotice().contains(LanguageTable::text(112).arg(QString::fromStdString(gone.string()))));
        QCOMPARE(view_->searchController(), attached);
    }

    void theFolderListHoldsTenAtMost() {
        auto* folders = view_->findChild<KVComboBox*>("m_pComSelectPath");
        // Entries with keys from 100 upward are added until the list holds 11 items: entry 0 and
        // ten folders.
        for (qint64 key = 100; folders->count() <= 10; ++key)
            folders->addEntry(QString("/media/card%1").arg(key), key);
        bool asked = false;
        onNextDialog([&asked](Dialog_Base& frame) {
            asked = true;
            frame.closeDialog();
        });
        // With ten folders listed, entry 0 shows notice 93 and opens no folder chooser; the 300 ms
        // wait gives a wrongly opened dialog time to appear.
        view_->onComSelectPath(0);
        QVERIFY(shownNotice().contains(LanguageTable::text(93)));
        QTest::qWait(300);
        QVERIFY(!asked);
        // A removed entry makes room again.
        folders->SlotRemoveItem(100);
        QCOMPARE(folders->indexOfText("/media/card100"), -1);
    }

    // An image whose recorder lost power opens under the default setting without a question: its cut
    // recording is listed, repaired in memory, while the image's bytes stay as they were.
    void anUnfinishedImageOpensRepairedInMemoryOnly() {
        const fs::path image = root() / "unfinished.img";
        fs::copy_file(tree_->device("sdd"), image);  // a copy of sda as the recorder left it
        const QByteArray before = hashOf(image);
        bool asked = false;
        onNextDialog([&](Dialog_Base& question) {
            asked = true;
            QTest::mouseClick(buttonNamed(question, LanguageTable::text(109)), Qt::LeftButton);
        });
        view_->openStore(QString::fromStdString(image.string()));
        // WritingAllowed is not set here, so the image opens with no question; notice 217 is shown
        // instead.
        QVERIFY(!asked);
        QVERIFY2(shownNotice().contains(LanguageTable::text(217)), qPrintable(shownNotice()));
        waitForMarks();
        // The reader is queried directly to see the repair held in memory: a search of November
        // 12th must list the cut 09:00 recording.
        Search day(3, rfs::CalendarTime{2026, 11, 12, 0, 0, 0}, rfs::CalendarTime{2026, 11, 12, 23, 59, 59}, 2);
        const int handle = tarn::hddStoreReader().findStart(*day.get(), nullptr);
        QVERIFY(handle >= 0);
        std::vector<rfs_event_t> events;
        QCOMPARE(tarn::hddStoreReader().events(handle, 0, events), 0);
        // The handle is released before the checks, so a failed comparison does not leave it open.
        tarn::hddStoreReader().findStop(handle);
        QCOMPARE(events.size(), std::size_t{1});
        QCOMPARE(int(events[0].start.hour), 9);
        // The image's bytes are unchanged, so the repair existed only in memory.
        QCOMPARE(hashOf(image), before);
    }
};

// QTEST_MAIN creates a QApplication, which the widgets and screenshots need.
QTEST_MAIN(StoreChooserTest)
#include "StoreChooserTest.moc"
