/*
 * Builds export file paths, derives a row's file name and creates the target folder.
 */
#include "ExportPath.h"

#include <QDir>

QString exportFilePath(const QString& folder, const QString& name, const QDateTime& start, int milliseconds) {
    return folder + "/" + name + "_" + start.toString("yyyyMMddhhmmss") + QString::number(milliseconds) + ".mp4";
}

QString exportNameOfRow(const QString& numberText) {
    // Text "2/15" gives "15"; text without a slash comes back whole.
    return numberText.section('/', -1);
}

bool makeExportFolder(const QString& folder) {
    return QDir().mkpath(folder);
}
