/*
 * Builds a dialog's title bar: an icon and colours chosen by style, a title label kept centred
 * over the whole bar by hand, maximize and size-menu buttons that start hidden, and a close
 * button. Clicks become the signals closeRequest, maxOrRestoredRequest and onChangedDialogSize for
 * the owning window to act on. The bar itself keeps only the maximized toggle and which size
 * action is checked. retranslate runs after every toggle, so the button's accessible name follows
 * its sprite.
 */
#include "Dialog_TitleBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>

#include "LanguageTable.h"
#include "SSToolButton.h"
#include "Skin.h"

namespace {

constexpr int kMaximizeText = 38;
constexpr int kCloseText = 39;
constexpr int kRestoreText = 40;

struct TitleStyle {
    const char* icon;  // null: no icon
    const char* styleSheet;
};

// Styles 0 and 1 give an icon with a blue or red bar, and 2 and 3 the same colours without one;
// any other number gives an empty sheet.
TitleStyle titleStyle(int style) {
    switch (style) {
        case 0:
            return {"comm/info", "background: rgb(15,76,178);color: white;"};
        case 1:
            return {"comm/urgentAlarm", "background: rgb(228, 51, 51);font-size:20px;color: white;"};
        case 2:
            return {nullptr, "background: rgb(15,76,178);color: white;"};
        case 3:
            return {nullptr, "background: rgb(228, 51, 51);color: white;"};
        default:
            return {nullptr, ""};
    }
}

// The sprite shows the next action: restore while maximized, maximize otherwise.
const char* maxRestoreSprite(bool maximized) {
    return maximized ? "home/Header/restore" : "home/Header/max";
}

}  // namespace

Dialog_TitleBar::Dialog_TitleBar(int style, QWidget* parent) : DraggableTitleBar(parent) {
    setObjectName("dialog_titlebar");
    setFixedHeight(kHeight);
    const TitleStyle look = titleStyle(style);
    setStyleSheet(look.styleSheet);

    icon_ = new QLabel(this);
    // Without an icon the label stays in the layout, empty, at the left.
    if (look.icon)
        icon_->setPixmap(QPixmap(Skin::path(look.icon, true, "svg")));
    // Outside the layout: the title stays centred in the whole bar whatever the buttons take. It takes
    // the bar's background, so it lies below the icon and never covers it in a narrow dialog.
    title_ = new QLabel(this);
    title_->setAlignment(Qt::AlignCenter);
    // centreTitle takes the larger of this and the text's size hint, so a short title still gets a
    // 200-pixel box in the middle.
    title_->setMinimumWidth(200);
    title_->lower();

    maxRestore_ = new SSToolButton(this);
    maxRestore_->setObjectName("MaxRestoreButton");
    maxRestore_->setFixedSize(16, 16);
    maxRestore_->setupWindowButtonSprite(maxRestoreSprite(false));
    maxRestore_->hide();

    sizeMenu_ = new QMenu(this);
    cif_ = sizeMenu_->addAction("1CIF");
    fourCif_ = sizeMenu_->addAction("4CIF");
    // The two actions work as a pair: chooseSize checks and disables the chosen one and frees the
    // other, so the size in use cannot be picked again.
    for (QAction* action : {cif_, fourCif_}) {
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, action] { chooseSize(action); });
    }
    sizeButton_ = new SSToolButton(this);
    sizeButton_->setObjectName("SizeMenuButton");
    sizeButton_->hide();

    close_ = new QToolButton(this);
    close_->setObjectName("toolbutton");
    close_->setIcon(QIcon(Skin::path("comm/dialog-closebutton", true, "svg")));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 5, 0);
    layout->addWidget(icon_);
    layout->addStretch();
    layout->addWidget(maxRestore_);
    layout->addWidget(sizeButton_);
    layout->addSpacing(1);
    layout->addWidget(close_);

    connect(close_, &QToolButton::clicked, this, &Dialog_TitleBar::closeRequest);
    connect(maxRestore_, &QToolButton::clicked, this, &Dialog_TitleBar::onBtnMaxMinClicked);
    connect(sizeButton_, &QToolButton::clicked, this, &Dialog_TitleBar::onCIFBtnClicked);
    retranslate();
}

void Dialog_TitleBar::retranslate() {
    maxRestore_->setAccessibleName(LanguageTable::text(maximized_ ? kRestoreText : kMaximizeText));
    // Named for a screen reader, which reads no picture.
    close_->setToolTip(LanguageTable::text(kCloseText));
    close_->setAccessibleName(close_->toolTip());
}

void Dialog_TitleBar::setTitleText(const QString& text) {
    title_->setText(text);
    centreTitle();
}

void Dialog_TitleBar::setCloseStatus(bool enabled) {
    close_->setEnabled(enabled);
}

void Dialog_TitleBar::onBtnMaxMinClicked() {
    maximized_ = !maximized_;
    maxRestore_->setupWindowButtonSprite(maxRestoreSprite(maximized_));
    retranslate();
    if (maximized_) {
        // Example: with 4CIF checked when maximizing, fourCif_ is remembered and both actions are
        // freed; on restore 4CIF is checked and disabled again. With neither checked, nothing is
        // checked again on restore.
        sizeBeforeMaximize_ = cif_->isChecked() ? cif_ : fourCif_->isChecked() ? fourCif_ : nullptr;
        for (QAction* action : {cif_, fourCif_}) {
            action->setChecked(false);
            action->setEnabled(true);
        }
    } else if (sizeBeforeMaximize_) {
        sizeBeforeMaximize_->setChecked(true);
        sizeBeforeMaximize_->setEnabled(false);
    }
    emit maxOrRestoredRequest(maximized_);
}

void Dialog_TitleBar::onCIFBtnClicked() {
    // popup takes screen coordinates, so the button's bottom-left corner is mapped to global
    // first.
    sizeMenu_->popup(sizeButton_->mapToGlobal(sizeButton_->rect().bottomLeft()));
}

void Dialog_TitleBar::chooseSize(QAction* chosen) {
    QAction* other = chosen == cif_ ? fourCif_ : cif_;
    chosen->setChecked(true);
    chosen->setEnabled(false);
    other->setChecked(false);
    other->setEnabled(true);
    emit onChangedDialogSize(chosen == cif_ ? 0 : 1);
}

void Dialog_TitleBar::resizeEvent(QResizeEvent* event) {
    DraggableTitleBar::resizeEvent(event);
    centreTitle();
}

void Dialog_TitleBar::centreTitle() {
    // Example: a 600-pixel bar and a title hint of 150 give a width of 200 at x 200. This runs on
    // each resize and text change, since no layout places the label.
    const int titleWidth = qMax(title_->minimumWidth(), title_->sizeHint().width());
    title_->setGeometry((width() - titleWidth) / 2, 0, titleWidth, height());
}
