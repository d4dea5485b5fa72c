// The capture operations of a play instance: what they refuse, the capture of the next picture drawn
// (quick while paused, a fall-back after three seconds when nothing is drawn), and decoded pictures
// handed to a callback instead of being shown.
#include <filesystem>

#include "CaptureFixture.h"
#include "StoredStreams.h"

namespace {

namespace fs = std::filesystem;

std::vector<Record> smallVideo(std::size_t from, std::size_t count) {
    // The video records from index `from`; from + count must not pass the end of the stored
    // stream's video.
    const std::vector<Record> video = videoOnly(storedStream());
    return {video.begin() + std::ptrdiff_t(from), video.begin() + std::ptrdiff_t(from + count)};
}

// A capture of the picture on screen, writing into dir or delivering to the collection.
struct Attempt {
    const char* name;
    // Returns the library's result code; −1 means refused.
    int32_t (*capture)(void* h, const fs::path& dir, CaptureDelivery& delivered);
};

// Lets googletest name the case in failure messages.
void PrintTo(const Attempt& a, std::ostream* out) {
    *out << a.name;
}

int32_t toFile(void* h, const fs::path& dir, CaptureDelivery&) {
    // The .png extension selects the format of this capture.
    return KVPlayCapturePicture(h, (dir / "picture.png").c_str());
}
int32_t toCallback(void* h, const fs::path&, CaptureDelivery& delivered) {
    // The callback travels as void*, and `delivered` comes back to it as its user pointer.
    return KVPlayCapturePictureToBuf(h, reinterpret_cast<void*>(&collectCapture), &delivered, KVPLAY_CAPTURE_PNG);
}

const Attempt kRefused[] = {
    {"NullPath", [](void* h, const fs::path&, CaptureDelivery&) { return KVPlayCapturePicture(h, nullptr); }},
    {"MissingFolder",
     [](void* h, const fs::path& dir, CaptureDelivery&) {
         // The subfolder "missing" does not exist and must not be created.
         return KVPlayCapturePicture(h, (dir / "missing" / "picture.png").c_str());
     }},
    {"FolderAsPath",
     [](void* h, const fs::path& dir, CaptureDelivery&) { return KVPlayCapturePicture(h, dir.c_str()); }},
    {"EmptyPath", [](void* h, const fs::path&, CaptureDelivery&) { return KVPlayCapturePicture(h, ""); }},
    {"UnknownFormat",
     [](void* h, const fs::path&, CaptureDelivery& delivered) {
         // 5 is not one of the capture formats used in these tests.
         return KVPlayCapturePictureToBuf(h, reinterpret_cast<void*>(&collectCapture), &delivered, 5);
     }},
    {"NullCallback",
     [](void* h, const fs::path&, CaptureDelivery& delivered) {
         return KVPlayCapturePictureToBuf(h, nullptr, &delivered, KVPLAY_CAPTURE_BMP);
     }},
    {"DecodedPictureCallbackUnknownFormat",
     [](void* h, const fs::path&, CaptureDelivery& delivered) {
         return KVPlaySetCapturePictureCallback(h, 5, reinterpret_cast<void*>(&collectDecoded), &delivered);
     }},
    {"ExNullArgument", [](void* h, const fs::path&, CaptureDelivery&) { return KVPlayCapturePictureEx(h, nullptr); }},
    {"ExNullPath",
     [](void* h, const fs::path&, CaptureDelivery&) {
         const char* path = nullptr;
         // A valid pointer to a null path.
         return KVPlayCapturePictureEx(h, &path);
     }},
    {"ExPathOf256Bytes",
     [](void* h, const fs::path& dir, CaptureDelivery&) {
         // The folder, one separator and 255 − size characters make a path of exactly 256 bytes;
         // with a 20-byte folder, 20 + 1 + 235 = 256. The 255-byte path in
         // WhilePausedIsWrittenAtTheNextRepaint is accepted.
         const std::string path = (dir / std::string(255 - dir.string().size(), 'p')).string();
         const char* p = path.c_str();
         return KVPlayCapturePictureEx(h, &p);
     }},
};

}  // namespace

class CaptureRefusalTest : public CaptureTest, public ::testing::WithParamInterface<Attempt> {};

// Refused at once with a picture on screen, and nothing written or delivered.
TEST_P(CaptureRefusalTest, RefusesWithoutWriting) {
    const Attempt& a = GetParam();
    // A picture is on screen, so each refusal comes from the arguments alone.
    void* h = showing(smallVideo(0, 3));
    CaptureDelivery delivered;
    EXPECT_EQ(a.capture(h, dir_.path(), delivered), -1);
    EXPECT_TRUE(delivered.images.empty());
    // The folder must stay empty whatever the refused call did.
    EXPECT_TRUE(fs::is_empty(dir_.path())) << "something was written";
}

INSTANTIATE_TEST_SUITE_P(Arguments, CaptureRefusalTest, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

struct StateCase {
    const char* name;
    void* (*prepare)(CaptureTest& test, void* h);  // h is a fresh instance with its pictures coming here
};

void PrintTo(const StateCase& c, std::ostream* out) {
    *out << c.name;
}

// A 2 × 2 BMP still picture.
Bytes stillBmp() {
    // A 14-byte file header and a 40-byte info header make 54 bytes, then two rows: 2 pixels × 3
    // bytes = 6, padded to 8. The bytes set below are the data offset (54), the info header size
    // (40), a width and height of 2, 1 plane and 24 bits per pixel; the pixels stay black.
    Bytes bmp(54 + 2 * 8, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    bmp[10] = 54;
    bmp[14] = 40;
    bmp[18] = 2;
    bmp[22] = 2;
    bmp[26] = 1;
    bmp[28] = 24;
    return bmp;
}

}  // namespace

// The using-declarations make these helpers public, so the capture-less lambdas of the cases below
// can reach them.
class CaptureStateTest : public CaptureTest, public ::testing::WithParamInterface<StateCase> {
public:
    using CaptureTest::advanceMs;
    using CaptureTest::feed;
};

// Only a decoded picture on screen of a started instance is captured.
TEST_P(CaptureStateTest, NothingToCapture) {
    // Each case prepares a fresh instance whose shown pictures reach this test.
    void* h = GetParam().prepare(*this, player(1));
    // Neither route may capture: the file route and the callback route.
    for (const auto capture : {toFile, toCallback}) {
        CaptureDelivery delivered;
        EXPECT_EQ(capture(h, dir_.path(), delivered), -1);
        EXPECT_TRUE(delivered.images.empty());
    }
    EXPECT_TRUE(fs::is_empty(dir_.path()));
}

INSTANTIATE_TEST_SUITE_P(States, CaptureStateTest,
                         ::testing::Values(StateCase{"NotStarted",
                                                     [](CaptureTest&, void* h) {
                                                         // Records fed, but the instance is never started.
                                                         const std::vector<Record> frames = smallVideo(0, 3);
                                                         CaptureStateTest::feed(h, frames);
                                                         return h;
                                                     }},
                                           StateCase{"StoppedAfterShowing",
                                                     [](CaptureTest& t, void* h) {
                                                         CaptureStateTest::feed(h, smallVideo(0, 3));
                                                         KVPlayStartPlay(h);
                                                         // 220 ms is what showing() waits for three records:
                                                         // 40 × 3 + 100.
                                                         static_cast<CaptureStateTest&>(t).advanceMs(220);
                                                         KVPlayStopPlay(h);
                                                         return h;
                                                     }},
                                           StateCase{"StartedWithoutPictures",
                                                     [](CaptureTest&, void* h) {
                                                         // Started with nothing fed, so nothing was ever
                                                         // decoded.
                                                         KVPlayStartPlay(h);
                                                         return h;
                                                     }},
                                           StateCase{"StillPictureOnScreen",
                                                     [](CaptureTest& t, void* h) {
                                                         // Static, because the setup points into these bytes
                                                         // after the lambda returns. The still picture is on
                                                         // screen but is not a decoded picture.
                                                         static const Bytes bmp = stillBmp();
                                                         KVPlayPictureCallbackSetup setup{
                                                             [](const KVPlayPicture*, void*) {}, nullptr, bmp.data(),
                                                             uint32_t(bmp.size())};
                                                         KVPlayRegisterPictureCallback(h, &setup);
                                                         KVPlayStartPlay(h);
                                                         static_cast<CaptureStateTest&>(t).advanceMs(100);
                                                         return h;
                                                     }}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

int32_t refuseToDraw(KVPlayPictureDescriptor*, void*) {
    // Every picture gets 2; the RenderCallbackRefuses case relies on that answer leaving each
    // picture undrawn.
    return 2;
}

}  // namespace

class ExtendedCaptureTest : public CaptureTest {
protected:
    std::shared_ptr<PendingCall> captureNextDrawn(void* h, const fs::path& file) {
        // The capture blocks until a picture is drawn, so it runs on the work pool while the test
        // drives the fake clock. The path is copied into the lambda so its c_str stays valid as
        // long as the call runs.
        return inWorkPool([h, path = file.string()] {
            const char* p = path.c_str();
            return KVPlayCapturePictureEx(h, &p);
        });
    }
};

// A paused instance repaints its picture every 40 ms: the capture is written with the next repaint.
TEST_F(ExtendedCaptureTest, WhilePausedIsWrittenAtTheNextRepaint) {
    void* h = showing(smallVideo(0, 3));
    // Paused, the instance repaints its last picture instead of showing new ones.
    ASSERT_EQ(KVPlaySetPlayMode(h, KVPLAY_MODE_PAUSE, 0), 0);
    advanceMs(100);
    // The second is the longest path taken: 255 bytes, without an extension.
    const std::pair<fs::path, int32_t> captures[] = {
        {dir_.path() / "picture.png", KVPLAY_CAPTURE_PNG},
        {dir_.path() / std::string(255 - dir_.path().string().size() - 1, 'p'), KVPLAY_CAPTURE_JPEG}};
    for (const auto& [file, format] : captures) {
        const auto call = captureNextDrawn(h, file);
        // The 3100 ms limit lies past the three-second fall-back, so a capture that missed the
        // repaint would still end.
        const int waitedMs = advanceUntilDone(*call, 3100);
        ASSERT_GE(waitedMs, 0);
        // 45 ms is one 40 ms repaint plus slack, far below the fall-back.
        EXPECT_LE(waitedMs, 45) << file;
        EXPECT_EQ(call->result, 0) << file;
        EXPECT_EQ(formatOfImage(readBytes(file), 160, 96), format) << file;
    }
}

// The render item finds the folder unwritable: the capture fails without falling back to a write that
// would fail the same way.
TEST_F(ExtendedCaptureTest, ToAnUnwritableFolderFails) {
    void* h = showing(smallVideo(0, 3));
    ASSERT_EQ(KVPlaySetPlayMode(h, KVPLAY_MODE_PAUSE, 0), 0);
    // /proc exists, but no file can be created in it.
    const fs::path file = "/proc/kvplay-capture.png";  // no one may create files there
    const auto call = captureNextDrawn(h, file);
    const int waitedMs = advanceUntilDone(*call, 3100);
    ASSERT_GE(waitedMs, 0);
    // Within one repaint, so the failure came from the repaint's write, not from the three-second
    // fall-back.
    EXPECT_LE(waitedMs, 45);
    EXPECT_EQ(call->result, -1);
    EXPECT_FALSE(fs::exists(file));
}

namespace {

struct NothingDrawnCase {
    const char* name;
    void* (*instance)(CaptureTest& test);
};

void PrintTo(const NothingDrawnCase& c, std::ostream* out) {
    *out << c.name;
}

}  // namespace

class NothingDrawnTest : public ExtendedCaptureTest, public ::testing::WithParamInterface<NothingDrawnCase> {
public:
    using ExtendedCaptureTest::player;
    using ExtendedCaptureTest::windowlessPlayer;
};

// With a picture on screen that is not drawn, the capture waits three seconds for a drawn picture and
// then writes the picture on screen.
TEST_P(NothingDrawnTest, FallsBackAfterThreeSeconds) {
    // The instance comes from the case; pictures reach it, but none is drawn.
    void* h = GetParam().instance(*this);
    ASSERT_NE(h, nullptr);
    feed(h, smallVideo(0, 3));
    ASSERT_EQ(KVPlayStartPlay(h), 0);
    // 200 ms puts the fed pictures on screen.
    advanceMs(200);
    const fs::path file = dir_.path() / "picture.bmp";
    const auto call = captureNextDrawn(h, file);
    // At 2999 ms the call is still waiting.
    advanceMs(2999);
    EXPECT_FALSE(call->done) << "gave up before three seconds";
    EXPECT_FALSE(fs::exists(file));
    // advanceUntilDone counts the milliseconds it stepped, so 1 means the call ended exactly at
    // 3000 ms.
    ASSERT_EQ(advanceUntilDone(*call, 5), 1);
    EXPECT_EQ(call->result, 0);
    // The .bmp extension selects BMP.
    EXPECT_EQ(formatOfImage(readBytes(file), 160, 96), KVPLAY_CAPTURE_BMP);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NothingDrawnTest,
    ::testing::Values(NothingDrawnCase{"NoWindow",
                                       [](CaptureTest& t) {
                                           return static_cast<NothingDrawnTest&>(t).windowlessPlayer();
                                       }},
                      // The caller's render callback refuses every picture.
                      NothingDrawnCase{"RenderCallbackRefuses",
                                       [](CaptureTest& t) {
                                           void* h = static_cast<NothingDrawnTest&>(t).player(1);
                                           // A zeroed table, so only the render callback is
                                           // registered.
                                           KVPlayCallbackTable table{};
                                           table.render = refuseToDraw;
                                           KVPlayRegisterManyCallbacks(h, &table);
                                           return h;
                                       }}),
    [](const auto& info) { return std::string(info.param.name); });

class DecodedPictureCallbackTest : public CaptureTest, public ::testing::WithParamInterface<int32_t> {};

// While the callback is set every decoded picture goes to it, in the format, with its frame time, and
// none is shown; switched off, pictures are shown again.
TEST_P(DecodedPictureCallbackTest, TakesEveryPictureInsteadOfTheScreen) {
    const int32_t format = GetParam();
    void* h = player(1);
    CaptureDelivery delivered;
    // collectDecoded stores each picture with its frame time, in the order delivered.
    ASSERT_EQ(KVPlaySetCapturePictureCallback(h, format, reinterpret_cast<void*>(&collectDecoded), &delivered), 0);
    const std::vector<Record> first = smallVideo(0, 6);
    feed(h, first);
    ASSERT_EQ(KVPlayStartPlay(h), 0);
    // 400 ms covers the six records at 40 ms each with room to spare.
    advanceMs(400);
    {
        std::lock_guard guard(delivered.lock);
        ASSERT_EQ(delivered.images.size(), first.size());
        for (std::size_t i = 0; i < first.size(); ++i) {
            // The values hold frame times because collectDecoded overwrites the stored format with
            // the time.
            EXPECT_EQ(delivered.values[i], int64_t(headerOf(first[i]).Time)) << "picture " << i;
            EXPECT_EQ(formatOfImage(delivered.images[i], 160, 96), format) << "picture " << i;
        }
    }
    // While the callback is set, not one picture was drawn.
    EXPECT_TRUE(shown().empty()) << "a picture was drawn";

    // A null callback switches the delivery off.
    ASSERT_EQ(KVPlaySetCapturePictureCallback(h, format, nullptr, nullptr), 0);
    const std::vector<Record> second = smallVideo(6, 3);
    feed(h, second);
    advanceMs(400);
    // The count stays at the first batch: nothing more was delivered after the switch.
    EXPECT_EQ(delivered.images.size(), first.size());
    const std::vector<Shown> pictures = newPictures();
    // Only the second batch reaches the screen, in order and with its frame times.
    ASSERT_EQ(pictures.size(), second.size());
    for (std::size_t i = 0; i < second.size(); ++i)
        EXPECT_EQ(pictures[i].time, int64_t(headerOf(second[i]).Time));
}

INSTANTIATE_TEST_SUITE_P(Formats, DecodedPictureCallbackTest,
                         ::testing::Values(KVPLAY_CAPTURE_BMP, KVPLAY_CAPTURE_PNG, KVPLAY_CAPTURE_JPEG,
                                           KVPLAY_CAPTURE_RGB24, KVPLAY_CAPTURE_I420));
