// The engine's work pool: items from many threads each run once, and items that keep a worker for
// good never hold up the others. Run under ThreadSanitizer (tsan preset) it also judges the hand-over.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "WorkPool.h"

namespace {

using namespace std::chrono_literals;

// Generous: the machine may be loaded; a passing test never waits this long.
constexpr auto kPatience = 30s;

bool waitUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

}  // namespace

TEST(WorkPool, ItemsFromManyThreadsEachRunOnce) {
    constexpr int kThreads = 8;
    constexpr int kItemsEach = 500;
    std::vector<std::atomic<int>> runs(kThreads * kItemsEach);
    std::vector<std::thread> submitters;
    for (int t = 0; t < kThreads; ++t)
        submitters.emplace_back([&, t] {
            for (int i = 0; i < kItemsEach; ++i)
                kvplay::WorkPool::instance().submit([&runs, n = t * kItemsEach + i] { ++runs[n]; });
        });
    for (std::thread& s : submitters)
        s.join();
    ASSERT_TRUE(waitUntil([] { return kvplay::WorkPool::instance().pendingItems() == 0; }));
    for (std::size_t n = 0; n < runs.size(); ++n)
        ASSERT_EQ(runs[n], 1) << "item " << n;
}

TEST(WorkPool, ItemsThatKeepTheirWorkerDoNotHoldUpLaterOnes) {
    std::mutex lock;
    std::condition_variable released;
    bool release = false;
    std::atomic<int> holding = 0;
    constexpr int kHolders = 12;
    for (int i = 0; i < kHolders; ++i)
        kvplay::WorkPool::instance().submit([&] {
            ++holding;
            std::unique_lock guard(lock);
            released.wait(guard, [&] { return release; });
        });
    std::atomic<bool> quickRan = false;
    kvplay::WorkPool::instance().submit([&] { quickRan = true; });
    EXPECT_TRUE(waitUntil([&] { return quickRan.load(); })) << "an item waited for workers that never end";
    EXPECT_TRUE(waitUntil([&] { return holding == kHolders; }));
    {
        std::lock_guard guard(lock);
        release = true;
    }
    released.notify_all();
    EXPECT_TRUE(waitUntil([] { return kvplay::WorkPool::instance().pendingItems() == 0; }));
}
