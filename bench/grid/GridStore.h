// The store the grid benchmarks play: four channels of 704x576 H.264 at 25 fps (gop 50), five minutes
// each from 2026-12-01 09:00:00, written by mkrfs from bench/playback/grid-4ch.json.
#pragma once

#include <QDateTime>
#include <QString>

namespace gridbench {

// When every channel's recording starts.
inline const QDateTime kRecordingStart(QDate(2026, 12, 1), QTime(9, 0, 0), Qt::UTC);
inline const QDateTime kRecordingEnd(QDate(2026, 12, 1), QTime(9, 5, 0), Qt::UTC);

// The store's folder in the build tree, written on first use and again when the scenario changed;
// empty when mkrfs failed.
QString gridStore();

// Reads every file of the store once, so that playback reads from memory as it did in the engine's run.
void warmPageCache(const QString& store);

}  // namespace gridbench
