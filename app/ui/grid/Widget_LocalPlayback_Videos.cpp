/*
 * Lays out a caller-supplied set of playback windows in a grid according to numbered screen
 * layouts, and drives the current window from a right-click menu. The current window is read
 * through the slot shared with every window. The menu rows act only on that window and are enabled
 * from its state just before the menu pops up. Full screen detaches the grid from its stacked
 * widget and shows it alone while the main window is hidden; Escape or a second call puts it back.
 */
#include "Widget_LocalPlayback_Videos.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStackedWidget>

#include "KVVideoScreenLayoutManager.h"
#include "KVWidgetAction.h"
#include "LanguageTable.h"
#include "Widget_LocalPlayback_Video.h"
#include "kvPopMenuWidget.h"

namespace {

// Icon path and LanguageTable key of one menu row. Rows are indexed by MenuRow, so the order of
// kRows must follow that enum.
struct RowLook {
    const char* icon;
    int text;
};
// Play, stop, snapshot, record, zoom.
constexpr RowLook kRows[] = {{"preview/action_play", 45},
                             {"preview/action_stop", 47},
                             {"preview/action_snap", 0},
                             {"preview/action_record", 54},
                             {"preview/action_zoom", 52}};

}  // namespace

// The windows are reparented to the grid and hidden, and none shows until applyLayout places them.
Widget_LocalPlayback_Videos::Widget_LocalPlayback_Videos(std::vector<Widget_LocalPlayback_Video*> windows,
                                                         Widget_LocalPlayback_Video** currentSlot, QWidget* parent)
    : QFrame(parent), windows_(std::move(windows)), currentSlot_(currentSlot) {
    setObjectName("Widget_LocalPlayback_Videos");
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    auto* grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    for (Widget_LocalPlayback_Video* window : windows_) {
        window->setParent(this);
        window->hide();
    }

    menu_ = new kvPopMenuWidget(this);
    for (int row = 0; row < MenuRows; ++row)
        rows_[row] = menu_->addRow(kRows[row].icon, LanguageTable::text(kRows[row].text));
    // Each action reads the slot when it is triggered, so it works on whichever window is current
    // then and does nothing when there is none. The emitted state says whether playback actually
    // started or stopped.
    connect(rows_[PlayRow], &QAction::triggered, this, [this] {
        if (Widget_LocalPlayback_Video* current = *currentSlot_) {
            current->startPlayList();
            emit onVideoPlayStateChange(current->isPlaying());
        }
    });
    connect(rows_[StopRow], &QAction::triggered, this, [this] {
        if (Widget_LocalPlayback_Video* current = *currentSlot_) {
            current->stopPlay();
            emit onVideoPlayStateChange(current->isPlaying());
        }
    });
    connect(rows_[ZoomRow], &QAction::triggered, this, [this] {
        if (Widget_LocalPlayback_Video* current = *currentSlot_)
            current->toggleZoom();
    });
    connect(rows_[SnapshotRow], &QAction::triggered, this, [this] {
        if (Widget_LocalPlayback_Video* current = *currentSlot_)
            current->takeSnapshot();
    });
    // Sets the starting enabled state; showMenu refreshes it on each popup.
    updateMenuRows();
}

void Widget_LocalPlayback_Videos::retranslate() {
    for (int row = 0; row < MenuRows; ++row)
        rows_[row]->setRowText(LanguageTable::text(kRows[row].text));
}

// -1 when the slot is empty or holds a window that is not in this grid.
int Widget_LocalPlayback_Videos::positionOfCurrent() const {
    const auto found = std::find(windows_.begin(), windows_.end(), *currentSlot_);
    return found == windows_.end() ? -1 : static_cast<int>(found - windows_.begin());
}

void Widget_LocalPlayback_Videos::applyLayout(int index, bool keepCurrent) {
    const KVVideoScreenLayout* arrangement = KVVideoScreenLayoutManager::instance().layoutAt(index);
    // An unknown index does nothing. Applying the layout already shown is skipped, except for
    // layout 0, so the single-window layout can switch to another window.
    if (arrangement == nullptr || (index == layoutIndex_ && index != 0))
        return;
    const int windowCount = static_cast<int>(windows_.size());
    const int previousCurrent = positionOfCurrent();

    for (Widget_LocalPlayback_Video* window : windows_)
        window->hide();
    // setLayout ignores a new layout while one is installed, so the old one is deleted first; its
    // widgets stay children of the grid.
    delete layout();
    auto* grid = new QGridLayout;
    grid->setContentsMargins(1, 1, 1, 1);
    grid->setSpacing(1);

    // Windows fill the cells in list order from the first one, except for layout 0 with
    // keepCurrent, which starts at the current window. Example: with the current window at
    // position 5, layout 0 shows window 5. Cells beyond the number of windows stay empty.
    int next = 0;
    if (index == 0 && keepCurrent && previousCurrent >= 0 && previousCurrent < windowCount)
        next = previousCurrent;
    int lastPlaced = next;
    for (const KVVideoScreenLayout::WindowCell& cell : arrangement->windowCells()) {
        if (next >= windowCount)
            break;
        Widget_LocalPlayback_Video* window = windows_[static_cast<size_t>(next)];
        grid->addWidget(window, cell.row, cell.column, cell.span, cell.span);
        window->show();
        lastPlaced = next++;
    }

    // Layout 0 selects the window it shows. Layout 1 keeps a current window at positions 0 to 3,
    // and layout 4 one at positions 0 to 8. Otherwise window 0 is selected. Example: with the
    // current window at position 6, layout 1 selects window 0 and layout 4 keeps window 6.
    int current = 0;
    if (index == 0)
        current = lastPlaced;
    else if ((index == 1 && previousCurrent >= 0 && previousCurrent <= 3) ||
             (index == 4 && previousCurrent >= 0 && previousCurrent <= 8))
        current = previousCurrent;
    // Skips the selection when the window list is empty.
    if (current < windowCount)
        windows_[static_cast<size_t>(current)]->selectWindow(true);

    // Equal stretch gives every row and column the same share of the space.
    for (int row = 0; row < arrangement->rows(); ++row)
        grid->setRowStretch(row, 1);
    for (int column = 0; column < arrangement->columns(); ++column)
        grid->setColumnStretch(column, 1);
    layoutIndex_ = index;
    setLayout(grid);
}

// Play needs a current window with records that is not playing; stop, zoom and snapshot need that
// window to be playing.
void Widget_LocalPlayback_Videos::updateMenuRows() {
    Widget_LocalPlayback_Video* current = *currentSlot_;
    const bool usable = current != nullptr && !current->recordList().empty();
    const bool playing = usable && current->isPlaying();
    rows_[PlayRow]->setEnabled(usable && !playing);
    rows_[StopRow]->setEnabled(playing);
    rows_[ZoomRow]->setEnabled(playing);
    rows_[SnapshotRow]->setEnabled(playing);
    // Clip recording comes with its engine part; until then the row stays disabled.
    rows_[RecordRow]->setEnabled(false);
    rows_[RecordRow]->setSkinIcon(current && current->isRecording() ? "preview/action_record_rec"
                                                                    : "preview/action_record");
}

void Widget_LocalPlayback_Videos::showMenu(const QPoint& globalPosition) {
    updateMenuRows();
    menu_->popup(globalPosition + QPoint(2, 2));
}

// A right-button release inside the grid pops the menu at the pointer, offset by 2 pixels.
void Widget_LocalPlayback_Videos::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton && rect().contains(event->pos()))
        showMenu(event->globalPos());
    QFrame::mouseReleaseEvent(event);
}

void Widget_LocalPlayback_Videos::keyPressEvent(QKeyEvent* event) {
    // Escape only leaves full screen; any other key goes on to QFrame.
    if (event->key() == Qt::Key_Escape && fullScreen_) {
        toggleFullScreen();
        return;
    }
    QFrame::keyPressEvent(event);
}

void Widget_LocalPlayback_Videos::toggleFullScreen() {
    if (!fullScreen_) {
        // Full screen works only while the grid is a page of a QStackedWidget; otherwise the call
        // does nothing.
        stack_ = qobject_cast<QStackedWidget*>(parentWidget());
        if (stack_ == nullptr)
            return;
        mainWindow_ = window();
        // Taken out of the stack and left without a parent, the grid becomes a top-level window
        // that can fill the screen. The stack and the main window are remembered for the way back.
        stack_->removeWidget(this);
        setParent(nullptr);
        mainWindow_->hide();
        move(0, 0);
        showFullScreen();
        // Focus lets Escape reach keyPressEvent.
        setFocus();
        fullScreen_ = true;
        return;
    }
    // On return, the grid goes back into the remembered stack as its shown page before the main
    // window reappears.
    showNormal();
    stack_->addWidget(this);
    stack_->setCurrentWidget(this);
    show();
    mainWindow_->show();
    fullScreen_ = false;
    emit exitFullscreen();
}
