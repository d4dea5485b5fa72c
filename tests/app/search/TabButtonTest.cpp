// The page tab of the search panel: when a click counts, the selected look, the keys that press it, and
// what a screen reader sees and can do with it.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLabel>
#include <QtTest>

#include "KVFaceDevBtn.h"
#include "LanguageTable.h"
#include "SSToolButton.h"

namespace {

// The tab's text is shown by a child label found by its object name; findChild searches every
// descendant and returns null when none has that name, and the tests use the result without
// checking it.
QLabel* nameLabel(KVFaceDevBtn& tab) {
    return tab.findChild<QLabel*>("m_pLabName");
}

// A tab in a window, shown, so that it takes focus and keys.
struct ShownTab {
    // The window is declared before the tab, so it already exists when the tab's initializer gives
    // it the window as parent. The window then owns the tab and deletes it when the window is
    // destroyed.
    QWidget window;
    KVFaceDevBtn* tab = new KVFaceDevBtn(&window);

    // Showing the window is what lets the tab take focus. keysPressAFocusedTab still waits for the
    // window to be exposed before it calls setFocus.
    ShownTab() {
        tab->setText("Replay Record");
        window.resize(300, 100);
        window.show();
    }
};

}  // namespace

class TabButtonTest : public QObject {
    Q_OBJECT

private slots:
    // This loads the English text table. The close button's accessible name checked below is built
    // from its entry 39, so that check depends on this load succeeding.
    void initTestCase() {
        QVERIFY(LanguageTable::load(QCoreApplication::applicationDirPath() + "/Language/ENU.xml"));
    }

    void startsPlainAndClosesByItsButton() {
        KVFaceDevBtn tab;
        // isValid is checked first because an absent property gives an invalid QVariant whose
        // toBool is false. Without it, the second check alone would pass for a missing property.
        for (const char* property : {"hover", "selected", "pressed"}) {
            QVERIFY2(tab.property(property).isValid(), property);
            QVERIFY2(!tab.property(property).toBool(), property);
        }
        auto* close = tab.findChild<SSToolButton*>("m_pBtnClose");
        QVERIFY(close != nullptr);
        QVERIFY(!close->icon().isNull());
        QSignalSpy closes(&tab, &KVFaceDevBtn::closeTabReq);
        QSignalSpy clicks(&tab, &KVFaceDevBtn::btnClicked);
        // Clicking the close button emits closeTabReq and no btnClicked, as the two counts below
        // show.
        close->click();
        QCOMPARE(closes.count(), 1);
        QCOMPARE(clicks.count(), 0);

        tab.setText("Tag Record");
        QCOMPARE(nameLabel(tab)->text(), QString("Tag Record"));
        // The accessible name is text entry 39, a space, then the tab text, so it follows setText.
        QCOMPARE(close->accessibleName(), LanguageTable::text(39) + " Tag Record");
        tab.setAlignment(Qt::AlignCenter);
        QCOMPARE(nameLabel(tab)->alignment(), Qt::Alignment(Qt::AlignCenter));
        tab.show();
        tab.hideCloseButton();
        QVERIFY(close->isHidden());
    }

    // Where the left button goes down and comes up, and how many clicks that makes.
    void countsClicks_data() {
        QTest::addColumn<bool>("press");
        QTest::addColumn<bool>("release");
        QTest::addColumn<QPoint>("releaseAt");
        QTest::addColumn<int>("clicks");
        QTest::newRow("press and release inside") << true << true << QPoint(50, 20) << 1;
        // (400, 300) lies outside the tab, yet this row still expects one click. The count depends
        // on the earlier press, not on where the release lands.
        QTest::newRow("release outside still counts") << true << true << QPoint(400, 300) << 1;
        // No release is sent in this row, so its point is never used.
        QTest::newRow("press without release") << true << false << QPoint() << 0;
        // A release alone, with no press before it, gives no click.
        QTest::newRow("release without press") << false << true << QPoint(50, 20) << 0;
    }
    void countsClicks() {
        QFETCH(bool, press);
        QFETCH(bool, release);
        QFETCH(QPoint, releaseAt);
        QFETCH(int, clicks);
        KVFaceDevBtn tab;
        QSignalSpy spy(&tab, &KVFaceDevBtn::btnClicked);
        if (press) {
            // The widget is never shown; QTest delivers the mouse events to it directly.
            QTest::mousePress(&tab, Qt::LeftButton, {}, QPoint(50, 20));
            QVERIFY(tab.property("pressed").toBool());
        }
        if (release) {
            QTest::mouseRelease(&tab, Qt::LeftButton, {}, releaseAt);
            QVERIFY(!tab.property("pressed").toBool());
        }
        QCOMPARE(spy.count(), clicks);
        // A second release with no new press must leave the count as it was. For example, "press
        // and release inside" stays at 1.
        if (release) {
            // The mark of a press is used up by its release.
            QTest::mouseRelease(&tab, Qt::LeftButton, {}, QPoint(50, 20));
            QCOMPARE(spy.count(), clicks);
        }
    }

    void otherButtonsDoNotClick() {
        KVFaceDevBtn tab;
        QSignalSpy spy(&tab, &KVFaceDevBtn::btnClicked);
        // mouseClick sends both a press and a release of the right button, and neither sets
        // "pressed".
        QTest::mouseClick(&tab, Qt::RightButton, {}, QPoint(50, 20));
        QVERIFY(!tab.property("pressed").toBool());
        QCOMPARE(spy.count(), 0);
    }

    void hoverFollowsTheMouse() {
        KVFaceDevBtn tab;
        // The Enter and Leave events are sent straight to the widget, so no real cursor is needed.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(&tab, &enter);
        QVERIFY(tab.property("hover").toBool());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&tab, &leave);
        QVERIFY(!tab.property("hover").toBool());
    }

    // Each step: the state asked for, whether it is forced, and the property and text colour after it.
    void selects_data() {
        // asked and forced are parallel lists of equal length in each row. selects indexes forced
        // by the position in asked.
        QTest::addColumn<QList<bool>>("asked");
        QTest::addColumn<QList<bool>>("forced");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("labelStyle");
        QTest::newRow("select") << QList<bool>{true} << QList<bool>{false} << true << "color: #336ed3;";
        QTest::newRow("select, unselect") << QList<bool>{true, false} << QList<bool>{false, false} << false
                                          << "color: #9fc3d6;";
        // If nothing ever restyled the label, its style sheet stays empty. An unforced unselect of
        // a tab that is already unselected skips the styling.
        QTest::newRow("unselected at start: unselecting changes nothing")
            << QList<bool>{false} << QList<bool>{false} << false << "";
        // Forcing applies the unselected colour even though the state does not change.
        QTest::newRow("unselected at start: forced unselecting applies the look")
            << QList<bool>{false} << QList<bool>{true} << false << "color: #9fc3d6;";
        QTest::newRow("forced select over select") << QList<bool>{true, true} << QList<bool>{false, true} << true
                                                   << "color: #336ed3;";
    }
    void selects() {
        QFETCH(QList<bool>, asked);
        QFETCH(QList<bool>, forced);
        QFETCH(bool, selected);
        QFETCH(QString, labelStyle);
        KVFaceDevBtn tab;
        // In "select, unselect", (true, false) then (false, false) ends with the tab unselected
        // and the label style "color: #9fc3d6;".
        for (int i = 0; i < asked.size(); ++i)
            tab.setSelected(asked[i], forced[i]);
        QCOMPARE(tab.isSelected(), selected);
        QCOMPARE(tab.property("selected").toBool(), selected);
        QCOMPARE(nameLabel(tab)->styleSheet(), labelStyle);
    }

    // A style sheet change that is not forced is skipped: a label style set by someone else stays.
    void unforcedSameStateKeepsTheLook() {
        KVFaceDevBtn tab;
        // With the second argument left out, the call behaves as unforced, as the next check
        // shows.
        tab.setSelected(true);
        nameLabel(tab)->setStyleSheet("color: red;");
        tab.setSelected(true);
        QCOMPARE(nameLabel(tab)->styleSheet(), QString("color: red;"));
        // Forcing overwrites the outside style with the selected colour again.
        tab.setSelected(true, true);
        QCOMPARE(nameLabel(tab)->styleSheet(), QString("color: #336ed3;"));
    }

    void keysPressAFocusedTab_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("clicks");
        QTest::newRow("space") << int(Qt::Key_Space) << 1;
        QTest::newRow("return") << int(Qt::Key_Return) << 1;
        QTest::newRow("enter") << int(Qt::Key_Enter) << 1;
        QTest::newRow("a letter") << int(Qt::Key_A) << 0;
        QTest::newRow("tab") << int(Qt::Key_Tab) << 0;
    }
    void keysPressAFocusedTab() {
        QFETCH(int, key);
        QFETCH(int, clicks);
        ShownTab shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        // The mask keeps only the TabFocus bit of the focus policy, so a StrongFocus policy passes
        // too.
        QCOMPARE(shown.tab->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
        shown.tab->setFocus(Qt::TabFocusReason);
        QVERIFY(shown.tab->hasFocus());
        QSignalSpy spy(shown.tab, &KVFaceDevBtn::btnClicked);
        // Only Space, Return and Enter count as a press. A letter or Tab must not click.
        QTest::keyClick(shown.tab, Qt::Key(key));
        QCOMPARE(spy.count(), clicks);
    }

    void aScreenReaderSeesAPageTab() {
        KVFaceDevBtn tab;
        tab.setText("Replay Record");
        // The interface returned here is not deleted by the test.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&tab);
        QVERIFY(iface != nullptr);
        QCOMPARE(iface->role(), QAccessible::PageTab);
        QCOMPARE(iface->text(QAccessible::Name), QString("Replay Record"));
        tab.setText("Tag Record");
        // The same interface reports the new name after setText, so the name is read from the tab
        // each time.
        QCOMPARE(iface->text(QAccessible::Name), QString("Tag Record"));

        QVERIFY(!iface->state().selected);
        QVERIFY(!iface->state().checked);
        tab.setSelected(true);
        QVERIFY(iface->state().selected);
        // Selection is reported as both selected and checked.
        QVERIFY(iface->state().checked);
        tab.setSelected(false);
        QVERIFY(!iface->state().selected);
    }

    void aScreenReaderPressesIt() {
        KVFaceDevBtn tab;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&tab);
        QVERIFY(iface != nullptr);
        QAccessibleActionInterface* actions = iface->actionInterface();
        QVERIFY(actions != nullptr);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        QSignalSpy spy(&tab, &KVFaceDevBtn::btnClicked);
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(spy.count(), 1);
        // The menu action is not a press, so the count stays at 1.
        actions->doAction(QAccessibleActionInterface::showMenuAction());
        QCOMPARE(spy.count(), 1);
    }
};

// QTEST_MAIN creates a full QApplication. The widgets shown in these tests need it, unlike the
// GUI-less main of the store test.
QTEST_MAIN(TabButtonTest)
#include "TabButtonTest.moc"
