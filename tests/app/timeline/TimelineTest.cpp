// The timeline under the video grid: its arithmetic as pure functions, then the widget driven with mouse
// events and read back from its pixels. Widths of 1400 pixels give 100 pixels per tick, so at the
// coarsest scale one pixel is 72 seconds and a time's x is easy to work out.
#include <QtTest>

#include <QToolButton>
#include <vector>

#include "LanguageTable.h"
#include "RecordBars.h"
#include "TimelineGeometry.h"
#include "Widget_LocalPlayback_TimeCtrl.h"

using namespace timeline;

namespace {

// At 100 pixels per tick over 12 ticks, the area is 1200 pixels wide, which is why the day's end
// maps to x 1200 below.
constexpr int kWidth = 1400;
// Record type bits as stored in rec_type, and used as the filter mask for recordBars and
// recordTypeOf.
constexpr uint32_t kNormal = 0x1;
constexpr uint32_t kMotion = 0x2;
constexpr uint32_t kIo = 0x4;
constexpr uint32_t kAvd = 0x10;
// Pixels are compared with these colours exactly, so each must match what the widget paints.
const QColor kRowBackground(199, 214, 222);
const QColor kNormalColour(122, 201, 67);
const QColor kMotionColour(255, 254, 78);
const QColor kIoColour(255, 55, 55);

// A recording from one second of the day to another; `endDay` is the day of its end (day 1 is its start).
struct Rec {
    // Seconds of the day, from 0 to 86399.
    int start;
    int end;
    uint32_t type = kNormal;
    int endDay = 1;
};
using Recs = QVector<Rec>;

// Year and month are fixed, so only the day and the time of day differ between records. For
// example, 37800 seconds packs as 10:30:00.
rfs_time_t packed(int secondOfDay, int day) {
    rfs_time_t time{};
    time.year = 26;
    time.month = 12;
    time.day = static_cast<uint8_t>(day);
    time.hour = static_cast<uint8_t>(secondOfDay / 3600);
    time.minute = static_cast<uint8_t>(secondOfDay / 60 % 60);
    time.second = static_cast<uint8_t>(secondOfDay % 60);
    return time;
}

// The start is always on day 1. An end on day 2 with a smaller second of the day is therefore a
// recording that crosses midnight.
rfs_event_t recording(const Rec& rec) {
    rfs_event_t event{};
    event.rec_type = rec.type;
    event.start = packed(rec.start, 1);
    event.end = packed(rec.end, rec.endDay);
    return event;
}

std::vector<rfs_event_t> recordings(const Recs& recs) {
    std::vector<rfs_event_t> list;
    for (const Rec& rec : recs)
        list.push_back(recording(rec));
    return list;
}

// Seconds of the day for a clock time; for example, at(10, 30) = 37800.
int at(int hour, int minute = 0, int second = 0) {
    return hour * 3600 + minute * 60 + second;
}

// The widget x of a time at the coarsest scale from 00:00.
int xAt(int hour, int minute = 0, int second = 0) {
    // Integer division drops any part of a 72-second pixel; for example, xAt(11) = kAreaLeft +
    // 39600/72 = kAreaLeft + 550.
    return kAreaLeft + at(hour, minute, second) / 72;
}

int yOfLine(int line) {
    // Ten pixels into the given row, counting rows from 0 below the ruler.
    return kRulerHeight + line * kRowPitch + 10;
}

void sendMouse(QWidget& widget, QEvent::Type type, const QPoint& position) {
    // A move carries no button, while a press and a release carry the left button. A release
    // reports no button still held.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    QMouseEvent event(type, position, widget.mapToGlobal(position), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

// The move goes to the release point, so a press and a release on different rows reach the widget
// as a drag.
void click(QWidget& widget, const QPoint& press, const QPoint& release) {
    sendMouse(widget, QEvent::MouseButtonPress, press);
    sendMouse(widget, QEvent::MouseMove, release);
    sendMouse(widget, QEvent::MouseButtonRelease, release);
}

// A shown timeline of a given width; shown so that its size and mouse handling are real.
struct Timeline {
    Widget_LocalPlayback_TimeCtrl widget;
    // Records each SendChangePos emission; clickSeeks reads its first argument as the time and its
    // second as the row.
    QSignalSpy seeks{&widget, &Widget_LocalPlayback_TimeCtrl::SendChangePos};

    explicit Timeline(int width = kWidth) {
        widget.resize(width, 135);
        widget.show();
    }
    void add(int row, const Recs& recs) {
        const std::vector<rfs_event_t> list = recordings(recs);
        widget.addRecords(row, list.data(), static_cast<int>(list.size()));
    }
    // Grabs the whole widget on every call and reads the painted colour at one point.
    QColor pixel(int x, int y) { return widget.grab().toImage().pixelColor(x, y); }
};

}  // namespace

// These declarations let Rec and Recs be used as QTest data columns and fetched with QFETCH.
Q_DECLARE_METATYPE(Rec)
Q_DECLARE_METATYPE(Recs)

class TimelineTest : public QObject {
    Q_OBJECT

private slots:
    // initTestCase runs before every test, so a missing language file stops the run before any
    // widget test.
    void initTestCase() {
        QVERIFY(LanguageTable::load(QCoreApplication::applicationDirPath() + "/Language/ENU.xml"));
    }

    // --- arithmetic ----------------------------------------------------------------------------------

    void timeToX_data() {
        // The result is relative to the area's left edge, not a widget x.
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("firstTick");
        QTest::addColumn<int>("dragOffset");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("x");
        QTest::newRow("day start") << 0 << 0 << 0 << 0 << 0;
        QTest::newRow("one tick") << 0 << 0 << 0 << 7200 << 100;
        QTest::newRow("half a tick") << 0 << 0 << 0 << 3600 << 50;
        QTest::newRow("day end") << 0 << 0 << 0 << 86400 << 1200;
        // 36 seconds is half of the 72 seconds one pixel covers, so the result rounds to the
        // nearest pixel with halves going up.
        QTest::newRow("half a pixel rounds up") << 0 << 0 << 0 << 36 << 1;
        QTest::newRow("less than half a pixel") << 0 << 0 << 0 << 35 << 0;
        // Level 5 ticks are 5 minutes, so first tick 120 is 10:00 at x 0, and 10:05 falls one tick
        // later at x 100.
        QTest::newRow("5 min ticks from 10:00") << 5 << 120 << 0 << 10 * 3600 + 300 << 100;
        QTest::newRow("5 min ticks, mid tick") << 5 << 120 << 0 << 10 * 3600 + 150 << 50;
        QTest::newRow("left of the view") << 5 << 120 << 0 << 10 * 3600 - 300 << -100;
        // Level 1 ticks are one hour, with first tick 5 at 05:00. A drag of +50 moves 05:00 to x
        // 50, and a drag of −50 brings 06:00 from x 100 back to x 50.
        QTest::newRow("dragged half a tick right") << 1 << 5 << 50 << 5 * 3600 << 50;
        QTest::newRow("dragged half a tick left") << 1 << 5 << -50 << 5 * 3600 + 3600 << 50;
    }
    void timeToX() {
        QFETCH(int, level);
        QFETCH(int, firstTick);
        QFETCH(int, dragOffset);
        QFETCH(int, seconds);
        QFETCH(int, x);
        // View is filled as first tick, level, drag offset, pixels per tick.
        QCOMPARE(timeline::timeToX(View{firstTick, level, dragOffset, 100}, seconds), x);
    }

    void xToTime_data() {
        QTest::addColumn<int>("pixelsPerTick");
        QTest::addColumn<int>("widgetX");
        QTest::addColumn<int>("seconds");  // -1: no time
        // xToTime takes a widget x, subtracts kAreaLeft and gives a time only for the 1200 area
        // pixels. The last pixel is 1199 × 72 = 86328 seconds. At one pixel per tick, x 6 is 6
        // two-hour ticks, which is 12:00.
        QTest::newRow("area start") << 100 << kAreaLeft << 0;
        QTest::newRow("left of the area") << 100 << kAreaLeft - 1 << -1;
        QTest::newRow("last pixel") << 100 << kAreaLeft + 1199 << 1199 * 72;
        QTest::newRow("right of the area") << 100 << kAreaLeft + 1200 << -1;
        // With zero pixels per tick, no time is given.
        QTest::newRow("no pixel per tick") << 0 << kAreaLeft << -1;
        QTest::newRow("one pixel per tick") << 1 << kAreaLeft + 6 << 12 * 3600;
    }
    void xToTime() {
        QFETCH(int, pixelsPerTick);
        QFETCH(int, widgetX);
        QFETCH(int, seconds);
        const std::optional<int> time = timeline::xToTime(View{0, 0, 0, pixelsPerTick}, widgetX);
        QCOMPARE(time.value_or(-1), seconds);
    }

    // Every pixel of the area maps to a time that maps back to that pixel, at every scale.
    void xToTimeAndBackAgree() {
        // For each level, the view around 12:00 is checked across its full area width. timeToX
        // gives a position inside the area, so kAreaLeft is added back before comparing.
        for (int level = 0; level < kZoomLevels; ++level) {
            const View view{firstTickFor(12 * 60, level), level, 0, 100};
            for (int x = kAreaLeft; x < kAreaLeft + view.areaWidth(); ++x) {
                const std::optional<int> time = timeline::xToTime(view, x);
                QVERIFY(time);
                QCOMPARE(kAreaLeft + timeline::timeToX(view, *time), x);
            }
        }
    }

    void rulerLabels_data() {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("firstTick");
        QTest::addColumn<QStringList>("labels");
        // There are kTickCount + 1 labels, one for each tick edge, so 12 two-hour ticks give 13
        // labels, and 24:00 is shown as "00:00".
        QTest::newRow("level 0") << 0 << 0
                                 << QStringList{"00:00", "02:00", "04:00", "06:00", "08:00", "10:00", "12:00",
                                                "14:00", "16:00", "18:00", "20:00", "22:00", "00:00"};
        // First tick 276 at 5-minute ticks is minute 1380, which is 23:00, so the view ends
        // exactly at midnight.
        QTest::newRow("level 5 at the day's end")
            << 5 << 276
            << QStringList{"23:00", "23:05", "23:10", "23:15", "23:20", "23:25", "23:30",
                           "23:35", "23:40", "23:45", "23:50", "23:55", "00:00"};
    }
    void rulerLabels() {
        QFETCH(int, level);
        QFETCH(int, firstTick);
        QFETCH(QStringList, labels);
        QStringList shown;
        for (int i = 0; i <= kTickCount; ++i)
            shown << rulerLabel((firstTick + i) * tickMinutes(level));
        QCOMPARE(shown, labels);
    }

    // firstTickFor rounds the minute down to a whole tick, then moves back so that 12 ticks end no
    // later than 24:00. At level 2 (30-minute ticks), 13:20 gives 26 (13:00). At level 1, 13:20
    // would end at 25:00, so it gives 12. At level 5, 23:30 gives 276.
    void firstTickOfAView_data() {
        QTest::addColumn<int>("minute");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("firstTick");
        QTest::newRow("whole day") << 13 * 60 << 0 << 0;
        QTest::newRow("rounded down to the tick") << 13 * 60 + 20 << 2 << 26;
        QTest::newRow("view ends at 24:00 exactly") << 23 * 60 << 5 << 276;
        QTest::newRow("past the last full view") << 23 * 60 + 30 << 5 << 276;
        QTest::newRow("last full view of 1 h ticks") << 13 * 60 + 20 << 1 << 12;
    }
    void firstTickOfAView() {
        QFETCH(int, minute);
        QFETCH(int, level);
        QFETCH(int, firstTick);
        QCOMPARE(firstTickFor(minute, level), firstTick);
    }

    // placeBar clips a bar to the area and widens a zero-width bar to one pixel. It gives no bar
    // when the bar lies wholly outside the area or ends before it starts. After a previous bar of
    // higher rank, the new bar starts at that bar's right edge, or vanishes if it lies wholly
    // under it. A bar of equal or higher rank keeps its own span and covers the one before.
    void overlap_data() {
        QTest::addColumn<int>("startX");
        QTest::addColumn<int>("endX");
        QTest::addColumn<int>("rank");
        QTest::addColumn<QVector<int>>("previous");  // left, right, rank; empty for none
        QTest::addColumn<QVector<int>>("placed");    // left, right; empty for no bar
        QTest::newRow("plain") << 10 << 20 << 1 << QVector<int>{} << QVector<int>{10, 20};
        QTest::newRow("zero width gets a pixel") << 10 << 10 << 1 << QVector<int>{} << QVector<int>{10, 11};
        QTest::newRow("clipped at the area start") << -5 << 20 << 1 << QVector<int>{} << QVector<int>{0, 20};
        QTest::newRow("clipped at the area end") << 1190 << 1300 << 1 << QVector<int>{} << QVector<int>{1190, 1200};
        QTest::newRow("right of the area") << 1250 << 1300 << 1 << QVector<int>{} << QVector<int>{};
        QTest::newRow("left of the area") << -50 << -10 << 1 << QVector<int>{} << QVector<int>{};
        QTest::newRow("end left of start") << 500 << 10 << 1 << QVector<int>{} << QVector<int>{};
        QTest::newRow("lower rank starts at the higher's edge")
            << 20 << 40 << 1 << QVector<int>{0, 30, 2} << QVector<int>{30, 40};
        QTest::newRow("lower rank hidden by the higher")
            << 20 << 40 << 1 << QVector<int>{0, 50, 2} << QVector<int>{};
        QTest::newRow("higher rank covers the lower")
            << 20 << 40 << 2 << QVector<int>{0, 30, 1} << QVector<int>{20, 40};
        QTest::newRow("same rank covers") << 20 << 40 << 2 << QVector<int>{0, 30, 2} << QVector<int>{20, 40};
        QTest::newRow("lower rank after a gap") << 40 << 50 << 1 << QVector<int>{0, 30, 2} << QVector<int>{40, 50};
    }
    void overlap() {
        QFETCH(int, startX);
        QFETCH(int, endX);
        QFETCH(int, rank);
        QFETCH(QVector<int>, previous);
        QFETCH(QVector<int>, placed);
        std::optional<BarSpan> before;
        if (!previous.isEmpty())
            before = BarSpan{previous[0], previous[1], previous[2]};
        // 1200 is the area width in pixels.
        const std::optional<BarSpan> bar = placeBar(startX, endX, rank, 1200, before);
        const QVector<int> result = bar ? QVector<int>{bar->left, bar->right} : QVector<int>{};
        QCOMPARE(result, placed);
    }

    // --- bars of the records -------------------------------------------------------------------------

    void barsOfRecords_data() {
        QTest::addColumn<Recs>("recs");
        // Flattened triples in minutes of the day, compared in the order recordBars gives them.
        QTest::addColumn<QVector<int>>("bars");  // start minute, end minute, rank for each bar
        QTest::newRow("one") << Recs{{at(10), at(11)}} << QVector<int>{600, 660, 1};
        // A record lying wholly inside the one before gives no bar.
        QTest::newRow("inside the one before: left out")
            << Recs{{at(10), at(12)}, {at(10, 30), at(11)}} << QVector<int>{600, 720, 1};
        // Overlap is cut by start time, not by rank: the motion record still begins at 11:00,
        // where the normal one ends.
        QTest::newRow("overlapping: starts where the one before ends")
            << Recs{{at(10), at(11)}, {at(10, 30), at(12), kMotion}}
            << QVector<int>{600, 660, 1, 660, 720, 2};
        // A record that ends before it starts is dropped, and the records after it are still
        // listed.
        QTest::newRow("end before start: no bar")
            << Recs{{at(11), at(10)}, {at(12), at(13)}} << QVector<int>{720, 780, 1};
        QTest::newRow("zero length: no bar") << Recs{{at(11), at(11)}} << QVector<int>{};
        // The bar keeps an end minute (10) that is smaller than its start minute (1430). barPixels
        // checks that the widget paints neither side of such a bar.
        QTest::newRow("across midnight: end of day before start of day")
            << Recs{{at(23, 50), at(0, 10), kNormal, 2}} << QVector<int>{1430, 10, 1};
        // The expected rank 17 comes from the combined type bits of kMotion | kAvd.
        QTest::newRow("rank of the highest type") << Recs{{at(1), at(2), kMotion | kAvd}}
                                                  << QVector<int>{60, 120, 17};
    }
    void barsOfRecords() {
        QFETCH(Recs, recs);
        QFETCH(QVector<int>, bars);
        QVector<int> made;
        // A filter with every bit set leaves all types in play, and seconds are turned into
        // minutes for the comparison.
        for (const RecordBar& bar : recordBars(recordings(recs), 0xffffffff))
            made << bar.startSecond / 60 << bar.endSecond / 60 << bar.rank;
        QCOMPARE(made, bars);
    }

    // Hour 25 and month 13 make the times unusable, and neither record yields a bar.
    void damagedTimesGiveNoBar() {
        rfs_event_t bad = recording({at(10), at(11)});
        bad.start.hour = 25;
        rfs_event_t badMonth = recording({at(10), at(11)});
        badMonth.end.month = 13;
        QVERIFY(recordBars({bad, badMonth}, 0xffffffff).empty());
    }

    // The colour comes from the type bits that survive the filter. Motion outside the filter falls
    // back to the normal colour, I/O wins over motion, and an unknown bit is drawn as normal.
    void filterDecidesTheColour_data() {
        QTest::addColumn<uint32_t>("type");
        QTest::addColumn<uint32_t>("filter");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("motion shown") << kMotion << kMotion << kMotionColour;
        QTest::newRow("motion not searched") << kMotion << kNormal << kNormalColour;
        QTest::newRow("I/O over motion") << (kMotion | kIo) << 0xffffffffu << kIoColour;
        QTest::newRow("unknown bit") << 0x80000000u << 0xffffffffu << kNormalColour;
    }
    void filterDecidesTheColour() {
        QFETCH(uint32_t, type);
        QFETCH(uint32_t, filter);
        QFETCH(QColor, colour);
        QCOMPARE(recordTypeOf(type, filter).colour, colour);
    }

    // --- the widget ----------------------------------------------------------------------------------

    // Bars are read back from the picture: a record's colour where it lies, the row's own colour where
    // nothing is recorded.
    void barPixels_data() {
        // Records go only to row 1, so row 0 is also checked to still show the background at the
        // same x.
        QTest::addColumn<Recs>("recs");
        QTest::addColumn<int>("second");
        QTest::addColumn<QColor>("colour");
        // The motion record (rank above normal) keeps 02:00–04:00. The normal record that overlaps
        // it is drawn only from 04:00.
        const Recs motionThenNormal{{at(2), at(4), kMotion}, {at(3), at(5)}};
        QTest::newRow("a recording") << Recs{{at(2), at(4)}} << at(3) << kNormalColour;
        QTest::newRow("no recording") << Recs{{at(2), at(4)}} << at(6) << kRowBackground;
        QTest::newRow("normal after motion: motion kept") << motionThenNormal << at(3, 30) << kMotionColour;
        QTest::newRow("normal after motion: normal after it") << motionThenNormal << at(4, 30) << kNormalColour;
        // The I/O record starts at 04:00 because recordBars cuts it at the end of the normal
        // record before it.
        const Recs normalThenIo{{at(2), at(4)}, {at(3), at(5), kIo}};
        QTest::newRow("a later recording starts where the one before ends")
            << normalThenIo << at(3, 30) << kNormalColour;
        QTest::newRow("and is drawn after it") << normalThenIo << at(4, 30) << kIoColour;
        // Both fall on the same pixel: the motion pixel is not covered by the normal recording.
        QTest::newRow("a short motion recording keeps its pixel")
            << Recs{{at(2), at(2, 0, 30), kMotion}, {at(2, 0, 30), at(2, 1)}} << at(2) << kMotionColour;
        // A bar whose end is before its start in the day is painted nowhere, neither in the
        // evening nor in the morning.
        const Recs acrossMidnight{{at(23, 0), at(1, 0), kNormal, 2}};
        QTest::newRow("across midnight, evening") << acrossMidnight << at(23, 30) << kRowBackground;
        QTest::newRow("across midnight, morning") << acrossMidnight << at(0, 30) << kRowBackground;
    }
    void barPixels() {
        QFETCH(Recs, recs);
        QFETCH(int, second);
        QFETCH(QColor, colour);
        Timeline timeline;
        timeline.add(1, recs);
        // xAt with only seconds works because at() adds the seconds directly; for example, at(0,
        // 0, 10800) is 03:00.
        QCOMPARE(timeline.pixel(xAt(0, 0, second), yOfLine(1)), colour);
        QCOMPARE(timeline.pixel(xAt(0, 0, second), yOfLine(0)), kRowBackground);
    }

    // btnZoomOut raises the level and btnZoomIn lowers it. Both stop at the ends: zooming in at
    // level 0 leaves 0, and seven zooms out stop at 5.
    void zoomStopsAtItsLimits() {
        Timeline timeline;
        timeline.widget.btnZoomIn();
        QCOMPARE(timeline.widget.zoomLevel(), 0);
        QCOMPARE(timeline.widget.leftTime(), QTime(0, 0));
        for (int i = 0; i < 7; ++i)
            timeline.widget.btnZoomOut();
        QCOMPARE(timeline.widget.zoomLevel(), 5);
        timeline.widget.btnZoomIn();
        QCOMPARE(timeline.widget.zoomLevel(), 4);
    }

    // The current row's recording at 13:20 decides where the view goes. At level 1 the twelve-hour
    // view cannot start at 13:00, so it starts at 12:00. At level 2 (30-minute ticks) it rounds
    // down to 13:00.
    void zoomKeepsTheFirstRecordingInView() {
        Timeline timeline;
        timeline.widget.setCurrentRow(2);
        timeline.add(2, {{at(13, 20), at(14)}});
        timeline.widget.btnZoomOut();
        QCOMPARE(timeline.widget.leftTime(), QTime(12, 0));  // the last full 12-hour view
        timeline.widget.btnZoomOut();
        QCOMPARE(timeline.widget.leftTime(), QTime(13, 0));
    }

    // After a search the rows show what was found, at the finest scale that holds all of it.
    void fittingShowsEveryRecord_data() {
        QTest::addColumn<Recs>("row0");
        QTest::addColumn<Recs>("row3");
        QTest::addColumn<int>("level");
        QTest::newRow("eight minutes: the hour") << Recs{{10 * 3600, 10 * 3600 + 300}} << Recs{{10 * 3600 + 60, 10 * 3600 + 480}}
                                                 << timeline::kZoomLevels - 1;
        QTest::newRow("across rows: six hours") << Recs{{9 * 3600, 9 * 3600 + 60}} << Recs{{14 * 3600, 15 * 3600}} << 2;
        QTest::newRow("the whole day") << Recs{{60, 120}} << Recs{{23 * 3600, 23 * 3600 + 3599}} << 0;
    }

    void fittingShowsEveryRecord() {
        QFETCH(Recs, row0);
        QFETCH(Recs, row3);
        QFETCH(int, level);
        Timeline t;
        t.add(0, row0);
        t.add(3, row3);
        t.widget.fitRecords();
        QCOMPARE(t.widget.zoomLevel(), level);
        // The check is that the view's left edge and its width in seconds (12 ticks × tick minutes
        // × 60) cover the first start and the last end.
        const int left = QTime(0, 0).secsTo(t.widget.leftTime());
        const int shown = timeline::kTickCount * timeline::tickMinutes(level) * 60;
        QVERIFY(left <= row0.front().start);
        QVERIFY(left + shown >= row3.back().end);
    }

    // With no records, fitRecords leaves both the level and the left time as they were.
    void fittingWithoutRecordsKeepsTheView() {
        Timeline t;
        t.widget.setZoomLevel(2);
        const QTime left = t.widget.leftTime();
        t.widget.fitRecords();
        QCOMPARE(t.widget.zoomLevel(), 2);
        QCOMPARE(t.widget.leftTime(), left);
    }

    // At level 1, btnNext from 00:00 does not move the view before midnight. Twenty presses of
    // btnForward stop at 12:00, the last full twelve-hour view.
    void scrollingStaysWithinTheDay() {
        Timeline timeline;
        timeline.widget.btnZoomOut();
        timeline.widget.btnNext();
        QCOMPARE(timeline.widget.leftTime(), QTime(0, 0));
        for (int i = 0; i < 20; ++i)
            timeline.widget.btnForward();
        QCOMPARE(timeline.widget.leftTime(), QTime(12, 0));
    }

    // Dragging the ruler left by 250 pixels is 2.5 ticks. At level 1 that moves the view 2:30
    // later. At level 0 the whole day is shown, so nothing moves, and a drag to the right at 00:00
    // stays there.
    void draggingTheRuler_data() {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("dx");
        QTest::addColumn<QTime>("left");
        QTest::newRow("the whole day does not move") << 0 << -250 << QTime(0, 0);
        QTest::newRow("two and a half ticks later") << 1 << -250 << QTime(2, 30);
        QTest::newRow("held at 00:00") << 1 << 250 << QTime(0, 0);
    }
    void draggingTheRuler() {
        QFETCH(int, level);
        QFETCH(int, dx);
        QFETCH(QTime, left);
        Timeline timeline;
        for (int i = 0; i < level; ++i)
            timeline.widget.btnZoomOut();
        // y 10 is above yOfLine(0), so the press lands on the ruler rather than on a row.
        const QPoint start(700, 10);
        sendMouse(timeline.widget, QEvent::MouseButtonPress, start);
        sendMouse(timeline.widget, QEvent::MouseMove, start + QPoint(dx, 0));
        sendMouse(timeline.widget, QEvent::MouseButtonRelease, start + QPoint(dx, 0));
        QCOMPARE(timeline.widget.leftTime(), left);
    }

    void clickSeeks_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("currentRow");
        QTest::addColumn<int>("recordRow");
        QTest::addColumn<int>("pressLine");
        QTest::addColumn<int>("releaseLine");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("seekRow");  // -1: no seek
        QTest::newRow("four rows: on the recordings") << 4 << 0 << 2 << 2 << 2 << xAt(11) << 2;
        QTest::newRow("four rows: an empty row") << 4 << 0 << 2 << 1 << 1 << xAt(11) << -1;
        QTest::newRow("four rows: after the last recording") << 4 << 0 << 2 << 2 << 2 << xAt(13) << -1;
        QTest::newRow("four rows: at the first start") << 4 << 0 << 2 << 2 << 2 << xAt(10) << -1;
        QTest::newRow("four rows: released on another row") << 4 << 0 << 2 << 2 << 1 << xAt(11) << -1;
        QTest::newRow("four rows: left of the area") << 4 << 0 << 2 << 2 << 2 << kAreaLeft - 10 << -1;
        QTest::newRow("one row: seeks the current window") << 1 << 3 << 3 << 0 << 0 << xAt(11) << 3;
        QTest::newRow("one row: the current window has nothing") << 1 << 3 << 0 << 0 << 0 << xAt(11) << -1;
    }
    void clickSeeks() {
        QFETCH(int, rows);
        QFETCH(int, currentRow);
        QFETCH(int, recordRow);
        QFETCH(int, pressLine);
        QFETCH(int, releaseLine);
        QFETCH(int, x);
        QFETCH(int, seekRow);
        Timeline timeline;
        timeline.widget.setRows(rows);
        timeline.widget.setCurrentRow(currentRow);
        timeline.add(recordRow, {{at(10), at(12)}});
        click(timeline.widget, QPoint(x, yOfLine(pressLine)), QPoint(x, yOfLine(releaseLine)));
        if (seekRow < 0) {
            QCOMPARE(timeline.seeks.count(), 0);
            return;
        }
        QCOMPARE(timeline.seeks.count(), 1);
        // The seek carries the clicked time, 11:00, and the row the recording lives in.
        QCOMPARE(timeline.seeks[0][0].toTime(), QTime(11, 0));
        QCOMPARE(timeline.seeks[0][1].toInt(), seekRow);
    }

    // A seek is accepted from the row's first start to its last end, both inclusive and gaps
    // included. It is refused for an empty row or a row index that does not exist.
    void acceptSeek_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("before the first start") << 0 << QTime(9, 0) << false;
        QTest::newRow("at the first start") << 0 << QTime(10, 0) << true;
        QTest::newRow("in a gap between recordings") << 0 << QTime(12, 30) << true;
        QTest::newRow("at the last end") << 0 << QTime(15, 0) << true;
        QTest::newRow("after the last end") << 0 << QTime(16, 0) << false;
        QTest::newRow("an empty row") << 1 << QTime(10, 30) << false;
        QTest::newRow("no such row") << 7 << QTime(10, 30) << false;
    }
    void acceptSeek() {
        QFETCH(int, row);
        QFETCH(QTime, time);
        QFETCH(bool, accepted);
        Timeline timeline;
        timeline.add(0, {{at(10), at(11)}, {at(14), at(15)}});
        QCOMPARE(timeline.widget.acceptSeek(row, time), accepted);
    }

    // At level 5 (a one-hour view), the first pointer update after setPlaying moves the view once:
    // 15:07 gives a left edge rounded down to 15:05. A later pointer at 16:30, outside the view,
    // does not move it again.
    void pointerFollowsOnceAfterPlayStart() {
        Timeline timeline;
        for (int i = 0; i < 5; ++i)
            timeline.widget.btnZoomOut();
        timeline.widget.setPlaying(0, true);
        timeline.widget.setPointerTime(0, 15, 7, 0);
        QCOMPARE(timeline.widget.leftTime(), QTime(15, 5));
        timeline.widget.setPointerTime(0, 16, 30, 0);
        QCOMPARE(timeline.widget.leftTime(), QTime(15, 5));
    }

    // Clip markers start at the pointer and end 30 minutes later, held at 23:59:59. Only row 0,
    // where the pointer is, is selected.
    void clipMarkers_data() {
        QTest::addColumn<QTime>("pointer");
        QTest::addColumn<QTime>("end");
        QTest::newRow("midday") << QTime(10, 0) << QTime(10, 30);
        QTest::newRow("last full half hour") << QTime(23, 29, 59) << QTime(23, 59, 59);
        QTest::newRow("half an hour before midnight") << QTime(23, 30) << QTime(23, 59, 59);
        QTest::newRow("near midnight") << QTime(23, 50, 10) << QTime(23, 59, 59);
    }
    void clipMarkers() {
        QFETCH(QTime, pointer);
        QFETCH(QTime, end);
        Timeline timeline;
        for (int i = 0; i < 5; ++i)
            timeline.widget.btnZoomOut();
        timeline.add(0, {{at(0), at(23, 59)}});
        timeline.widget.setPointerTime(0, pointer.hour(), pointer.minute(), pointer.second());
        timeline.widget.enterClipMode();
        timeline.widget.setClipMarkers();
        QCOMPARE(timeline.widget.clipStartTime(), pointer);
        QCOMPARE(timeline.widget.clipEndTime(), end);
        QCOMPARE(timeline.widget.selectedRowsMask(), 1u);
        // Both markers are in view.
        const QTime left = timeline.widget.leftTime();
        QVERIFY(left <= pointer);
        // At 23:00, left + 3600 seconds wraps to 00:00, so the end check would fail. The
        // alternative accepts 23:00, the last one-hour view, directly.
        QVERIFY(end <= left.addSecs(3600) || left == QTime(23, 0));
    }

    // This test stays at level 0, where xAt gives exact marker positions. The drag from row 0 to
    // row 2 selects every row in between, including row 1, which has no recordings.
    void clipMarkerDragSelectsRows() {
        Timeline timeline;
        timeline.add(0, {{at(8), at(12)}});
        timeline.add(2, {{at(8), at(12)}});
        timeline.widget.setPointerTime(0, 9, 0, 0);
        timeline.widget.enterClipMode();
        timeline.widget.setClipMarkers();
        // Drag the end marker (09:30) to 11:00 on the third row.
        const QPoint marker(xAt(9, 30), yOfLine(0));
        sendMouse(timeline.widget, QEvent::MouseButtonPress, marker);
        sendMouse(timeline.widget, QEvent::MouseMove, QPoint(xAt(11), yOfLine(2)));
        sendMouse(timeline.widget, QEvent::MouseButtonRelease, QPoint(xAt(11), yOfLine(2)));
        QCOMPARE(timeline.widget.clipEndTime(), QTime(11, 0));
        QCOMPARE(timeline.widget.selectedRowsMask(), 0b111u);
        QCOMPARE(timeline.seeks.count(), 0);  // clip mode never seeks
        // The end marker does not pass the start marker.
        sendMouse(timeline.widget, QEvent::MouseButtonPress, QPoint(xAt(11), yOfLine(0)));
        sendMouse(timeline.widget, QEvent::MouseMove, QPoint(xAt(8), yOfLine(0)));
        sendMouse(timeline.widget, QEvent::MouseButtonRelease, QPoint(xAt(8), yOfLine(0)));
        QCOMPARE(timeline.widget.clipEndTime(), QTime(11, 0));

        // Leaving clip mode clears the start time, empties the row mask and enables every tool
        // button again.
        timeline.widget.leaveClipMode();
        QVERIFY(!timeline.widget.clipStartTime().isValid());
        QCOMPARE(timeline.widget.selectedRowsMask(), 0u);
        for (QToolButton* button : timeline.widget.findChildren<QToolButton*>())
            QVERIFY(button->isEnabled());
    }

    // Below 212 pixels there is less than one pixel per tick: nothing is drawn or clicked.
    void narrowWidths_data() {
        // At 212 pixels, x kAreaLeft + 6 is six one-pixel ticks, which is 12:00, inside the
        // all-day recording, so one seek is expected. The pixel is read only when that x lies
        // inside the widget.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("usable");
        QTest::newRow("one pixel per tick") << 212 << true;
        QTest::newRow("less than a pixel per tick") << 211 << false;
        QTest::newRow("narrower than the labels") << 60 << false;
    }
    void narrowWidths() {
        QFETCH(int, width);
        QFETCH(bool, usable);
        Timeline timeline(width);
        timeline.add(0, {{at(0), at(23, 59)}});
        const QPoint middle(kAreaLeft + 6, yOfLine(0));
        sendMouse(timeline.widget, QEvent::MouseMove, middle);
        click(timeline.widget, middle, middle);
        QCOMPARE(timeline.seeks.count(), usable ? 1 : 0);
        if (width > middle.x())
            QCOMPARE(timeline.pixel(middle.x(), middle.y()) == kNormalColour, usable);
    }

    // The widget and each of its four tool buttons are checked; each button's accessible name must
    // equal its tool-tip.
    void accessibleNames() {
        Timeline timeline;
        QCOMPARE(timeline.widget.accessibleName(), QString("Timeline"));
        QStringList names;
        for (QToolButton* button : timeline.widget.findChildren<QToolButton*>()) {
            QCOMPARE(button->accessibleName(), button->toolTip());
            names << button->accessibleName();
        }
        names.sort();
        QCOMPARE(names, (QStringList{"Earlier", "Later", "Zoom In", "Zoom Out"}));
    }
};

// QTEST_MAIN creates the application the widgets need. The .moc include after it is required
// because this Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TimelineTest)
#include "TimelineTest.moc"
