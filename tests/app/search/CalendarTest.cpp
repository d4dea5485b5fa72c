// The calendar of the period edit: the years a store's packed times can hold, marks that stay with
// their day, and the texts a screen reader reads; the period edit's text.
#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QToolButton>
#include <QtTest>

#include "KvCalendar.h"
#include "LanguageTable.h"
#include "periodDateTimeEdit.h"
#include "periodDateTimePopup.h"

namespace {

// Finds the grid button whose date property holds the date, which can be a day of a neighbouring
// month shown in the grid; null when the grid does not show it.
QToolButton* dayButton(KvCalendar& calendar, const QDate& date) {
    for (QToolButton* button : calendar.findChildren<QToolButton*>())
        if (button->property("date").toDate() == date)
            return button;
    return nullptr;
}

// A period edit and another button in a shown window placed at `at` on the screen.
struct PeriodWindow {
    // window is declared first because the initializers of edit and other make it their parent,
    // and as parent it deletes them.
    QWidget window;
    periodDateTimeEdit* edit = new periodDateTimeEdit(&window);
    QPushButton* other = new QPushButton("other", &window);

    explicit PeriodWindow(const QPoint& at = QPoint(100, 250)) {
        // Without a frame the window's rectangle is the one placed, so the screen-edge cases start
        // where they are meant to.
        window.setWindowFlags(Qt::FramelessWindowHint);
        edit->setGeometry(10, 10, 250, 24);
        other->setGeometry(10, 50, 80, 24);
        window.setGeometry(QRect(at, QSize(300, 90)));
        window.show();
    }

    QAction* action() const { return edit->dropDownAction(); }
    periodDateTimePopup* popup() const { return edit->popup(); }
    // The button the edit shows for its action, where the user clicks.
    QToolButton* actionButton() const {
        // The edit's button for its action is found by its default action.
        for (QToolButton* button : edit->findChildren<QToolButton*>())
            if (button->defaultAction() == action())
                return button;
        return nullptr;
    }
    // Each state needs the drop-down and the action's check to agree, so a test fails when either
    // lags the other.
    bool open() const { return popup()->isVisible() && action()->isChecked(); }
    bool closed() const { return !popup()->isVisible() && !action()->isChecked(); }
};

}  // namespace

class CalendarTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Every test expects English: day names, month names and language texts are compared with
        // English strings unless a test loads another file.
        QLocale::setDefault(QLocale(QLocale::English));
        QVERIFY(LanguageTable::load(QCoreApplication::applicationDirPath() + "/Language/ENU.xml"));
    }

    void keepsToTheYearsOfPackedTimes_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("selectable");
        // The first and last selectable days and the day just outside each of them.
        QTest::newRow("first day") << QDate(2000, 1, 1) << true;
        QTest::newRow("last day") << QDate(2063, 12, 31) << true;
        QTest::newRow("before") << QDate(1999, 12, 31) << false;
        QTest::newRow("after") << QDate(2064, 1, 1) << false;
    }
    void keepsToTheYearsOfPackedTimes() {
        QFETCH(QDate, date);
        QFETCH(bool, selectable);
        KvCalendar calendar;
        // Selecting a day inside the range first means a refused date leaves a different date
        // selected.
        calendar.selectDate(QDate(2026, 12, 1));
        calendar.selectDate(date);
        QCOMPARE(calendar.selectedDate() == date, selectable);
    }

    void stopsAtTheEnds() {
        KvCalendar calendar;
        calendar.selectDate(QDate(2000, 3, 15));
        QSignalSpy months(&calendar, &KvCalendar::monthChanged);
        // From the first year a step back would leave the range, so the call is refused.
        calendar.backTolastyear();  // would leave the range: stays
        QCOMPARE(calendar.shownYear(), 2000);
        // Two of the three steps back reach the first month; the third is refused and emits no
        // monthChanged, hence two signals.
        calendar.backTOLastMonth();
        calendar.backTOLastMonth();
        calendar.backTOLastMonth();
        QCOMPARE(calendar.shownMonth(), 1);
        QCOMPARE(months.count(), 2);
        // From the month before the last, one step forward reaches the last month, and the second
        // step, like the year forward, is refused.
        calendar.selectDate(QDate(2063, 11, 2));
        calendar.forwordToMonth();
        calendar.forwordToMonth();
        QCOMPARE(calendar.shownMonth(), 12);
        calendar.forwordToyear();
        QCOMPARE(calendar.shownYear(), 2063);
    }

    void marksStayWithTheirDay() {
        KvCalendar calendar;
        calendar.selectDate(QDate(2026, 12, 10));
        calendar.markRecordDay(QDate(2026, 12, 1));
        calendar.markRecordDay(QDate(2026, 12, 31));
        QToolButton* first = dayButton(calendar, QDate(2026, 12, 1));
        QVERIFY(first != nullptr);
        // The name is the full date in the English locale; a marked day's description is language
        // text 195, an unmarked day's is empty.
        QCOMPARE(first->accessibleName(), QString("Tuesday, December 1, 2026"));
        QCOMPARE(first->accessibleDescription(), LanguageTable::text(195));
        QCOMPARE(dayButton(calendar, QDate(2026, 12, 2))->accessibleDescription(), QString());
        calendar.forwordToMonth();
        // January's grid shows December 31st, disabled and unmarked: it is not January's to choose.
        QToolButton* lastOfDecember = dayButton(calendar, QDate(2026, 12, 31));
        QVERIFY(lastOfDecember != nullptr && !lastOfDecember->isEnabled());
        QCOMPARE(lastOfDecember->accessibleDescription(), QString());
        // Back in its own month the last day is marked again, because marks are kept by date, not
        // by grid button.
        calendar.backTOLastMonth();
        QVERIFY(calendar.isMarked(QDate(2026, 12, 31)));
        QCOMPARE(dayButton(calendar, QDate(2026, 12, 31))->accessibleDescription(), LanguageTable::text(195));
        // Clearing also removes the marks from the buttons already shown.
        calendar.clearRecordMarks();
        QCOMPARE(dayButton(calendar, QDate(2026, 12, 1))->accessibleDescription(), QString());
    }

    void aClickedDaySelectsIt() {
        KvCalendar calendar;
        calendar.selectDate(QDate(2026, 12, 10));
        QSignalSpy dates(&calendar, &KvCalendar::dateChanged);
        // One click selects the day, emits dateChanged once and moves the check from the old day's
        // button to the new one.
        dayButton(calendar, QDate(2026, 12, 24))->click();
        QCOMPARE(calendar.selectedDate(), QDate(2026, 12, 24));
        QCOMPARE(dates.count(), 1);
        QVERIFY(dayButton(calendar, QDate(2026, 12, 24))->isChecked());
        QVERIFY(!dayButton(calendar, QDate(2026, 12, 10))->isChecked());
    }

    void theMonthTitleFollowsTheLanguage_data() {
        QTest::addColumn<QString>("languageFile");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        QTest::newRow("English") << "ENU.xml" << 1 << "December 2026";
        QTest::newRow("Korean") << "KOR.xml" << 2048 << QString::fromUtf8("2026년 12월");
    }
    void theMonthTitleFollowsTheLanguage() {
        QFETCH(QString, languageFile);
        QFETCH(int, language);
        QFETCH(QString, title);
        // The language table and the default locale are both switched; the end of the test puts
        // both back to English for the tests after it.
        QVERIFY(LanguageTable::load(QCoreApplication::applicationDirPath() + "/Language/" + languageFile));
        // localeOfLanguage turns the row's language value into the locale that becomes the
        // default.
        QLocale::setDefault(localeOfLanguage(language));
        KvCalendar calendar;
        calendar.selectDate(QDate(2026, 12, 1));
        QCOMPARE(calendar.findChild<QLabel*>("calendarTitle")->text(), title);
        QLocale::setDefault(QLocale(QLocale::English));
        QVERIFY(LanguageTable::load(QCoreApplication::applicationDirPath() + "/Language/ENU.xml"));
    }

    void thePeriodReadsAsOneLine() {
        periodDateTimeEdit edit;
        edit.setPeriod(QDateTime(QDate(2026, 12, 1), QTime(9, 30, 0)), QDateTime(QDate(2026, 12, 1), QTime(23, 59, 59)));
        // The text joins the start's date and time and the end's time with two dashes.
        QCOMPARE(edit.text(), QString("2026-12-01 09:30:00 -- 23:59:59"));
        QCOMPARE(edit.startTimeText(), QString("09:30:00"));
        QCOMPARE(edit.endTimeText(), QString("23:59:59"));
        QCOMPARE(edit.calendar()->selectedDate(), QDate(2026, 12, 1));
        // Choosing another day in the calendar rewrites the date in the text and keeps both times.
        edit.calendar()->selectDate(QDate(2026, 12, 5));
        QCOMPARE(edit.text(), QString("2026-12-05 09:30:00 -- 23:59:59"));
    }

    // ---- The drop-down action of the period edit ----

    // Beside the edit and centred on it, unless that would leave the screen.
    void theActionPlacesTheDropDown_data() {
        QTest::addColumn<QString>("where");
        QTest::newRow("free") << "free";
        QTest::newRow("at the right edge of the screen") << "right";
        QTest::newRow("at the top of the screen") << "top";
    }
    void theActionPlacesTheDropDown() {
        QFETCH(QString, where);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The free case leaves room on every side; right moves the 300-wide window to end one
        // pixel short of the screen's right edge, so a drop-down beside the edit would cross it,
        // and top puts the window against the screen's top.
        QPoint at(screen.left() + 100, screen.top() + 250);
        if (where == "right")
            at.setX(screen.right() - 300);
        else if (where == "top")
            at.setY(screen.top());
        PeriodWindow shown(at);
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        QVERIFY(shown.closed());

        shown.action()->trigger();
        QVERIFY(shown.open());
        // The edit's rectangle in screen coordinates, to compare with the frame of the drop-down,
        // which is a top-level window.
        const QRect edit(shown.edit->mapToGlobal(QPoint(0, 0)), shown.edit->size());
        const QRect popup = shown.popup()->frameGeometry();
        // On failure the message gives where the drop-down was placed.
        QVERIFY2(screen.contains(popup), qPrintable(QString("%1,%2").arg(popup.x()).arg(popup.y())));
        if (where == "right") {
            // When beside the edit it would cross the edge, it is pushed back to end at the
            // screen's right edge.
            QCOMPARE(popup.right(), screen.right());
        } else {
            // QRect::right is the last pixel inside, so the drop-down begins one past it, plus the
            // gap.
            QCOMPARE(popup.left(), edit.right() + 1 + periodDateTimeEdit::kPopupGap);
        }
        if (where == "top") {
            // When centring would put it above the screen, its top is held at the screen's top.
            QCOMPARE(popup.top(), screen.top());
        } else {
            // Comparing top + bottom sums checks the centres without halving; a tolerance of 1
            // allows for an odd difference in heights.
            QVERIFY(qAbs((popup.top() + popup.bottom()) - (edit.top() + edit.bottom())) <= 1);
        }

        // Triggering again closes it and unchecks the action.
        shown.action()->trigger();
        QVERIFY(shown.closed());
    }

    // However the drop-down closes, the action ends unchecked, so the next click opens it again.
    void theActionFollowsTheDropDown_data() {
        QTest::addColumn<QString>("closing");
        QTest::newRow("the action's button") << "action";
        QTest::newRow("a click on another control") << "other";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("hidden by the program") << "hide";
    }
    void theActionFollowsTheDropDown() {
        QFETCH(QString, closing);
        PeriodWindow shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        // The test clicks the button the user sees, so the toggle is exercised through it and not
        // only through the action.
        QToolButton* button = shown.actionButton();
        QVERIFY(button != nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(shown.open());

        // Each row closes the drop-down a different way.
        if (closing == "action")
            QTest::mouseClick(button, Qt::LeftButton);
        else if (closing == "other")
            QTest::mouseClick(shown.other, Qt::LeftButton);
        else if (closing == "escape")
            QTest::keyClick(shown.popup()->calendar(), Qt::Key_Escape);
        else
            shown.popup()->hide();
        // Gives queued hide and uncheck events time to run before the state is checked.
        QTest::qWait(20);
        QVERIFY(shown.closed());

        // Had the action stayed checked, this click would close instead of open.
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(shown.open());
    }

    // A click on the line itself while the drop-down is open leaves it open, and the action checked.
    void aClickOnTheLineKeepsTheDropDown() {
        PeriodWindow shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        // A click on a point inside the line opens the drop-down.
        QTest::mouseClick(shown.edit, Qt::LeftButton, {}, QPoint(20, 12));
        QVERIFY(shown.open());
        QTest::mouseClick(shown.edit, Qt::LeftButton, {}, QPoint(20, 12));
        QTest::qWait(20);
        QVERIFY(shown.open());
        QTest::keyClick(shown.popup()->calendar(), Qt::Key_Escape);
        QVERIFY(shown.closed());
        // The Down key opens it as well.
        QTest::keyClick(shown.edit, Qt::Key_Down);
        QVERIFY(shown.open());
    }

    void thePeriodEditIsNamedInTheLanguage_data() {
        QTest::addColumn<QString>("languageFile");
        QTest::newRow("English") << "ENU.xml";
        QTest::newRow("Korean") << "KOR.xml";
    }
    void thePeriodEditIsNamedInTheLanguage() {
        QFETCH(QString, languageFile);
        const QString folder = QCoreApplication::applicationDirPath() + "/Language/";
        // The guard reloads English however the test ends, failed checks included, so later tests
        // still see English.
        const auto backToEnglish = qScopeGuard([&] { LanguageTable::load(folder + "ENU.xml"); });
        PeriodWindow shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        // Read before switching, to compare with the name from the loaded file.
        const QString englishName = LanguageTable::text(212);
        QVERIFY(LanguageTable::load(folder + languageFile));
        // retranslate rereads the texts from the table now loaded.
        shown.edit->retranslate();
        QVERIFY(!LanguageTable::text(212).isEmpty());
        QCOMPARE(shown.edit->accessibleName(), LanguageTable::text(212));
        QCOMPARE(shown.edit->toolTip(), LanguageTable::text(212));
        // The name must reach the accessibility interface a screen reader reads, not only the
        // widget property.
        QCOMPARE(QAccessible::queryAccessibleInterface(shown.edit)->text(QAccessible::Name), LanguageTable::text(212));
        QCOMPARE(shown.action()->toolTip(), LanguageTable::text(213));
        QCOMPARE(QAccessible::queryAccessibleInterface(shown.actionButton())->text(QAccessible::Name),
                 LanguageTable::text(213));
        // The name changes exactly when a file other than the English one was loaded.
        QCOMPARE(englishName == LanguageTable::text(212), languageFile == "ENU.xml");
    }
};

QTEST_MAIN(CalendarTest)
#include "CalendarTest.moc"
