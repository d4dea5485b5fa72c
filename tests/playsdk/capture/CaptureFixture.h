// Capture tests on instances driven by the fake clock: an instance showing the last picture of a
// stream, pictures and images collected from the capture callbacks, and calls that wait on the engine
// clock run as engine work items (so the clock counts their waits among the engine's).
#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "CaptureJudges.h"
#include "PlaybackFixture.h"
#include "TempDir.h"
#include "WorkPool.h"

struct CaptureDelivery {
    std::mutex lock;
    std::vector<Bytes> images;
    std::vector<int64_t> values;  // the format of a capture, the time of a decoded picture
};

inline void collectCapture(const void* data, uint32_t size, int32_t format, void* user) {
    auto* d = static_cast<CaptureDelivery*>(user);
    std::lock_guard guard(d->lock);
    d->images.emplace_back(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    d->values.push_back(format);
}

inline void collectDecoded(const void* data, uint32_t size, int64_t time, void* user) {
    collectCapture(data, size, 0, user);
    auto* d = static_cast<CaptureDelivery*>(user);
    std::lock_guard guard(d->lock);
    d->values.back() = time;
}

struct PendingCall {
    std::atomic<bool> done{false};
    std::atomic<int32_t> result{0};
};

class CaptureTest : public PlaybackTest {
protected:
    void TearDown() override {
        // A call left waiting by a failed check ends before its instance goes.
        for (const auto& call : calls_) {
            clock_.advanceUs(10'000'000);
            while (!call->done)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (void* h : windowless_) {
            KVPlayStopPlay(h);
            KVPlayDestroyPlayInstance(h);
        }
        PlaybackTest::TearDown();
    }

    // An instance with neither a window nor a picture callback.
    void* windowlessPlayer() {
        void* h = KVPlayCreatePlayInstance(1);
        EXPECT_NE(h, nullptr);
        windowless_.push_back(h);
        return h;
    }

    // An instance with the last of the records on screen.
    void* showing(const std::vector<Record>& records) {
        void* h = player(1);
        feed(h, records);
        EXPECT_EQ(KVPlayStartPlay(h), 0);
        advanceMs(static_cast<int>(40 * records.size() + 100));
        return h;
    }

    std::shared_ptr<PendingCall> inWorkPool(std::function<int32_t()> call) {
        auto pending = std::make_shared<PendingCall>();
        calls_.push_back(pending);
        kvplay::WorkPool::instance().submit([pending, call] {
            pending->result = call();
            pending->done = true;
        });
        return pending;
    }

    // Fake milliseconds until the call returned, stepping at most limitMs; -1 when it did not.
    int advanceUntilDone(const PendingCall& call, int limitMs) {
        settle();
        for (int ms = 0; ms <= limitMs; ++ms) {
            if (call.done)
                return ms;
            advanceMs(1);
        }
        return -1;
    }

    TempDir dir_;

private:
    std::vector<std::shared_ptr<PendingCall>> calls_;
    std::vector<void*> windowless_;
};
