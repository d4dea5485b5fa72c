/*
 * Runs the cut dialog. setCutPieces gives each piece to one of the kWindows group boxes,
 * InitDownloadWnd shows the groups that hold a piece and totals the selected size, and the
 * download button starts one ExportWorker per checked group. Each worker tags its progress and
 * completion with the group index, which leads back to fileStatusSlot and windowFinished. Each
 * WindowState holds one group's widgets, its worker, a pointer into pieces_ and the file it
 * placed. The exporting flags tell when the last worker is done so the controls can go idle.
 * setCutPieces must run before InitDownloadWnd and before a download.
 */
#include "Widget_Playback_DownloadRecord_Cut.h"

#include <QDebug>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStorageInfo>
#include <QTime>
#include <QVBoxLayout>

#include "AppConfig.h"
#include "DayResults.h"
#include "ExportPath.h"
#include "ExportWorker.h"
#include "FileReveal.h"
#include "KVFileDialog.h"
#include "LanguageTable.h"
#include "Model_MsgHelper.h"
#include "TableButton.h"

namespace {

// Indices into LanguageTable for the dialog's texts, the settings key under which a chosen folder
// is stored, and the bytes in one MiB.
constexpr int kTextOpenFolder = 6;
constexpr int kTextStart = 115;
constexpr int kTextEnd = 116;
constexpr int kTextSelected = 117;
constexpr int kTextFree = 118;
constexpr int kTextDownload = 119;
constexpr int kTextStop = 120;
constexpr int kTextWindow = 121;
constexpr int kTextFolder = 122;
constexpr int kTextCutFailed = 124;
constexpr int kTextNothingSelected = 143;
const char* const kCutFolderKey = "file/cut";
constexpr double kMiB = 1024.0 * 1024.0;

// Group indices are zero-based but shown from one, so index 0 reads as the window text followed by
// "1".
QString windowName(int window) {
    return QString("%1 %2").arg(LanguageTable::text(kTextWindow)).arg(window + 1);
}

}  // namespace

// buildForm must run first: setTargetFolder writes into the line edit and free-space labels it
// creates.
Widget_Playback_DownloadRecord_Cut::Widget_Playback_DownloadRecord_Cut(QWidget* parent) : Widget_DialogBase(parent) {
    buildForm();
    setTargetFolder(AppConfig::instance().cutFolder());
    setIdleControls(true);
}

// The workers, children, stop their exports and wait; a stopped cut discards its temporary file.
Widget_Playback_DownloadRecord_Cut::~Widget_Playback_DownloadRecord_Cut() = default;

void Widget_Playback_DownloadRecord_Cut::buildForm() {
    resize(376, 494);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(8);
    layout->setContentsMargins(15, 15, 15, 15);

    // Adds a caption and a selectable value label as one row, hands the value label back through
    // the reference, and returns the caption so the caller can hide it later, as with the
    // free-space caption.
    const auto labelPair = [&](int text, QLabel*& value) {
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(LanguageTable::text(text), this);
        value = new QLabel(this);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row->addWidget(label);
        row->addWidget(value, 1);
        layout->addLayout(row);
        return label;
    };
    labelPair(kTextStart, m_pLabStartTime);
    labelPair(kTextEnd, m_pLabEndTime);

    // Every group starts hidden and checked; InitDownloadWnd shows only those that get a piece.
    // Clicking the checkbox calls InitDownloadWnd again, so the selected size follows the ticked
    // groups.
    for (int i = 0; i < kWindows; ++i) {
        WindowState& state = windows_[static_cast<size_t>(i)];
        state.group = new QGroupBox(windowName(i), this);
        state.group->setObjectName(QString("groupBox_%1").arg(i + 1));
        state.group->setCheckable(true);
        state.group->setChecked(true);
        state.group->hide();
        auto* row = new QHBoxLayout(state.group);
        state.bar = new QProgressBar(state.group);
        state.bar->setObjectName(QString("progressBar_%1").arg(i + 1));
        state.bar->setRange(0, 100);
        state.bar->setValue(0);
        state.openFolder = tableButton(LanguageTable::text(kTextOpenFolder), state.group);
        state.openFolder->setEnabled(false);
        row->addWidget(state.bar, 1);
        row->addWidget(state.openFolder);
        layout->addWidget(state.group);
        state.worker = new ExportWorker(this);
        connect(state.group, &QGroupBox::clicked, this, &Widget_Playback_DownloadRecord_Cut::InitDownloadWnd);
        connect(state.openFolder, &QPushButton::clicked, this,
                &Widget_Playback_DownloadRecord_Cut::openDownloadFilePath);
        // Worker progress goes out through fileStatusSig, so progress and the completion signal
        // sent from windowFinished both reach fileStatusSlot.
        connect(state.worker, &ExportWorker::progress, this,
                [this](int percent, int window) { emit fileStatusSig(percent, window); });
        connect(state.worker, &ExportWorker::finished, this,
                [this](int status, const QString& file, const QString& error, int window) {
                    windowFinished(window, status, file, error);
                });
    }
    connect(this, &Widget_Playback_DownloadRecord_Cut::fileStatusSig, this,
            &Widget_Playback_DownloadRecord_Cut::fileStatusSlot);
    // A window whose records gave no frame is reported like any other failed cut, by its one-based
    // name.
    connect(this, &Widget_Playback_DownloadRecord_Cut::NoRecordFile, this, [this](int window) {
        failed(windowName(window));
    });
    layout->addStretch(1);

    labelPair(kTextSelected, m_pLabSelectSize);
    m_pLabFree = labelPair(kTextFree, m_pLabFreeSize);

    auto* folderRow = new QHBoxLayout;
    auto* folderLabel = new QLabel(LanguageTable::text(kTextFolder), this);
    m_pLineEditDownload = new QLineEdit(this);
    m_pLineEditDownload->setReadOnly(true);
    m_pLineEditDownload->setAccessibleName(LanguageTable::text(kTextFolder));
    folderLabel->setBuddy(m_pLineEditDownload);
    m_pBtnDownloadDir = new QPushButton("...", this);
    m_pBtnDownloadDir->setAccessibleName(LanguageTable::text(kTextFolder) + " …");
    folderRow->addWidget(folderLabel);
    folderRow->addWidget(m_pLineEditDownload, 1);
    folderRow->addWidget(m_pBtnDownloadDir);
    layout->addLayout(folderRow);
    connect(m_pBtnDownloadDir, &QPushButton::clicked, this, &Widget_Playback_DownloadRecord_Cut::selectCustomDirectory);

    auto* buttons = new QHBoxLayout;
    m_pBtnDownload = tableButton(LanguageTable::text(kTextDownload), this);
    m_pBtnStop = tableButton(LanguageTable::text(kTextStop), this);
    buttons->addStretch(1);
    buttons->addWidget(m_pBtnDownload);
    buttons->addWidget(m_pBtnStop);
    layout->addLayout(buttons);
    connect(m_pBtnDownload, &QPushButton::clicked, this, &Widget_Playback_DownloadRecord_Cut::on_m_pBtnDownload_clicked);
    connect(m_pBtnStop, &QPushButton::clicked, this, &Widget_Playback_DownloadRecord_Cut::stopDownload);
}

// Every state is cleared first so no group keeps a piece from an earlier call. state.piece points
// into the pieces_ copy, so pieces_ must not change while those pointers are held. A single piece
// always goes to group 0, whatever its window. For example, a lone piece of window 2 fills group 0
// titled "window 3". Pieces whose window is outside 0..kWindows-1 are skipped. The span is read
// from each piece in turn, so the last one in key order sets it.
void Widget_Playback_DownloadRecord_Cut::setCutPieces(const QMap<QString, CutPiece>& pieces) {
    qDebug() << "cut size:" << pieces.size();
    pieces_ = pieces;
    for (WindowState& state : windows_) {
        state.piece = nullptr;
        state.key.clear();
    }
    const bool single = pieces_.size() == 1;
    for (auto it = pieces_.cbegin(); it != pieces_.cend(); ++it) {
        const int window = it->window;
        if (window < 0 || window >= kWindows)
            continue;
        WindowState& state = windows_[static_cast<size_t>(single ? 0 : window)];
        state.piece = &it.value();
        state.key = it.key();
        state.group->setTitle(windowName(window));
        state.bar->setAccessibleName(windowName(window));
        state.openFolder->setAccessibleName(windowName(window) + ": " + LanguageTable::text(kTextOpenFolder));
        spanStart_ = it->spanStart;
        spanEnd_ = it->spanEnd;
    }
    m_pLabStartTime->setText(spanStart_.toString("yyyy-MM-dd hh:mm:ss"));
    m_pLabEndTime->setText(spanEnd_.toString("yyyy-MM-dd hh:mm:ss"));
}

// Shows exactly the groups that hold a piece and adds up the MiB of the checked ones, so it must
// follow setCutPieces.
void Widget_Playback_DownloadRecord_Cut::InitDownloadWnd() {
    selectedMiB_ = 0;
    for (WindowState& state : windows_) {
        state.group->setVisible(state.piece != nullptr);
        if (groupInUse(state))
            selectedMiB_ += selectedMiB(state.piece->records, spanStart_, spanEnd_);
    }
    m_pLabSelectSize->setText(selectedSizeText(selectedMiB_));
}

bool Widget_Playback_DownloadRecord_Cut::groupInUse(const WindowState& state) const {
    return state.piece != nullptr && state.group->isChecked();
}

// Turns both ends into rfs time, adds up each playable record's bytes inside that range, and
// returns the total in MiB. For example, 3145728 bytes gives 3.0.
double Widget_Playback_DownloadRecord_Cut::selectedMiB(const std::vector<rfs_event_t>& records,
                                                      const QDateTime& start, const QDateTime& end) {
    const rfs_time_t from = tarn::rfsTimeOf(start);
    const rfs_time_t to = tarn::rfsTimeOf(end);
    double bytes = 0;
    for (const rfs_event_t& record : records) {
        if (tarn::playable(record))
            bytes += tarn::bytesWithin(record, from, to);
    }
    return bytes / kMiB;
}

// For example, 1536 gives "1.50G" and 512.3 gives "512.30M". Between 1000 and 1024 the G form
// drops below one: 1010 gives "0.99G".
QString Widget_Playback_DownloadRecord_Cut::selectedSizeText(double mebibytes) {
    if (mebibytes > 1000)
        return QString::asprintf("%0.2fG", mebibytes / 1024);
    return QString::asprintf("%0.2fM", mebibytes);
}

// For example, 5 gives "05M" and 2048 gives "2.00G".
QString Widget_Playback_DownloadRecord_Cut::freeSpaceText(qint64 mebibytes) {
    if (mebibytes > 1000)
        return QString::asprintf("%0.2fG", static_cast<double>(mebibytes) / 1024);
    return QString::asprintf("%02lldM", static_cast<long long>(mebibytes));
}

void Widget_Playback_DownloadRecord_Cut::setTargetFolder(const QString& folder) {
    targetFolder_ = folder;
    m_pLineEditDownload->setText(folder);
    showFreeSpace();
}

void Widget_Playback_DownloadRecord_Cut::showFreeSpace() {
    // A folder not made yet is judged by the nearest one that exists: that is the volume it will be on.
    QFileInfo existing(targetFolder_);
    while (!existing.exists() && !existing.isRoot() && !existing.filePath().isEmpty())
        existing = QFileInfo(existing.absolutePath());
    const QStorageInfo volume(existing.absoluteFilePath());
    // A volume that cannot be read counts as 0 MiB, which hides the free-space row instead of
    // showing a number.
    const qint64 freeMiB = volume.isValid() ? volume.bytesAvailable() / (1024 * 1024) : 0;
    if (freeMiB <= 0)
        qDebug() << "the free space of" << targetFolder_ << "cannot be read";
    m_pLabFree->setVisible(freeMiB > 0);
    m_pLabFreeSize->setVisible(freeMiB > 0);
    m_pLabFreeSize->setText(freeSpaceText(freeMiB));
}

// The folder is stored in the settings only when the user picks one; cancelling or an empty
// selection leaves both the folder and the settings as they were.
void Widget_Playback_DownloadRecord_Cut::selectCustomDirectory() {
    KVFileDialog dialog(this);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setDirectory(targetFolder_);
    if (!dialog.exec() || dialog.selectedFiles().isEmpty())
        return;
    setTargetFolder(dialog.selectedFiles().first());
    userSettings().setValue(kCutFolderKey, targetFolder_);
}

// Starts nothing unless at least one checked group holds a piece and the target folder can be
// made. All groups are disabled and their bars, buttons and placed files reset, including
// unchecked groups. The millisecond of the current time is read once and passed to exportFilePath
// for every window. exporting is set before start so that windowFinished can tell when workers are
// still busy. The group index i goes to the worker and comes back in its signals.
void Widget_Playback_DownloadRecord_Cut::on_m_pBtnDownload_clicked() {
    bool any = false;
    for (const WindowState& state : windows_)
        any = any || groupInUse(state);
    if (!any) {
        Model_MsgHelper::instance().showMessage(LanguageTable::text(kTextNothingSelected));
        return;
    }
    if (!makeExportFolder(targetFolder_)) {
        failed(targetFolder_);
        return;
    }
    running_ = true;
    setIdleControls(false);
    const int milliseconds = QTime::currentTime().msec();
    for (int i = 0; i < kWindows; ++i) {
        WindowState& state = windows_[static_cast<size_t>(i)];
        state.bar->setValue(0);
        state.openFolder->setEnabled(false);
        state.file.clear();
        state.group->setEnabled(false);
        if (!groupInUse(state))
            continue;
        const CutPiece& piece = *state.piece;
        tarn::PieceExport work;
        work.pieces = tarn::dropAndClip(piece.records, spanStart_, spanEnd_);
        work.hddStore = piece.storeKind == 1;
        // The selected MiB is turned back into bytes for the worker.
        work.expectedBytes = selectedMiB(piece.records, spanStart_, spanEnd_) * kMiB;
        state.exporting = true;
        state.worker->start(work, exportFilePath(targetFolder_, state.key, spanStart_, milliseconds), false, i);
    }
}

// The bar moves only while its group is checked. Reaching 100 means the file is in place, which
// enables that group's open-folder button.
void Widget_Playback_DownloadRecord_Cut::fileStatusSlot(int percent, int window) {
    if (window < 0 || window >= kWindows)
        return;
    WindowState& state = windows_[static_cast<size_t>(window)];
    if (state.group->isChecked())
        state.bar->setValue(percent);
    if (percent == 100)
        state.openFolder->setEnabled(true);
}

// Clears this group's busy flag and reports by outcome. Messages use the piece's own window,
// because in single-piece mode group 0 can stand for another window. Only the last worker to
// finish clears running_ and makes the controls idle again.
void Widget_Playback_DownloadRecord_Cut::windowFinished(int window, int status, const QString& file,
                                                         const QString& error) {
    if (window < 0 || window >= kWindows)
        return;
    WindowState& state = windows_[static_cast<size_t>(window)];
    state.exporting = false;
    const int shownWindow = state.piece ? state.piece->window : window;
    switch (static_cast<tarn::ExportStatus>(status)) {
        case tarn::ExportStatus::Complete:
            state.file = file;
            emit fileStatusSig(100, window);
            break;
        case tarn::ExportStatus::Stopped:
            break;
        case tarn::ExportStatus::NothingToExport:
            emit NoRecordFile(shownWindow);
            break;
        case tarn::ExportStatus::ReadFailed:
            // Appends the file name only when the worker gave one.
            failed(windowName(shownWindow) + (file.isEmpty() ? QString() : " " + QFileInfo(file).fileName()));
            break;
        case tarn::ExportStatus::WriteFailed:
            qWarning().noquote() << "cut of window" << shownWindow + 1 << "failed:" << error;
            failed(windowName(shownWindow) + " " + error);
            break;
    }
    for (const WindowState& other : windows_) {
        if (other.exporting)
            return;
    }
    running_ = false;
    setIdleControls(true);
}

void Widget_Playback_DownloadRecord_Cut::failed(const QString& detail) {
    Model_MsgHelper::instance().showResult(LanguageTable::text(kTextCutFailed) + ": " + detail, false);
}

// running_ drops and the controls go idle at once. Bars go back to 0 only for groups that have not
// placed a file.
void Widget_Playback_DownloadRecord_Cut::stopDownload() {
    // The workers see the request at their next frame and discard their unfinished files themselves;
    // files already in place are complete and stay.
    running_ = false;
    for (WindowState& state : windows_) {
        state.worker->stop();
        if (state.file.isEmpty())
            state.bar->setValue(0);
    }
    setIdleControls(true);
    emit sendStopdowning();
}

// sender() tells which group's button was clicked; a group with no placed file does nothing.
void Widget_Playback_DownloadRecord_Cut::openDownloadFilePath() {
    for (const WindowState& state : windows_) {
        if (state.openFolder == sender() && !state.file.isEmpty())
            revealInFolder(state.file);
    }
}

// Matches by the piece's window rather than by group index, because a single piece sits in group
// 0.
QString Widget_Playback_DownloadRecord_Cut::fileOfWindow(int window) const {
    for (const WindowState& state : windows_) {
        if (state.piece != nullptr && state.piece->window == window)
            return state.file;
    }
    return {};
}

// Download, folder choice and the groups take the idle state; Stop always takes the opposite.
void Widget_Playback_DownloadRecord_Cut::setIdleControls(bool idle) {
    m_pBtnDownload->setEnabled(idle);
    m_pBtnDownloadDir->setEnabled(idle);
    m_pLineEditDownload->setEnabled(idle);
    m_pBtnStop->setEnabled(!idle);
    for (WindowState& state : windows_)
        state.group->setEnabled(idle);
}
