// The result tables of the search panel: the paging rules, the rows and size texts of the table by time,
// ticks that belong to records, the page box and its message, and the play buttons of the tag table.
#include <QAccessible>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTableWidget>
#include <QtTest>
#include <cstring>

#include "FileTableByTag.h"
#include "FileTableByTime.h"
#include "LanguageTable.h"
#include "Model_MsgHelper.h"
#include "ResultPageBar.h"
#include "ResultPaging.h"
#include "SSToolButton.h"

namespace {

// Compared verbatim with the text of the pop-up raised when Enter is pressed on a page number the
// table rejects.
const QString kWrongPage = QStringLiteral("Please fill in the correct number of pages!");

// A record told apart by its id; its start is 2026-12-01 at 10:00 plus `n` minutes.
rfs_event_t recording(int n, quint32 size = 4096) {
    // Value-initialising zeroes every field the helper leaves unset. The field order that
    // showsStartTimes checks is seconds, minutes, hour, day, month, two-digit year. So n % 60
    // lands in the seconds and n / 60 % 60 in the minutes, and recording(6) starts at 2026-12-01
    // 10:00:06. Each n gets its own id.
    rfs_event_t record{};
    record.record_id = 0x01000000u + n;
    record.chn = quint8(n % 4);
    record.data_len = size;
    record.start = {0, quint8(n % 60), quint8(n / 60 % 60), 10, 1, 12, 26};
    return record;
}

std::vector<rfs_event_t> recordings(int count) {
    // Record n gets the size (n + 1) KB, so recordings(7) yields sizes of 1K to 7K, and the table
    // numbers the records 1 to count.
    std::vector<rfs_event_t> records;
    for (int n = 0; n < count; ++n)
        records.push_back(recording(n, 1024u * (n + 1)));
    return records;
}

rfs_label_t tag(int n, const QByteArray& name) {
    // Zero-initialised, so a shorter name stays terminated. The copy is clamped to the field's
    // size, so a name as long as the field is stored with no terminating zero, the case listsTags
    // feeds in. Channel and number both equal n.
    rfs_label_t label{};
    label.chn = quint8(n);
    label.number = n;
    std::memcpy(label.name, name.constData(), std::min<size_t>(name.size(), sizeof label.name));
    return label;
}

std::vector<rfs_label_t> tags(int count) {
    // Tag n is named "tag n+1" on channel n, so tags(9) runs from "tag 1" on channel 0 to "tag 9"
    // on channel 8.
    std::vector<rfs_label_t> labels;
    for (int n = 0; n < count; ++n)
        labels.push_back(tag(n, QByteArray("tag ") + QByteArray::number(n + 1)));
    return labels;
}

QTableWidget* tableOf(QWidget& owner) {
    // Finds the grid by type alone, taking the first QTableWidget among owner's descendants.
    return owner.findChild<QTableWidget*>();
}

QLineEdit* pageBox(QWidget& owner) {
    // Found by object name, so every paging test depends on the page box keeping the name
    // "pageBox".
    return owner.findChild<QLineEdit*>("pageBox");
}

QString pageCountText(QWidget& owner) {
    // The label holds the total with a leading slash, such as "/2" for seven records at six per
    // page.
    return owner.findChild<QLabel*>("pageCount")->text();
}

SSToolButton* buttonNamed(QWidget& owner, const QString& name) {
    // Matches on the accessible name, the name a screen reader announces, rather than on the
    // object name. Returns nullptr when no button carries the name, which namesFollowTheLanguage
    // turns into "(none)".
    for (SSToolButton* button : owner.findChildren<SSToolButton*>())
        if (button->accessibleName() == name)
            return button;
    return nullptr;
}

QStringList column(QTableWidget* table, int column) {
    // Collects one column of the rows currently shown, that is, of the current page only.
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts << table->item(row, column)->text();
    return texts;
}

QStringList numbers(int first, int last) {
    // Inclusive at both ends: numbers(1, 6) yields "1" through "6".
    QStringList texts;
    for (int n = first; n <= last; ++n)
        texts << QString::number(n);
    return texts;
}

void enterPage(QWidget& owner, const QString& text) {
    // setText fills the box in one go and Return then asks the table to show that page, so the
    // answer to Enter is tested apart from key-by-key typing.
    pageBox(owner)->setText(text);
    QTest::keyClick(pageBox(owner), Qt::Key_Return);
}

// The text of the pop-up shown since `before` was current, or nothing when none was.
QString newMessage(const Widget_Popup* before) {
    // Comparing with `before` keeps a pop-up left over from an earlier test from counting, and a
    // hidden pop-up counts as none. The text is read from the pop-up's label named "message".
    const Widget_Popup* popup = Model_MsgHelper::instance().currentPopup();
    if (!popup || popup == before || !popup->isVisible())
        return {};
    return popup->findChild<QLabel*>("message")->text();
}

void tick(QTableWidget* table, int row, bool ticked) {
    // Sets the state on the column-0 item directly, with no mouse click involved.
    table->item(row, 0)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

}  // namespace

// Registers the step enum with the meta-type system, which QTest::addColumn<ResultPaging::Step>
// and QFETCH need.
Q_DECLARE_METATYPE(ResultPaging::Step)

class ResultTablesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The tests look buttons up by English names such as "Next page" and compare against
        // LanguageTable texts, so the English table must load before any test runs.
        QVERIFY(LanguageTable::load(QCoreApplication::applicationDirPath() + "/Language/ENU.xml"));
    }

    // ---- The paging rules ----

    void countsPages_data() {
        // ResultPaging(6, 20) in the test body holds six records per page, or twenty in large
        // mode. The count is the records divided by that size, rounded up, with no fewer than one
        // page: 7 / 6 gives 2, and 21 / 20 gives 2.
        QTest::addColumn<int>("records");
        QTest::addColumn<bool>("large");
        QTest::addColumn<int>("pages");
        QTest::newRow("empty reads as one page") << 0 << false << 1;
        QTest::newRow("one full page") << 6 << false << 1;
        QTest::newRow("one record over") << 7 << false << 2;
        QTest::newRow("two full pages") << 12 << false << 2;
        QTest::newRow("large, one full page") << 20 << true << 1;
        QTest::newRow("large, one record over") << 21 << true << 2;
    }
    void countsPages() {
        QFETCH(int, records);
        QFETCH(bool, large);
        QFETCH(int, pages);
        ResultPaging paging(6, 20);
        // Large mode is set before reset, so the count is worked out with the page size then in
        // force; each row expects page 1 afterwards.
        paging.setLarge(large);
        paging.reset(records);
        QCOMPARE(paging.pageCount(), pages);
        QCOMPARE(paging.currentPage(), 1);
    }

    void stepsStopAtTheEnds_data() {
        // Thirty records at six per page give five pages, so page 3 is a middle page and page 5
        // the last. With no records there is one page, and every step stays on 1.
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("page");
        QTest::addColumn<ResultPaging::Step>("step");
        QTest::addColumn<int>("target");
        QTest::newRow("first from the middle") << 30 << 3 << ResultPaging::Step::First << 1;
        QTest::newRow("previous from the middle") << 30 << 3 << ResultPaging::Step::Previous << 2;
        QTest::newRow("previous on the first") << 30 << 1 << ResultPaging::Step::Previous << 1;
        QTest::newRow("next from the middle") << 30 << 3 << ResultPaging::Step::Next << 4;
        QTest::newRow("next on the last") << 30 << 5 << ResultPaging::Step::Next << 5;
        QTest::newRow("last from the first") << 30 << 1 << ResultPaging::Step::Last << 5;
        QTest::newRow("next when empty") << 0 << 1 << ResultPaging::Step::Next << 1;
        QTest::newRow("last when empty") << 0 << 1 << ResultPaging::Step::Last << 1;
    }
    void stepsStopAtTheEnds() {
        QFETCH(int, records);
        QFETCH(int, page);
        QFETCH(ResultPaging::Step, step);
        QFETCH(int, target);
        ResultPaging paging(6, 20);
        paging.reset(records);
        // showPage must accept the starting page; otherwise the step would be asked about from the
        // wrong page.
        QVERIFY(paging.showPage(page));
        QCOMPARE(paging.pageAfter(step), target);
    }

    void refusesPagesOutsideTheList() {
        ResultPaging paging(6, 20);
        // Seven records: page 2 holds only record 7, at zero-based index 6, so it shows one
        // record. Pages 0 and 3 lie outside 1..2 and are refused without leaving page 2.
        paging.reset(7);
        QVERIFY(paging.showPage(2));
        QVERIFY(!paging.showPage(0));
        QVERIFY(!paging.showPage(3));
        QCOMPARE(paging.currentPage(), 2);
        QCOMPARE(paging.firstShown(), 6);
        QCOMPARE(paging.shownCount(), 1);
    }

    void correctsThePageBoxWhileTyping_data() {
        // With seven records there are two pages. Typed numbers above 2 end up as 2 and negative
        // ones as 1. Zero, a lone minus, letters and an empty box are left as typed, for Enter to
        // judge.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("above the count") << "9" << "2";
        QTest::newRow("far above the count") << "123" << "2";
        QTest::newRow("the count") << "2" << "2";
        QTest::newRow("negative") << "-5" << "1";
        QTest::newRow("a lone minus is no number") << "-" << "-";
        QTest::newRow("zero stands") << "0" << "0";
        QTest::newRow("text stands") << "ab" << "ab";
        QTest::newRow("empty stands") << "" << "";
    }
    void correctsThePageBoxWhileTyping() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        FileTableByTime table;
        table.setRecords(recordings(7));
        pageBox(table)->clear();
        QTest::keyClicks(pageBox(table), typed);
        QCOMPARE(pageBox(table)->text(), shown);
        QCOMPARE(tableOf(table)->rowCount(), 6);  // typing alone shows no page
    }

    void answersEnterInThePageBox_data() {
        // Each rejected entry raises the wrong-page pop-up and puts the shown page's number back
        // in the box. The first number shown is (page - 1) * 6 + 1, so page 2 starts at "7".
        QTest::addColumn<QString>("entered");
        QTest::addColumn<int>("shownPage");
        QTest::addColumn<bool>("complains");
        QTest::newRow("zero") << "0" << 1 << true;
        QTest::newRow("above the count") << "3" << 1 << true;
        QTest::newRow("negative") << "-1" << 1 << true;
        QTest::newRow("not a number") << "two" << 1 << true;
        QTest::newRow("empty") << "" << 1 << true;
        QTest::newRow("the last page") << "2" << 2 << false;
        QTest::newRow("the shown page") << "1" << 1 << false;
    }
    void answersEnterInThePageBox() {
        QFETCH(QString, entered);
        QFETCH(int, shownPage);
        QFETCH(bool, complains);
        FileTableByTime table;
        table.setRecords(recordings(7));
        // Taken before Enter, so newMessage can tell a pop-up raised by this entry from an older
        // one.
        const Widget_Popup* before = Model_MsgHelper::instance().currentPopup();
        enterPage(table, entered);
        QCOMPARE(newMessage(before), complains ? kWrongPage : QString());
        QCOMPARE(pageBox(table)->text(), QString::number(shownPage));
        QCOMPARE(column(tableOf(table), 1).first(), QString::number((shownPage - 1) * 6 + 1));
    }

    void typedZeroThenEnterComplains() {
        FileTableByTag table;
        // Nine tags make two pages in the tag table, whose first column holds the number.
        table.setRecords(tags(9));
        pageBox(table)->clear();
        // Zero is let through while typing, as correctsThePageBoxWhileTyping shows, so only Enter
        // can reject it.
        QTest::keyClicks(pageBox(table), "0");
        const Widget_Popup* before = Model_MsgHelper::instance().currentPopup();
        // Key_Enter is the keypad key, not the Return used by enterPage; the test expects it to be
        // answered the same way.
        QTest::keyClick(pageBox(table), Qt::Key_Enter);
        QCOMPARE(newMessage(before), kWrongPage);
        QCOMPARE(column(tableOf(table), 0).first(), QString("1"));
    }

    // ---- The table by time ----

    void showsSizes_data() {
        // Sizes under 1048576 bytes show whole kilobytes, rounded down, so 1023 bytes read "0K"
        // and 1048575 read "1023K". From 1048576 up they show whole megabytes, rounded down:
        // 4294967295 / 1048576 is 4095.99, giving "4095M". Zero falls on the megabyte side and
        // reads "0M".
        QTest::addColumn<quint32>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("under a kilobyte") << 1023u << "0K";
        QTest::newRow("one kilobyte") << 1024u << "1K";
        QTest::newRow("just under a megabyte") << 1048575u << "1023K";
        QTest::newRow("one megabyte") << 1048576u << "1M";
        QTest::newRow("five megabytes") << 5u * 1024 * 1024 << "5M";
        QTest::newRow("nothing") << 0u << "0M";
        QTest::newRow("largest size") << 0xFFFFFFFFu << "4095M";
    }
    void showsSizes() {
        QFETCH(quint32, bytes);
        QFETCH(QString, text);
        FileTableByTime table;
        table.setRecords({recording(0, bytes)});
        // Column 3 is the size; kSizeRole keeps the exact byte count behind the rounded text.
        QTableWidgetItem* size = tableOf(table)->item(0, 3);
        QCOMPARE(size->text(), text);
        QCOMPARE(size->data(FileTableByTime::kSizeRole).toUInt(), bytes);
    }

    void showsStartTimes_data() {
        // The year field counts from 2000, checked at 0 and 63. The start tuple runs seconds,
        // minutes, hour, day, month, year, so {0, 6, 5, 4, 3, 2, y} reads 20yy-02-03 04:05:06.
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("text");
        QTest::newRow("recent") << 26 << "2026-02-03 04:05:06";
        QTest::newRow("first year") << 0 << "2000-02-03 04:05:06";
        QTest::newRow("last year") << 63 << "2063-02-03 04:05:06";
    }
    void showsStartTimes() {
        QFETCH(int, year);
        QFETCH(QString, text);
        rfs_event_t record = recording(0);
        record.start = {0, 6, 5, 4, 3, 2, quint16(year)};
        FileTableByTime table;
        table.setRecords({record});
        QCOMPARE(tableOf(table)->item(0, 2)->text(), text);
    }

    void pagesSevenRecords() {
        // Seven records at six per page: page 1 shows numbers 1 to 6, and page 2 shows only number
        // 7, whose start is ten o'clock plus six seconds.
        FileTableByTime table;
        table.setRecords(recordings(7));
        QTableWidget* rows = tableOf(table);
        QCOMPARE(pageCountText(table), QString("/2"));
        QCOMPARE(column(rows, 1), numbers(1, 6));

        buttonNamed(table, "Next page")->click();
        QCOMPARE(column(rows, 1), QStringList{"7"});
        QCOMPARE(column(rows, 2), QStringList{"2026-12-01 10:00:06"});
        QCOMPARE(pageBox(table)->text(), QString("2"));

        buttonNamed(table, "Next page")->click();  // already on the last page
        QCOMPARE(column(rows, 1), QStringList{"7"});
        // Each step button is pressed to check that it lands on its page and that the page box
        // follows.
        buttonNamed(table, "Previous page")->click();
        QCOMPARE(column(rows, 1), numbers(1, 6));
        buttonNamed(table, "Last page")->click();
        QCOMPARE(column(rows, 1), QStringList{"7"});
        buttonNamed(table, "First page")->click();
        QCOMPARE(column(rows, 1), numbers(1, 6));
        QCOMPARE(pageBox(table)->text(), QString("1"));
    }

    void newRecordsShowPageOneUnticked() {
        // A tick and a move to the last page are set up first, so the test sees new records reset
        // both: page 1 of three pages for 13 records, with no ticks kept.
        FileTableByTime table;
        table.setRecords(recordings(7));
        tick(tableOf(table), 0, true);
        buttonNamed(table, "Last page")->click();
        table.setRecords(recordings(13));
        QCOMPARE(pageBox(table)->text(), QString("1"));
        QCOMPARE(pageCountText(table), QString("/3"));
        QVERIFY(table.collectCheckedRows().isEmpty());
        QCOMPARE(tableOf(table)->item(0, 0)->checkState(), Qt::Unchecked);
        // clear empties the rows yet still counts one page, as with no records at all.
        table.clear();
        QCOMPARE(tableOf(table)->rowCount(), 0);
        QCOMPARE(pageCountText(table), QString("/1"));
    }

    void largeModeKeepsThePageOfTheFirstShownRecord_data() {
        // The first record shown is kept across the switch. The large page is first index / 20 +
        // 1, and going back, the small page is first index / 6 + 1. Small page 5 starts at index
        // 24, giving large page 2 from record 21. Switching back, index 20 gives small page 4 from
        // record 19, not page 5.
        QTest::addColumn<int>("smallPage");
        QTest::addColumn<int>("largePage");
        QTest::addColumn<int>("largeFirstNumber");
        QTest::addColumn<int>("smallPageAfter");
        // 45 records: 8 small pages of 6, 3 large pages of 20.
        QTest::newRow("first page") << 1 << 1 << 1 << 1;
        QTest::newRow("records 25 to 30") << 5 << 2 << 21 << 4;
        // Records 19 to 24 start at index 18, inside large page 1, so the large view starts at
        // record 1 and the way back lands on page 1.
        QTest::newRow("records 19 to 24, across a large page's end") << 4 << 1 << 1 << 1;
        QTest::newRow("last page") << 8 << 3 << 41 << 7;
    }
    void largeModeKeepsThePageOfTheFirstShownRecord() {
        QFETCH(int, smallPage);
        QFETCH(int, largePage);
        QFETCH(int, largeFirstNumber);
        QFETCH(int, smallPageAfter);
        FileTableByTime table;
        table.setRecords(recordings(45));
        // The page is reached through the page box, the same path a user takes.
        enterPage(table, QString::number(smallPage));
        table.setLargePages(true);
        QCOMPARE(pageBox(table)->text(), QString::number(largePage));
        QCOMPARE(pageCountText(table), QString("/3"));
        QCOMPARE(column(tableOf(table), 1).first(), QString::number(largeFirstNumber));
        // A large page shows twenty rows, or fewer on the last page: from record 41, only five of
        // the 45 remain.
        QCOMPARE(tableOf(table)->rowCount(), std::min(20, 45 - largeFirstNumber + 1));
        table.setLargePages(false);
        QCOMPARE(pageBox(table)->text(), QString::number(smallPageAfter));
        QCOMPARE(column(tableOf(table), 1).first(), QString::number((smallPageAfter - 1) * 6 + 1));
    }

    void ticksStayWithTheirRecords() {
        FileTableByTime table;
        table.setRecords(recordings(7));
        QTableWidget* rows = tableOf(table);
        // Ticks belong to records, not to grid rows. Record 2 on page 1 and record 7 on page 2
        // reuse grid rows yet keep separate states.
        tick(rows, 1, true);
        buttonNamed(table, "Next page")->click();
        QCOMPARE(rows->item(0, 0)->checkState(), Qt::Unchecked);  // record 7 has no tick of record 2's row
        tick(rows, 0, true);
        buttonNamed(table, "Previous page")->click();
        QCOMPARE(rows->item(1, 0)->checkState(), Qt::Checked);
        QCOMPARE(rows->item(0, 0)->checkState(), Qt::Unchecked);

        // In large mode all seven records fit on one page, so records 2 and 7 appear in rows 1 and
        // 6 with their ticks.
        table.setLargePages(true);
        QCOMPARE(rows->item(1, 0)->checkState(), Qt::Checked);
        QCOMPARE(rows->item(6, 0)->checkState(), Qt::Checked);
        tick(rows, 1, false);

        // index is the zero-based record position, so record 7 reports 6.
        const QList<CheckedRecord> checked = table.collectCheckedRows();
        QCOMPARE(checked.size(), 1);
        QCOMPARE(checked[0].index, 6);
    }

    void headerBoxActsOnEveryRecord() {
        FileTableByTime table;
        table.setRecords(recordings(7));
        QTableWidget* rows = tableOf(table);
        auto* header = table.findChild<QCheckBox*>("HeadercheckBox");
        QVERIFY(header != nullptr);
        // Drawn over the header, yet outside it, where the accessibility tree reaches it.
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        QHeaderView* sections = rows->horizontalHeader();
        // The box is expected 6 pixels right of and below the header's top-left corner, mapped
        // into the table's coordinates. QTRY_COMPARE keeps polling, so a placement that settles
        // only after the window is shown still passes.
        QTRY_COMPARE(header->pos(), sections->mapTo(&table, QPoint(6, 6)));
        QVERIFY(header->isVisible());
        QCOMPARE(header->checkState(), Qt::Unchecked);

        buttonNamed(table, "Next page")->click();
        tick(rows, 0, true);  // one record of seven, on the other page
        buttonNamed(table, "First page")->click();
        // The header box counts ticks over all records, not only the shown page: one of seven
        // ticked on the hidden page reads as partially checked.
        QCOMPARE(header->checkState(), Qt::PartiallyChecked);

        header->click();  // some ticked: tick them all
        QCOMPARE(header->checkState(), Qt::Checked);
        // Ticking all covers records on every page, so seven entries come back and the row on page
        // 2 is ticked too.
        QCOMPARE(table.collectCheckedRows().size(), 7);
        buttonNamed(table, "Next page")->click();
        QCOMPARE(rows->item(0, 0)->checkState(), Qt::Checked);

        // Single ticks feed straight back into the header state, whichever page is shown.
        tick(rows, 0, false);
        QCOMPARE(header->checkState(), Qt::PartiallyChecked);
        tick(rows, 0, true);
        QCOMPARE(header->checkState(), Qt::Checked);

        header->click();  // all ticked: clear them all
        QCOMPARE(header->checkState(), Qt::Unchecked);
        QVERIFY(table.collectCheckedRows().isEmpty());
        // The clearing reaches page 1 as well, checked row by row after returning there.
        buttonNamed(table, "First page")->click();
        for (int row = 0; row < rows->rowCount(); ++row)
            QCOMPARE(rows->item(row, 0)->checkState(), Qt::Unchecked);
    }

    void headerBoxOnAnEmptyTableTicksNothing() {
        // With no records there is nothing to tick, so a click leaves the box unchecked rather
        // than checked.
        FileTableByTime table;
        auto* header = table.findChild<QCheckBox*>("HeadercheckBox");
        header->click();
        QCOMPARE(header->checkState(), Qt::Unchecked);
        QVERIFY(table.collectCheckedRows().isEmpty());
    }

    void collectedEntriesCarryTheirOwnRecords() {
        // Eight records: six on page 1 and two on page 2. Record index 6 gets its own size and
        // start, so its entry can be told from its neighbours; the start tuple reads 2026-12-31
        // 23:58:59.
        std::vector<rfs_event_t> records = recordings(8);
        records[6].data_len = 5u * 1024 * 1024;
        records[6].start = {0, 59, 58, 23, 31, 12, 26};
        FileTableByTime table;
        table.setRecords(records);
        tick(tableOf(table), 2, true);
        buttonNamed(table, "Last page")->click();
        tick(tableOf(table), 0, true);

        const QList<CheckedRecord> checked = table.collectCheckedRows();
        // Entries come back in record order, index 2 (number "3") before index 6 (number "7").
        // Each carries its texts, its size and a copy of its record.
        QCOMPARE(checked.size(), 2);
        const struct {
            int index;
            QString number;
            QString start;
        } expected[] = {{2, "3", "2026-12-01 10:00:02"}, {6, "7", "2026-12-31 23:58:59"}};
        for (int i = 0; i < 2; ++i) {
            const CheckedRecord& entry = checked[i];
            QCOMPARE(entry.index, expected[i].index);
            QCOMPARE(entry.numberText, expected[i].number);
            QCOMPARE(entry.startText, expected[i].start);
            QCOMPARE(entry.sizeBytes, records[expected[i].index].data_len);
            QCOMPARE(entry.record.record_id, records[expected[i].index].record_id);
            // Compares the whole struct byte for byte, so every field of the record must be
            // carried over unchanged.
            QVERIFY(std::memcmp(&entry.record, &records[expected[i].index], sizeof(rfs_event_t)) == 0);
        }
        // The entries are copies: new records do not change what was collected.
        table.setRecords(recordings(2));
        // checked holds values, so reloading the table with two records leaves the collected entry
        // with record 7's id.
        QCOMPARE(checked[1].record.record_id, records[6].record_id);
    }

    void namesItsColumnsAndControls() {
        FileTableByTime table;
        // Column 0 carries the tick boxes and has no header text. The other three come from the
        // language table, and retranslate must produce them again.
        const QStringList headers{QString(), LanguageTable::text(87), LanguageTable::text(88), LanguageTable::text(89)};
        const auto shownHeaders = [&table] {
            QStringList texts;
            QTableWidget* rows = tableOf(table);
            for (int c = 0; c < rows->columnCount(); ++c)
                texts << rows->horizontalHeaderItem(c)->text();
            return texts;
        };
        // Without this check, an absent entry could pass the header comparison as two empty
        // strings.
        QVERIFY(!LanguageTable::text(87).isEmpty());
        QCOMPARE(shownHeaders(), headers);
        table.retranslate();
        QCOMPARE(shownHeaders(), headers);

        // The download button is found by its translated name and must carry the same text as its
        // tooltip; one click emits downloadSig once.
        SSToolButton* download = buttonNamed(table, LanguageTable::text(60));
        QVERIFY(download != nullptr);
        QCOMPARE(download->toolTip(), LanguageTable::text(60));
        QCOMPARE(download->size(), QSize(40, 35));
        QSignalSpy downloads(&table, &FileTableByTime::downloadSig);
        download->click();
        QCOMPARE(downloads.count(), 1);

        QCOMPARE(tableOf(table)->accessibleName(), LanguageTable::text(90));
        QVERIFY(!table.findChild<QCheckBox*>("HeadercheckBox")->accessibleName().isEmpty());
        QVERIFY(!pageBox(table)->accessibleName().isEmpty());
        // The four step buttons keep their English names here. Each is matched three ways: by
        // accessible name through buttonNamed, by tooltip, and by the name the accessibility
        // interface reports.
        for (const char* name : {"First page", "Previous page", "Next page", "Last page"}) {
            SSToolButton* button = buttonNamed(table, name);
            QVERIFY2(button != nullptr, name);
            QCOMPARE(button->toolTip(), QString(name));
            QCOMPARE(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name), QString(name));
        }
    }

    // The names a screen reader finds follow the language, for the controls the language table names.
    void namesFollowTheLanguage() {
        const QString folder = QCoreApplication::applicationDirPath() + "/Language/";
        FileTableByTime byTime;
        FileTableByTag byTag;
        // A button found by its translated name counts only if its tooltip equals that name;
        // otherwise "(none)" goes into the list and the comparison fails. The page box adds its
        // accessible name and its tooltip.
        const auto names = [&](QWidget& table) {
            QStringList texts;
            for (int number : {206, 207, 208, 209}) {
                SSToolButton* button = buttonNamed(table, LanguageTable::text(number));
                texts << (button != nullptr && button->toolTip() == button->accessibleName() ? button->accessibleName()
                                                                                              : QString("(none)"));
            }
            texts << pageBox(table)->accessibleName() << pageBox(table)->toolTip();
            return texts;
        };
        const auto headerBoxName = [&] {
            auto* header = byTime.findChild<QCheckBox*>("HeadercheckBox");
            return QStringList{header->accessibleName(), header->toolTip()};
        };
        const auto expected = [] {
            // Text 210 is listed twice because the page box's accessible name and tooltip are both
            // expected to equal it. The lambda re-reads the table on each call, so it yields the
            // texts of whichever language is loaded.
            QStringList texts;
            for (int number : {206, 207, 208, 209, 210})
                texts << LanguageTable::text(number);
            texts << LanguageTable::text(210);
            return texts;
        };
        const QStringList english = expected();
        QCOMPARE(names(byTime), english);
        QCOMPARE(names(byTag), english);
        QCOMPARE(headerBoxName(), (QStringList{LanguageTable::text(211), LanguageTable::text(211)}));

        // The guard reloads English when the test returns, even after a failed check, so later
        // tests still find English names.
        const auto backToEnglish = qScopeGuard([&] { LanguageTable::load(folder + "ENU.xml"); });
        QVERIFY(LanguageTable::load(folder + "KOR.xml"));
        const QStringList korean = expected();
        // Makes sure the two files differ at these numbers; otherwise the comparisons below would
        // prove nothing.
        QVERIFY(korean != english);
        // retranslate is called on both tables before the names are compared in the new language.
        byTime.retranslate();
        byTag.retranslate();
        QCOMPARE(names(byTime), korean);
        QCOMPARE(names(byTag), korean);
        QCOMPARE(headerBoxName(), (QStringList{LanguageTable::text(211), LanguageTable::text(211)}));
        // The accessibility interface reports the translated name as well, not only the widget
        // property.
        QCOMPARE(QAccessible::queryAccessibleInterface(buttonNamed(byTime, LanguageTable::text(208)))
                     ->text(QAccessible::Name),
                 LanguageTable::text(208));
    }

    // ---- Paging an empty table ----

    void stepsOnAnEmptyTableChangeNothing_data() {
        // Each step button is pressed on both tables with no records. The page box, the count and
        // the rows must all stay at page 1 of 1, with no rows.
        QTest::addColumn<QString>("button");
        QTest::newRow("first") << "First page";
        QTest::newRow("previous") << "Previous page";
        QTest::newRow("next") << "Next page";
        QTest::newRow("last") << "Last page";
    }
    void stepsOnAnEmptyTableChangeNothing() {
        QFETCH(QString, button);
        FileTableByTime byTime;
        FileTableByTag byTag;
        // static_cast gives the initializer list the single element type QWidget*, since the two
        // tables are different classes.
        for (QWidget* table : {static_cast<QWidget*>(&byTime), static_cast<QWidget*>(&byTag)}) {
            buttonNamed(*table, button)->click();
            QCOMPARE(pageBox(*table)->text(), QString("1"));
            QCOMPARE(pageCountText(*table), QString("/1"));
            QCOMPARE(tableOf(*table)->rowCount(), 0);
        }
    }

    // ---- The table by tag ----

    void listsTags() {
        std::vector<rfs_label_t> labels = tags(9);
        // The replacement tag sits on channel 31, and its name of 40 'x' is expected back whole in
        // the name column.
        labels[8] = tag(31, QByteArray(40, 'x'));  // a full-length name without its terminating zero
        FileTableByTag table;
        table.setRecords(labels);
        QTableWidget* rows = tableOf(table);
        // Nine tags at seven per page make two pages. Column 0 holds the number, column 1 the name
        // and column 2 the channel, shown as "CH" followed by chn + 1, so channel 31 reads "CH32".
        QCOMPARE(pageCountText(table), QString("/2"));
        QCOMPARE(column(rows, 0), numbers(1, 7));
        QCOMPARE(column(rows, 1).first(), QString("tag 1"));
        QCOMPARE(column(rows, 2), (QStringList{"CH1", "CH2", "CH3", "CH4", "CH5", "CH6", "CH7"}));
        QCOMPARE(rows->item(0, 1)->textAlignment(), int(Qt::AlignCenter));

        buttonNamed(table, "Next page")->click();
        QCOMPARE(column(rows, 0), (QStringList{"8", "9"}));
        QCOMPARE(column(rows, 1).last(), QString(40, 'x'));
        QCOMPARE(column(rows, 2).last(), QString("CH32"));

        // In large mode all nine tags fit on one page.
        table.setLargePages(true);
        QCOMPARE(pageCountText(table), QString("/1"));
        QCOMPARE(rows->rowCount(), 9);
    }

    void playButtonSelectsItsRow() {
        FileTableByTag table;
        // Ten tags: page 2 holds tags 8 to 10, so row 1 there is tag 9, on channel 8 with number
        // 8.
        table.setRecords(tags(10));
        buttonNamed(table, "Next page")->click();
        // Moving pages selects nothing, so selectedTag stays empty until a play button is used.
        QVERIFY(!table.selectedTag());

        QTableWidget* rows = tableOf(table);
        auto* play = qobject_cast<SSToolButton*>(rows->cellWidget(1, 3));
        QVERIFY(play != nullptr);
        QCOMPARE(play->accessibleName(), LanguageTable::text(45));
        QCOMPARE(play->toolTip(), LanguageTable::text(45));
        QCOMPARE(play->size(), QSize(40, 34));

        QString tagAtSignal;
        // This slot runs during playSig and reads selectedTag there. It proves that the row is
        // selected before the signal goes out.
        connect(&table, &FileTableByTag::playSig, this, [&] {
            const std::optional<rfs_label_t> chosen = table.selectedTag();
            tagAtSignal = chosen ? FileTableByTag::tagName(*chosen) : QString("none");
        });
        QSignalSpy plays(&table, &FileTableByTag::playSig);
        // A mouse click on the cell widget, so the press and release reach the button as a user's
        // would.
        QTest::mouseClick(play, Qt::LeftButton);
        QCOMPARE(plays.count(), 1);
        QCOMPARE(tagAtSignal, QString("tag 9"));
        const std::optional<rfs_label_t> chosen = table.selectedTag();
        QVERIFY(chosen.has_value());
        QCOMPARE(int(chosen->chn), 8);
        QCOMPARE(chosen->number, 8u);

        // Another row's button moves the selection to that row's tag.
        qobject_cast<SSToolButton*>(rows->cellWidget(0, 3))->click();
        QCOMPARE(FileTableByTag::tagName(*table.selectedTag()), QString("tag 8"));
    }
};

QTEST_MAIN(ResultTablesTest)
#include "ResultTablesTest.moc"
