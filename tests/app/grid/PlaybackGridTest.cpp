// The main view playing the demo store on a virtual X server through the real player library: four
// windows in step, a click on the timeline seeking one window to the frame the store holds there,
// layout switching, full screen, the grid's menu, and windows whose recording cannot be read.
#include <xcb/xcb.h>

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QtTest>
#include <cmath>
#include <filesystem>
#include <memory>

#include "DayResults.h"
#include "KVContentWidget.h"
#include "KVPlay.h"
#include "LanguageTable.h"
#include "../ShownNotice.h"
#include "Model_MsgHelper.h"
#include "ReaderFrameSource.h"
#include "StoredFrames.h"
#include "TimelineGeometry.h"
#include "Widget_LocalPlayback_TimeCtrl.h"
#include "Widget_LocalPlayback_Video.h"
#include "Widget_LocalPlayback_Videos.h"
#include "Widget_Popup.h"
#include "Widget_Video.h"
#include "kvPopMenuWidget.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTextPlaybackFailed = 204;
const QDateTime kNine(QDate(2026, 12, 1), QTime(9, 0, 0), Qt::UTC);

// Notices are matched by containment, so only the start of the text matters. The text is filled
// with the 1-based window number (callers pass 2 for window(1) and 4 for window(3)), then cut
// before its first '(' and trimmed. Any parenthesised detail after that can differ.
QString failureNotice(int window) {
    return LanguageTable::text(kTextPlaybackFailed).arg(window).section('(', 0, 0).trimmed();
}

// What the X server shows in a window, as the screen shows it.
QImage readBack(const QWidget& widget) {
    // Opens its own connection to the default display and asks for a Z-pixmap of the whole widget
    // with an all-ones plane mask. The pixels therefore come from the X server, not from the
    // widget's own painting.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    // An xcb reply is malloc'd and must be released with free, which the deleter does. A failed
    // request leaves the pointer null.
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
        xcb_get_image_reply(c,
                            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, static_cast<xcb_window_t>(widget.winId()), 0,
                                          0, static_cast<uint16_t>(widget.width()),
                                          static_cast<uint16_t>(widget.height()), ~0u),
                            nullptr),
        &std::free);
    QImage image;
    // The image is built only when the reply holds at least 4 bytes per pixel. For example, a 640
    // x 360 surface needs 921600 bytes. A shorter or missing reply leaves the image null, which
    // callers treat as no picture.
    if (reply && xcb_get_image_data_length(reply.get()) >= widget.width() * widget.height() * 4)
        image = QImage(xcb_get_image_data(reply.get()), widget.width(), widget.height(), QImage::Format_RGB32).copy();
    xcb_disconnect(c);
    return image;
}

// Mean absolute difference of two pictures, both reduced to 160 x 90 grey.
double difference(const QImage& a, const QImage& b) {
    // Scaling both pictures to the same 160 x 90 grey grid lets pictures of different sizes and
    // formats be compared. The result runs from 0 for identical pictures up to 255.
    const QImage x = a.scaled(160, 90, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_Grayscale8);
    const QImage y = b.scaled(160, 90, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_Grayscale8);
    double sum = 0;
    for (int row = 0; row < 90; ++row)
        for (int column = 0; column < 160; ++column)
            sum += std::abs(int(x.constScanLine(row)[column]) - int(y.constScanLine(row)[column]));
    // Divides by the 14400 pixels, so one grey level off everywhere gives 1.0.
    return sum / (160 * 90);
}

// A surface counts as showing video when its centre pixel is neither the idle colour nor near
// black. The channel sum must exceed 30, so (10, 10, 10) fails and (11, 10, 10) passes. A failed
// read-back also counts as no picture.
bool showsPicture(const QWidget& surface) {
    const QImage image = readBack(surface);
    if (image.isNull())
        return false;
    const QRgb middle = image.pixel(image.width() / 2, image.height() / 2);
    return middle != Widget_Video::kIdleColour.rgb() && qRed(middle) + qGreen(middle) + qBlue(middle) > 30;
}

void blacken(const QWidget& surface) {
    // Paints the window black on the server side, so a later showsPicture passes only after the
    // player has drawn over it again.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    const uint32_t black = 0;
    xcb_create_gc(c, gc, static_cast<xcb_window_t>(surface.winId()), XCB_GC_FOREGROUND, &black);
    const xcb_rectangle_t all{0, 0, static_cast<uint16_t>(surface.width()), static_cast<uint16_t>(surface.height())};
    xcb_poly_fill_rectangle(c, static_cast<xcb_window_t>(surface.winId()), gc, 1, &all);
    xcb_free_gc(c, gc);
    // Waiting for the reply to this round-trip request ensures the fill and the GC release reached
    // the server before disconnecting. The reply itself is freed at once.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_disconnect(c);
}

// The pictures ffmpeg decodes from a channel's stored frames at three capture times, at a size.
std::vector<QImage> referencePictures(const fs::path& dataFile, const rfs_event_t& event, std::vector<uint64_t> times,
                                      QSize size, const QString& workFolder) {
    std::vector<StoredFrame> video;
    for (StoredFrame& f : readStoredFrames(dataFile, event.data_start, event.data_len))
        if (f.header.frameType == rfs::FrameI || f.header.frameType == rfs::FrameP)
            video.push_back(std::move(f));
    const uint64_t earliest = *std::min_element(times.begin(), times.end());
    size_t first = 0;
    for (size_t i = 0; i < video.size(); ++i)
        if (video[i].header.frameType == rfs::FrameI && video[i].header.Time <= earliest)
            first = i;
    QFile stream(workFolder + "/reference.h264");
    if (!stream.open(QIODevice::WriteOnly))
        return {};
    std::vector<size_t> wanted;
    for (const uint64_t t : times) {
        // Finds the frame from first onward whose capture time is nearest the asked time. On a tie
        // the strict < keeps the earlier frame. Its offset from first is then used as the
        // picture's index in ffmpeg's output.
        size_t nearest = first;
        for (size_t i = first; i < video.size(); ++i)
            if (std::llabs(int64_t(video[i].header.Time) - int64_t(t)) <
                std::llabs(int64_t(video[nearest].header.Time) - int64_t(t)))
                nearest = i;
        wanted.push_back(nearest - first);
    }
    // Only frames up to the furthest wanted one are written. With first = 40 and wanted {5, 0,
    // 10}, frames 40 to 50 are written.
    const size_t last = first + *std::max_element(wanted.begin(), wanted.end());
    for (size_t i = first; i <= last; ++i)
        stream.write(reinterpret_cast<const char*>(video[i].payload.data()),
                     static_cast<qint64>(video[i].header.framesize));
    stream.close();

    QProcess ffmpeg;
    // Decodes the raw H.264 stream to packed RGB24 at the requested size on stdout. The -v error
    // option keeps ffmpeg's log to errors.
    ffmpeg.start("ffmpeg", {"-v", "error", "-f", "h264", "-i", stream.fileName(), "-vf",
                            QString("scale=%1:%2").arg(size.width()).arg(size.height()), "-pix_fmt", "rgb24", "-f",
                            "rawvideo", "-"});
    // If the decode does not finish within 60 s, the result is empty, and the caller's size check
    // then fails.
    if (!ffmpeg.waitForFinished(60000))
        return {};
    const QByteArray raw = ffmpeg.readAllStandardOutput();
    // Each output picture takes width * height * 3 bytes, for example 691200 bytes at 640 x 360.
    const qsizetype frameBytes = qsizetype(size.width()) * size.height() * 3;
    std::vector<QImage> pictures;
    for (const size_t index : wanted) {
        // If the output holds too few pictures for any wanted index, the whole result is empty
        // rather than partial.
        if ((qsizetype(index) + 1) * frameBytes > raw.size())
            return {};
        pictures.push_back(QImage(reinterpret_cast<const uchar*>(raw.constData() + qsizetype(index) * frameBytes),
                                  size.width(), size.height(), size.width() * 3, QImage::Format_RGB888)
                               .copy());
    }
    return pictures;
}

// The store reader of the program, reading at most 64 KiB at a time and failing its n-th frame read.
class FailingReader final : public tarn::StoreReader {
public:
    FailingReader(const tarn::StoreReader& reader, int failAt) : r_(reader), failAt_(failAt) {}
    const char* sourceName() const override { return r_.sourceName(); }
    int findEventLine() const override { return r_.findEventLine(); }
    int init(int c, int m) const override { return r_.init(c, m); }
    int addDisk(int id, const std::string& p, bool d) const override { return r_.addDisk(id, p, d); }
    int removeDisk(int id) const override { return r_.removeDisk(id); }
    int setWriteProtect(bool on) const override { return r_.setWriteProtect(on); }
    int findStart(const rfs_find_param_t& p, void* out) const override { return r_.findStart(p, out); }
    int monthDays(const rfs_find_param_t& p, std::array<uint32_t, 31>& d) const override { return r_.monthDays(p, d); }
    int findStop(int s) const override { return r_.findStop(s); }
    int events(int s, int slot, std::vector<rfs_event_t>& out) const override { return r_.events(s, slot, out); }
    int eventSeek(int s, int slot, const rfs_time_t& f, const rfs_time_t& t) const override {
        return r_.eventSeek(s, slot, f, t);
    }
    int moveCursor(int s, int slot, tarn::CursorStep step, rfs_event_t& out) const override {
        return r_.moveCursor(s, slot, step, out);
    }
    int pictures(int s, int slot, rfs_pic_list_t& out) const override { return r_.pictures(s, slot, out); }
    int readStart(int chn) const override { return r_.readStart(chn); }
    int readStop(int fd) const override { return r_.readStop(fd); }
    int timeSeek(int fd, const rfs_time_t& at, int d, const rfs_event_t& e) const override {
        return r_.timeSeek(fd, at, d, e);
    }
    int read(int fd, void* buffer, int length, int* skip) const override {
        return ++reads_ == failAt_ ? -4 : r_.read(fd, buffer, std::min(length, 1 << 16), skip);
    }
    int readKeyFrame(int fd, tarn::KeyFrameStep step, int n, void* b, int l, int* skip) const override {
        return r_.readKeyFrame(fd, step, n, b, l, skip);
    }
    int readPicture(int fd, const rfs_pic_t& p, void* b, int l, int* leading) const override {
        return r_.readPicture(fd, p, b, l, leading);
    }
    int labelsStart(const rfs_find_param_t& p, const char* pattern) const override { return r_.labelsStart(p, pattern); }
    int labels(int slot, std::vector<rfs_label_t>& out) const override { return r_.labels(slot, out); }
    int labelsStop() const override { return r_.labelsStop(); }
    int setLabel(int op, const rfs_label_request_t& request) const override { return r_.setLabel(op, request); }
    bool keepsThumbnails() const override { return r_.keepsThumbnails(); }
    int thumbnail(const rfs_event_t& e, void* b, int* size) const override { return r_.thumbnail(e, b, size); }

private:
    // Held by reference, so the wrapped reader must outlive this object.
    const tarn::StoreReader& r_;
    int failAt_;
    // Mutable because read is a const override, yet it must advance the count.
    mutable std::atomic<int> reads_{0};
};

}  // namespace

// The slots share one view and one running playback and run in declaration order, so each test
// starts from the state the previous one left. The last test destroys the shared view.
class PlaybackGridTest : public QObject {
    Q_OBJECT

private:
    // Holds the copied store, the cut copy and ffmpeg's work file; all are removed when the
    // directory object is destroyed.
    QTemporaryDir dir_;
    fs::path store_;
    // Outlives the view, whose frame sources may still read through it.
    std::unique_ptr<FailingReader> failingReader_;
    std::unique_ptr<KVContentWidget> view_;

    // Indices are 0-based, while notices and channel boxes count windows from 1.
    Widget_LocalPlayback_Video* window(int i) const { return view_->windows()[static_cast<size_t>(i)]; }

    // Waits up to 10 s for the store to open, then asks windows 0 to 3 to play from kNine. Calling
    // it again replaces the open store.
    void openAndPlay(const fs::path& store) {
        view_->openStore(QString::fromStdString(store.string()));
        QTRY_VERIFY_WITH_TIMEOUT(view_->searchController() != nullptr, 10000);
        view_->playFrom(kNine, {0, 1, 2, 3});
    }

    static QDateTime shownTime(const Widget_LocalPlayback_Video* w) {
        // An empty or malformed on-screen time parses to an invalid QDateTime, which fails the
        // range checks below.
        return QDateTime::fromString(w->osdTime(), "yyyy-MM-dd hh:mm:ss");
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        QVERIFY(LanguageTable::load(QCoreApplication::applicationDirPath() + "/Language/ENU.xml"));
        // Tests run on a copy of the store named by DEMO_STORE, which must contain index0. The
        // view is exposed before the store is opened and playback starts.
        const fs::path demo = qEnvironmentVariable("DEMO_STORE").toStdString();
        QVERIFY2(fs::exists(demo / "index0"), "DEMO_STORE names no store");
        store_ = fs::path(dir_.path().toStdString()) / "store";
        fs::copy(demo, store_, fs::copy_options::recursive);
        view_ = std::make_unique<KVContentWidget>();
        view_->resize(1400, 900);
        view_->show();
        QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
        openAndPlay(store_);
    }

    void fourWindowsPlayFromTheAskedTimeInStep() {
        // Waits for every window to show a time. Then it takes five samples a second apart: each
        // shown time must lie in the minute after kNine, and the spread across the four windows
        // must not exceed one second.
        for (int i = 0; i < 4; ++i)
            QTRY_VERIFY_WITH_TIMEOUT(!window(i)->osdTime().isEmpty(), 15000);
        // Four channels give layout index 1 and four timeline rows.
        QCOMPARE(view_->grid()->layoutIndex(), 1);
        QCOMPARE(view_->timeline()->rows(), 4);
        for (int sample = 0; sample < 5; ++sample) {
            QDateTime earliest = shownTime(window(0));
            QDateTime latest = earliest;
            for (int i = 0; i < 4; ++i) {
                const QDateTime t = shownTime(window(i));
                QVERIFY2(t >= kNine && t < kNine.addSecs(60), qPrintable(window(i)->osdTime()));
                earliest = std::min(earliest, t);
                latest = std::max(latest, t);
            }
            QVERIFY2(earliest.secsTo(latest) <= 1, qPrintable(earliest.toString() + " .. " + latest.toString()));
            QTest::qWait(1000);
        }
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(window(i)->recordList().front().chn, i);  // each window plays its own channel
            QVERIFY(showsPicture(*window(i)->surface()));
        }
    }

    void aClickOnTheTimelineBringsThatWindowToTheStoredFrameThere() {
        Widget_LocalPlayback_Video* third = window(2);
        // Pausing first keeps the window on the frame it seeks to, so the picture can be compared
        // afterwards.
        QCOMPARE(third->pausePlay("pause"), 0);
        Widget_LocalPlayback_TimeCtrl* timeline = view_->timeline();
        // Zooms out until the level that tickMinutes(5) describes.
        while (timeline->zoomLevel() < 5)
            timeline->btnZoomOut();
        // The target as seconds since midnight: 9:07:30 gives 32850.
        const int target = 9 * 3600 + 7 * 60 + 30;
        const int left = QTime(0, 0).secsTo(timeline->leftTime());
        const int pixels = timeline::pixelsPerTick(timeline->width());
        const int seconds = timeline::tickMinutes(5) * 60;
        // The target must fall inside the twelve ticks to the right of leftTime for the click to
        // land on the ruler span used here.
        QVERIFY2(target > left && target < left + 12 * seconds, qPrintable(timeline->leftTime().toString()));
        // Rounding up makes the clicked pixel map to a time at or after the target. With left =
        // 32400, 60-second ticks and 10 pixels per tick, 450 s gives 75 pixels, so x = kAreaLeft +
        // 75.
        const int x = timeline::kAreaLeft + static_cast<int>(std::ceil(double(target - left) * pixels / seconds));
        // y hits the middle of the third row's bar, the row of window(2).
        const int y = timeline::kRulerHeight + 2 * timeline::kRowPitch + timeline::kBarHeight / 2;
        QTest::mouseClick(timeline, Qt::LeftButton, {}, QPoint(x, y));

        // A pixel spans several seconds: the frame shown is the key frame at or before the clicked one,
        // at most one GOP (2 s in the demo store) earlier.
        const int clicked = left + (x - timeline::kAreaLeft) * seconds / pixels;
        // Mapping 75 pixels back gives 75 * 60 / 10 = 450 s, which is 9:07:30 again. The allowed
        // range reaches two seconds before that for the key frame.
        const QDateTime to = QDateTime(kNine.date(), QTime(0, 0).addSecs(clicked), Qt::UTC);
        const QDateTime from = to.addSecs(-2);
        QTRY_VERIFY_WITH_TIMEOUT(shownTime(third) >= from && shownTime(third) <= to, 10000);
        QTest::qWait(1500);  // paused: the picture stays
        QVERIFY2(shownTime(third) >= from && shownTime(third) <= to, qPrintable(third->osdTime()));

        // Picks the record whose span contains the played time in microseconds, with the start
        // included and the end excluded. If several match, the last one wins.
        const uint64_t played = static_cast<uint64_t>(third->player()->playedTimeUs());
        const QImage shown = readBack(*third->surface());
        QVERIFY(!shown.isNull());
        const rfs_event_t* event = nullptr;
        for (const rfs_event_t& record : third->recordList())
            if (tarn::toEpochSeconds(record.start) * 1000000 <= int64_t(played) &&
                int64_t(played) < tarn::toEpochSeconds(record.end) * 1000000)
                event = &record;
        QVERIFY(event != nullptr);
        // The data file name uses the low 16 bits of record_id, so 0x00030005 names file5.
        const fs::path dataFile = store_ / ("file" + std::to_string(event->record_id & 0xFFFF));
        const std::vector<QImage> reference = referencePictures(
            dataFile, *event, {played, played - 1000000, played + 1000000}, shown.size(), dir_.path());
        QCOMPARE(reference.size(), size_t{3});
        const double atPlayed = difference(shown, reference[0]);
        const double before = difference(shown, reference[1]);
        const double after = difference(shown, reference[2]);
        // The shown picture must be closer to the frame at the played time than to both
        // neighbours.
        QVERIFY2(atPlayed < before && atPlayed < after,
                 qPrintable(QString("%1 vs %2 / %3").arg(atPlayed).arg(before).arg(after)));
        QCOMPARE(third->resumeNormal(), 0);
    }

    void aDoubleClickShowsOneWindowAndTheNextRestoresTheGrid() {
        // A double-click on a window's surface switches to single-window layout 0 with one
        // timeline row. The 300 ms wait keeps the two double-clicks apart before the second one
        // restores the four-window layout.
        QTest::mouseDClick(window(1)->surface(), Qt::LeftButton);
        QCOMPARE(view_->grid()->layoutIndex(), 0);
        QVERIFY(window(1)->isVisible());
        QVERIFY(!window(0)->isVisible());
        QCOMPARE(view_->timeline()->rows(), 1);
        QTest::qWait(300);
        QTest::mouseDClick(window(1)->surface(), Qt::LeftButton);
        QCOMPARE(view_->grid()->layoutIndex(), 1);
        for (int i = 0; i < 4; ++i)
            QVERIFY(window(i)->isVisible());
    }

    void fullScreenAndEscapeKeepThePicturesComing() {
        Widget_Video* surface = window(0)->surface();
        view_->FullScreen();
        QVERIFY(view_->grid()->isFullScreenGrid());
        QVERIFY(QTest::qWaitForWindowExposed(view_->grid()));
        QTest::qWait(500);
        // Blackening after each switch proves pictures keep arriving, since showsPicture passes
        // only once the player has drawn over the black.
        blacken(*surface);
        QTRY_VERIFY_WITH_TIMEOUT(showsPicture(*surface), 3000);

        QTest::keyClick(view_->grid(), Qt::Key_Escape);
        QVERIFY(!view_->grid()->isFullScreenGrid());
        QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
        QTest::qWait(500);
        blacken(*surface);
        QTRY_VERIFY_WITH_TIMEOUT(showsPicture(*surface), 3000);
        QVERIFY(window(0)->isPlaying());
    }

    void aReadFailingMidEventStopsThatWindowWithANotice() {
        Widget_LocalPlayback_Video* second = window(1);
        // The player is released before its source factory is swapped, and again before the
        // factory is restored at the end.
        second->releasePlayer();
        failingReader_ = std::make_unique<FailingReader>(tarn::hddStoreReader(), 4);
        // The factory ignores its flag and always reads through failingReader_, which the member
        // keeps alive past the view.
        second->player()->setSourceFactory([reader = failingReader_.get()](bool) {
            return tarn::FrameSourcePtr(new tarn::ReaderFrameSource(*reader));
        });
        // Starts two minutes after kNine, so the failing fourth read comes in the middle of
        // playing.
        QVERIFY(second->startPlayAtTime(kNine.addSecs(120)));
        // The notice names the window 1-based, so window(1) appears as 2. The window must stop and
        // clear its on-screen time, while the other three keep playing.
        QTRY_VERIFY_WITH_TIMEOUT(shownNotice().contains(failureNotice(2)), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!second->isPlaying(), 15000);
        QCOMPARE(second->osdTime(), QString());
        for (const int other : {0, 2, 3})
            QVERIFY(window(other)->isPlaying());
        second->releasePlayer();
        // Restores the factory that picks a disk or card frame source by its flag.
        second->player()->setSourceFactory([](bool hdd) {
            return hdd ? tarn::createHddFrameSource() : tarn::createSdFrameSource();
        });
    }

    void aDataFileCutShortStopsThatWindowWithANoticeAndTheOthersPlayOn() {
        const fs::path cut = fs::path(dir_.path().toStdString()) / "cut";
        // The cut works on a second copy, so store_ stays whole.
        fs::copy(store_, cut, fs::copy_options::recursive);
        const rfs_event_t first = window(3)->recordList().front();
        // Truncates the data file of window(3)'s first record to 150000 bytes past that record's
        // data start, so reading that record runs out partway through.
        fs::resize_file(cut / ("file" + std::to_string(first.record_id & 0xFFFF)), first.data_start + 150000);
        // Reopens the view on the cut copy; the rest of the run plays from it.
        openAndPlay(cut);
        QTRY_VERIFY_WITH_TIMEOUT(shownNotice().contains(failureNotice(4)), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!window(3)->isPlaying(), 10000);
        for (int i = 0; i < 3; ++i)
            QVERIFY2(window(i)->isPlaying(), qPrintable(QString::number(i)));
    }

    void aRightClickOnAnEmptyGridShowsEveryRowDisabled() {
        // The shared view is destroyed first, so only the new view is shown. No store is opened in
        // the new view.
        view_.reset();
        KVContentWidget empty;
        empty.resize(1200, 800);
        empty.show();
        QVERIFY(QTest::qWaitForWindowExposed(&empty));
        Widget_LocalPlayback_Videos* grid = empty.grid();
        // Only a right-button release is sent, at the grid's centre.
        QTest::mouseRelease(grid, Qt::RightButton, {}, grid->rect().center());
        QTRY_VERIFY(grid->menu()->isVisible());
        // The menu must list exactly MenuRows actions, each of them disabled.
        QCOMPARE(grid->menu()->actions().size(), int(Widget_LocalPlayback_Videos::MenuRows));
        for (QAction* row : grid->menu()->actions())
            QVERIFY2(!row->isEnabled(), qPrintable(row->text()));
        grid->menu()->close();
    }
};

QTEST_MAIN(PlaybackGridTest)
#include "PlaybackGridTest.moc"
