// A worker thread that exports one file at a time for a download dialog. The export gets its work by
// value and has its own stop flag, and every report comes to the GUI thread as a queued signal, so a
// stopped export and the next one never share state.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

#include "ExportPieces.h"

class kvFileOpt;

class ExportWorker : public QObject {
    Q_OBJECT

public:
    explicit ExportWorker(QObject* parent = nullptr);
    // Stops the export in progress and waits for its end.
    ~ExportWorker() override;

    // Starts an export of `work` into `path`; `tag` comes back with its reports.
    void start(const tarn::PieceExport& work, const QString& path, bool keepWhenStopped, int tag);
    // Asks the export in progress to stop; it still reports.
    void stop();
    // Returns once the export in progress, if any, has reported its end.
    void waitUntilIdle();

signals:
    // 0..99 while frames are written, each time the value changes.
    void progress(int percent, int tag);
    // status is a tarn::ExportStatus; file is where the frames went, empty when nothing was kept.
    void finished(int status, const QString& file, const QString& error, int tag);

    // From the worker thread; delivered queued to the slots below.
    void progressFromWorker(int percent, int tag, unsigned run);
    void finishedFromWorker(int status, const QString& file, const QString& error, int tag, unsigned run);

private:
    void deliverProgress(int percent, int tag, unsigned run);
    void deliverFinished(int status, const QString& file, const QString& error, int tag, unsigned run);

    kvFileOpt* worker_;
    std::shared_ptr<std::atomic<bool>> stopFlag_;
    unsigned run_ = 0;
    bool busy_ = false;
};
