/*
 * Plays one channel of recordings from a store through the player library: play or seekPlay set up
 * a run, a worker thread opens a frame source and feeds frames into the library instance, and
 * library messages come back as queued signals on the object's own thread. Each start raises run_,
 * and every worker task carries its run number and checks feeding(run) before acting. s_playMap
 * lists the objects that may still receive library messages, so onMessage drops those of stopped
 * runs. A seek stops the run, then rePosVideoSlot destroys the instance and starts again on the
 * kept source, applying sound, volume and play mode anew.
 */
#include "playSD.h"

#include <QDebug>
#include <QMutex>
#include <QThread>
#include <array>
#include <cstring>
#include <map>

#include "PlayModes.h"
#include "kvFileOpt.h"
#include "rfs/FrameRecord.h"

namespace {

// The runs that may receive library messages: a run is in it from its start until its stop, so a
// message that arrives later finds nothing.
QMutex s_playMapMutex;
// Only the presence of a key matters to onMessage.
std::map<playSD*, bool> s_playMap;

// The instance holds more frames than its high mark: feeding pauses until message 1.
constexpr int32_t kInstanceFull = KVPLAY_E_OUTOFMEMORY;

// Converted field by field in the QDateTime's own time spec; milliseconds are dropped.
tarn::FrameSourceTime sourceTime(const QDateTime& t) {
    const QDate d = t.date();
    const QTime c = t.time();
    return {static_cast<uint16_t>(d.year()), static_cast<uint8_t>(d.month()), static_cast<uint8_t>(d.day()),
            static_cast<uint8_t>(c.hour()),  static_cast<uint8_t>(c.minute()), static_cast<uint8_t>(c.second())};
}

tarn::FrameSourcePtr storeSource(bool isHdd) {
    return isHdd ? tarn::createHddFrameSource() : tarn::createSdFrameSource();
}

void removeFromMap(playSD* run) {
    QMutexLocker lock(&s_playMapMutex);
    s_playMap.erase(run);
}

}  // namespace

// The library engine and store-backed sources; the other constructor lets a run be driven by
// substitutes.
playSD::playSD(QObject* parent) : playSD(tarn::kvPlayEngine(), storeSource, parent) {}

playSD::playSD(tarn::PlayEngine& engine, SourceFactory sources, QObject* parent)
    : QObject(parent), engine_(engine), sources_(std::move(sources)) {
    // Queued, so signals emitted on the worker or library threads run their slots on this object's
    // thread.
    connect(this, &playSD::rePosVideoSig, this, &playSD::rePosVideoSlot, Qt::QueuedConnection);
    connect(this, &playSD::playStatusSig, this, &playSD::playStatusSlot, Qt::QueuedConnection);
    endCheck_.setInterval(kEndCheckMs);
    connect(&endCheck_, &QTimer::timeout, this, &playSD::checkPlayEnd);
}

// The source is released on the worker before the worker itself is stopped.
playSD::~playSD() {
    closePlayer(false);
    if (worker_)
        worker_->stop();
}

void playSD::play(tarn::PlaySurface* surface, const QDateTime& start, const QDateTime& end, int recordTypeMask,
                  int channel, bool isHdd, DrawFunction draw) {
    surface_ = surface;
    params_ = {};
    params_.channel = channel;
    params_.recordTypeMask = recordTypeMask;
    params_.start = sourceTime(start);
    params_.end = sourceTime(end);
    isHdd_ = isHdd;
    {
        std::lock_guard lock(drawMutex_);
        draw_ = std::move(draw);
    }
    // Passing false makes an existing source reopen the channel with the new parameters instead of
    // seeking.
    this->start(false);
}

void playSD::start(bool seek) {
    if (surface_ == nullptr)
        return;
    // The instance survives between runs unless destroyInstance took it; a failed creation ends
    // the start with nothing posted.
    if (handle_.load() == nullptr) {
        handle_ = engine_.createInstance();
        if (handle_.load() == nullptr)
            return;
    }
    if (!worker_)
        worker_ = std::make_unique<kvFileOpt>();
    void* handle = handle_.load();
    stopFlag_ = 0;
    // The new run number travels with the posted task and with later refills, which check it
    // before feeding.
    const uint64_t run = ++run_;
    {
        QMutexLocker lock(&s_playMapMutex);
        // Registered before the message callback is set, so onMessage does not drop this run's
        // first messages.
        s_playMap[this] = true;
    }
    engine_.setFisheyeMode(handle, fisheyeMode_);
    KVPlayPlayOptions options{};
    options.renderer = 1;  // the scaling renderer: pictures fill the window at any size
    surface_->bindPlayer(handle, options);
    engine_.setMessageCallback(handle, &playSD::onMessage, this);
    engine_.startPlay(handle);
    engine_.registerDrawCallback(handle, &playSD::onDraw, this);
    qDebug() << "start play, channel" << params_.channel << "seek" << seek;
    // Opening and feeding happen on the worker thread; start returns at once.
    worker_->post([this, seek, run] { openAndFeed(seek, run); });
}

void playSD::openAndFeed(bool seek, uint64_t run) {
    if (!feeding(run))
        return;
    int result = 0;
    // The first open creates the source; a seek reuses it at seekTime_, and a fresh play reopens
    // it on the new parameters.
    if (!source_) {
        source_ = sources_(isHdd_);
        // A factory that returns null counts as a failed open with code -1.
        result = source_ ? source_->openChannel(params_) : -1;
    } else if (seek) {
        result = source_->seek(seekTime_);
    } else {
        result = source_->openChannel(params_);
    }
    if (result != 0) {
        qDebug() << "channel" << params_.channel << "open or seek failed:" << result;
        // A failed open or seek must not leave the window waiting for pictures that never come.
        if (feeding(run))
            emit playStatusSig(result < 0 ? result : -1);
        return;
    }
    feed(run);
}

void playSD::feed(uint64_t run) {
    // Feeds until the run is overtaken, the source fails or ends, or the instance is full; after a
    // full instance, playStatusSlot resumes feeding on the drained message.
    while (feeding(run)) {
        const uint8_t* payload = nullptr;
        const rfs::KVFrameHeader* header = nullptr;
        const int result = source_->getNextFrame(&payload, &header);
        if (result < 0) {
            qDebug() << "channel" << params_.channel << "read failed:" << result;
            if (feeding(run))
                emit playStatusSig(result);
            return;
        }
        if (header == nullptr) {
            if (feeding(run))
                emit playStatusSig(kEndOfData);
            return;
        }
        void* handle = handle_.load();
        // Between destroyInstance and the next start there is no instance, and frames read then
        // are skipped.
        if (handle == nullptr)
            continue;
        // A frame the instance refuses is lost; feeding goes on with the next one.
        const int32_t length = static_cast<int32_t>(header->framesize + rfs::kFrameHeaderSize);
        if (engine_.inputFrame(handle, header, length) == kInstanceFull)
            return;
    }
}

void playSD::playStatusSlot(int code) {
    // A drained queue restarts feeding on the worker, checked both here and when the task runs,
    // since a stop may come between.
    if (code == kQueueDrained) {
        const uint64_t run = run_.load();
        if (worker_ && feeding(run))
            worker_->post([this, run] {
                if (feeding(run))
                    feed(run);
            });
    } else if (code == kStreamEnded) {
        // The library's own end-of-stream message ends playback at once, without polling the
        // buffer.
        emit filePlayEnd();
    } else if (code == kEndOfData || code < 0) {
        // What was queued still plays; the end comes with the empty queue.
        endCheck_.start();
    }
}

void playSD::checkPlayEnd() {
    void* handle = handle_.load();
    // Polled every kEndCheckMs once data has run out; the end is announced only when the instance
    // holds no buffered frames, and the timer stops then.
    if (handle != nullptr && engine_.bufferedFrames(handle) == 0) {
        endCheck_.stop();
        emit filePlayEnd();
    }
}

void playSD::requestStop() {
    // Sets the flag the worker checks, stops the end poll and unregisters from messages, without
    // waiting for the worker.
    stopFlag_ = 1;
    endCheck_.stop();
    removeFromMap(this);
}

void playSD::stop(bool reposition) {
    requestStop();
    if (worker_) {
        // An empty task sent through the worker makes the signal follow the feeding in progress,
        // as closePlayer relies on.
        worker_->send([] {});
        if (reposition)
            emit rePosVideoSig();
        else
            emit playstop(params_.channel);
    }
}

void playSD::stopAsync(bool reposition) {
    requestStop();
    // Like stop, but the signal is posted behind the work already queued, so the caller does not
    // block.
    if (worker_)
        worker_->post([this, reposition] {
            if (reposition)
                emit rePosVideoSig();
            else
                emit playstop(params_.channel);
        });
}

void playSD::seekPlay(const QDateTime& target) {
    // Stored before stopping, because rePosVideoSlot, reached through the queued rePosVideoSig,
    // reads it.
    seekTarget_ = target;
    stopAsync(true);
}

void playSD::rePosVideoSlot() {
    qDebug() << "seek time:" << seekTarget_;
    // With the handle gone, start creates a new instance and, seek being true, positions the kept
    // source at seekTime_.
    destroyInstance();
    seekTime_ = sourceTime(seekTarget_);
    start(true);
    void* handle = handle_.load();
    if (handle == nullptr)
        return;
    // Sound, volume and play mode belonged to the destroyed instance and are applied again;
    // soundOn_ records whether reopening worked.
    if (soundOn_) {
        soundOn_ = engine_.openSound(handle) == 0;
        engine_.setVolume(handle, volume_);
    }
    if (playMode_ != -1)
        engine_.setPlayMode(handle, playMode_);
}

void playSD::destroyInstance() {
    // The exchange nulls handle_ before the instance is stopped, so feed and the query methods
    // load null from here on.
    void* handle = handle_.exchange(nullptr);
    if (handle == nullptr)
        return;
    if (surface_)
        surface_->bindPlayer(nullptr, {});
    // Never under the registry mutex: stopping waits for the instance's threads, and the message
    // callback takes that mutex.
    engine_.stopPlay(handle);
    engine_.destroyInstance(handle);
}

void playSD::releaseSource() {
    if (worker_)
        worker_->send([this] { source_.reset(); });
    else
        source_.reset();
}

void playSD::closePlayer(bool keepSource) {
    requestStop();
    if (worker_)
        worker_->send([] {});  // the feeding in progress ends before the instance goes
    destroyInstance();
    if (!keepSource) {
        // keepSource keeps the play mode along with the source.
        playMode_ = -1;
        releaseSource();
    }
}

int playSD::setPlayMode(const QString& name) {
    // Cleared first, so an unknown name also forgets the earlier mode; a known one is kept without
    // an instance and applied after a seek.
    playMode_ = -1;
    const int code = tarn::playModeCode(name);
    if (code == -1)
        return -1;
    playMode_ = code;
    void* handle = handle_.load();
    return handle ? engine_.setPlayMode(handle, code) : -1;
}

int playSD::openSound() {
    void* handle = handle_.load();
    if (handle == nullptr || engine_.openSound(handle) != 0)
        return -1;
    soundOn_ = true;
    return 0;
}

int playSD::closeSound() {
    void* handle = handle_.load();
    if (handle == nullptr || engine_.closeSound(handle) != 0)
        return -1;
    soundOn_ = false;
    return 0;
}

int playSD::setVolume(int volume) {
    void* handle = handle_.load();
    if (handle == nullptr || engine_.setVolume(handle, volume) != 0)
        return -1;
    // Kept only when the library accepted it, for applying again after a seek.
    volume_ = volume;
    return 0;
}

int playSD::setFisheyeMode(int mode) {
    // Kept even without an instance; start applies it to each new one.
    fisheyeMode_ = mode;
    void* handle = handle_.load();
    return handle ? engine_.setFisheyeMode(handle, mode) : -1;
}

// The event's mouse flag becomes its index in the list, 0 to 5; an unknown flag gives -3 and a
// missing instance -1. The index, coordinates and wheel delta are copied as 32-bit values at fixed
// offsets into a zeroed 288-byte block handed to the library.
int playSD::fisheyeControl(const QJsonObject& event) {
    static const std::array<const char*, 6> flags{"mouse move",          "mouse wheel",
                                                  "mouse lbutton down",  "mouse lbutton up",
                                                  "mouse lbutton dbclick", "mouse rbutton dbclick"};
    void* handle = handle_.load();
    if (handle == nullptr)
        return -1;
    const QString flag = event.value("mouse flag").toString();
    int32_t code = -1;
    for (size_t i = 0; i < flags.size(); ++i)
        if (flag == QLatin1String(flags[i]))
            code = static_cast<int32_t>(i);
    if (code < 0)
        return -3;
    std::array<uint8_t, 288> control{};
    const int32_t one = 1;
    const float x = static_cast<float>(event.value("mouse x").toDouble());
    const float y = static_cast<float>(event.value("mouse y").toDouble());
    const float delta = static_cast<float>(event.value("mouse delta").toDouble());
    std::memcpy(&control[4], &one, 4);
    std::memcpy(&control[16], &code, 4);
    std::memcpy(&control[20], &x, 4);
    std::memcpy(&control[24], &y, 4);
    std::memcpy(&control[28], &delta, 4);
    engine_.fisheyeControl(handle, control.data());
    return 0;
}

int playSD::zoom(float x0, float y0, float x1, float y1) {
    void* handle = handle_.load();
    if (handle == nullptr)
        return -1;
    int32_t w = 0;
    int32_t h = 0;
    engine_.pictureSize(handle, &w, &h);
    // No picture size yet means there is nothing to zoom into.
    if (w == 0 || h == 0)
        return -1;
    // Fractions of the picture become pixels: on 1920x1080 with x0 0.25, x1 0.75, y0 0.1 and y1
    // 0.9 the library gets 480, 480, 108 and 108.
    return engine_.adjustViewArea(handle, static_cast<int32_t>(x0 * w), static_cast<int32_t>((1 - x1) * w),
                                  static_cast<int32_t>(y0 * h), static_cast<int32_t>((1 - y1) * h));
}

int playSD::drawRect(const float rgb[3], const float* rects, int count) {
    void* handle = handle_.load();
    return handle ? engine_.drawRects(handle, rgb, rects, count) : -1;
}

int playSD::capture(const QString& path) {
    void* handle = handle_.load();
    if (handle == nullptr || path.isEmpty())
        return -1;
    return engine_.capturePicture(handle, path.toUtf8().constData()) == 0 ? 0 : -1;
}

int64_t playSD::playedTimeUs() const {
    void* handle = handle_.load();
    return handle ? engine_.playedTime(handle) : 0;
}

QString playSD::playedTimeText() const {
    const int64_t us = playedTimeUs();
    if (us <= 0)
        return {};
    // Rounded to the nearest second and shown in UTC: 1700000000600000 us becomes second
    // 1700000001.
    const qint64 seconds = (us + 500000) / 1000000;
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString("yyyy-MM-dd hh:mm:ss");
}

void playSD::onMessage(int32_t code, void* user) {
    // Runs on a library thread; holding the registry mutex across the check and the emit keeps
    // removeFromMap from coming between them.
    QMutexLocker lock(&s_playMapMutex);
    auto* run = static_cast<playSD*>(user);
    if (s_playMap.count(run) != 0)
        emit run->playStatusSig(code);
}

void playSD::onDraw(const KVPlayDrawInfo* info, void* user) {
    auto* run = static_cast<playSD*>(user);
    if (run == nullptr || info == nullptr)
        return;
    // Runs on a library thread; drawMutex_ keeps play from replacing draw_ while it is being
    // called.
    std::lock_guard lock(run->drawMutex_);
    if (run->draw_)
        run->draw_(*info);
}
