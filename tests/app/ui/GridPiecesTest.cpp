// Small pieces of the video grid: the speed steps of a window, its electronic zoom, and the rows of the
// grid's right-click menu.
#include <algorithm>
#include <optional>

#include <QAccessible>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

#include "KVWidgetAction.h"
#include "SpeedSteps.h"
#include "ZoomSelection.h"
#include "kvPopMenuWidget.h"

// Exercises three parts of the video grid through Qt Test's data-driven slots: the speed-level
// arithmetic in speed, the press, move and release cycle of ZoomSelection that turns a
// widget-space drag into a region of the whole picture scaled to 0..1, and kvPopMenuWidget rows
// built from KVWidgetAction. Zoom cases build their state only through the public calls, in the
// order press, then move, then release, with helpers that leave a zoom already applied. Menu cases
// pop the menu up and wait until it is exposed before they look for row widgets or send input.
Q_DECLARE_METATYPE(std::optional<QRectF>)

namespace {

// A 400 x 300 window, so that quarters and fifths of it are whole pixels.
const QSize kWidget(400, 300);

// Presses and moves without releasing, so the band stays open and the caller decides when, and
// with which widget size, to call release.
void drag(ZoomSelection& zoom, QPoint from, QPoint to) {
    zoom.press(from);
    zoom.move(to);
}

// Zoomed once into (100, 60, 200 x 150): half the width and half the height of the window.
ZoomSelection zoomedOnce() {
    ZoomSelection zoom;
    drag(zoom, {100, 60}, {300, 210});
    zoom.release(kWidget);
    return zoom;
}

// Builds the rectangle from two corners rather than from a width and height, so expected regions
// read as left, top, right, bottom fractions of the picture.
QRectF region(double left, double top, double right, double bottom) {
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// Returns the first row widget under the menu whose rowText matches, or nullptr when none does;
// rows exist as children only once the menu has been popped up.
KVWidgetActionWidget* rowOf(const QMenu& menu, const QString& text) {
    for (KVWidgetActionWidget* row : menu.findChildren<KVWidgetActionWidget*>())
        if (row->rowText() == text)
            return row;
    return nullptr;
}

}  // namespace

class GridPiecesTest : public QObject {
    Q_OBJECT

private slots:
    void fasterSteps_data();
    void fasterSteps();
    void slowerSteps_data();
    void slowerSteps();
    void levelTexts_data();
    void levelTexts();
    void codeIsTheLevelAwayFromNormal_data();
    void codeIsTheLevelAwayFromNormal();

    void smallDragSelectsNothingAndZoomsOut_data();
    void smallDragSelectsNothingAndZoomsOut();
    void rubberBandIgnoresJitter_data();
    void rubberBandIgnoresJitter();
    void rubberBandSpansStartAndPointer_data();
    void rubberBandSpansStartAndPointer();
    void firstDragBecomesTheZoom();
    void nestedDragZoomsInsideTheZoom();
    void tooSmallNestedZoomKeepsThePrevious_data();
    void tooSmallNestedZoomKeepsThePrevious();
    void clickZoomsOutFully();
    void releaseWithNothingToSend_data();
    void releaseWithNothingToSend();

    void rowsAreSizedAndNamed();
    void clickOnRow_data();
    void clickOnRow();
    void keyboardChoosesRows();
    void rowsFollowTheirAction();
    void screenReaderSeesTheRows();
};

// ---- Speed steps ----

void GridPiecesTest::fasterSteps_data() {
    QTest::addColumn<int>("slow");
    QTest::addColumn<int>("fast");
    QTest::addColumn<bool>("leavingSingleFrame");
    QTest::addColumn<int>("expectedFast");
    QTest::addColumn<QString>("expectedLabel");

    // Levels run from 1 to 9 with 5 as normal; going faster resets slow to normal and raises fast
    // by one step.
    QTest::newRow("normal to 2x") << 5 << 5 << false << 6 << ">>2x";
    QTest::newRow("2x to 4x") << 5 << 6 << false << 7 << ">>4x";
    QTest::newRow("4x to 8x") << 5 << 7 << false << 8 << ">>8x";
    QTest::newRow("8x to 16x") << 5 << 8 << false << 9 << ">>16x";
    // Past the top level, 9 (16x), the fast level wraps to 6 (2x) instead of staying put.
    QTest::newRow("16x round to 2x") << 5 << 9 << false << 6 << ">>2x";
    // Leaving single-frame mode restarts at 2x whatever the fast level was, here 7 (4x) to 6.
    QTest::newRow("leaving single frame at 4x") << 5 << 7 << true << 6 << ">>2x";
    // A slow level below normal is dropped, and fast starts from normal, so 1/8 followed by faster
    // gives 2x rather than 1/4.
    QTest::newRow("from 1/8 resets slow") << 2 << 5 << false << 6 << ">>2x";
    QTest::newRow("leaving single frame from 1/4") << 3 << 5 << true << 6 << ">>2x";
}

void GridPiecesTest::fasterSteps() {
    QFETCH(int, slow);
    QFETCH(int, fast);
    QFETCH(bool, leavingSingleFrame);
    QFETCH(int, expectedFast);
    QFETCH(QString, expectedLabel);

    // Each row checks the step itself, that slow is reset, and that the code and label derived
    // from the result agree with it.
    const speed::Levels next = speed::faster({quint8(slow), quint8(fast)}, leavingSingleFrame);
    QCOMPARE(int(next.slow), int(speed::kNormal));
    QCOMPARE(int(next.fast), expectedFast);
    QCOMPARE(int(speed::codeOf(next)), expectedFast);
    QCOMPARE(speed::labelOf(speed::codeOf(next)), expectedLabel);
}

void GridPiecesTest::slowerSteps_data() {
    QTest::addColumn<int>("slow");
    QTest::addColumn<int>("fast");
    QTest::addColumn<bool>("leavingSingleFrame");
    QTest::addColumn<int>("expectedSlow");
    QTest::addColumn<QString>("expectedLabel");

    QTest::newRow("normal to 1/2") << 5 << 5 << false << 4 << ">>1/2";
    QTest::newRow("1/2 to 1/4") << 4 << 5 << false << 3 << ">>1/4";
    QTest::newRow("1/4 to 1/8") << 3 << 5 << false << 2 << ">>1/8";
    QTest::newRow("1/8 to 1/16") << 2 << 5 << false << 1 << ">>1/16";
    // Below the bottom level, 1 (1/16), slow wraps to 4 (1/2).
    QTest::newRow("1/16 round to 1/2") << 1 << 5 << false << 4 << ">>1/2";
    QTest::newRow("leaving single frame at 1/8") << 2 << 5 << true << 4 << ">>1/2";
    // The mirror of the faster case: a fast level above normal is reset, so 8x followed by slower
    // gives 1/2.
    QTest::newRow("from 8x resets fast") << 5 << 8 << false << 4 << ">>1/2";
    QTest::newRow("leaving single frame from 16x") << 5 << 9 << true << 4 << ">>1/2";
}

void GridPiecesTest::slowerSteps() {
    QFETCH(int, slow);
    QFETCH(int, fast);
    QFETCH(bool, leavingSingleFrame);
    QFETCH(int, expectedSlow);
    QFETCH(QString, expectedLabel);

    const speed::Levels next = speed::slower({quint8(slow), quint8(fast)}, leavingSingleFrame);
    QCOMPARE(int(next.fast), int(speed::kNormal));
    QCOMPARE(int(next.slow), expectedSlow);
    QCOMPARE(int(speed::codeOf(next)), expectedSlow);
    QCOMPARE(speed::labelOf(speed::codeOf(next)), expectedLabel);
}

void GridPiecesTest::levelTexts_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("label");

    // Levels 0, 5 and 10 have no command and no label: 0 and 10 fall outside 1..9, and 5 is normal
    // speed.
    QTest::newRow("0") << 0 << QString() << QString();
    QTest::newRow("1") << 1 << "16 times slower" << ">>1/16";
    QTest::newRow("2") << 2 << "8 times slower" << ">>1/8";
    QTest::newRow("3") << 3 << "4 times slower" << ">>1/4";
    QTest::newRow("4") << 4 << "2 times slower" << ">>1/2";
    QTest::newRow("5 normal") << 5 << QString() << QString();
    QTest::newRow("6") << 6 << "2 times faster" << ">>2x";
    QTest::newRow("7") << 7 << "4 times faster" << ">>4x";
    QTest::newRow("8") << 8 << "8 times faster" << ">>8x";
    QTest::newRow("9") << 9 << "16 times faster" << ">>16x";
    QTest::newRow("10") << 10 << QString() << QString();
}

void GridPiecesTest::levelTexts() {
    QFETCH(int, level);
    QFETCH(QString, command);
    QFETCH(QString, label);

    // A null command pointer must match a null expected string, and the text is compared only when
    // a command exists.
    const char* playerCommand = speed::commandOf(quint8(level));
    QCOMPARE(playerCommand == nullptr, command.isNull());
    if (playerCommand)
        QCOMPARE(QString::fromLatin1(playerCommand), command);
    QCOMPARE(speed::labelOf(quint8(level)), label);
}

void GridPiecesTest::codeIsTheLevelAwayFromNormal_data() {
    QTest::addColumn<int>("slow");
    QTest::addColumn<int>("fast");
    QTest::addColumn<int>("code");

    // The code is whichever level is away from normal; with both normal it is 5.
    QTest::newRow("both normal") << 5 << 5 << 5;
    QTest::newRow("slow only") << 3 << 5 << 3;
    QTest::newRow("fast only") << 5 << 8 << 8;
    // When both are away from normal the fast level is the code, here 7 over 2.
    QTest::newRow("both away: fast wins") << 2 << 7 << 7;
}

void GridPiecesTest::codeIsTheLevelAwayFromNormal() {
    QFETCH(int, slow);
    QFETCH(int, fast);
    QFETCH(int, code);
    QCOMPARE(int(speed::codeOf({quint8(slow), quint8(fast)})), code);
}

// ---- Electronic zoom ----

void GridPiecesTest::smallDragSelectsNothingAndZoomsOut_data() {
    QTest::addColumn<QPoint>("to");

    // Each drag covers only 3 px in at least one direction from the press at (100, 100), below the
    // 4 px a band needs in both width and height.
    QTest::newRow("3 px across") << QPoint(103, 150);
    QTest::newRow("3 px down") << QPoint(150, 103);
    QTest::newRow("3 px up and left") << QPoint(97, 50);
    QTest::newRow("3 px both") << QPoint(97, 103);
}

// Starts from a zoomed window: a drag too small to select is a click, and a click zooms out.
void GridPiecesTest::smallDragSelectsNothingAndZoomsOut() {
    QFETCH(QPoint, to);
    ZoomSelection zoom = zoomedOnce();

    // The press starts a new drag on top of the zoom from zoomedOnce.
    zoom.press({100, 100});
    // move returns false when the band does not change; a 3 x 50 band is not drawn at all.
    QVERIFY(!zoom.move(to));
    QVERIFY(zoom.selection().isEmpty());
    // With no band, release acts as a click: it sends the whole picture and clears the accumulated
    // zoom.
    QCOMPARE(zoom.release(kWidget), std::optional(region(0, 0, 1, 1)));
    QVERIFY(zoom.accumulated().isEmpty());
}

void GridPiecesTest::rubberBandIgnoresJitter_data() {
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<bool>("follows");

    // The pointer moves from (150, 150), where the band already ends; moves of 2 px or less on
    // both axes leave the band where it is.
    QTest::newRow("2 px right") << QPoint(152, 150) << false;
    QTest::newRow("2 px both ways") << QPoint(148, 152) << false;
    // A move of 3 px on either axis is enough for the band to follow the pointer.
    QTest::newRow("3 px right") << QPoint(153, 150) << true;
    QTest::newRow("3 px up") << QPoint(150, 147) << true;
}

void GridPiecesTest::rubberBandIgnoresJitter() {
    QFETCH(QPoint, to);
    QFETCH(bool, follows);
    ZoomSelection zoom;
    drag(zoom, {100, 100}, {150, 150});

    QCOMPARE(zoom.move(to), follows);
    // When the move is ignored, the band still ends at (150, 150), 50 x 50 from the press.
    const QPoint corner = follows ? to : QPoint(150, 150);
    QCOMPARE(zoom.selection(), QRect(QPoint(100, 100), QSize(corner.x() - 100, corner.y() - 100)));
}

void GridPiecesTest::rubberBandSpansStartAndPointer_data() {
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QRect>("selection");

    QTest::newRow("down right") << QPoint(260, 190) << QRect(200, 150, 60, 40);
    QTest::newRow("up left") << QPoint(140, 110) << QRect(140, 110, 60, 40);
    QTest::newRow("up right") << QPoint(260, 110) << QRect(200, 110, 60, 40);
    QTest::newRow("down left") << QPoint(140, 190) << QRect(140, 150, 60, 40);
    // 4 x 4 is the smallest band: the pointer is 4 px right of and 4 px above the press at (200,
    // 150).
    QTest::newRow("exactly 4 px") << QPoint(204, 146) << QRect(200, 146, 4, 4);
}

void GridPiecesTest::rubberBandSpansStartAndPointer() {
    QFETCH(QPoint, to);
    QFETCH(QRect, selection);
    ZoomSelection zoom;

    // Pressing alone sets dragging before any move; the band is normalised so that it spans the
    // press and the pointer whichever way the drag went.
    zoom.press({200, 150});
    QVERIFY(zoom.dragging());
    QVERIFY(zoom.move(to));
    QCOMPARE(zoom.selection(), selection);
    QVERIFY(zoom.accumulated().isEmpty());
}

void GridPiecesTest::firstDragBecomesTheZoom() {
    ZoomSelection zoom;
    // The drag runs from bottom right to top left, yet still gives the band (100, 60, 200 x 150).
    drag(zoom, {300, 210}, {100, 60});

    // With no earlier zoom, the band is divided by the widget size: 100/400 = 0.25, 60/300 = 0.2,
    // 300/400 = 0.75, 210/300 = 0.7.
    QCOMPARE(zoom.release(kWidget), std::optional(region(0.25, 0.2, 0.75, 0.7)));
    // The accumulated zoom keeps the band in whole-picture pixels at widget scale, and release
    // clears the band and ends the drag.
    QCOMPARE(zoom.accumulated(), QRect(100, 60, 200, 150));
    QVERIFY(zoom.selection().isEmpty());
    QVERIFY(!zoom.dragging());
}

// The window shows (100, 60, 200 x 150) stretched to 400 x 300, so a widget pixel is half a picture
// pixel: the band (40, 60, 200 x 120) is (100 + 20, 60 + 30, 100 x 60) of the whole picture, which is
// (0.3, 0.3) to (0.55, 0.5).
void GridPiecesTest::nestedDragZoomsInsideTheZoom() {
    ZoomSelection zoom = zoomedOnce();
    drag(zoom, {40, 60}, {240, 180});

    // The region sent is the new accumulated zoom divided by the widget size: 120/400, 90/300,
    // 220/400, 150/300.
    QCOMPARE(zoom.release(kWidget), std::optional(region(0.3, 0.3, 0.55, 0.5)));
    QCOMPARE(zoom.accumulated(), QRect(120, 90, 100, 60));
}

void GridPiecesTest::tooSmallNestedZoomKeepsThePrevious_data() {
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QRect>("accumulated");

    const QRect previous(100, 60, 200, 150);
    // From (0, 0), a band 16 px wide at half scale covers 8 picture pixels, under the 10 needed in
    // each direction, so the previous zoom stays.
    QTest::newRow("8 px wide") << QPoint(16, 100) << previous;
    QTest::newRow("8 px high") << QPoint(100, 16) << previous;
    // 19 widget pixels are 9.5 picture pixels, still under 10.
    QTest::newRow("9.5 px wide") << QPoint(19, 100) << previous;
    // 20 x 20 widget pixels are exactly 10 x 10 picture pixels at the top-left corner of the
    // previous zoom, (100, 60), which is enough to zoom in.
    QTest::newRow("10 x 10 is enough") << QPoint(20, 20) << QRect(100, 60, 10, 10);
}

void GridPiecesTest::tooSmallNestedZoomKeepsThePrevious() {
    QFETCH(QPoint, to);
    QFETCH(QRect, accumulated);
    ZoomSelection zoom = zoomedOnce();
    // The drag starts at the widget's corner, so the nested zoom, when it is accepted, begins at
    // the previous zoom's own corner.
    drag(zoom, {0, 0}, to);

    const std::optional<QRectF> sent = zoom.release(kWidget);
    QCOMPARE(zoom.accumulated(), accumulated);
    // Even a rejected band sends a region: the kept or new zoom, divided by the 400 x 300 widget.
    const QRectF expected(accumulated.left() / 400.0, accumulated.top() / 300.0, accumulated.width() / 400.0,
                          accumulated.height() / 300.0);
    QCOMPARE(sent, std::optional(expected));
}

void GridPiecesTest::clickZoomsOutFully() {
    ZoomSelection zoom = zoomedOnce();
    // A press with no move leaves no band, so the release that follows zooms out.
    zoom.press({50, 50});

    // Zooming out sends the full unit square and clears the band, the accumulated zoom and the
    // drag.
    QCOMPARE(zoom.release(kWidget), std::optional(region(0, 0, 1, 1)));
    QVERIFY(zoom.accumulated().isEmpty());
    QVERIFY(zoom.selection().isEmpty());
    QVERIFY(!zoom.dragging());
}

void GridPiecesTest::releaseWithNothingToSend_data() {
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<QSize>("widget");

    // A release without a press has nothing to send.
    QTest::newRow("no drag") << false << kWidget;
    // A widget with zero width or height gives no region either; a band of 100 x 100 is drawn
    // first so that only the size decides the result.
    QTest::newRow("no width") << true << QSize(0, 300);
    QTest::newRow("no height") << true << QSize(400, 0);
}

// Nothing goes to the player, and the zoom already shown stays.
void GridPiecesTest::releaseWithNothingToSend() {
    QFETCH(bool, pressed);
    QFETCH(QSize, widget);
    ZoomSelection zoom = zoomedOnce();
    if (pressed)
        drag(zoom, {0, 0}, {100, 100});

    // An empty optional means nothing is sent, and the accumulated zoom keeps its value while the
    // drag still ends.
    QCOMPARE(zoom.release(widget), std::optional<QRectF>());
    QCOMPARE(zoom.accumulated(), QRect(100, 60, 200, 150));
    QVERIFY(!zoom.dragging());
}

// ---- Right-click menu ----

void GridPiecesTest::rowsAreSizedAndNamed() {
    kvPopMenuWidget menu;
    menu.addRow("playback/Snap", "Snapshot");
    // addRow builds a row widget from a skin path and a text; the menu must be shown before its
    // rows can be found.
    menu.popup({100, 100});
    QVERIFY(QTest::qWaitForWindowExposed(&menu));

    const KVWidgetActionWidget* row = rowOf(menu, "Snapshot");
    QVERIFY(row);
    // A row is 240 x 40 and names itself after its text for accessibility.
    QCOMPARE(row->size(), QSize(240, 40));
    QCOMPARE(row->accessibleName(), QString("Snapshot"));
    const QList<QLabel*> labels = row->findChildren<QLabel*>();
    // The skin picture counts as drawn when any label in the row holds a pixmap that is not null.
    const auto picture = std::find_if(labels.begin(), labels.end(), [](QLabel* label) {
        return !label->pixmap(Qt::ReturnByValue).isNull();
    });
    QVERIFY2(picture != labels.end(), "the skin picture was not drawn");
}

// Chooses whether the Snapshot action is never disabled, disabled once it sits in the menu, or
// disabled before it is added.
enum class Disabled { Never, AfterAdding, BeforeAdding };
Q_DECLARE_METATYPE(Disabled)

void GridPiecesTest::clickOnRow_data() {
    QTest::addColumn<Disabled>("disabled");
    QTest::addColumn<int>("triggered");
    QTest::addColumn<bool>("menuStaysOpen");

    QTest::newRow("enabled row") << Disabled::Never << 1 << false;
    // A disabled row fires no trigger, and the menu stays open after a click on it.
    QTest::newRow("disabled once in the menu") << Disabled::AfterAdding << 0 << true;
    QTest::newRow("disabled before joining the menu") << Disabled::BeforeAdding << 0 << true;
}

void GridPiecesTest::clickOnRow() {
    QFETCH(Disabled, disabled);
    QFETCH(int, triggered);
    QFETCH(bool, menuStaysOpen);
    kvPopMenuWidget menu;
    menu.addRow("playback/Record", "Record");
    auto* action = new KVWidgetAction(&menu);
    action->setSkinIcon("playback/Snap");
    action->setRowText("Snapshot");
    // The action is built by hand rather than through addRow, so it can be disabled before the
    // menu first sees it.
    action->setEnabled(disabled != Disabled::BeforeAdding);
    menu.addAction(action);
    menu.addRow("playback/Zoom", "Zoom");
    // Disabling after the menu holds the action must reach the row as well.
    if (disabled == Disabled::AfterAdding)
        action->setEnabled(false);
    // The spy is attached after every enable change, so it counts only triggers from the click
    // below.
    QSignalSpy triggers(action, &QAction::triggered);
    menu.popup({100, 100});
    QVERIFY(QTest::qWaitForWindowExposed(&menu));

    KVWidgetActionWidget* row = rowOf(menu, "Snapshot");
    QVERIFY(row);
    QCOMPARE(row->isEnabled(), disabled == Disabled::Never);
    // The pointer is moved onto the row before the click, as when a user aims at it.
    QTest::mouseMove(row, row->rect().center());
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    QCOMPARE(triggers.count(), triggered);
    QCOMPARE(menu.isVisible(), menuStaysOpen);
}

// Down and Return, as a keyboard user chooses: the disabled row is passed over.
void GridPiecesTest::keyboardChoosesRows() {
    kvPopMenuWidget menu;
    KVWidgetAction* snapshot = menu.addRow("playback/Snap", "Snapshot");
    menu.addRow("playback/Record", "Record")->setEnabled(false);
    KVWidgetAction* zoom = menu.addRow("playback/Zoom", "Zoom");
    QSignalSpy snapshots(snapshot, &QAction::triggered);
    QSignalSpy zooms(zoom, &QAction::triggered);
    menu.popup({100, 100});
    QVERIFY(QTest::qWaitForWindowExposed(&menu));

    // The first Down lands on Snapshot; the second skips the disabled Record row and lands on
    // Zoom.
    QTest::keyClick(&menu, Qt::Key_Down);
    QTest::keyClick(&menu, Qt::Key_Down);
    // Return triggers only the active row and closes the menu.
    QCOMPARE(menu.activeAction(), zoom);
    QTest::keyClick(&menu, Qt::Key_Return);
    QCOMPARE(zooms.count(), 1);
    QCOMPARE(snapshots.count(), 0);
    QVERIFY(!menu.isVisible());
}

// Rows already shown take up later changes of their action.
void GridPiecesTest::rowsFollowTheirAction() {
    kvPopMenuWidget menu;
    KVWidgetAction* action = menu.addRow("playback/Snap", "Snapshot");
    menu.popup({100, 100});
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    KVWidgetActionWidget* row = rowOf(menu, "Snapshot");
    QVERIFY(row);

    // The row already shown picks up the action's enabled state in both directions.
    action->setEnabled(false);
    QVERIFY(!row->isEnabled());
    action->setEnabled(true);
    QVERIFY(row->isEnabled());
    // A new text on the action changes both the row's text and its accessible name.
    action->setRowText("Save picture");
    QCOMPARE(row->rowText(), QString("Save picture"));
    QCOMPARE(row->accessibleName(), QString("Save picture"));
}

void GridPiecesTest::screenReaderSeesTheRows() {
    kvPopMenuWidget menu;
    menu.addRow("playback/Snap", "Snapshot");
    menu.addRow("playback/Record", "Record")->setEnabled(false);
    menu.popup({100, 100});
    QVERIFY(QTest::qWaitForWindowExposed(&menu));

    QAccessibleInterface* accessibleMenu = QAccessible::queryAccessibleInterface(&menu);
    QVERIFY(accessibleMenu);
    // The menu's accessible interface lists the two rows as its children, in the order they were
    // added.
    QCOMPARE(accessibleMenu->childCount(), 2);
    // The expected name and disabled state for each child, indexed as the children are.
    const struct {
        QString name;
        bool disabled;
    } expected[] = {{"Snapshot", false}, {"Record", true}};
    for (int i = 0; i < 2; ++i) {
        QAccessibleInterface* item = accessibleMenu->child(i);
        QVERIFY(item);
        QCOMPARE(item->text(QAccessible::Name), expected[i].name);
        QCOMPARE(bool(item->state().disabled), expected[i].disabled);
    }
}

QTEST_MAIN(GridPiecesTest)
#include "GridPiecesTest.moc"
