// The channel check list (grid shape, the four-channel limit, the order of the reported choice, resets
// and restores) and the channel-count chooser (numbers reported, the enable rule, the empty choice).
#include <algorithm>

#include <QAccessible>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QtTest>

#include "CHCheckWidget.h"
#include "KVChannelChoose.h"
#include "LanguageTable.h"

namespace {

// Looks a channel's box up by the object name "chkCH<n>", with channels counted from 1. It yields
// null when the list has no such channel, and the grid test turns that null into a named failure.
QCheckBox* box(const CHCheckWidget& list, int channel) {
    return list.widget()->findChild<QCheckBox*>(QString("chkCH%1").arg(channel));
}

// Boxes take clicks only once their window is on screen.
bool shown(QWidget& widget) {
    widget.show();
    return QTest::qWaitForWindowExposed(&widget);
}

// Clicks on the indicator as a user would, so the box's own signals drive the list. A box takes clicks
// only on its indicator and text, not in the rest of its grid cell.
void clickBox(QCheckBox* box) {
    // x = 4 keeps the press at the box's left edge, where the indicator is. Half the height keeps
    // it inside a box of any height.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
}

// Clicks run in the given order, so a channel named twice toggles its box back. The order rows
// rely on this: {1, 2, 1, 1} ends with CH2 and then CH1.
void clickChannels(CHCheckWidget& list, const QList<int>& channels) {
    for (const int channel : channels)
        clickBox(box(list, channel));
}

// Reads channels 1 to channelCount() in number order, so entry n-1 is channel n and the result
// lines up with the expected "on"/"off" rows.
QStringList enabledStates(const CHCheckWidget& list) {
    QStringList states;
    for (int channel = 1; channel <= list.channelCount(); ++channel)
        states.append(box(list, channel)->isEnabled() ? "on" : "off");
    return states;
}

// allOn(6) is the state of a six-channel list while fewer than four boxes are checked.
QStringList allOn(int count) {
    QStringList states;
    for (int i = 0; i < count; ++i)
        states.append("on");
    return states;
}

// An empty spy gives "(none)" rather than an empty list, so a missing report cannot pass for a
// report of no channels.
QStringList lastReport(const QSignalSpy& spy) {
    return spy.isEmpty() ? QStringList{"(none)"} : spy.last().at(0).toStringList();
}

// Matches the exact button text, so QString() finds the radio that has no text. Returns null when
// no button matches.
QRadioButton* radio(const KVChannelChoose& chooser, const QString& text) {
    for (QRadioButton* button : chooser.findChildren<QRadioButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// The counts the chooser offers, in the order the enable test lists the enabled buttons.
const QStringList kCountTexts = {"1", "4", "8", "16", "32", "64"};

}  // namespace

class ChannelChoiceTest : public QObject {
    Q_OBJECT

private slots:
    // The English table sits next to the test binary. The chooser caption and box texts come from
    // it, so the later checks cannot run without it.
    void initTestCase() {
        QVERIFY(LanguageTable::load(QCoreApplication::applicationDirPath() + "/Language/ENU.xml"));
    }

    void listHasItsSize() {
        CHCheckWidget list;
        QCOMPARE(list.size(), QSize(287, 200));
        QCOMPARE(list.minimumHeight(), 190);
        QCOMPARE(list.frameShape(), QFrame::NoFrame);
    }

    void gridShapeFollowsTheChannelCount_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("stretchedRow");  // -1: none
        // Up to 16 channels use two columns, except that one channel needs only one; above 16 the
        // grid uses three. Rows are count / columns rounded up: 5 gives 3 rows, 17 gives 6 and 64
        // gives 22. Only the two-column grids stretch their last row, e.g. row 7 of 8 for sixteen.
        QTest::newRow("none") << 0 << 0 << 0 << -1;
        QTest::newRow("one") << 1 << 1 << 1 << -1;
        QTest::newRow("two") << 2 << 2 << 1 << 0;
        QTest::newRow("odd") << 5 << 2 << 3 << 1;
        QTest::newRow("sixteen") << 16 << 2 << 8 << 7;
        QTest::newRow("seventeen") << 17 << 3 << 6 << -1;
        QTest::newRow("sixty-four") << 64 << 3 << 22 << -1;
    }
    void gridShapeFollowsTheChannelCount() {
        QFETCH(int, count);
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(int, stretchedRow);
        CHCheckWidget list;
        list.setChannelCount(count);
        // The boxes sit on list.widget(), and that widget's layout must be the grid.
        auto* grid = qobject_cast<QGridLayout*>(list.widget()->layout());
        QVERIFY(grid);
        QCOMPARE(grid->alignment(), Qt::AlignTop);
        // Exactly count boxes must exist, so none may be left from an earlier count.
        QCOMPARE(list.widget()->findChildren<QCheckBox*>().size(), count);

        int lastRow = -1;
        int lastColumn = -1;
        int widestColumn = -1;
        for (int channel = 1; channel <= count; ++channel) {
            QCheckBox* channelBox = box(list, channel);
            QVERIFY2(channelBox, qPrintable(QString("no box for channel %1").arg(channel)));
            QCOMPARE(channelBox->text(), QString("CH%1").arg(channel));
            int row, column, rowSpan, columnSpan;
            grid->getItemPosition(grid->indexOf(channelBox), &row, &column, &rowSpan, &columnSpan);
            // Channels run along a row before the next row starts.
            QVERIFY(row > lastRow || (row == lastRow && column == lastColumn + 1));
            // A new row must start at the left edge.
            if (row > lastRow)
                QCOMPARE(column, 0);
            lastRow = row;
            lastColumn = column;
            widestColumn = std::max(widestColumn, column);
        }
        // The widest column gives the column count and the last channel's row gives the row count.
        // For count 0 both stay -1, so 0 columns and 0 rows are expected.
        QCOMPARE(widestColumn + 1, columns);
        QCOMPARE(lastRow + 1, rows);
        // Every row other than stretchedRow must have stretch 0, including any row past the
        // channels' rows.
        for (int row = 0; row < grid->rowCount(); ++row)
            QCOMPARE(grid->rowStretch(row), row == stretchedRow ? 1 : 0);
    }

    void boxesAreNamedForScreenReaders() {
        CHCheckWidget list;
        list.setChannelCount(3);
        for (int channel = 1; channel <= 3; ++channel) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box(list, channel));
            QVERIFY(accessible);
            // The accessible name is the same CH<n> text the box shows.
            QCOMPARE(accessible->text(QAccessible::Name), QString("CH%1").arg(channel));
        }
    }

    void atMostFourChannelsAreChecked_data() {
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<QStringList>("enabled");
        // Checking 1, 3, 5 and 6 out of six reaches four, which disables only the unchecked boxes
        // 2 and 4. Unchecking 3 drops to three and enables every box again. Then checking 2 makes
        // four once more, so 3 and 4 go off.
        QTest::newRow("three leave all open") << QList<int>{1, 3, 5} << allOn(6);
        QTest::newRow("four close the rest")
            << QList<int>{1, 3, 5, 6} << QStringList{"on", "off", "on", "off", "on", "on"};
        QTest::newRow("unchecking one reopens them") << QList<int>{1, 3, 5, 6, 3} << allOn(6);
        QTest::newRow("refilling closes them again")
            << QList<int>{1, 3, 5, 6, 3, 2} << QStringList{"on", "on", "off", "off", "on", "on"};
    }
    void atMostFourChannelsAreChecked() {
        QFETCH(QList<int>, clicks);
        QFETCH(QStringList, enabled);
        CHCheckWidget list;
        list.setChannelCount(6);
        QVERIFY(shown(list));
        clickChannels(list, clicks);
        QCOMPARE(enabledStates(list), enabled);
        // The limit also bounds the reported choice, not only which boxes are enabled.
        QVERIFY(list.checkedChannels().size() <= CHCheckWidget::kMaxChecked);
    }

    void disabledStateReachesScreenReaders() {
        CHCheckWidget list;
        list.setChannelCount(5);
        QVERIFY(shown(list));
        clickChannels(list, {1, 2, 3, 4});
        // With four of five checked, box 5 is disabled and accessibility must say so. Checked box
        // 4 stays enabled.
        QAccessibleInterface* closed = QAccessible::queryAccessibleInterface(box(list, 5));
        QVERIFY(closed);
        QVERIFY(closed->state().disabled);
        QVERIFY(!QAccessible::queryAccessibleInterface(box(list, 4))->state().disabled);
    }

    void reportFollowsTheCheckingOrder_data() {
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<QStringList>("reported");
        // In {5, 2, 7, 2} the second click on 2 removes it, and 5 and 7 keep their order. In {1,
        // 2, 1, 1} channel 1 is unchecked and then checked again, so it moves behind 2. {4, 4}
        // ends with an empty report.
        QTest::newRow("not the channel order") << QList<int>{5, 2, 7} << QStringList{"CH5", "CH2", "CH7"};
        QTest::newRow("unchecking keeps the rest in order")
            << QList<int>{5, 2, 7, 2} << QStringList{"CH5", "CH7"};
        QTest::newRow("checking again goes to the end") << QList<int>{1, 2, 1, 1} << QStringList{"CH2", "CH1"};
        QTest::newRow("all unchecked") << QList<int>{4, 4} << QStringList{};
    }
    void reportFollowsTheCheckingOrder() {
        QFETCH(QList<int>, clicks);
        QFETCH(QStringList, reported);
        CHCheckWidget list;
        list.setChannelCount(8);
        QVERIFY(shown(list));
        // The spy is made after the list is shown, so it counts only the reports the clicks cause.
        QSignalSpy reports(&list, &CHCheckWidget::ChkStateChangeSig);
        clickChannels(list, clicks);
        QCOMPARE(reports.size(), clicks.size());  // one report per change
        QCOMPARE(lastReport(reports), reported);
        QCOMPARE(list.checkedChannels(), reported);
    }

    void newCountStartsWithNothingChecked() {
        CHCheckWidget list;
        list.setChannelCount(8);
        QVERIFY(shown(list));
        clickChannels(list, {1, 2, 3, 4});
        // QPointer becomes null once its box is deleted, which shows that a new count rebuilds the
        // boxes instead of reusing them.
        QPointer<QCheckBox> oldBox = box(list, 1);
        // The spy starts after the four clicks, so it counts only the count change and what
        // follows it.
        QSignalSpy reports(&list, &CHCheckWidget::ChkStateChangeSig);

        list.setChannelCount(16);
        QVERIFY(oldBox.isNull());
        QCOMPARE(list.channelCount(), 16);
        QCOMPARE(list.widget()->findChildren<QCheckBox*>().size(), 16);
        QCOMPARE(list.checkedChannels(), QStringList{});
        QCOMPARE(reports.size(), 1);  // the caller must drop the channels it holds
        QCOMPARE(lastReport(reports), QStringList{});
        for (int channel = 1; channel <= 16; ++channel)
            QVERIFY(box(list, channel)->isEnabled() && !box(list, channel)->isChecked());

        // The fresh boxes count from zero: four more may be checked.
        clickChannels(list, {9, 10, 11});
        // Three of sixteen checked leaves nothing disabled, so the four earlier checks were not
        // carried over.
        QCOMPARE(enabledStates(list).count("off"), 0);
        QCOMPARE(list.checkedChannels(), (QStringList{"CH9", "CH10", "CH11"}));

        // One reset report plus one per click. Going down to four channels drops the three checks,
        // which adds one empty report.
        QCOMPARE(reports.size(), 1 + 3);
        list.setChannelCount(4);
        QCOMPARE(reports.size(), 1 + 3 + 1);
        list.setChannelCount(4);
        QCOMPARE(reports.size(), 1 + 3 + 1);  // nothing was checked, nothing to report
    }

    // A restore takes names in their given order. It skips names that match no box (CH9 on six
    // channels, the empty name, lowercase ch4) and any repeats. Only the first four matching names
    // are checked, after which CH1 and CH2, left unchecked, are disabled.
    void restoringAChoice_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("checked");
        QTest::addColumn<QStringList>("enabled");
        QTest::newRow("in the given order") << QStringList{"CH3", "CH1"} << QStringList{"CH3", "CH1"} << allOn(6);
        QTest::newRow("unknown and repeated names skipped")
            << QStringList{"CH2", "CH9", "CH2", "", "ch4"} << QStringList{"CH2"} << allOn(6);
        QTest::newRow("only the first four")
            << QStringList{"CH6", "CH5", "CH4", "CH3", "CH2"} << QStringList{"CH6", "CH5", "CH4", "CH3"}
            << QStringList{"off", "off", "on", "on", "on", "on"};
        QTest::newRow("nothing") << QStringList{} << QStringList{} << allOn(6);
    }
    void restoringAChoice() {
        QFETCH(QStringList, names);
        QFETCH(QStringList, checked);
        QFETCH(QStringList, enabled);
        CHCheckWidget list;
        list.setChannelCount(6);
        QVERIFY(shown(list));
        clickChannels(list, {1, 2, 5, 6});  // an earlier choice, replaced as a whole
        QSignalSpy reports(&list, &CHCheckWidget::ChkStateChangeSig);

        list.setCheckedChannels(names);
        // The whole restore is reported once, not once per box.
        QCOMPARE(reports.size(), 1);
        QCOMPARE(lastReport(reports), checked);
        QCOMPARE(list.checkedChannels(), checked);
        QCOMPARE(enabledStates(list), enabled);
        for (int channel = 1; channel <= 6; ++channel)
            QCOMPARE(box(list, channel)->isChecked(), checked.contains(QString("CH%1").arg(channel)));

        // Later clicks carry on from the restored order.
        QCheckBox* open = nullptr;
        // Picks the lowest unchecked channel. For "in the given order" that is CH2, so the next
        // report must be CH3, CH1, CH2.
        for (int channel = 1; channel <= 6 && !open; ++channel)
            if (!box(list, channel)->isChecked())
                open = box(list, channel);
        // With four restored, every unchecked box is disabled and would not take the click, so
        // this step runs only below the limit.
        if (checked.size() < CHCheckWidget::kMaxChecked) {
            clickBox(open);
            QCOMPARE(lastReport(reports), checked + QStringList{open->text()});
        }
    }

    void chooserReportsTheClickedCount_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        for (const QString& text : kCountTexts)
            QTest::newRow(qPrintable(text)) << text << text.toInt();
    }
    void chooserReportsTheClickedCount() {
        QFETCH(QString, text);
        QFETCH(int, count);
        KVChannelChoose chooser;
        QVERIFY(shown(chooser));
        QSignalSpy reports(&chooser, &KVChannelChoose::getSelectChs);
        QRadioButton* button = radio(chooser, text);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        // One click gives exactly one report, carrying the number as an int.
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports.last().at(0).toInt(), count);
        QCOMPARE(chooser.selectedCount(), count);
        QVERIFY(button->isChecked());
    }

    void hiddenRadioStandsForNoCount() {
        KVChannelChoose chooser;
        QVERIFY(shown(chooser));
        // An exclusive radio group cannot be emptied by clicking, so the hidden, textless button
        // is what "no count" checks.
        QRadioButton* none = radio(chooser, QString());
        QVERIFY(none);
        QVERIFY(!none->isVisible());
        QSignalSpy reports(&chooser, &KVChannelChoose::getSelectChs);

        QTest::mouseClick(radio(chooser, "16"), Qt::LeftButton);
        // click() is called on the button because a hidden button cannot take a mouse click. It
        // must report 0.
        none->click();
        QCOMPARE(reports.size(), 2);
        QCOMPARE(reports.last().at(0).toInt(), 0);
        QCOMPARE(chooser.selectedCount(), 0);

        QTest::mouseClick(radio(chooser, "8"), Qt::LeftButton);
        // checkNone checks the hidden button without a report, so the count stays at the three
        // clicks made so far.
        chooser.checkNone();
        QVERIFY(none->isChecked());
        for (const QString& text : kCountTexts)
            QVERIFY(!radio(chooser, text)->isChecked());
        QCOMPARE(chooser.selectedCount(), 0);
        QCOMPARE(reports.size(), 3);  // the caller reset it and needs no report
    }

    void disablingKeepsOneChannelChoosable_data() {
        QTest::addColumn<QList<bool>>("steps");
        QTest::addColumn<QStringList>("enabled");
        const QStringList onlyOne{"1"};
        // Disabling leaves only "1" enabled, and enabling again restores all six. Disabling twice
        // acts like disabling once. The chooser is not shown here, so isEnabled reflects the
        // setting alone.
        QTest::newRow("disabled") << QList<bool>{false} << onlyOne;
        QTest::newRow("enabled again") << QList<bool>{false, true} << kCountTexts;
        QTest::newRow("disabled twice") << QList<bool>{false, false} << onlyOne;
        QTest::newRow("enabled at once") << QList<bool>{true} << kCountTexts;
    }
    void disablingKeepsOneChannelChoosable() {
        QFETCH(QList<bool>, steps);
        QFETCH(QStringList, enabled);
        KVChannelChoose chooser;
        for (const bool step : steps)
            chooser.setChoiceEnabled(step);
        QStringList actual;
        for (const QString& text : kCountTexts)
            if (radio(chooser, text)->isEnabled())
                actual.append(text);
        QCOMPARE(actual, enabled);
    }

    void chooserTextsReachScreenReaders() {
        KVChannelChoose chooser;
        // The caption comes from the loaded table. Each radio's accessible description must equal
        // it, while its name stays the count text.
        const QString caption = LanguageTable::text(141);
        QVERIFY(!caption.isEmpty());
        QLabel* label = chooser.findChild<QLabel*>();
        QVERIFY(label);
        QCOMPARE(label->text(), caption);
        for (const QString& text : kCountTexts) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(radio(chooser, text));
            QVERIFY(accessible);
            QCOMPARE(accessible->text(QAccessible::Name), text);
            QCOMPARE(accessible->text(QAccessible::Description), caption);
        }
    }
};

QTEST_MAIN(ChannelChoiceTest)
#include "ChannelChoiceTest.moc"
