// The playback run of one grid window: a frame source for the window's channel and span feeding one
// play instance of the player library that draws on the window's surface. Opening, seeking and feeding
// happen on the run's worker thread; everything else is called on the GUI thread.
//
// Feeding never sleeps: it stops when the instance holds more than its high mark of frames and is posted
// again when the instance reports that its queue drained (message 1). The end of a recording is noticed
// here (end of data, then an empty queue), never by handing the instance an end marker.
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "PlayEngine.h"
#include "PlaySurface.h"
#include "RfsFrameInterface.h"

class kvFileOpt;

class playSD : public QObject {
    Q_OBJECT

public:
    // A status that is not a message of the player library: the source has no more frames.
    static constexpr int kEndOfData = 100;
    // Messages of the player library that the run acts on.
    static constexpr int kQueueDrained = 1;
    static constexpr int kStreamEnded = 11;
    static constexpr int kEndCheckMs = 500;

    using DrawFunction = std::function<void(const KVPlayDrawInfo&)>;
    using SourceFactory = std::function<tarn::FrameSourcePtr(bool isHdd)>;

    explicit playSD(QObject* parent = nullptr);
    // For runs over another engine or other frame sources (tests, benchmarks).
    playSD(tarn::PlayEngine& engine, SourceFactory sources, QObject* parent = nullptr);
    // Stops feeding, then frees the instance and the frame source, so no callback reaches a freed run.
    ~playSD() override;

    // Plays the channel from start to end on the surface, with a new frame source position.
    void play(tarn::PlaySurface* surface, const QDateTime& start, const QDateTime& end, int recordTypeMask,
              int channel, bool isHdd, DrawFunction draw = {});
    // Moves the run to the time: a new instance, the same frame source seeking there.
    void seekPlay(const QDateTime& target);
    // Ends feeding and waits for it; then emits rePosVideoSig when reposition is set, else playstop.
    void stop(bool reposition);
    // The same without waiting; the signal comes from the worker thread after feeding ended.
    void stopAsync(bool reposition);
    // Stops feeding and frees the instance; unless the source is kept, forgets the mode and frees it.
    void closePlayer(bool keepSource);

    // 0 on success; -1 for an unknown name, without an instance or when the library refuses.
    int setPlayMode(const QString& name);
    int playModeCode() const { return playMode_; }
    int openSound();
    int closeSound();
    bool soundOn() const { return soundOn_; }
    int setVolume(int volume);
    int setFisheyeMode(int mode);
    // Forwards a mouse event of the fisheye view ("mouse flag", "mouse x", "mouse y", "mouse delta");
    // -3 for an unknown flag.
    int fisheyeControl(const QJsonObject& event);
    // Shows the part of the picture between the fractions (x0, y0) and (x1, y1).
    int zoom(float x0, float y0, float x1, float y1);
    int drawRect(const float rgb[3], const float* rects, int count);
    int capture(const QString& path);
    // The time of the picture shown, "yyyy-MM-dd hh:mm:ss" to the nearest second; empty before one.
    QString playedTimeText() const;
    // The played time of the picture shown in microseconds; 0 without an instance or before a picture.
    int64_t playedTimeUs() const;

    // Where the frame sources of later starts come from (tests read through a failing store this way).
    void setSourceFactory(SourceFactory sources) { sources_ = std::move(sources); }
    bool hasPlayer() const { return handle_.load() != nullptr; }
    int channel() const { return params_.channel; }

signals:
    void rePosVideoSig();
    // A library message, kEndOfData, or a negative code of the frame source (open, seek or read failed).
    void playStatusSig(int code);
    void filePlayEnd();
    void playstop(int channel);

private slots:
    void rePosVideoSlot();
    void playStatusSlot(int code);
    void checkPlayEnd();

private:
    void start(bool seek);
    void openAndFeed(bool seek, uint64_t run);
    void feed(uint64_t run);
    // Asks feeding to end and takes the run out of message delivery.
    void requestStop();
    void destroyInstance();
    void releaseSource();
    bool feeding(uint64_t run) const { return stopFlag_.load() == 0 && run_.load() == run; }

    static void onMessage(int32_t code, void* user);
    static void onDraw(const KVPlayDrawInfo* info, void* user);

    tarn::PlayEngine& engine_;
    SourceFactory sources_;
    tarn::FrameSourcePtr source_;  // touched on the worker thread only
    std::atomic<void*> handle_{nullptr};
    std::unique_ptr<kvFileOpt> worker_;
    tarn::PlaySurface* surface_ = nullptr;
    std::atomic<int> stopFlag_{0};
    // Counts the starts: a feeding item of an earlier start ends at once.
    std::atomic<uint64_t> run_{0};
    tarn::FrameSourceParams params_;
    std::mutex drawMutex_;
    DrawFunction draw_;
    tarn::FrameSourceTime seekTime_;
    bool soundOn_ = false;
    bool isHdd_ = false;
    int volume_ = 0;
    int playMode_ = -1;
    QDateTime seekTarget_;
    QTimer endCheck_;
    int fisheyeMode_ = 0;
};
