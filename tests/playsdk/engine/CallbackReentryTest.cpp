// Callbacks that call their own instance, as the interface allows: from the decode, render and picture
// callbacks a caller may register its callbacks again, set the window and ask for the picture size
// without hanging the instance.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "PlaybackFixture.h"

namespace {

enum class Site { Decode, Render, Picture };

const char* siteName(Site site) {
    static const char* const names[] = {"Decode", "Render", "Picture"};
    return names[static_cast<int>(site)];
}

struct Caller {
    void* handle = nullptr;
    KVPlayCallbackTable table{};
    KVPlayPictureCallbackSetup pictureSetup{};
    std::atomic<int> calls = 0;
    std::atomic<int> refusals = 0;
};

// What a callback does with its own instance: every setter whose lock the callback site might hold.
void callOwnInstance(Caller& c) {
    KVPlayPlayOptions options{};
    int32_t width = 0;
    int32_t height = 0;
    if (KVPlayRegisterManyCallbacks(c.handle, &c.table) != 0 || KVPlaySetPlayWndEx(c.handle, 0, &options) != 0 ||
        KVPlayRegisterPictureCallback(c.handle, &c.pictureSetup) != 0)
        ++c.refusals;
    KVPlayGetPlayPicSize(c.handle, &width, &height);
    ++c.calls;
}

int32_t decodeCallback(const void*, KVPlayPictureDescriptor* picture, void* user) {
    std::fill(picture->luma, picture->luma + picture->width * picture->height, 235);
    callOwnInstance(*static_cast<Caller*>(user));
    return 0;
}

int32_t renderCallback(KVPlayPictureDescriptor*, void* user) {
    callOwnInstance(*static_cast<Caller*>(user));
    return 1;
}

void pictureCallback(const KVPlayPicture*, void* user) {
    callOwnInstance(*static_cast<Caller*>(user));
}

// A hang cannot be failed from the test thread, which waits for the engine's work: end the process.
class HangWatchdog {
public:
    explicit HangWatchdog(const char* site)
        : thread_([this, site] {
              for (int i = 0; i < 400 && !finished_; ++i)
                  std::this_thread::sleep_for(std::chrono::milliseconds(50));
              if (!finished_) {
                  std::fprintf(stderr, "the instance hangs when its %s callback calls it\n", site);
                  std::_Exit(1);
              }
          }) {}
    ~HangWatchdog() {
        finished_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> finished_ = false;
    std::thread thread_;
};

}  // namespace

class CallbackReentryTest : public PlaybackTest, public ::testing::WithParamInterface<Site> {};

TEST_P(CallbackReentryTest, CallbackMayCallItsOwnInstance) {
    const Site site = GetParam();
    Caller caller;
    caller.table.user = &caller;
    caller.table.decode = site == Site::Decode ? decodeCallback : nullptr;
    caller.table.render = site == Site::Render ? renderCallback : nullptr;
    caller.pictureSetup = KVPlayPictureCallbackSetup{pictureCallback, &caller, nullptr, 0};

    void* h = player(1);
    caller.handle = h;
    ASSERT_EQ(KVPlayRegisterManyCallbacks(h, &caller.table), 0);
    if (site == Site::Picture) {
        ASSERT_EQ(KVPlayRegisterPictureCallback(h, &caller.pictureSetup), 0);
    }
    {
        HangWatchdog watchdog(siteName(site));
        feed(h, std::vector<Record>(storedStream().begin(), storedStream().begin() + 8));
        ASSERT_EQ(KVPlayStartPlay(h), 0);
        advanceMs(200);
    }
    EXPECT_GT(caller.calls, 0);
    EXPECT_EQ(caller.refusals, 0);
}

INSTANTIATE_TEST_SUITE_P(Sites, CallbackReentryTest, ::testing::Values(Site::Decode, Site::Render, Site::Picture),
                         [](const ::testing::TestParamInfo<Site>& info) { return std::string(siteName(info.param)); });
