/*
 * Builds a translucent popup with one tool button per entry of kLayoutButtons. Button i is wired
 * to the slot that emits layout number i and is labelled with the window count of the manager's
 * layout i. buttons_ keeps the same order, so a button's index is its layout number. The loop runs
 * over the 18 table entries, so the manager's layouts past index 17 get no button. limitToWindows
 * hides the buttons for larger layouts and resizes the frame through sizeForButtons.
 */
#include "KVVideoScreenLayoutMenu.h"

#include <algorithm>
#include <iterator>

#include <QGridLayout>
#include <QIcon>
#include <QToolButton>

#include "KVVideoScreenLayoutManager.h"
#include "Skin.h"

namespace {

// Example: a full row of six buttons makes the menu 6*45 + 2*10 = 290 px wide and 64 + 20 = 84 px
// high.
constexpr int kButtonsPerRow = 6;
constexpr int kButtonWidth = 45;
constexpr int kRowHeight = 64;
constexpr int kMargin = 10;
constexpr int kOneRowHeight = kRowHeight + 2 * kMargin;

// A picture name, the skin file kind, and the member slot that the button's click is connected to.
struct LayoutButton {
    const char* picture;
    SkinKind kind;
    void (KVVideoScreenLayoutMenu::*response)();
};

// Button i offers layout i.
const LayoutButton kLayoutButtons[] = {
    {"preview/fullscreen_2", SkinKind::Png, &KVVideoScreenLayoutMenu::layout1Response},
    {"preview/layout4_2", SkinKind::Png, &KVVideoScreenLayoutMenu::layout4Response},
    {"preview/layout6", SkinKind::Png, &KVVideoScreenLayoutMenu::layout6Response},
    {"preview/layout8", SkinKind::Png, &KVVideoScreenLayoutMenu::layout8Response},
    {"preview/layout9", SkinKind::Png, &KVVideoScreenLayoutMenu::layout9Response},
    {"preview/layout10", SkinKind::Png, &KVVideoScreenLayoutMenu::layout10Response},
    {"preview/layout10_1", SkinKind::Png, &KVVideoScreenLayoutMenu::layout101Response},
    {"preview/layout13", SkinKind::Png, &KVVideoScreenLayoutMenu::layout13Response},
    {"preview/layout13_1", SkinKind::Png, &KVVideoScreenLayoutMenu::layout131Response},
    {"preview/layout14", SkinKind::Png, &KVVideoScreenLayoutMenu::layout14Response},
    {"preview/layout16", SkinKind::Png, &KVVideoScreenLayoutMenu::layout16Response},
    {"preview/layout17", SkinKind::Png, &KVVideoScreenLayoutMenu::layout17Response},
    {"preview/layout19", SkinKind::Png, &KVVideoScreenLayoutMenu::layout19Response},
    {"preview/layout22", SkinKind::Png, &KVVideoScreenLayoutMenu::layout22Response},
    {"preview/layout25", SkinKind::Png, &KVVideoScreenLayoutMenu::layout25Response},
    {"preview/layout32", SkinKind::Svg, &KVVideoScreenLayoutMenu::layout32Response},
    {"preview/layout64", SkinKind::Svg, &KVVideoScreenLayoutMenu::layout64Response},
    {"preview/layout128", SkinKind::Svg, &KVVideoScreenLayoutMenu::layout128Response},
};

// Two layouts share a window count, so the name also tells how many big windows there are.
QString accessibleNameOf(const KVVideoScreenLayout& layout) {
    const int windows = layout.windowCount();
    QString name = windows == 1 ? QStringLiteral("1 window") : QStringLiteral("%1 windows").arg(windows);
    // Counting merged windows tells same-count layouts apart: layout 5 reads "10 windows, 2 large"
    // and layout 6 reads "10 windows, 1 large".
    int bigWindows = 0;
    for (const KVVideoScreenLayout::WindowCell& window : layout.windowCells())
        bigWindows += window.span > 1 ? 1 : 0;
    if (bigWindows > 0)
        name += QStringLiteral(", %1 large").arg(bigWindows);
    return name;
}

}  // namespace

// As a Qt::Popup, the frame closes when the user clicks outside it.
KVVideoScreenLayoutMenu::KVVideoScreenLayoutMenu(QWidget* parent) : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint) {
    setWindowOpacity(0.7);
    setAttribute(Qt::WA_TranslucentBackground);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    grid->setSpacing(0);

    const KVVideoScreenLayoutManager& layouts = KVVideoScreenLayoutManager::instance();
    for (int index = 0; index < static_cast<int>(std::size(kLayoutButtons)); ++index) {
        const LayoutButton& entry = kLayoutButtons[index];
        // Dereferenced without a null check; the manager holds 20 layouts, so every index up to 17
        // is in range.
        const KVVideoScreenLayout& layout = *layouts.layoutAt(index);
        auto* button = new QToolButton(this);
        button->setObjectName("toolbutton");
        button->setIconSize(QSize(36, 36));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIcon(QIcon(Skin::path(entry.picture, entry.kind)));
        button->setText(QString::number(layout.windowCount()));
        button->setAccessibleName(accessibleNameOf(layout));
        connect(button, &QToolButton::clicked, this, entry.response);
        // Example: index 7 goes to row 1, column 1.
        grid->addWidget(button, index / kButtonsPerRow, index % kButtonsPerRow);
        buttons_.append(button);
    }
}

// Window counts never fall along the button order (1, 4, 6 … 128), so the hidden buttons are
// always a tail and the visible ones fill the grid from the start. Example: limitToWindows(16)
// leaves 11 buttons visible and sizes the menu 290 x 148.
void KVVideoScreenLayoutMenu::limitToWindows(int windowCount) {
    const KVVideoScreenLayoutManager& layouts = KVVideoScreenLayoutManager::instance();
    int visible = 0;
    for (int index = 0; index < buttons_.size(); ++index) {
        const bool fits = layouts.layoutAt(index)->windowCount() <= windowCount;
        buttons_[index]->setHidden(!fits);
        visible += fits ? 1 : 0;
    }
    setFixedSize(sizeForButtons(visible));
}

QSize KVVideoScreenLayoutMenu::sizeForButtons(int visibleButtons) {
    // Example: 12 buttons make (12 + 5) / 6 = 2 rows and a height of 84 + 64 = 148. Zero buttons
    // still keep one row, but no columns, so the size is 20 x 84.
    const int columns = std::min(visibleButtons, kButtonsPerRow);
    // A full last row needs no extra row below it.
    const int rows = std::max(1, (visibleButtons + kButtonsPerRow - 1) / kButtonsPerRow);
    return {columns * kButtonWidth + 2 * kMargin, kOneRowHeight + (rows - 1) * kRowHeight};
}
