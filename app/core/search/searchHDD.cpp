/*
 * Checks, for a store opened as a folder, that each data file the day's results point to is
 * present before the results are passed on. attached() collects what follows "file" in the
 * folder's file names, and reportDayResults() compares those with the low 16 bits of each result's
 * record id, emitting IncompleteDocument instead of the results when any are absent.
 */
#include "searchHDD.h"

#include <QDir>
#include <QtDebug>

searchHDD::searchHDD(QObject* parent) : search(tarn::hddStoreReader(), parent) {}

void searchHDD::attached(const QString& path, bool directoryMode) {
    directoryMode_ = directoryMode;
    fileNumbers_.clear();
    if (!directoryMode)
        return;
    const QStringList entries = QDir(path).entryList(QDir::Files);
    for (const QString& name : entries) {
        if (name.startsWith("file"))
            fileNumbers_.append(name.mid(4));
    }
    qDebug() << "data files:" << fileNumbers_;
}

void searchHDD::reportDayResults(int handle) {
    QStringList missing;
    if (directoryMode_) {
        for (const rfs_event_t& event : dayResults()) {
            // Record id 0x1002A gives "42", which must match a file named file42.
            const QString number = QString::number(event.record_id & 0xFFFF);
            if (!fileNumbers_.contains(number) && !missing.contains(number))
                missing.append(number);
        }
    }
    if (missing.isEmpty()) {
        search::reportDayResults(handle);
        return;
    }
    QString text = "To play the current search video, you need to add";
    for (const QString& number : missing)
        text += " file" + number;
    qDebug() << "missing data files:" << missing;
    emit IncompleteDocument(text);
}
