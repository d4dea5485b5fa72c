// What TarnPlayer is asked to do at start: the store to open, and optionally where to start playing
// ("STORE --time 'YYYY-MM-DD HH:MM:SS' [--channels 1,2,3,4]", the tarn tool's time format and channel
// numbers).
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct PlaybackStart {
    QDateTime time;       // the recorder's wall-clock time
    QList<int> channels;  // channel numbers from 0, at most four
};

struct StartArguments {
    QString store;  // empty: none
    std::optional<PlaybackStart> playback;
    // The playback options could not be read; the store is opened all the same.
    bool playbackMalformed = false;
};

constexpr int kMaxStartChannels = 4;
constexpr int kHighestStartChannel = 64;

// arguments[0] is the program. A first argument "scale:..." is the restart after a scale change.
StartArguments parseStartArguments(const QStringList& arguments);
