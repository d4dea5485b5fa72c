/*
 * Keeps the grid benchmark's store in step with its scenario file. gridStore reuses the store when
 * the scenario copy saved beside it matches the current one byte for byte; otherwise it removes
 * both, runs mkrfs, and saves the copy as the mark of success. warmPageCache reads each file in 1
 * MiB chunks and discards the data.
 */
#include "GridStore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <cstdio>

namespace gridbench {

namespace {

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

QString gridStore() {
    const QDir work(GRID_STORE_WORK);
    const QString store = work.filePath("store");
    // The scenario the store was written from is kept beside it: an edited scenario means a new store.
    const QString writtenFrom = work.filePath("scenario.json");
    const QByteArray scenario = contentsOf(GRID_SCENARIO);
    // An empty or unreadable scenario never matches, so in that case the store is rewritten on
    // every call.
    if (!scenario.isEmpty() && contentsOf(writtenFrom) == scenario)
        return store;

    std::printf("writing the store (four channels, five minutes of 704x576 H.264 each) into %s ...\n",
                qPrintable(store));
    std::fflush(stdout);
    QDir(store).removeRecursively();
    // The mark is removed before mkrfs runs, so a failed or interrupted write leaves no match and
    // is redone on the next call.
    QFile::remove(writtenFrom);
    work.mkpath(".");
    if (QProcess::execute(MKRFS_PATH, {"--dir", store, "--scenario", GRID_SCENARIO}) != 0)
        return {};
    QFile mark(writtenFrom);
    if (!mark.open(QIODevice::WriteOnly) || mark.write(scenario) != scenario.size())
        return {};
    return store;
}

void warmPageCache(const QString& store) {
    QDirIterator files(store, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        while (!file.read(1 << 20).isEmpty()) {
        }
    }
}

}  // namespace gridbench
