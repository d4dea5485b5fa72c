// The main view in a top-level window on the X server, with the grid's store open and its four channels
// playing in the 2x2 grid: the windows' players are the program's own playback runs.
#pragma once

#include <QDateTime>
#include <QString>
#include <memory>
#include <vector>

class KVContentWidget;
class Widget_LocalPlayback_TimeCtrl;
class Widget_LocalPlayback_Video;

namespace gridbench {

class GridSession {
public:
    // Loads the language table from the program folder, then builds, shows and sizes the view so that the
    // grid is about 1280 pixels wide, and opens the store.
    explicit GridSession(const QString& store);
    ~GridSession();

    // Plays channels 1 to 4 from the time as the command line's --time does; returns at once.
    void startPlaying(const QDateTime& from);
    // True once all four windows play in the 2x2 grid and show pictures; false after the timeout.
    bool waitUntilPlaying(int timeoutMs);

    const std::vector<Widget_LocalPlayback_Video*>& windows() const;
    Widget_LocalPlayback_TimeCtrl& timeline() const;
    // "WxH" of each window's picture surface.
    QString surfaceSizes() const;

private:
    std::unique_ptr<KVContentWidget> view_;
};

}  // namespace gridbench
