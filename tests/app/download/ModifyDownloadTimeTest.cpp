// The time editor of a cut span: which times it takes and which it refuses with which notice, what it
// shows when it opens, that a screen reader can name each of its controls, and the timeline opening it
// with a double-click on a clip marker and moving the marker to the accepted time.
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QtTest>
#include <functional>
#include <vector>

#include "../ShownNotice.h"
#include "Dialog_Base.h"
#include "LanguageTable.h"
#include "Model_MsgHelper.h"
#include "TimelineGeometry.h"
#include "Widget_LocalPlayback_TimeCtrl.h"
#include "kvModifyDownloadTime.h"

using Edge = kvModifyDownloadTime::Edge;

namespace {

// Text ids passed to LanguageTable::text; the tests compare button texts, labels, titles and
// notices against the looked-up strings, so each id must match the one the editor itself uses.
constexpr int kTextStartTime = 129;
constexpr int kTextEndTime = 130;
constexpr int kTextStartOutOfRange = 131;
constexpr int kTextEndOutOfRange = 132;
constexpr int kTextEndNotAfterStart = 133;
constexpr int kTextCancel = 109;
constexpr int kTextOk = 145;
// Zero is only a marker inside this file's data tables and is never looked up, so a row holding it
// expects an empty notice.
constexpr int kAccepted = 0;  // in a "notice" column: no notice, the time is taken

// Looks the text up again on each call, so after a language file is reloaded the match follows the
// current table; the first button whose text matches wins.
QPushButton* button(QWidget& editor, int text) {
    for (QPushButton* candidate : editor.findChildren<QPushButton*>())
        if (candidate->text() == LanguageTable::text(text))
            return candidate;
    // No button with that text: press() fails the check on this, while driveEditor() clicks the
    // result as it is.
    return nullptr;
}

// Called from init() and cleanup() so that a notice left by one test cannot be read by
// shownNotice() in the next.
void closeNotice() {
    if (Widget_Popup* popup = Model_MsgHelper::instance().currentPopup())
        popup->close();
}

// The roles a screen reader offers as something to press, type into or choose.
bool isControl(QAccessible::Role role) {
    // Labels and static text are left out, so only what the user can act on must carry a name.
    switch (role) {
        case QAccessible::PushButton:
        case QAccessible::CheckBox:
        case QAccessible::ComboBox:
        case QAccessible::SpinBox:
        case QAccessible::EditableText:
            return true;
        default:
            return false;
    }
}

// Every control under `node` by its accessible name; unnamed ones under an empty name.
void collectControls(QAccessibleInterface* node, QMultiMap<QString, QAccessible::Role>& controls, int depth = 0) {
    // The depth limit of 30 keeps the recursion finite on a very deep or looping tree; a null
    // child is skipped.
    if (node == nullptr || depth > 30)
        return;
    // Trimming makes a name of only spaces land under the empty key, which accessibleNames()
    // treats as unnamed.
    if (isControl(node->role()))
        controls.insert(node->text(QAccessible::Name).trimmed(), node->role());
    for (int i = 0; i < node->childCount(); ++i)
        collectControls(node->child(i), controls, depth + 1);
}

// An editor in its frame, shown but not run modally, so that OK can be pressed and the outcome read.
struct Frame {
    // Members are built in declaration order, so the editor exists before the dialog wraps it and
    // before the spy connects to it; reordering these fields would hand a null pointer to both.
    kvModifyDownloadTime* editor;
    Dialog_Base dialog;
    // Each doneRequest emission is recorded here; argument 0 is a ResultType, which the spy can
    // only store after its registration in initTestCase().
    QSignalSpy done;

    Frame(const QString& start, const QString& end, const QTime& earliest, const QTime& latest, Edge edge)
        : editor(new kvModifyDownloadTime(start, end, earliest, latest, edge)),
          dialog(editor, editor->title()),
          done(editor, &Widget_DialogBase::doneRequest) {
        // show() instead of a modal run lets the test go on at once to type, press and read the
        // outcome in the same call.
        dialog.show();
    }
    // Writes into the first QTimeEdit found, which assumes the editor holds exactly one.
    void type(const QTime& time) { editor->findChild<QTimeEdit*>()->setTime(time); }
    void press(int text) {
        QPushButton* pressed = button(*editor, text);
        QVERIFY(pressed != nullptr);
        QTest::mouseClick(pressed, Qt::LeftButton);
    }
};

// The timeline at a width where one pixel is 72 seconds from 00:00, with recordings on the first row
// from 08:00 to 12:00 and the clip markers at 09:00 and 09:30.
struct ClipTimeline {
    // At 72 seconds a pixel, a whole day of 86400 seconds takes 1200 pixels.
    static constexpr int kWidth = 1400;
    Widget_LocalPlayback_TimeCtrl widget;

    ClipTimeline() {
        widget.resize(kWidth, 135);
        widget.show();
        // The record is value-initialized, so every field not set below is zero.
        rfs_event_t record{};
        record.rec_type = 1;
        record.start = {0, 0, 0, 8, 1, 12, 26};
        record.end = {0, 0, 0, 12, 1, 12, 26};
        widget.addRecords(0, &record, 1);
        // The markers this places are checked at 09:00 and 09:30 at the start of timelineMarker()
        // before anything is clicked.
        widget.setPointerTime(0, 9, 0, 0);
        widget.enterClipMode();
        widget.setClipMarkers();
    }
    static QPoint at(const QTime& time) {
        // Integer division truncates: 09:00 is 32400 s / 72 = 450 px from kAreaLeft, 09:30 is
        // 34200 / 72 = 475 px, and 09:15 is 33300 / 72 = 462 px, which lands between the markers;
        // y sits 10 px below the ruler.
        return {timeline::kAreaLeft + time.msecsSinceStartOfDay() / 1000 / 72, timeline::kRulerHeight + 10};
    }
};

// What happened inside a modal editor the timeline opened.
struct EditorVisit {
    bool opened = false;
    // The editor's time as it opened, read before anything is typed.
    QTime preset;
    QString range;
    QString title;
    QString notice;  // the notice after OK when the editor stayed open
};

// Runs `open`, and meanwhile drives the editor it opens: types `typed`, presses `pressed`, and when the
// editor refuses the time, cancels it so that the modal loop always ends.
EditorVisit driveEditor(const std::function<void()>& open, const QTime& typed, int pressed) {
    // open() blocks inside the editor's modal loop, so the poll timer is the only way to act on
    // the editor; its ticks run inside that nested event loop.
    EditorVisit visit;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<Dialog_Base*>(window);
            auto* editor = dialog != nullptr ? dialog->findChild<kvModifyDownloadTime*>() : nullptr;
            // Only a visible Dialog_Base that holds an editor counts.
            if (editor == nullptr || !dialog->isVisible())
                continue;
            // Stopping first keeps a later tick from driving the same editor a second time.
            poll.stop();
            visit.opened = true;
            visit.preset = editor->time();
            visit.range = editor->findChild<QLabel*>("m_pLabRange")->text();
            visit.title = dialog->windowTitle();
            editor->findChild<QTimeEdit*>()->setTime(typed);
            QTest::mouseClick(button(*editor, pressed), Qt::LeftButton);
            // Still visible after the press means the editor refused the time; the notice is read
            // before Cancel closes the dialog.
            if (dialog->isVisible()) {
                visit.notice = shownNotice().simplified();
                QTest::mouseClick(button(*editor, kTextCancel), Qt::LeftButton);
            }
            return;
        }
    });
    poll.start();
    open();
    // If open() returned without any editor opening, visit keeps opened false and the rest of its
    // fields empty.
    poll.stop();
    return visit;
}

}  // namespace

// Lets Edge be a column type in QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(Edge)

class ModifyDownloadTimeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Needed so that QSignalSpy can record the ResultType argument of doneRequest and
        // value<ResultType>() can read it back.
        qRegisterMetaType<Widget_DialogBase::ResultType>();
        QVERIFY(LanguageTable::load(QCoreApplication::applicationDirPath() + "/Language/ENU.xml"));
    }
    void init() {
        // Reloaded before every test because accessibleNames() switches to the Korean table and
        // would otherwise leave it loaded.
        QVERIFY(LanguageTable::load(QCoreApplication::applicationDirPath() + "/Language/ENU.xml"));
        closeNotice();
    }
    void cleanup() { closeNotice(); }

    // --- the editor alone ----------------------------------------------------------------------------

    // The span is 10:00:00 to 10:30:00 inside an allowed 08:00:00 to 20:00:00.
    void confirm_data() {
        QTest::addColumn<Edge>("edge");
        QTest::addColumn<QString>("endText");
        QTest::addColumn<QTime>("typed");
        QTest::addColumn<int>("notice");
        // Start edge rows: the start must be no earlier than 08:00:00 and before the end, so
        // midnight is out of range, while 15:00:00 is in range but after the 10:30:00 end and gets
        // the ordering notice.
        QTest::newRow("start before the earliest")
            << Edge::Start << "10:30:00" << QTime(7, 59, 59) << kTextStartOutOfRange;
        QTest::newRow("start at midnight") << Edge::Start << "10:30:00" << QTime(0, 0, 0) << kTextStartOutOfRange;
        QTest::newRow("start at the earliest") << Edge::Start << "10:30:00" << QTime(8, 0, 0) << kAccepted;
        QTest::newRow("start just before the end") << Edge::Start << "10:30:00" << QTime(10, 29, 59) << kAccepted;
        QTest::newRow("start equal to the end")
            << Edge::Start << "10:30:00" << QTime(10, 30, 0) << kTextEndNotAfterStart;
        QTest::newRow("start after the end") << Edge::Start << "10:30:00" << QTime(15, 0, 0) << kTextEndNotAfterStart;
        // With an empty end the check uses the latest time, 20:00:00, as the end: 19:59:59 passes,
        // and 20:00:00 is refused as not before the end.
        QTest::newRow("start, empty end: before the latest") << Edge::Start << "" << QTime(19, 59, 59) << kAccepted;
        QTest::newRow("start, empty end: at the latest")
            << Edge::Start << "" << QTime(20, 0, 0) << kTextEndNotAfterStart;
        // End edge rows: the end must be no later than 20:00:00 and after the 10:00:00 start.
        QTest::newRow("end after the latest") << Edge::End << "10:30:00" << QTime(20, 0, 1) << kTextEndOutOfRange;
        QTest::newRow("end at the day's last second")
            << Edge::End << "10:30:00" << QTime(23, 59, 59) << kTextEndOutOfRange;
        QTest::newRow("end at the latest") << Edge::End << "10:30:00" << QTime(20, 0, 0) << kAccepted;
        QTest::newRow("end just after the start") << Edge::End << "10:30:00" << QTime(10, 0, 1) << kAccepted;
        QTest::newRow("end equal to the start") << Edge::End << "10:30:00" << QTime(10, 0, 0) << kTextEndNotAfterStart;
        QTest::newRow("end before the start") << Edge::End << "10:30:00" << QTime(9, 0, 0) << kTextEndNotAfterStart;
        // 07:00:00 lies below the earliest time, yet the table expects the ordering notice, not
        // the range notice.
        QTest::newRow("end before the earliest") << Edge::End << "10:30:00" << QTime(7, 0, 0) << kTextEndNotAfterStart;
    }
    void confirm() {
        QFETCH(Edge, edge);
        QFETCH(QString, endText);
        QFETCH(QTime, typed);
        QFETCH(int, notice);
        Frame frame("10:00:00", endText, QTime(8, 0, 0), QTime(20, 0, 0), edge);
        frame.type(typed);
        frame.press(kTextOk);
        // Accepted means exactly one doneRequest carrying ConfirmedWithValue, the same result on
        // the dialog, the editor as its result object, the dialog hidden, the typed time kept and
        // no notice shown.
        if (notice == kAccepted) {
            QCOMPARE(frame.done.count(), 1);
            QCOMPARE(frame.done.at(0).at(0).value<Widget_DialogBase::ResultType>(),
                     Widget_DialogBase::ConfirmedWithValue);
            QCOMPARE(frame.dialog.result(), int(Widget_DialogBase::ConfirmedWithValue));
            QCOMPARE(frame.dialog.resultObject(), frame.editor);
            QVERIFY(!frame.dialog.isVisible());
            QCOMPARE(frame.editor->time(), typed);
            QCOMPARE(shownNotice(), QString());
        } else {
            // Refused means no doneRequest and the dialog still shown; simplified() collapses line
            // breaks and runs of spaces in the shown notice before comparing.
            QCOMPARE(frame.done.count(), 0);
            QVERIFY(frame.dialog.isVisible());
            QCOMPARE(shownNotice().simplified(), LanguageTable::text(notice));
            // Refused, the time stays for the user to correct.
            QCOMPARE(frame.editor->time(), typed);
        }
    }

    void cancelChangesNothing_data() {
        QTest::addColumn<Edge>("edge");
        QTest::newRow("start") << Edge::Start;
        QTest::newRow("end") << Edge::End;
    }
    void cancelChangesNothing() {
        QFETCH(Edge, edge);
        Frame frame("10:00:00", "10:30:00", QTime(8, 0, 0), QTime(20, 0, 0), edge);
        // 10:15:00 is a valid time for both edges, so a refusal cannot be mistaken for the cancel
        // being checked.
        frame.type(QTime(10, 15, 0));
        frame.press(kTextCancel);
        QCOMPARE(frame.done.count(), 1);
        QCOMPARE(frame.done.at(0).at(0).value<Widget_DialogBase::ResultType>(), Widget_DialogBase::Cancelled);
        QVERIFY(!frame.dialog.isVisible());
        // After Cancel the dialog hands back no result object.
        QCOMPARE(frame.dialog.resultObject(), nullptr);
        QCOMPARE(shownNotice(), QString());
    }

    void opens_data() {
        QTest::addColumn<Edge>("edge");
        QTest::addColumn<QString>("startText");
        QTest::addColumn<QString>("endText");
        QTest::addColumn<QTime>("preset");
        QTest::addColumn<int>("label");
        // Each edge presets its own text; an empty or unreadable end falls back to the latest time
        // (20:00:00), and an unreadable start falls back to the earliest (08:00:05).
        QTest::newRow("start") << Edge::Start << "10:00:00"
                               << "10:30:00" << QTime(10, 0, 0) << kTextStartTime;
        QTest::newRow("end") << Edge::End << "10:00:00"
                             << "10:30:00" << QTime(10, 30, 0) << kTextEndTime;
        QTest::newRow("empty end") << Edge::End << "10:00:00"
                                   << "" << QTime(20, 0, 0) << kTextEndTime;
        QTest::newRow("unreadable end") << Edge::End << "10:00:00"
                                        << "25:61:00" << QTime(20, 0, 0) << kTextEndTime;
        QTest::newRow("unreadable start") << Edge::Start << "ten"
                                          << "10:30:00" << QTime(8, 0, 5) << kTextStartTime;
    }
    void opens() {
        QFETCH(Edge, edge);
        QFETCH(QString, startText);
        QFETCH(QString, endText);
        QFETCH(QTime, preset);
        QFETCH(int, label);
        Frame frame(startText, endText, QTime(8, 0, 5), QTime(20, 0, 0), edge);
        QCOMPARE(frame.editor->time(), preset);
        // The range label uses two-digit hours (08:00:05), while the time field checked below
        // shows H:mm:ss, so the same time appears there as 8:00:05.
        QCOMPARE(frame.editor->findChild<QLabel*>("m_pLabRange")->text(), QString("08:00:05 ~ 20:00:00"));
        QCOMPARE(frame.editor->findChild<QLabel*>("m_pLabTime")->text(), LanguageTable::text(label));
        QCOMPARE(frame.dialog.windowTitle(), LanguageTable::text(label));
        QCOMPARE(frame.editor->findChild<QTimeEdit*>()->text(), preset.toString("H:mm:ss"));
    }

    // Each control named in both languages: the time by its label, the buttons by their texts.
    void accessibleNames_data() {
        QTest::addColumn<QString>("languageFile");
        QTest::addColumn<Edge>("edge");
        QTest::newRow("English, start") << "ENU.xml" << Edge::Start;
        QTest::newRow("English, end") << "ENU.xml" << Edge::End;
        QTest::newRow("Korean, start") << "KOR.xml" << Edge::Start;
        QTest::newRow("Korean, end") << "KOR.xml" << Edge::End;
    }
    void accessibleNames() {
        QFETCH(QString, languageFile);
        QFETCH(Edge, edge);
        QVERIFY(LanguageTable::load(QCoreApplication::applicationDirPath() + "/Language/" + languageFile));
        // Bounds of the whole day, so nothing about the range depends on the language under test.
        Frame frame("10:00:00", "10:30:00", QTime(0, 0, 0), QTime(23, 59, 59), edge);
        QMultiMap<QString, QAccessible::Role> controls;
        collectControls(QAccessible::queryAccessibleInterface(frame.editor), controls);
        const QString label = LanguageTable::text(edge == Edge::Start ? kTextStartTime : kTextEndTime);
        // An empty label would make the spin box lookup below use the empty key.
        QVERIFY(!label.isEmpty());
        QVERIFY2(!controls.contains(QString()), "a control without a name");
        // Comparing whole value lists demands exactly one control per name; the time field is
        // reported with the spin box role.
        QCOMPARE(controls.values(label), QList<QAccessible::Role>{QAccessible::SpinBox});
        QCOMPARE(controls.values(LanguageTable::text(kTextOk)), QList<QAccessible::Role>{QAccessible::PushButton});
        QCOMPARE(controls.values(LanguageTable::text(kTextCancel)), QList<QAccessible::Role>{QAccessible::PushButton});
    }

    // --- opened from the timeline --------------------------------------------------------------------

    void timelineMarker_data() {
        QTest::addColumn<QTime>("clicked");
        QTest::addColumn<QTime>("typed");
        QTest::addColumn<int>("pressed");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QTime>("preset");
        QTest::addColumn<int>("notice");
        QTest::addColumn<QTime>("start");
        QTest::addColumn<QTime>("end");
        const QTime start(9, 0, 0);
        const QTime end(9, 30, 0);
        // From the timeline the editor opens with bounds covering the whole day, so a start at
        // midnight and an end at 23:59:59 are accepted here, although confirm() refuses midnight
        // under an 08:00 earliest time.
        QTest::newRow("start moved") << start << QTime(8, 40, 0) << kTextOk << true << start << kAccepted
                                     << QTime(8, 40, 0) << end;
        QTest::newRow("start to midnight")
            << start << QTime(0, 0, 0) << kTextOk << true << start << kAccepted << QTime(0, 0, 0) << end;
        QTest::newRow("end moved") << end << QTime(11, 15, 30) << kTextOk << true << end << kAccepted << start
                                   << QTime(11, 15, 30);
        QTest::newRow("end to the day's last second")
            << end << QTime(23, 59, 59) << kTextOk << true << end << kAccepted << start << QTime(23, 59, 59);
        // A refused or cancelled edit leaves both markers where they were.
        QTest::newRow("start onto the end refused")
            << start << end << kTextOk << true << start << kTextEndNotAfterStart << start << end;
        QTest::newRow("end onto the start refused")
            << end << start << kTextOk << true << end << kTextEndNotAfterStart << start << end;
        QTest::newRow("cancelled") << start << QTime(8, 40, 0) << kTextCancel << true << start << kAccepted << start
                                   << end;
        // 09:15 maps to 462 px, off both markers at 450 and 475 px, so no editor opens; the preset
        // column is then unused.
        QTest::newRow("between the markers")
            << QTime(9, 15, 0) << QTime(8, 40, 0) << kTextOk << false << QTime() << kAccepted << start << end;
    }
    void timelineMarker() {
        QFETCH(QTime, clicked);
        QFETCH(QTime, typed);
        QFETCH(int, pressed);
        QFETCH(bool, opens);
        QFETCH(QTime, preset);
        QFETCH(int, notice);
        QFETCH(QTime, start);
        QFETCH(QTime, end);
        ClipTimeline timeline;
        QCOMPARE(timeline.widget.clipStartTime(), QTime(9, 0, 0));
        QCOMPARE(timeline.widget.clipEndTime(), QTime(9, 30, 0));
        const EditorVisit visit = driveEditor(
            [&] { QTest::mouseDClick(&timeline.widget, Qt::LeftButton, Qt::NoModifier, ClipTimeline::at(clicked)); },
            typed, pressed);
        QCOMPARE(visit.opened, opens);
        if (opens) {
            QCOMPARE(visit.preset, preset);
            QCOMPARE(visit.range, QString("00:00:00 ~ 23:59:59"));
            // Clicking the 09:00 marker edits the start, so the title is the start label; any
            // other opening click is the end marker.
            QCOMPARE(visit.title, LanguageTable::text(clicked == QTime(9, 0, 0) ? kTextStartTime : kTextEndTime));
            QCOMPARE(visit.notice, notice == kAccepted ? QString() : LanguageTable::text(notice));
        }
        QCOMPARE(timeline.widget.clipStartTime(), start);
        QCOMPARE(timeline.widget.clipEndTime(), end);
        // Editing a marker, whether accepted, refused or cancelled, never leaves clip mode.
        QVERIFY(timeline.widget.inClipMode());
    }

    // Outside clip mode a double-click opens no editor and stays a press: its release seeks.
    void noEditorOutsideClipMode() {
        ClipTimeline timeline;
        timeline.widget.leaveClipMode();
        // The spy starts after clip mode is left, so only signals from the clicks below are
        // counted.
        QSignalSpy seeks(&timeline.widget, &Widget_LocalPlayback_TimeCtrl::SendChangePos);
        const QPoint marker = ClipTimeline::at(QTime(9, 0));
        const EditorVisit visit =
            driveEditor([&] { QTest::mouseDClick(&timeline.widget, Qt::LeftButton, Qt::NoModifier, marker); },
                        QTime(8, 0, 0), kTextOk);
        QVERIFY(!visit.opened);
        QTest::mouseRelease(&timeline.widget, Qt::LeftButton, Qt::NoModifier, marker);
        // The position of the 09:00 marker maps back to exactly 450 × 72 = 32400 s, so the seek
        // carries 09:00:00 with no rounding.
        QCOMPARE(seeks.count(), 1);
        QCOMPARE(seeks.at(0).at(0).toTime(), QTime(9, 0, 0));
    }
};

// Supplies main() and the application object that the widgets in these tests need.
QTEST_MAIN(ModifyDownloadTimeTest)
#include "ModifyDownloadTimeTest.moc"
