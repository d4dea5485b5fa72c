// Where a download or cut puts its file: the target folder, the row number or window key, the start time
// of what it exports to the second and the wall clock's milliseconds, so two exports of the same start a
// moment apart get different names.
#pragma once

#include <QDateTime>
#include <QString>

// folder/NAME_yyyyMMddhhmmss<ms>.mp4, the milliseconds in decimal without leading zeros.
QString exportFilePath(const QString& folder, const QString& name, const QDateTime& start, int milliseconds);
// The name a row gives its file: the last "/"-separated part of its number text.
QString exportNameOfRow(const QString& numberText);
// Creates the folder with its parents when missing; false when it cannot.
bool makeExportFolder(const QString& folder);
