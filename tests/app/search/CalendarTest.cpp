// The calendar of the period edit: the years a store's packed times can hold, marks that stay with
// their day, and the texts a screen reader reads; the period edit's text.
#include <QLabel>
#include <QToolButton>
#include <QtTest>

#include "KvCalendar.h"
#include "LanguageTable.h"
#include "periodDateTimeEdit.h"

namespace {

QToolButton* dayButton(KvCalendar& calendar, const QDate& date) {
    for (QToolButton* button : calendar.findChildren<QToolButton*>())
        if (button->property("date").toDate() == date)
            return button;
    return nullptr;
}

}  // namespace

class CalendarTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::English));
        QVERIFY(LanguageTable::load(QCoreApplication::applicationDirPath() + "/Language/ENU.xml"));
    }

    void keepsToTheYearsOfPackedTimes_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("selectable");
        QTest::newRow("first day") << QDate(2000, 1, 1) << true;
        QTest::newRow("last day") << QDate(2063, 12, 31) << true;
        QTest::newRow("before") << QDate(1999, 12, 31) << false;
        QTest::newRow("after") << QDate(2064, 1, 1) << false;
    }
    void keepsToTheYearsOfPackedTimes() {
        QFETCH(QDate, date);
        QFETCH(bool, selectable);
        KvCalendar calendar;
        calendar.selectDate(QDate(2026, 12, 1));
        calendar.selectDate(date);
        QCOMPARE(calendar.selectedDate() == date, selectable);
    }

    void stopsAtTheEnds() {
        KvCalendar calendar;
        calendar.selectDate(QDate(2000, 3, 15));
        QSignalSpy months(&calendar, &KvCalendar::monthChanged);
        calendar.backTolastyear();  // would leave the range: stays
        QCOMPARE(calendar.shownYear(), 2000);
        calendar.backTOLastMonth();
        calendar.backTOLastMonth();
        calendar.backTOLastMonth();
        QCOMPARE(calendar.shownMonth(), 1);
        QCOMPARE(months.count(), 2);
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
        QCOMPARE(first->accessibleName(), QString("Tuesday, December 1, 2026"));
        QCOMPARE(first->accessibleDescription(), LanguageTable::text(195));
        QCOMPARE(dayButton(calendar, QDate(2026, 12, 2))->accessibleDescription(), QString());
        calendar.forwordToMonth();
        // January's grid shows December 31st, disabled and unmarked: it is not January's to choose.
        QToolButton* lastOfDecember = dayButton(calendar, QDate(2026, 12, 31));
        QVERIFY(lastOfDecember != nullptr && !lastOfDecember->isEnabled());
        QCOMPARE(lastOfDecember->accessibleDescription(), QString());
        calendar.backTOLastMonth();
        QVERIFY(calendar.isMarked(QDate(2026, 12, 31)));
        QCOMPARE(dayButton(calendar, QDate(2026, 12, 31))->accessibleDescription(), LanguageTable::text(195));
        calendar.clearRecordMarks();
        QCOMPARE(dayButton(calendar, QDate(2026, 12, 1))->accessibleDescription(), QString());
    }

    void aClickedDaySelectsIt() {
        KvCalendar calendar;
        calendar.selectDate(QDate(2026, 12, 10));
        QSignalSpy dates(&calendar, &KvCalendar::dateChanged);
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
        QVERIFY(LanguageTable::load(QCoreApplication::applicationDirPath() + "/Language/" + languageFile));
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
        QCOMPARE(edit.text(), QString("2026-12-01 09:30:00 -- 23:59:59"));
        QCOMPARE(edit.startTimeText(), QString("09:30:00"));
        QCOMPARE(edit.endTimeText(), QString("23:59:59"));
        QCOMPARE(edit.calendar()->selectedDate(), QDate(2026, 12, 1));
        edit.calendar()->selectDate(QDate(2026, 12, 5));
        QCOMPARE(edit.text(), QString("2026-12-05 09:30:00 -- 23:59:59"));
    }
};

QTEST_MAIN(CalendarTest)
#include "CalendarTest.moc"
