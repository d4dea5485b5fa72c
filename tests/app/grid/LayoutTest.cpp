// The grid arrangements of the video windows: merging cells, the fixed set of layouts, and the popup
// that offers them.
#include <QSignalSpy>
#include <QSet>
#include <QToolButton>
#include <QtTest>

#include "KVVideoScreenLayout.h"
#include "KVVideoScreenLayoutManager.h"
#include "KVVideoScreenLayoutMenu.h"

using WindowCell = KVVideoScreenLayout::WindowCell;
// Lets a std::vector<WindowCell> be held in a QVariant.
Q_DECLARE_METATYPE(std::vector<WindowCell>)

namespace {

// A 4 x 4 grid with a 2 x 2 window at (1, 1): enough room around it to test every kind of refusal.
KVVideoScreenLayout gridWithBigWindow() {
    // The 2 x 2 window covers rows 1–2 and columns 1–2, leaving 16 − 4 + 1 = 13 windows, the count
    // refusedMergeLeavesGridUnchanged() expects to survive every refusal.
    KVVideoScreenLayout layout(4, 4);
    layout.merge(1, 1, 2);
    return layout;
}

// Row-major copy of cell() values: 1 is an ordinary cell, N marks the top-left of an N x N window,
// and 0 is a cell covered by one.
std::vector<std::vector<int>> cellMap(const KVVideoScreenLayout& layout) {
    std::vector<std::vector<int>> map(layout.rows());
    for (int r = 0; r < layout.rows(); ++r)
        for (int c = 0; c < layout.columns(); ++c)
            map[r].push_back(layout.cell(r, c));
    return map;
}

// qFatal ends the whole run here, so a missing layout never gets dereferenced.
const KVVideoScreenLayout& layoutNumber(int index) {
    const KVVideoScreenLayout* layout = KVVideoScreenLayoutManager::instance().layoutAt(index);
    if (!layout)
        qFatal("layout %d is missing", index);
    return *layout;
}

}  // namespace

class LayoutTest : public QObject {
    Q_OBJECT

private slots:
    void newGridHasOnlyOrdinaryCells();
    void mergeMakesOneBigWindow();
    void refusedMergeLeavesGridUnchanged_data();
    void refusedMergeLeavesGridUnchanged();
    void cellOutsideGridIsEmpty();

    void everyLayoutShowsItsWindows_data();
    void everyLayoutShowsItsWindows();
    void windowsOfSingleAndQuadLayouts();
    void layout128HasTwoBigWindowsInItsCorner();
    void layoutNumberOutsideSetIsNull();

    void buttonsOfferLayoutsInOrder_data();
    void buttonsOfferLayoutsInOrder();
    void buttonsHaveDistinctNamesAndPictures();
    void menuSizeFollowsVisibleButtons_data();
    void menuSizeFollowsVisibleButtons();
    void limitHidesLayoutsNeedingMoreWindows_data();
    void limitHidesLayoutsNeedingMoreWindows();
};

void LayoutTest::newGridHasOnlyOrdinaryCells() {
    const KVVideoScreenLayout layout(2, 3);
    QCOMPARE(layout.rows(), 2);
    QCOMPARE(layout.columns(), 3);
    // Every cell of a fresh grid is its own window, so the window count equals rows × columns.
    QCOMPARE(cellMap(layout), (std::vector<std::vector<int>>{{1, 1, 1}, {1, 1, 1}}));
    QCOMPARE(layout.windowCount(), 6);
}

void LayoutTest::mergeMakesOneBigWindow() {
    KVVideoScreenLayout layout(3, 4);
    QVERIFY(layout.merge(1, 2, 2));
    // Span 2 at (1, 2) covers (1, 2) to (2, 3): 12 cells − 4 + 1 window = 9.
    QCOMPARE(cellMap(layout), (std::vector<std::vector<int>>{{1, 1, 1, 1}, {1, 1, 2, 0}, {1, 1, 0, 0}}));
    QCOMPARE(layout.windowCount(), 9);
}

void LayoutTest::refusedMergeLeavesGridUnchanged_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("span");
    // Each row breaks one rule: overlapping the existing window, starting on a covered cell,
    // leaving the grid, or a span below two.
    QTest::newRow("on the big window's corner") << 1 << 1 << 3;
    QTest::newRow("same square again") << 1 << 1 << 2;
    QTest::newRow("starting on a covered cell") << 2 << 2 << 2;
    QTest::newRow("overlapping from above left") << 0 << 0 << 2;
    QTest::newRow("overlapping from above right") << 0 << 2 << 2;
    QTest::newRow("overlapping one corner cell") << 2 << 0 << 2;
    QTest::newRow("past the bottom") << 3 << 0 << 2;
    QTest::newRow("past the right edge") << 0 << 3 << 2;
    QTest::newRow("larger than the grid") << 0 << 0 << 5;
    QTest::newRow("negative row") << -1 << 0 << 2;
    QTest::newRow("negative column") << 0 << -1 << 2;
    QTest::newRow("outside the grid") << 7 << 7 << 2;
    // A span of one would change nothing, yet it still counts as a refused merge.
    QTest::newRow("span of one cell") << 0 << 0 << 1;
    // (0, 3) and (3, 3) are free ordinary cells, so only the span itself is left to cause these
    // refusals.
    QTest::newRow("span of zero") << 0 << 3 << 0;
    QTest::newRow("negative span") << 3 << 3 << -2;
}

void LayoutTest::refusedMergeLeavesGridUnchanged() {
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, span);
    KVVideoScreenLayout layout = gridWithBigWindow();
    const auto before = cellMap(layout);
    QVERIFY(!layout.merge(row, column, span));
    QCOMPARE(cellMap(layout), before);
    QCOMPARE(layout.windowCount(), 13);
}

void LayoutTest::cellOutsideGridIsEmpty() {
    const KVVideoScreenLayout layout(2, 2);
    // Outside the grid cell() gives 0, the same value as a covered cell.
    QCOMPARE(layout.cell(2, 0), 0);
    QCOMPARE(layout.cell(0, 2), 0);
    QCOMPARE(layout.cell(-1, 0), 0);
    QCOMPARE(layout.cell(0, -1), 0);
}

void LayoutTest::everyLayoutShowsItsWindows_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("windows");
    // Each entry gives rows, columns and windows for the layout at that index; layouts 18 and 19
    // are not square (5 x 7 and 7 x 8).
    const int expected[][3] = {{1, 1, 1},   {2, 2, 4},   {3, 3, 6},   {4, 4, 8},   {3, 3, 9},
                               {4, 4, 10},  {5, 5, 10},  {4, 4, 13},  {5, 5, 13},  {5, 5, 14},
                               {4, 4, 16},  {5, 5, 17},  {5, 5, 19},  {5, 5, 22},  {5, 5, 25},
                               {7, 7, 32},  {8, 8, 64},  {12, 12, 128}, {5, 7, 35}, {7, 8, 56}};
    for (int index = 0; index < static_cast<int>(std::size(expected)); ++index)
        QTest::addRow("layout %d", index) << index << expected[index][0] << expected[index][1] << expected[index][2];
}

void LayoutTest::everyLayoutShowsItsWindows() {
    QFETCH(int, index);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(int, windows);
    const KVVideoScreenLayout& layout = layoutNumber(index);
    QCOMPARE(layout.rows(), rows);
    QCOMPARE(layout.columns(), columns);
    QCOMPARE(layout.windowCount(), windows);
    QCOMPARE(static_cast<int>(layout.windowCells().size()), windows);
    // The windows together cover the grid exactly once.
    int coveredCells = 0;
    for (const WindowCell& window : layout.windowCells())
        coveredCells += window.span * window.span;
    QCOMPARE(coveredCells, rows * columns);
}

void LayoutTest::windowsOfSingleAndQuadLayouts() {
    QCOMPARE(KVVideoScreenLayoutManager::instance().count(), 20);
    QCOMPARE(layoutNumber(0).windowCells(), (std::vector<WindowCell>{{0, 0, 1}}));
    QCOMPARE(layoutNumber(1).windowCells(), (std::vector<WindowCell>{{0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {1, 1, 1}}));
    // Layout 15 ends its merges with a 3 x 3 window below two 2 x 2 ones.
    const std::vector<WindowCell> windowsOf32 = layoutNumber(15).windowCells();
    QCOMPARE(std::vector<WindowCell>(windowsOf32.begin(), windowsOf32.begin() + 5), (std::vector<WindowCell>{{0, 0, 2}, {0, 2, 2}, {0, 4, 1}, {0, 5, 1}, {0, 6, 1}}));
    // A 3 at (2, 2) is the top-left of a window covering rows and columns 2–4, so (4, 4) inside it
    // reads 0.
    QCOMPARE(layoutNumber(15).cell(2, 2), 3);
    QCOMPARE(layoutNumber(15).cell(4, 4), 0);
}

void LayoutTest::layout128HasTwoBigWindowsInItsCorner() {
    const KVVideoScreenLayout& layout = layoutNumber(17);
    const std::vector<WindowCell> windows = layout.windowCells();
    // A 12 x 12 grid with two 3 x 3 windows: 144 − 18 + 2 = 128.
    QCOMPARE(static_cast<int>(windows.size()), 128);
    QCOMPARE(windows[0], (WindowCell{0, 0, 3}));
    QCOMPARE(windows[1], (WindowCell{0, 3, 3}));
    QCOMPARE(windows[2], (WindowCell{0, 6, 1}));
    // Rows 1 and 2 start beside the big windows; row 3 is whole again.
    QCOMPARE(windows[8], (WindowCell{1, 6, 1}));
    QCOMPARE(windows[20], (WindowCell{3, 0, 1}));
    QCOMPARE(windows.back(), (WindowCell{11, 11, 1}));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 6; ++c)
            QCOMPARE(layout.cell(r, c), (r == 0 && (c == 0 || c == 3)) ? 3 : 0);
}

void LayoutTest::layoutNumberOutsideSetIsNull() {
    QVERIFY(!KVVideoScreenLayoutManager::instance().layoutAt(-1));
    // 20 is one past the last index, since the set holds 20 layouts.
    QVERIFY(!KVVideoScreenLayoutManager::instance().layoutAt(20));
}

void LayoutTest::buttonsOfferLayoutsInOrder_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("text");
    // Texts are the window counts of layouts 0 to 17; the 35- and 56-window layouts at 18 and 19
    // get no button, and counts 10 and 13 each appear twice.
    const char* texts[] = {"1", "4", "6", "8", "9", "10", "10", "13", "13", "14", "16", "17", "19", "22", "25", "32", "64", "128"};
    for (int button = 0; button < static_cast<int>(std::size(texts)); ++button)
        QTest::addRow("button %d", button) << button << QString(texts[button]);
}

void LayoutTest::buttonsOfferLayoutsInOrder() {
    QFETCH(int, button);
    QFETCH(QString, text);
    KVVideoScreenLayoutMenu menu;
    QCOMPARE(menu.buttons().size(), 18);
    QToolButton* pressed = menu.buttons()[button];
    QCOMPARE(pressed->text(), text);
    QSignalSpy chosen(&menu, &KVVideoScreenLayoutMenu::currentIndexChanged);
    pressed->click();
    QCOMPARE(chosen.count(), 1);
    // The signal carries the button's index, which is also the layout's index.
    QCOMPARE(chosen.first().first().toInt(), button);
}

void LayoutTest::buttonsHaveDistinctNamesAndPictures() {
    KVVideoScreenLayoutMenu menu;
    QSet<QString> names;
    for (QToolButton* button : menu.buttons()) {
        // Texts repeat (10 and 13), so only the rest of the accessible name after " window" can
        // keep the names distinct, as the set size checks.
        QVERIFY2(button->accessibleName().startsWith(button->text() + " window"), qPrintable(button->accessibleName()));
        names.insert(button->accessibleName());
        QVERIFY2(!button->icon().pixmap(36, 36).isNull(), qPrintable(button->text()));
    }
    QCOMPARE(names.size(), menu.buttons().size());
}

void LayoutTest::menuSizeFollowsVisibleButtons_data() {
    QTest::addColumn<int>("visible");
    QTest::addColumn<QSize>("size");
    // Expected sizes follow 20 + 45 per button across, capped at six columns, and 20 + 64 per row
    // of six: 5 buttons give 245 x 84, 7 give 290 x 148.
    QTest::newRow("one") << 1 << QSize(65, 84);
    QTest::newRow("five") << 5 << QSize(245, 84);
    QTest::newRow("one full row") << 6 << QSize(290, 84);
    QTest::newRow("second row begun") << 7 << QSize(290, 148);
    QTest::newRow("two full rows") << 12 << QSize(290, 148);
    QTest::newRow("third row begun") << 13 << QSize(290, 212);
    QTest::newRow("all") << 18 << QSize(290, 212);
}

void LayoutTest::menuSizeFollowsVisibleButtons() {
    QFETCH(int, visible);
    QFETCH(QSize, size);
    QCOMPARE(KVVideoScreenLayoutMenu::sizeForButtons(visible), size);
}

void LayoutTest::limitHidesLayoutsNeedingMoreWindows_data() {
    QTest::addColumn<int>("windows");
    QTest::addColumn<int>("visible");
    QTest::addColumn<QSize>("size");
    // A button hides when its window count exceeds the limit: 5 windows keep 1 and 4, giving 20 +
    // 2 × 45 = 110 wide; 21 windows keep the 13 buttons up to 19.
    QTest::newRow("5 windows") << 5 << 2 << QSize(110, 84);
    QTest::newRow("9 windows") << 9 << 5 << QSize(245, 84);
    QTest::newRow("10 windows") << 10 << 7 << QSize(290, 148);
    QTest::newRow("21 windows") << 21 << 13 << QSize(290, 212);
    QTest::newRow("64 windows") << 64 << 17 << QSize(290, 212);
    QTest::newRow("128 windows") << 128 << 18 << QSize(290, 212);
}

void LayoutTest::limitHidesLayoutsNeedingMoreWindows() {
    QFETCH(int, windows);
    QFETCH(int, visible);
    QFETCH(QSize, size);
    KVVideoScreenLayoutMenu menu;
    menu.limitToWindows(windows);
    int shown = 0;
    for (QToolButton* button : menu.buttons()) {
        // text().toInt() reads the button's window count, so the limit is compared against that
        // number.
        QCOMPARE(button->isHidden(), button->text().toInt() > windows);
        shown += button->isHidden() ? 0 : 1;
    }
    QCOMPARE(shown, visible);
    QCOMPARE(menu.minimumSize(), size);
    // Minimum and maximum are equal, so the popup is fixed to the size of its visible buttons.
    QCOMPARE(menu.maximumSize(), size);
}

// Supplies main() and the application object that the menu widgets need.
QTEST_MAIN(LayoutTest)
#include "LayoutTest.moc"
