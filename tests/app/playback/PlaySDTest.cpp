// The playback run over a scripted engine and frame source: feeding pauses at the instance's high mark
// and resumes on message 1, stops wait for the feeding loop, the end of data becomes filePlayEnd once
// the queue is empty, and failures of the source reach the window instead of freezing it.
#include <QtTest>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "playSD.h"
#include "rfs/FrameRecord.h"

namespace {

// Frames of 8 payload bytes; optionally a failure at the n-th read and a pause inside every read.
class ScriptedSource final : public tarn::RfsFrameInterface {
public:
    // What each source does: frames counts the reads that deliver a record before the end of data,
    // failAtRead picks one read to fail with failCode, openResult and seekResult are returned as
    // they are, and readPause is slept inside every read.
    struct Script {
        int frames = 1000;
        int failAtRead = 0;  // 1-based; 0 never
        int failCode = -4;
        int openResult = 0;
        int seekResult = 0;
        std::chrono::milliseconds readPause{0};
    };
    // What a source did, kept outside it so the test can still read it after the run has released
    // the source; it must outlive every source made with it.
    struct Trace {
        std::atomic<int> reads{0};
        std::atomic<bool> reading{false};
        std::atomic<bool> released{false};
        // Guards seeks and opens, which the run appends to from its own thread while the test
        // reads them.
        std::mutex mutex;
        std::vector<tarn::FrameSourceTime> seeks;
        std::vector<tarn::FrameSourceParams> opens;
    };

    // Builds the one record every delivered frame points into: a header declaring 8 payload bytes
    // followed by those bytes, so a run that passes header and payload as one block of
    // kFrameHeaderSize + 8 bytes passes the engine's length check.
    ScriptedSource(const Script& script, Trace& trace) : script_(script), trace_(trace) {
        record_.resize(rfs::kFrameHeaderSize + 8);
        rfs::KVFrameHeader h{};
        h.FrameTag = rfs::KVFrameTag;
        h.frameType = rfs::FrameI;
        h.framesize = 8;
        std::memcpy(record_.data(), &h, sizeof h);
    }

    // Opening by event always fails here, so the tests go through openChannel.
    int openEvent(const rfs_event_t*, const tarn::FrameSourceTime*, const tarn::FrameSourceTime*) override {
        return -1;
    }
    int openChannel(const tarn::FrameSourceParams& params) override {
        std::lock_guard lock(trace_.mutex);
        trace_.opens.push_back(params);
        return script_.openResult;
    }
    // Every call counts as a read, failing and ending ones too, and the failure is checked first:
    // with frames 10, reads 1 to 10 deliver and read 11 returns 0 with null pointers, the end of
    // data; with failAtRead 50 the first 49 deliver and the 50th returns failCode.
    int getNextFrame(const uint8_t** payload, const rfs::KVFrameHeader** header) override {
        // reading is true only while a read is inside its pause, so a test can tell whether a stop
        // returned in the middle of one.
        trace_.reading = true;
        std::this_thread::sleep_for(script_.readPause);
        const int n = ++trace_.reads;
        trace_.reading = false;
        if (n == script_.failAtRead)
            return script_.failCode;
        if (n > script_.frames) {
            *payload = nullptr;
            *header = nullptr;
            return 0;
        }
        *header = reinterpret_cast<const rfs::KVFrameHeader*>(record_.data());
        *payload = record_.data() + rfs::kFrameHeaderSize;
        return 0;
    }
    int seek(const tarn::FrameSourceTime& time) override {
        std::lock_guard lock(trace_.mutex);
        trace_.seeks.push_back(time);
        return script_.seekResult;
    }
    void setDirection(int) override {}

protected:
    // released lets the tests see when the run has let go of the source.
    ~ScriptedSource() override { trace_.released = true; }

private:
    Script script_;
    Trace& trace_;
    std::vector<uint8_t> record_;
};

// An engine whose instances only count: an instance is full above 200 held frames, as the library's is.
class CountingEngine final : public tarn::PlayEngine {
public:
    // The counters are atomic because the run calls the engine from its feeding thread while the
    // test polls them.
    std::atomic<int> created{0};
    std::atomic<int> destroyed{0};
    std::atomic<int> stopped{0};
    std::atomic<int> inputs{0};
    std::atomic<int> held{0};
    // Stored atomically because sendMessage reads them on a thread of its own.
    std::atomic<KVPlayMessageCallback> callback{nullptr};
    std::atomic<void*> callbackUser{nullptr};
    std::vector<std::pair<void*, int>> modes;
    // -1 in every field shows that adjustViewArea has not been called.
    std::array<int32_t, 4> viewArea{-1, -1, -1, -1};
    int32_t pictureWidth = 1920;
    int32_t pictureHeight = 1080;

    // Handles are addresses of slots in a small array taken in turn, so each instance gets a
    // distinct non-null handle and a ninth would reuse the first.
    void* createInstance() override { return &instances_[static_cast<size_t>(created++ % 8)]; }
    int32_t destroyInstance(void*) override { return ++destroyed, 0; }
    int32_t setMessageCallback(void*, KVPlayMessageCallback cb, void* user) override {
        callback = cb;
        callbackUser = user;
        return 0;
    }
    int32_t registerDrawCallback(void*, KVPlayWrapperDrawCallback, void*) override { return 0; }
    int32_t startPlay(void*) override { return 0; }
    int32_t stopPlay(void*) override { return ++stopped, 0; }
    // held is one count shared by all instances and only the tests lower it; the call that takes
    // it to 201 is still counted in inputs but answered with KVPLAY_E_OUTOFMEMORY, which is the
    // high mark the run pauses at.
    int32_t inputFrame(void*, const void* frame, int32_t length) override {
        const auto* h = static_cast<const rfs::KVFrameHeader*>(frame);
        if (length != static_cast<int32_t>(h->framesize + rfs::kFrameHeaderSize))
            return -1;
        ++inputs;
        return ++held > 200 ? KVPLAY_E_OUTOFMEMORY : 0;
    }
    // The run reads back whatever held the tests set, so lowering held is how a test lets frames
    // count as played.
    int32_t bufferedFrames(void*) override { return held; }
    int32_t setPlayMode(void* handle, int32_t mode) override {
        modes.emplace_back(handle, mode);
        return 0;
    }
    int64_t playedTime(void*) override { return 0; }
    int32_t pictureSize(void*, int32_t* w, int32_t* h) override {
        *w = pictureWidth;
        *h = pictureHeight;
        return 0;
    }
    int32_t adjustViewArea(void*, int32_t left, int32_t right, int32_t top, int32_t bottom) override {
        viewArea = {left, right, top, bottom};
        return 0;
    }
    int32_t openSound(void*) override { return 0; }
    int32_t closeSound(void*) override { return 0; }
    int32_t setVolume(void*, int32_t) override { return 0; }
    int32_t setFisheyeMode(void*, int32_t) override { return 0; }
    int32_t fisheyeControl(void*, void*) override { return 0; }
    int32_t drawRects(void*, const float*, const float*, int32_t) override { return 0; }
    int32_t capturePicture(void*, const char*) override { return 0; }

    // A message from one of the instance's own threads.
    void sendMessage(int code) {
        // The thread is joined, so the callback runs off the test thread, as an instance's would,
        // yet has returned before sendMessage does.
        std::thread([this, code] { callback.load()(code, callbackUser.load()); }).join();
    }

private:
    std::array<char, 8> instances_{};
};

// Records what the run bound to it, so tests can check the handle and renderer and see the binding
// cleared.
class NullSurface final : public tarn::PlaySurface {
public:
    void* bound = nullptr;
    void bindPlayer(void* handle, const KVPlayPlayOptions& options) override {
        bound = handle;
        renderer = options.renderer;
    }
    uint32_t renderer = 0;
};

// The period every play covers; seek targets are taken inside it.
const QDateTime kStart(QDate(2025, 12, 1), QTime(9, 0, 0), Qt::UTC);
const QDateTime kEnd(QDate(2025, 12, 1), QTime(9, 59, 59), Qt::UTC);

// Members are destroyed in reverse order, so run goes before trace and engine, which it and its
// sources still refer to while it shuts down.
struct Fixture {
    // The factory gives each request a fresh source over the same script and trace, and ignores
    // its flag.
    explicit Fixture(const ScriptedSource::Script& script = {})
        : run(engine, [this, script](bool) { return tarn::FrameSourcePtr(new ScriptedSource(script, trace)); }) {}
    // The fifth argument reaches the source as its channel, as the first test checks.
    void play() { run.play(&surface, kStart, kEnd, -1, 2, true); }

    CountingEngine engine;
    ScriptedSource::Trace trace;
    NullSurface surface;
    playSD run;
};

}  // namespace

class PlaySDTest : public QObject {
    Q_OBJECT

private slots:
    void feedingPausesAtTheHighMarkAndMessageOneResumesIt() {
        Fixture f;
        f.play();
        // The 201st input is the one the engine refuses as full, and from then on the run waits
        // for a message instead of retrying.
        QTRY_COMPARE(f.engine.inputs.load(), 201);
        QCOMPARE(f.surface.bound != nullptr, true);
        QCOMPARE(f.surface.renderer, 1u);
        QCOMPARE(f.trace.opens.front().channel, 2);
        QTest::qWait(100);
        QCOMPARE(f.engine.inputs.load(), 201);  // no polling while full

        // From 50 held the run can add 151 frames before it is refused again, so inputs reach 201
        // + 151 = 352.
        f.engine.held = 50;  // the instance played 151 frames
        f.engine.sendMessage(playSD::kQueueDrained);
        QTRY_COMPARE(f.engine.inputs.load(), 352);
        // Reads equal inputs, so the refused frame was not sent again, and each input came from a
        // new read.
        QCOMPARE(f.trace.reads.load(), 352);  // the next record of the source, none skipped
    }

    void aBlockingStopWaitsForTheLoopAndLaterMessagesAreDropped() {
        ScriptedSource::Script slow;
        slow.readPause = std::chrono::milliseconds(5);
        Fixture f(slow);
        QSignalSpy stops(&f.run, &playSD::playstop);
        QSignalSpy statuses(&f.run, &playSD::playStatusSig);
        f.play();
        QTRY_VERIFY(f.engine.inputs.load() > 3);

        // Returns only once the feeding loop has stopped, so no read can be in progress and the
        // read count taken next is final.
        f.run.stop(false);
        QVERIFY(!f.trace.reading.load());
        const int readsAtStop = f.trace.reads.load();
        // playstop fires once and carries the channel the run was playing.
        QCOMPARE(stops.count(), 1);
        QCOMPARE(stops.first().first().toInt(), 2);

        // The message arrives after the stop and must neither report a status nor restart reading.
        f.engine.sendMessage(playSD::kQueueDrained);
        QTest::qWait(100);
        QCOMPARE(statuses.count(), 0);
        QCOMPARE(f.trace.reads.load(), readsAtStop);
    }

    void theEndOfDataEndsPlaybackAtTheFirstTickWithAnEmptyQueue() {
        ScriptedSource::Script shortRecording;
        shortRecording.frames = 10;
        Fixture f(shortRecording);
        QSignalSpy ends(&f.run, &playSD::filePlayEnd);
        QSignalSpy statuses(&f.run, &playSD::playStatusSig);
        f.play();
        // The 11th read ends the data, and that is reported once as kEndOfData.
        QTRY_COMPARE(statuses.count(), 1);
        QCOMPARE(statuses.first().first().toInt(), playSD::kEndOfData);
        // The run checks every kEndCheckMs and holds back filePlayEnd while the engine still holds
        // frames.
        QTest::qWait(3 * playSD::kEndCheckMs);
        QCOMPARE(ends.count(), 0);  // ten frames still held

        // With the queue empty the next check ends playback, and the later checks do not end it
        // again.
        f.engine.held = 0;
        QTRY_COMPARE_WITH_TIMEOUT(ends.count(), 1, 2 * playSD::kEndCheckMs);
        QTest::qWait(2 * playSD::kEndCheckMs);
        QCOMPARE(ends.count(), 1);
    }

    void theEndOfTheStreamAtTheDecoderEndsPlayback() {
        Fixture f;
        QSignalSpy ends(&f.run, &playSD::filePlayEnd);
        f.play();
        QTRY_COMPARE(f.engine.inputs.load(), 201);
        // kStreamEnded ends playback even while 201 frames are held.
        f.engine.sendMessage(playSD::kStreamEnded);
        QTRY_COMPARE(ends.count(), 1);
    }

    // Names must match exactly: a different case, a speed that is not one of the steps, or an
    // empty name gives -1.
    void playModesByName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("code");
        QTest::newRow("normal") << "normal" << 1;
        QTest::newRow("pause") << "pause" << 3;
        QTest::newRow("single frame") << "single frame" << 48;
        QTest::newRow("slowest") << "16 times slower" << 7;
        QTest::newRow("2x") << "2 times faster" << 16;
        QTest::newRow("fastest") << "16 times faster" << 19;
        QTest::newRow("capitalised") << "Normal" << -1;
        QTest::newRow("not a step") << "3 times faster" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void playModesByName() {
        QFETCH(QString, name);
        QFETCH(int, code);
        Fixture f;
        f.play();
        QTRY_COMPARE(f.engine.inputs.load(), 201);
        // Pausing first means each row changes the mode from a known one, and the pause row shows
        // that repeating the current mode still reaches the engine.
        QCOMPARE(f.run.setPlayMode("pause"), 0);
        f.engine.modes.clear();

        const int result = f.run.setPlayMode(name);
        // A rejected name also sets the stored code to -1, while the engine gets no call.
        QCOMPARE(f.run.playModeCode(), code);
        if (code == -1) {
            QCOMPARE(result, -1);
            QVERIFY(f.engine.modes.empty());
        } else {
            QCOMPARE(result, 0);
            QCOMPARE(f.engine.modes.size(), size_t{1});
            QCOMPARE(f.engine.modes.front().second, code);
        }
    }

    void aRepositionWhilePausedStartsANewInstancePausedAtTheTarget() {
        Fixture f;
        QSignalSpy repositions(&f.run, &playSD::rePosVideoSig);
        f.play();
        QTRY_COMPARE(f.engine.inputs.load(), 201);
        QCOMPARE(f.run.setPlayMode("pause"), 0);
        f.engine.modes.clear();
        // held is shared by all instances, so it is cleared to let the new instance start empty
        // instead of full at once.
        f.engine.held = 0;

        f.run.seekPlay(QDateTime(QDate(2025, 12, 1), QTime(9, 7, 30), Qt::UTC));
        QTRY_COMPARE(repositions.count(), 1);
        // The old instance is stopped and destroyed, a second one is made, and only it gets the
        // pause code, on the handle bound to the surface.
        QTRY_COMPARE(f.engine.created.load(), 2);
        QCOMPARE(f.engine.destroyed.load(), 1);
        QCOMPARE(f.engine.stopped.load(), 1);
        QCOMPARE(f.engine.modes.size(), size_t{1});
        QCOMPARE(f.engine.modes.front().second, 3);
        QCOMPARE(f.engine.modes.front().first, f.surface.bound);
        QTRY_COMPARE(f.engine.inputs.load(), 402);  // fed again, from the seek position
        // Held while reading seeks and opens, which the feeding thread may still append to.
        std::lock_guard lock(f.trace.mutex);
        QCOMPARE(f.trace.seeks.size(), size_t{1});
        // The seek carries the target's fields.
        const tarn::FrameSourceTime& t = f.trace.seeks.front();
        QCOMPARE(int(t.year), 2025);
        QCOMPARE(int(t.hour), 9);
        QCOMPARE(int(t.minute), 7);
        QCOMPARE(int(t.second), 30);
        QCOMPARE(f.trace.opens.size(), size_t{1});  // the source seeks; it is not opened again
    }

    void zoomGivesTheMarginsOfTheRegionInPicturePixels() {
        Fixture f;
        QCOMPARE(f.run.zoom(0.25f, 0.25f, 0.75f, 0.75f), -1);  // no instance yet
        f.play();
        QTRY_COMPARE(f.engine.inputs.load(), 201);
        // For a 1920 by 1080 picture the region from 0.25 to 0.75 leaves margins of 0.25 × 1920 =
        // 480 left and right and 0.25 × 1080 = 270 top and bottom, passed in that order.
        QCOMPARE(f.run.zoom(0.25f, 0.25f, 0.75f, 0.75f), 0);
        QCOMPARE(f.engine.viewArea, (std::array<int32_t, 4>{480, 480, 270, 270}));
        // A zero picture width refuses the zoom without calling the engine.
        f.engine.pictureWidth = 0;
        f.engine.viewArea = {-1, -1, -1, -1};
        QCOMPARE(f.run.zoom(0, 0, 1, 1), -1);
        QCOMPARE(f.engine.viewArea[0], -1);
    }

    // A negative open result is reported as it is, a failing read gives its code after the frames
    // read before it were fed, and a positive open result is reported as -1.
    void sourceFailuresReachTheWindowAndEndPlayback_data() {
        QTest::addColumn<int>("openResult");
        QTest::addColumn<int>("failAtRead");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("inputs");
        QTest::newRow("open fails") << -6 << 0 << -6 << 0;
        QTest::newRow("first read fails") << 0 << 1 << -4 << 0;
        QTest::newRow("a read mid-event fails") << 0 << 50 << -4 << 49;
        QTest::newRow("positive open result") << 3 << 0 << -1 << 0;
    }
    void sourceFailuresReachTheWindowAndEndPlayback() {
        QFETCH(int, openResult);
        QFETCH(int, failAtRead);
        QFETCH(int, code);
        QFETCH(int, inputs);
        ScriptedSource::Script script;
        script.openResult = openResult;
        script.failAtRead = failAtRead;
        Fixture f(script);
        QSignalSpy statuses(&f.run, &playSD::playStatusSig);
        QSignalSpy ends(&f.run, &playSD::filePlayEnd);
        f.play();
        QTRY_COMPARE(statuses.count(), 1);
        QCOMPARE(statuses.first().first().toInt(), code);
        QCOMPARE(f.engine.inputs.load(), inputs);
        // Clearing held lets the end check find the queue empty, so each failure ends with one
        // filePlayEnd.
        f.engine.held = 0;
        QTRY_COMPARE(ends.count(), 1);
    }

    void aFailedSeekReachesTheWindow() {
        ScriptedSource::Script script;
        script.seekResult = -5;
        Fixture f(script);
        QSignalSpy statuses(&f.run, &playSD::playStatusSig);
        f.play();
        QTRY_COMPARE(f.engine.inputs.load(), 201);
        // The failing seek result reaches the window as a status.
        f.run.seekPlay(kStart.addSecs(60));
        QTRY_COMPARE(statuses.count(), 1);
        QCOMPARE(statuses.first().first().toInt(), -5);
    }

    void destroyingARunWhileItFeedsFreesTheInstanceAndTheSource() {
        ScriptedSource::Script slow;
        slow.readPause = std::chrono::milliseconds(2);
        CountingEngine engine;
        ScriptedSource::Trace trace;
        NullSurface surface;
        {
            // run lives in an inner block so its destructor runs while the feeding thread is still
            // reading.
            playSD run(engine, [&](bool) { return tarn::FrameSourcePtr(new ScriptedSource(slow, trace)); });
            run.play(&surface, kStart, kEnd, -1, 0, true);
            QTRY_VERIFY(engine.inputs.load() > 3);
        }
        // The destructor stopped and destroyed the instance, released the source and cleared the
        // surface's binding.
        QCOMPARE(engine.stopped.load(), 1);
        QCOMPARE(engine.destroyed.load(), 1);
        QVERIFY(trace.released.load());
        QCOMPARE(surface.bound, nullptr);
        engine.sendMessage(playSD::kQueueDrained);  // a late message finds no run
    }

    void closingThePlayerForgetsTheModeUnlessTheSourceIsKept() {
        Fixture f;
        f.play();
        QTRY_COMPARE(f.engine.inputs.load(), 201);
        // Closing with true keeps the source and the chosen mode; closing with false releases the
        // source and forgets the mode.
        f.run.setPlayMode("pause");
        f.run.closePlayer(true);
        QVERIFY(!f.run.hasPlayer());
        QCOMPARE(f.run.playModeCode(), 3);
        QVERIFY(!f.trace.released.load());
        f.run.closePlayer(false);
        QCOMPARE(f.run.playModeCode(), -1);
        QVERIFY(f.trace.released.load());
        QCOMPARE(f.run.setPlayMode("normal"), -1);  // no instance
    }
};

QTEST_GUILESS_MAIN(PlaySDTest)
#include "PlaySDTest.moc"
