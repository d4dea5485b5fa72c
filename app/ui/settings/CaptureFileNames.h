// Where snapshots and clips go: <base>/<yyyyMMdd>/<yyyyMMddhhmmss><millisecond>.png or .mp4, the base
// being the configured picture or video folder. A name never points at a file that exists: "_2", "_3",
// ... go before the extension until the name is free, so a snapshot of a paused picture taken twice in
// the same millisecond keeps the first one.
//
// The name is only free when it is asked for. Whoever writes the file creates it exclusively (no
// truncation of an existing file) and, when writing fails, deletes only a file it created itself,
// never one that was there before.
#pragma once

#include <QDateTime>
#include <QString>

enum class CaptureKind { Snapshot, Clip };

// The day folder of `time` under the configured folder of `kind`, made with its parents when missing.
// Empty when no folder is configured (the user is told so) or when the folder cannot be made.
QString captureDayFolder(CaptureKind kind, const QDateTime& time);

// The path of a snapshot of the picture whose on-screen time reads `osdTime` ("yyyy-MM-dd hh:mm:ss"),
// taken at `millisecond` (0..999) of the wall clock. Empty when the text is not such a time or there is
// no day folder.
QString snapshotPath(const QString& osdTime, int millisecond);
// The same at the wall clock's current millisecond.
QString snapshotPath(const QString& osdTime);

// The path of a clip that starts at `time`, recorded at `millisecond` of the wall clock; empty when there
// is no day folder.
QString clipPath(const QDateTime& time, int millisecond);
// The same at the wall clock's current millisecond.
QString clipPath(const QDateTime& time);
