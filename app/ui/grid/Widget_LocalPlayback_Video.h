// One playback window of the grid: a title bar with the window's number, the time of the picture shown
// and the speed, and the render surface below it. It owns the playback run of one channel's recordings
// (the record list the controller gives it) and moves that channel's pointer on the timeline.
#pragma once

#include <QDateTime>
#include <QFrame>
#include <QString>
#include <QTimer>
#include <vector>

#include "SpeedSteps.h"
#include "ZoomSelection.h"
#include "playSD.h"
#include "rfs/rfs_types.h"

class QLabel;
class Widget_LocalPlayback_TimeCtrl;
class Widget_Video;

class Widget_LocalPlayback_Video : public QFrame {
    Q_OBJECT

public:
    enum PlayState { Stopped = 0, Changed = 1, Normal = 2 };
    static constexpr int kTickMs = 1000;

    // The slot holds the current window of the grid, shared by every window of it.
    explicit Widget_LocalPlayback_Video(Widget_LocalPlayback_Video** currentSlot, QWidget* parent = nullptr);
    ~Widget_LocalPlayback_Video() override;

    void setWindowIndex(int index);
    int windowIndex() const { return index_; }
    void setTimeCtrl(Widget_LocalPlayback_TimeCtrl* timeline) { timeline_ = timeline; }
    void setStoreKind(bool isHdd) { isHdd_ = isHdd; }
    void setRecordTypeMask(int mask) { recordTypeMask_ = mask; }

    // Appends records of one channel, in time order; records that cannot play are left out. The
    // timeline row is laid out once for all of them.
    void addRecords(const std::vector<rfs_event_t>& records);
    void clearRecordList();
    const std::vector<rfs_event_t>& recordList() const { return records_; }

    void selectWindow(bool select);
    bool isCurrent() const { return *currentSlot_ == this; }

    // Plays the record list from its first start to its last end; false when nothing can play.
    bool startPlayList();
    // Plays the record list from the time on; false when no record ends after it.
    bool startPlayAtTime(const QDateTime& time);
    void stopPlay();
    // Stops and frees the player and its frame source (the store goes away).
    void releasePlayer();

    int pausePlay(const QString& mode);
    int resumeNormal();
    int playFaster();
    int playSlower();
    int playSingleFrame();
    // Jumps to the time of the day shown, when the timeline accepts it for this window.
    void seekToTime(const QTime& time);
    void toggleZoom();

    int openSound();
    int closeSound();
    int setVolume(int volume);
    // The picture on screen to a PNG in the picture folder's day folder, named by the picture's time;
    // a notice names the file or says that it failed.
    bool takeSnapshot();

    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }
    bool isZooming() const { return zoomMode_; }
    bool isRecording() const { return false; }
    int playState() const { return playState_; }
    quint8 speedCode() const { return speed::codeOf(levels_); }
    QString speedText() const;
    QString osdTime() const { return osdTime_; }
    Widget_Video* surface() const { return surface_; }
    playSD* player() const { return player_; }

    void retranslate();

signals:
    void curIndexChanged(int window);
    void updateVideoSpeed(quint8 speed);
    void mouseDoubleClickSignal();
    void mouseButtonRelease();
    void updateVideoRecord(bool recording);
    void playVideoSig();
    void stopPlayForFileEnd();
    void restoreplayVideoSig();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool startPlay(const QDateTime& start, const QDateTime& end);
    void onTick();
    void onPlayerStopped();
    void onPlayStatus(int code);
    void onFileEnd();
    int applySpeed(speed::Levels levels);
    void setSpeedLabel(const QString& text);
    void setZoomMode(bool on);
    void zoomEvent(QEvent* event);

    Widget_LocalPlayback_Video** currentSlot_;
    int index_ = 0;
    QLabel* caption_;
    QLabel* datetime_;
    QLabel* speedLabel_;
    Widget_Video* surface_;
    playSD* player_;
    QTimer tick_;
    Widget_LocalPlayback_TimeCtrl* timeline_ = nullptr;

    std::vector<rfs_event_t> records_;
    bool isHdd_ = true;
    int recordTypeMask_ = -1;

    int playState_ = Stopped;
    bool playing_ = false;
    bool paused_ = false;
    bool zoomMode_ = false;
    bool singleFrame_ = false;
    speed::Levels levels_;
    ZoomSelection zoom_;
    QString osdTime_;
    QString lastSeek_;
};
