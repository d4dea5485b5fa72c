#include "ExportWorker.h"

#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>

#include "kvFileOpt.h"

ExportWorker::ExportWorker(QObject* parent) : QObject(parent), worker_(new kvFileOpt(this)) {
    connect(this, &ExportWorker::progressFromWorker, this, &ExportWorker::deliverProgress, Qt::QueuedConnection);
    connect(this, &ExportWorker::finishedFromWorker, this, &ExportWorker::deliverFinished, Qt::QueuedConnection);
}

ExportWorker::~ExportWorker() {
    stop();
    worker_->stop();
}

void ExportWorker::start(const tarn::PieceExport& work, const QString& path, bool keepWhenStopped, int tag) {
    waitUntilIdle();
    stopFlag_ = std::make_shared<std::atomic<bool>>(false);
    busy_ = true;
    const unsigned run = ++run_;
    const tarn::ExportTarget target{path.toStdString(), false, keepWhenStopped};
    worker_->post([this, work, target, stop = stopFlag_, tag, run] {
        // Playback keeps the cores before exports: measured, a nice of 10 cost the exports nothing and
        // kept the windows' pictures closer to their times. The thread runs nothing but exports.
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
        const tarn::ExportOutcome outcome = tarn::exportPieces(
            work, target, [&stop] { return stop->load(); },
            [this, tag, run](int percent) { emit progressFromWorker(percent, tag, run); });
        emit finishedFromWorker(static_cast<int>(outcome.status), QString::fromStdString(outcome.file.string()),
                                QString::fromStdString(outcome.error), tag, run);
    });
}

void ExportWorker::stop() {
    if (stopFlag_)
        stopFlag_->store(true);
}

void ExportWorker::waitUntilIdle() {
    if (!busy_)
        return;
    worker_->send([] {});
    // The report is on its way to this object; take it now so that it is not mistaken for a later run's.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void ExportWorker::deliverProgress(int percent, int tag, unsigned run) {
    if (run == run_)
        emit progress(percent, tag);
}

void ExportWorker::deliverFinished(int status, const QString& file, const QString& error, int tag, unsigned run) {
    if (run != run_)
        return;
    busy_ = false;
    emit finished(status, file, error, tag);
}
