// The download dialog: exports the ticked rows of the result table one after the other, each into an MP4
// file of its own with its SHA-256 beside it, showing the overall progress and the current file's.
#pragma once

#include <QList>
#include <QWidget>

#include "ExportJob.h"

class ExportWorker;
class QLineEdit;
class QProgressBar;
class QPushButton;

class KVFileCopy : public QWidget {
    Q_OBJECT

public:
    KVFileCopy(const QList<ExportJob>& jobs, QWidget* parent = nullptr);
    ~KVFileCopy() override;

    void setTargetFolder(const QString& folder);
    bool running() const { return running_; }
    int writtenCount() const { return static_cast<int>(writtenFiles_.size()); }
    // The files this dialog has placed, in order.
    QStringList writtenFiles() const { return writtenFiles_; }

signals:
    // The current file's progress: 0..99 while it is written, 100 once it is in place.
    void fileStatusSig(int percent);
    // A row gave no complete file; the text says which and why.
    void noSourcrFile(const QString& text);

public slots:
    void fileStatusSlot(int percent);
    void noSourcrFileResp(const QString& text);

private:
    void buildForm();
    void chooseFolder();
    void start();
    void stop();
    void runFirstJob();
    void jobFinished(int status, const QString& file, const QString& error);
    void showCounts();
    void setIdleControls(bool idle);

    QLineEdit* lineEdit;
    QPushButton* btn_savePath;
    QProgressBar* progressBar;
    QProgressBar* progressBar_2;
    QPushButton* btn_save;
    QPushButton* btn_stop;

    QList<ExportJob> workingJobs_;
    QList<ExportJob> allJobs_;
    bool running_ = false;
    QString targetFolder_;
    ExportWorker* worker_;
    int processedCount_ = 0;
    QStringList writtenFiles_;
};
