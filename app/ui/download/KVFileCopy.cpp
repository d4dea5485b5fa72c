/*
 * Shows the download dialog for a list of export jobs and runs them one at a time through an
 * ExportWorker. start refills the working list and runs its front row. Every end report, from the
 * worker or from a queued folder failure, goes to jobFinished, which removes that row, records the
 * outcome and runs the next while running_ holds. stop clears running_ and asks the worker to
 * stop, so the row in progress still reports but no later row starts. The total bar's value counts
 * processed rows and its text counts written files, while the current-file bar follows the
 * worker's percent.
 */
#include "KVFileCopy.h"

#include <QDateTime>
#include <QFileDialog>
#include <QDebug>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "AppConfig.h"
#include "ExportPath.h"
#include "ExportWorker.h"
#include "KVFileDialog.h"
#include "LanguageTable.h"
#include "Model_MsgHelper.h"
#include "Skin.h"
#include "TableButton.h"

namespace {

constexpr int kTextDownload = 60;
constexpr int kTextExportFailed = 95;
constexpr int kTextSaveTo = 106;
constexpr int kTextTotalProgress = 107;
constexpr int kTextCurrentFile = 108;
constexpr int kTextCancel = 109;
constexpr int kTextStop = 120;
const char* const kDownloadFolderKey = "file/download";

}  // namespace

// Both lists start as the given jobs; each start refills workingJobs_ from allJobs_, and
// jobFinished empties workingJobs_ from the front.
KVFileCopy::KVFileCopy(const QList<ExportJob>& jobs, QWidget* parent)
    : QWidget(parent), workingJobs_(jobs), allJobs_(jobs), worker_(new ExportWorker(this)) {
    buildForm();
    setTargetFolder(AppConfig::instance().downloadFolder());
    showCounts();
    connect(btn_savePath, &QPushButton::clicked, this, &KVFileCopy::chooseFolder);
    connect(btn_save, &QPushButton::clicked, this, &KVFileCopy::start);
    connect(btn_stop, &QPushButton::clicked, this, &KVFileCopy::stop);
    connect(this, &KVFileCopy::fileStatusSig, this, &KVFileCopy::fileStatusSlot);
    connect(this, &KVFileCopy::noSourcrFile, this, &KVFileCopy::noSourcrFileResp);
    // The tag is dropped: every job here starts with tag 0.
    connect(worker_, &ExportWorker::progress, this, [this](int percent) { emit fileStatusSig(percent); });
    connect(worker_, &ExportWorker::finished, this,
            [this](int status, const QString& file, const QString& error) { jobFinished(status, file, error); });
}

// The worker, a child, stops the job in progress and waits for it; a stopped row keeps its file.
KVFileCopy::~KVFileCopy() = default;

void KVFileCopy::buildForm() {
    setWindowTitle("Form");
    resize(480, 320);
    setMinimumSize(480, 320);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->setContentsMargins(15, 15, 15, 15);

    // Every export is an MP4 file: the format choice stays hidden.
    auto* radio_mp4 = new QRadioButton("MP4", this);
    auto* radio_avi = new QRadioButton("AVI", this);
    auto* radio_rf = new QRadioButton("RF", this);
    radio_mp4->setChecked(true);
    auto* formats = new QHBoxLayout;
    for (QRadioButton* radio : {radio_mp4, radio_avi, radio_rf}) {
        radio->hide();
        formats->addWidget(radio);
    }
    layout->addLayout(formats);

    auto* pathRow = new QHBoxLayout;
    auto* label_path = new QLabel(LanguageTable::text(kTextSaveTo), this);
    lineEdit = new QLineEdit(this);
    // Read-only, so the folder changes only through the chooser, which also updates targetFolder_.
    lineEdit->setReadOnly(true);
    lineEdit->setAccessibleName(LanguageTable::text(kTextSaveTo));
    label_path->setBuddy(lineEdit);
    btn_savePath = tableButton(QString(), this);
    btn_savePath->setIcon(QIcon(Skin::path("comm/folderEmap", SkinKind::Svg)));
    btn_savePath->setAccessibleName(LanguageTable::text(kTextSaveTo) + "…");
    btn_savePath->setToolTip(LanguageTable::text(kTextSaveTo) + "…");
    pathRow->addWidget(label_path);
    pathRow->addWidget(lineEdit, 1);
    pathRow->addWidget(btn_savePath);
    layout->addLayout(pathRow);

    // The bar is taken by reference so the caller's member points at the new bar.
    const auto addBar = [&](int text, QProgressBar*& bar) {
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(LanguageTable::text(text), this);
        bar = new QProgressBar(this);
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setAccessibleName(LanguageTable::text(text));
        label->setBuddy(bar);
        row->addWidget(label);
        row->addWidget(bar, 1);
        layout->addLayout(row);
    };
    addBar(kTextTotalProgress, progressBar);
    addBar(kTextCurrentFile, progressBar_2);
    layout->addStretch(1);

    auto* buttons = new QHBoxLayout;
    btn_save = tableButton(LanguageTable::text(kTextDownload), this);
    btn_stop = tableButton(LanguageTable::text(kTextStop), this);
    auto* btn_cancel = tableButton(LanguageTable::text(kTextCancel), this);
    btn_stop->setEnabled(false);
    btn_cancel->hide();
    buttons->addStretch(1);
    buttons->addWidget(btn_save);
    buttons->addWidget(btn_stop);
    buttons->addWidget(btn_cancel);
    layout->addLayout(buttons);
}

void KVFileCopy::setTargetFolder(const QString& folder) {
    targetFolder_ = folder;
    lineEdit->setText(folder);
}

void KVFileCopy::chooseFolder() {
    KVFileDialog dialog(this);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDirectory(targetFolder_);
    if (!dialog.exec())
        return;
    const QStringList chosen = dialog.selectedFiles();
    qDebug() << "path:" << chosen;
    // A dialog accepted with nothing selected keeps the old folder.
    if (chosen.isEmpty())
        return;
    setTargetFolder(chosen.first());
    // Saved to the user settings under the download key; the constructor reads its start folder
    // from AppConfig.
    userSettings().setValue(kDownloadFolderKey, chosen.first());
}

void KVFileCopy::start() {
    // A stopped row that has not reported yet reports first, so that its end is not taken for the new run's.
    worker_->waitUntilIdle();
    btn_stop->setEnabled(true);
    // Counts and bars are reset before the empty check, so an empty list still shows 0/0.
    processedCount_ = 0;
    writtenFiles_.clear();
    progressBar_2->setValue(0);
    showCounts();
    if (allJobs_.isEmpty())
        return;
    // Refilled from allJobs_, so a second start exports every row again, not only those a stop
    // left.
    workingJobs_ = allJobs_;
    running_ = true;
    setIdleControls(false);
    runFirstJob();
}

void KVFileCopy::stop() {
    running_ = false;
    worker_->stop();
    btn_stop->setEnabled(false);
    setIdleControls(true);
}

void KVFileCopy::runFirstJob() {
    // Needs a non-empty list: start checks allJobs_ and jobFinished checks workingJobs_ before
    // calling this.
    const ExportJob& job = workingJobs_.first();
    progressBar_2->setValue(0);
    const QDateTime start = QDateTime::fromString(job.startText, "yyyy-MM-dd hh:mm:ss");
    // For numberText "1/12" and milliseconds 7 the file is folder/12_ followed by the row's start
    // as yyyyMMddhhmmss, then 7, then .mp4.
    const QString path = exportFilePath(targetFolder_, exportNameOfRow(job.numberText), start,
                                        QTime::currentTime().msec());
    // Queued, the report reaches jobFinished only after runFirstJob returns, so jobFinished, which
    // calls runFirstJob, never runs inside it.
    if (!makeExportFolder(targetFolder_)) {
        // The worker reports through the queue; a folder that cannot be made is reported the same way.
        QMetaObject::invokeMethod(this, [this, path] {
            jobFinished(static_cast<int>(tarn::ExportStatus::WriteFailed), QString(), path + ": cannot create the folder");
        }, Qt::QueuedConnection);
        return;
    }
    // One record per export, the store flag true only for storeKind 1, the expected bytes for
    // progress; a stopped export keeps its file, and tag 0 is ignored on return.
    worker_->start({{job.record}, job.storeKind == 1, job.expectedBytes}, path, true, 0);
}

void KVFileCopy::jobFinished(int status, const QString& file, const QString& error) {
    // A report arriving when no row is left is ignored.
    if (workingJobs_.isEmpty())
        return;
    // Rows run in list order, so the front row is the one reporting.
    const ExportJob job = workingJobs_.takeFirst();
    const QString row = exportNameOfRow(job.numberText);
    ++processedCount_;
    const auto failed = [&](const QString& detail) {
        const QString text = row + ": " + LanguageTable::text(kTextExportFailed);
        emit noSourcrFile(detail.isEmpty() ? text : text + " " + detail);
    };
    switch (static_cast<tarn::ExportStatus>(status)) {
        case tarn::ExportStatus::Complete:
        case tarn::ExportStatus::Stopped:
            // A stopped row that wrote nothing leaves no file and adds nothing to the written
            // count.
            if (!file.isEmpty()) {
                writtenFiles_ << file;
                emit fileStatusSig(100);
            }
            break;
        case tarn::ExportStatus::ReadFailed:
            // What was read before the failure stays, under a name that says it is incomplete.
            failed(file.isEmpty() ? QString() : QFileInfo(file).fileName());
            break;
        case tarn::ExportStatus::WriteFailed:
            // Only write failures go to the log, with the worker's error text.
            qWarning().noquote() << "export of row" << row << "failed:" << error;
            failed(error);
            break;
        case tarn::ExportStatus::NothingToExport:
            failed(QString());
            break;
    }
    showCounts();
    // After stop, the row that reported is the last one; stop has already reset the controls.
    if (!running_)
        return;
    if (!workingJobs_.isEmpty()) {
        runFirstJob();
        return;
    }
    running_ = false;
    // The bar reaches 100 even when rows failed; its text still shows written/total.
    progressBar->setValue(100);
    btn_stop->setEnabled(false);
    setIdleControls(true);
}

void KVFileCopy::fileStatusSlot(int percent) {
    progressBar_2->setValue(percent);
}

void KVFileCopy::noSourcrFileResp(const QString& text) {
    Model_MsgHelper::instance().showMessage(text);
}

void KVFileCopy::showCounts() {
    // The count is of files written, so an end short of the total shows that rows failed.
    const int total = static_cast<int>(allJobs_.size());
    progressBar->setFormat(QString("%1/%2").arg(writtenFiles_.size()).arg(total));
    // With 4 rows, 3 processed and 2 written, the bar is at 75 and reads 2/4; with no rows it is
    // at 0.
    progressBar->setValue(total > 0 ? processedCount_ * 100 / total : 0);
}

void KVFileCopy::setIdleControls(bool idle) {
    // Stop is switched by start, stop and the end of the run, not here.
    btn_save->setEnabled(idle);
    btn_savePath->setEnabled(idle);
}
