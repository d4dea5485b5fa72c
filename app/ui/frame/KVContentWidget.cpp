/*
 * Manages the store the view reads. It finds a disk, image or folder, attaches it through a search
 * controller (searchSD for a card, searchHDD otherwise), watches a disk for removal, and tears it
 * all down again. Every pick path ends in attachStore, which calls createSearch, which first calls
 * detachStore. detachStore stops exports, the disk timer and the results before deleting the
 * controller. The player library and both store readers start in the constructor and are released
 * in the destructor after every child is deleted.
 */
#include "KVContentWidget.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtDebug>

#include "AppConfig.h"
#include "Dialog_Base.h"
#include "DiskPresence.h"
#include "ExportPieces.h"
#include "FileTableByTag.h"
#include "FileTableByTime.h"
#include "KVComboBox.h"
#include "KVFileDialog.h"
#include "KVPlay.h"
#include "KvCalendar.h"
#include "LanguageTable.h"
#include "Model_MsgHelper.h"
#include "PlaybackControlBar.h"
#include "StoreReader.h"
#include "Widget_LocalPlayback_TimeCtrl.h"
#include "Widget_LocalPlayback_Video.h"
#include "Widget_LocalPlayback_Videos.h"
#include "kvMessagebox.h"
#include "kvSelectdiskwidget.h"
#include "periodDateTimeEdit.h"
#include "periodDateTimePopup.h"
#include "searchHDD.h"
#include "searchSD.h"

namespace {

constexpr int kTextOpenFailed = 77;
constexpr int kTextPathListFull = 93;
constexpr int kTextFolderGone = 112;
constexpr int kTextNoIndex = 114;
constexpr int kTextNoStoreDisk = 125;
constexpr int kTextChooserTitle = 142;
constexpr int kTextTickADisk = 144;
constexpr int kTextDiskGone = 149;
constexpr int kTextRepairQuestion = 198;
constexpr int kTextRepairedInMemory = 217;
constexpr int kTextChannelsOutOfReach = 199;

constexpr int kMaxCardFolders = 10;

// Gives the first selected path with forward slashes, or an empty string when nothing is selected;
// askForStoreFolder reads empty as no folder.
QString folderOf(const KVFileDialog& chooser) {
    return chooser.selectedFiles().isEmpty() ? QString() : QDir::fromNativeSeparators(chooser.selectedFiles().first());
}

}  // namespace

void KVContentWidget::notice(const QString& text) {
    Model_MsgHelper::instance().showMessage(text);
}

KVContentWidget::KVContentWidget(QWidget* parent) : QFrame(parent) {
    // Results are ignored: a library that failed to start reports it on first use.
    KVPlayInitPlayLib(1, 1, nullptr);
    tarn::hddStoreReader().init(64, 20);
    tarn::sdStoreReader().init(64, 20);

    buildForm();
    // The timer is only configured here; attachStore starts it when a disk is watched, and
    // detachStore stops it.
    diskCheck_.setInterval(kDiskCheckMs);
    connect(&diskCheck_, &QTimer::timeout, this, &KVContentWidget::checkDisk);
    // This must follow buildForm, because it reaches the control bar, grid and timeline, which
    // start null.
    languageChangedResp();
}

KVContentWidget::~KVContentWidget() {
    stopAll();
    detachStore();
    // Play instances live in the child windows and must be gone before the library is released.
    // One at a time: deleting a child may delete another.
    while (QObject* child = findChild<QObject*>(QString(), Qt::FindDirectChildrenOnly))
        delete child;
    KVPlayDeinitPlayLib();
}

void KVContentWidget::setSystem(const tarn::SystemPaths& paths, const tarn::DiskScanner& scanner) {
    systemPaths_ = paths;
    scanner_ = scanner;
}

void KVContentWidget::languageChangedResp() {
    retranslatePanel();
    controlBar_->retranslate();
    grid_->retranslate();
    for (Widget_LocalPlayback_Video* window : windows_)
        window->retranslate();
    timeline_->retranslate();
}

bool KVContentWidget::allWorkEnded() const {
    return true;
}

void KVContentWidget::createSearch(bool card) {
    // Detaching first keeps one controller at a time: the old one is disconnected and deleted
    // before the new one is made.
    detachStore();
    if (card)
        search_ = new searchSD(this);
    else
        search_ = new searchHDD(this);
    connect(search_, &search::searchResSig, this, &KVContentWidget::reciveSearchResult);
    connect(search_, &search::channelsOutOfReach, this, [](const QList<int>& channels) {
        QStringList names;
        // Channels count from 0 but are shown from 1, so {0, 3} becomes "CH1, CH4" in the text.
        for (const int c : channels)
            names.append(QString("CH%1").arg(c + 1));
        notice(LanguageTable::text(kTextChannelsOutOfReach).arg(names.join(", ")));
    });
    connect(search_, &search::TagsearchResSig, this, &KVContentWidget::reciveTagSearchResult);
    connect(search_, &search::searchTagEventSig, this, &KVContentWidget::searchTagPlays);
    // Only the hard-disk controller has this signal; qobject_cast gives null for a searchSD, so
    // nothing is connected then.
    if (auto* hdd = qobject_cast<searchHDD*>(search_))
        connect(hdd, &searchHDD::IncompleteDocument, this, &KVContentWidget::IncompleteDocumentSlot);
}

void KVContentWidget::detachStore() {
    // With nothing attached there is nothing to do, so repeated calls (checkDisk, then the
    // destructor) are harmless.
    if (search_ == nullptr)
        return;
    // Exports read the store too; each ends as a read failure, keeping what it wrote, before it goes.
    tarn::endExportsForDetach();
    emit storeDetaching();
    diskCheck_.stop();
    watchedDisk_.reset();
    // The controller is disconnected before uninitDisk and delete, so nothing it emits while going
    // down reaches this view.
    search_->disconnect(this);
    search_->uninitDisk();
    delete search_;
    search_ = nullptr;
    resetSearchState();
}

void KVContentWidget::resetSearchState() {
    stopAll();
    clearWindows();
    labelResults_.clear();
    m_pTabByTime->clear();
    m_pTabByTag->clear();
    for (periodDateTimeEdit* period : {periodLineEdit, periodLineEditTag})
        period->calendar()->clearRecordMarks();
    monthSearchRunning_ = false;
    monthSearchAgain_ = false;
    endSearch();
    setResultCommandsEnabled(false);
}

bool KVContentWidget::repairConfirmed(const tarn::StoreLocation& location) {
    // A store counts as a disk when it has disk info or its probe found a block device. A
    // non-disk, a card, or an attach that would not write passes without a question; for example,
    // an image file returns true at once.
    const bool disk = location.disk.has_value() || location.probe.kind == tarn::StoreKind::BlockDevice;
    if (!disk || location.card || !location.probe.attachWouldWrite())
        return true;
    auto* question = new kvMessagebox;
    question->setText(LanguageTable::text(kTextRepairQuestion));
    question->resize(440, 150);
    Dialog_Base dialog(question, LanguageTable::text(kTextChooserTitle), this);
    // Only Confirmed counts. Cancelling, or ending the dialog any other way, answers cancelled, so
    // nothing is attached.
    return dialog.exec() == Widget_DialogBase::Confirmed;
}

bool KVContentWidget::attachStore(const tarn::StoreLocation& location) {
    // Images and disks hold evidence: unless the user allowed it, nothing is written to them.
    const AppConfig& config = AppConfig::instance();
    // Protection covers only stores that are not folders, and only when the setting is non-zero. A
    // protected store skips the question because it is opened write-protected.
    const bool writeProtected = !location.directory && config.value(config.neverWriteToMedium) != 0;
    if (!writeProtected && !repairConfirmed(location))
        return false;
    // From here the old store is gone, because createSearch detaches it; a refused initDisk
    // therefore leaves no store attached.
    stopAll();
    createSearch(location.card);
    const QString path = QString::fromStdString(location.path);
    if (!search_->initDisk(path, location.directory, writeProtected)) {
        showAttachFailure(path + " cannot be attached: the reader refused it with code " +
                          QString::number(search_->attachFailure()));
        delete search_;
        search_ = nullptr;
        return false;
    }
    isHdd_ = !location.card;
    search_->setChannelNames(channelNames_);
    search_->setChannelCount(searchedChannelCount());
    endSearch();
    // Only disks are watched: a folder or an image stays where it is.
    watchedDisk_ = location.disk;
    if (watchedDisk_)
        diskCheck_.start();
    emit setplayTypeSig(isHdd_);
    // Only a protected store that the first probe said an attach would write to gets this notice.
    if (writeProtected && location.probe.attachWouldWrite())
        notice(LanguageTable::text(kTextRepairedInMemory));
    // Looked at again: the attach may have closed the recording the recorder left open.
    std::string reason;
    const std::optional<tarn::StoreProbe> attached = tarn::probeStore(location.path, reason);
    // If the new probe fails, the probe from before the attach is used, and its reason is not
    // shown.
    showNewestDay(attached ? *attached : location.probe);
    return true;
}

void KVContentWidget::showAttachFailure(const QString& reason) {
    notice(LanguageTable::text(kTextOpenFailed) + " " + reason);
}

void KVContentWidget::showNewestDay(const tarn::StoreProbe& probe) {
    const std::optional<rfs::PackedTime> newest = probe.newestRecording();
    // With no recording the periods stay as they were; the month search below runs either way.
    if (newest) {
        const rfs::CalendarTime t = rfs::unpackTime(*newest);
        const QDate day(t.year, t.month, t.day);
        for (periodDateTimeEdit* period : {periodLineEdit, periodLineEditTag}) {
            // The month is searched once below, not again for the month change.
            const QSignalBlocker blocker(period->calendar());
            // Example: a newest recording at 14:05 on a day gives 00:00:00 to 23:59:59 of that day
            // on both pages.
            period->setPeriod(QDateTime(day, QTime(0, 0, 0)), QDateTime(day, QTime(23, 59, 59)));
        }
    }
    monSearchSD();
}

void KVContentWidget::on_m_pBtnSelect_clicked() {
    // Looking changes nothing: the store, its watch and its results stay until a disk is confirmed.
    const tarn::DiskScan scan = scanner_.scan();
    if (scan.disks.empty()) {
        // When only unreadable disks were found, they are named instead of the plain no-disk text.
        notice(scan.unreadable.empty() ? LanguageTable::text(kTextNoStoreDisk) : unreadableDisksText(scan.unreadable));
        return;
    }
    auto* chooser = new kvSelectdiskwidget;
    chooser->setDisks(scan.disks, scan.unreadable);
    Dialog_Base dialog(chooser, LanguageTable::text(kTextChooserTitle), this);
    const int result = dialog.exec();
    std::string reason;
    std::optional<tarn::StoreLocation> location;
    // The chooser's result picks the source: 1 (with a value) takes the chooser's chosenImage
    // path, and 0 takes the ticked disk of the list. Anything else, such as a cancel, keeps the
    // current store.
    if (result == Widget_DialogBase::ConfirmedWithValue) {
        location = tarn::locateStore(chooser->chosenImage().toStdString(), systemPaths_, reason);
    } else if (result == Widget_DialogBase::Confirmed) {
        const tarn::DiskInfo* ticked = chooser->tickedDisk();
        // Confirming with no disk ticked only tells the user; nothing is attached or detached.
        if (ticked == nullptr) {
            notice(LanguageTable::text(kTextTickADisk));
            return;
        }
        location = tarn::locateListedDisk(*ticked, reason);
    } else {
        return;
    }
    // A store that cannot be located leaves the current one attached, and the locator's reason is
    // shown.
    if (!location) {
        showAttachFailure(QString::fromStdString(reason));
        return;
    }
    attachStore(*location);
}

QString KVContentWidget::askForStoreFolder() {
    KVFileDialog chooser(this);
    chooser.setFileMode(2);  // a folder
    chooser.setOption(1);    // folders only
    if (!chooser.exec())
        return {};
    const QString folder = folderOf(chooser);
    // A cancel and a folder without index0 both return empty, and callers then do nothing.
    if (!folder.isEmpty() && !QFileInfo::exists(folder + "/index0")) {
        notice(LanguageTable::text(kTextNoIndex));
        return {};
    }
    return folder;
}

void KVContentWidget::on_m_pBtnSelectfilepath_clicked() {
    if (const QString folder = askForStoreFolder(); !folder.isEmpty())
        openStore(folder);
}

void KVContentWidget::openStore(const QString& path) {
    std::string reason;
    const std::optional<tarn::StoreLocation> location = tarn::locateStore(path.toStdString(), systemPaths_, reason);
    // The current store stays attached when locating fails.
    if (!location) {
        // A disk the user may not open is named with the way to read it.
        if (QFileInfo(path).exists() && !QFileInfo(path).isReadable())
            notice(unreadableDisksText({tarn::UnreadableDisk{path.toStdString(), {}}}));
        else
            showAttachFailure(QString::fromStdString(reason));
        return;
    }
    // A card's folder, however it was opened, can be chosen again from the list.
    if (location->card)
        rememberCardFolder(QString::fromStdString(location->path));
    attachStore(*location);
}

void KVContentWidget::rememberCardFolder(const QString& folder) {
    // A folder already listed is not added again. Keys count up from 1 and are not reused here.
    if (m_pComSelectPath->indexOfText(folder) < 0)
        m_pComSelectPath->addEntry(folder, nextFolderKey_++);
    // Signals are blocked so that selecting the entry does not report a path choice back, which
    // could open the store a second time.
    const QSignalBlocker blocker(m_pComSelectPath);
    m_pComSelectPath->selectText(folder);
}

void KVContentWidget::onComSelectPath(int index) {
    // Entry 0 is not a folder (scanPathIsExist skips it too): choosing it browses for one. Any
    // later entry is a remembered folder.
    if (index > 0) {
        const QString folder = m_pComSelectPath->itemText(index);
        // A vanished folder is not opened; the notice names the first missing folder in the list,
        // which may be a different one.
        if (!QFileInfo(folder).isDir()) {
            scanPathIsExist();
            return;
        }
        // The folder is attached first, so that its month is searched on its own store.
        openStore(folder);
        return;
    }
    // The count includes entry 0. With 11 entries (10 folders) browsing is refused; with 10 it is
    // allowed, and the list can reach 10 folders.
    if (m_pComSelectPath->count() > kMaxCardFolders) {
        notice(LanguageTable::text(kTextPathListFull));
        return;
    }
    if (const QString folder = askForStoreFolder(); !folder.isEmpty())
        openStore(folder);
}

void KVContentWidget::removeItemRsp(qint64 key) {
    m_pComSelectPath->removeEntry(key);
}

void KVContentWidget::scanPathIsExist() {
    for (int i = 1; i < m_pComSelectPath->count(); ++i) {
        const QString folder = m_pComSelectPath->itemText(i);
        if (!QFileInfo(folder).isDir()) {
            notice(LanguageTable::text(kTextFolderGone).arg(folder));
            return;
        }
    }
}

void KVContentWidget::checkDisk() {
    if (!watchedDisk_ || tarn::diskStillPresent(*watchedDisk_, systemPaths_))
        return;
    // The disk is logged before detachStore, which clears watchedDisk_.
    qWarning().noquote() << "disk gone:" << QString::fromStdString(watchedDisk_->devicePath);
    stopAll();
    // detachStore also stops the timer and clears watchedDisk_, so no further tick checks this
    // disk.
    detachStore();
    notice(LanguageTable::text(kTextDiskGone));
}
