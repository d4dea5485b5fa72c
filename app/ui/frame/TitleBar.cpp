/*
 * Builds the main window's title bar: a title label, five sprite buttons along the top right, and
 * a menu that the about button pops up, offering settings and about. The window buttons only emit
 * signals. Maximize and restore first swap which of the two is visible through setMaximized and
 * record the state that a double click reads. All texts come from LanguageTable in applyTexts.
 * That runs once at the end of construction, because it writes to the menu actions and the
 * settings dialog, and again through retranslate whenever the settings page reports a language
 * change. The background pixmaps are drawn over the base class's painting.
 */
#include "TitleBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "Dialog_Base.h"
#include "LanguageTable.h"
#include "SSToolButton.h"
#include "Skin.h"
#include "Widget_About.h"
#include "Widget_Config.h"

namespace {

// Indices passed to LanguageTable::text; kAboutText serves both as the menu entry and as the about
// dialog's title.
constexpr int kMinimizeTip = 37;
constexpr int kMaximizeTip = 38;
constexpr int kCloseTip = 39;
constexpr int kRestoreTip = 40;
constexpr int kAboutText = 41;
constexpr int kAboutTip = 79;
constexpr int kSettingsText = 80;

}  // namespace

TitleBar::TitleBar(QWidget* parent) : DraggableTitleBar(parent) {
    setObjectName("TitleBar");
    setFixedHeight(32);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    title_ = new QLabel("TARN-VIDEO PLAYER", this);
    title_->setAlignment(Qt::AlignCenter);
    title_->setStyleSheet("color:white;font:bold 14px;");

    about_ = addWindowButton("AboutButton", "home/Header/about");
    minimize_ = addWindowButton("MinButton", "home/Header/mini");
    restore_ = addWindowButton("RestoreButton", "home/Header/restore");
    maximize_ = addWindowButton("MaxButton", "home/Header/max");
    close_ = addWindowButton("CloseButton", "home/Header/close");
    // maximized_ starts false, so maximize is shown and restore waits until setMaximized(true)
    // swaps them.
    restore_->hide();

    // Buttons sit in a row at the top of a column whose stretch keeps them 3 px from the top,
    // while the outer stretch pushes the column to the right edge and leaves the title at the
    // left.
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(7);
    buttonRow->setContentsMargins(0, 3, 8, 0);
    buttonRow->addStretch();
    for (QWidget* button : {about_, minimize_, restore_, maximize_, close_})
        buttonRow->addWidget(button);
    auto* buttonColumn = new QVBoxLayout;
    buttonColumn->setContentsMargins(22, 0, 0, 0);
    buttonColumn->addLayout(buttonRow);
    buttonColumn->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 0, 0, 0);
    layout->addWidget(title_);
    layout->addStretch();
    layout->addLayout(buttonColumn);

    menu_ = new QMenu(this);
    // The texts stay empty until applyTexts fills them.
    settingsAction_ = menu_->addAction(QString(), this, &TitleBar::showSettings);
    aboutAction_ = menu_->addAction(QString(), this, &TitleBar::showAbout);
    // Made once, so an open settings dialog follows a language change it caused itself.
    settingsPage_ = new Widget_Config;
    settingsDialog_ = new Dialog_Base(settingsPage_, QString(), this);
    // retranslate also retitles this dialog, so it follows a language change made inside it.
    connect(settingsPage_, &Widget_Config::languageChanged, this, &TitleBar::retranslate);

    // Opens the menu just below the button by mapping the button's bottom-left corner to screen
    // coordinates.
    connect(about_, &QToolButton::clicked, this,
            [this] { menu_->popup(about_->mapToGlobal(about_->rect().bottomLeft())); });
    connect(minimize_, &QToolButton::clicked, this, &TitleBar::minRequest);
    // Maximize and restore go through private handlers that update the buttons before the signal
    // reaches the window.
    connect(maximize_, &QToolButton::clicked, this, &TitleBar::requestMaximize);
    connect(restore_, &QToolButton::clicked, this, &TitleBar::requestRestore);
    connect(close_, &QToolButton::clicked, this, &TitleBar::closeRequest);

    // The same image is used for all three parts: it is drawn unscaled at the left and right ends
    // and stretched across the middle.
    const QPixmap background(Skin::path("home/Header/TitleBar_bk", SkinKind::Png));
    setBackgrounds(background, background, background);
    // Must come after the actions and the dialog exist, because applyTexts writes to both.
    applyTexts();
}

// Each button is 16 x 16 and parented to the bar; the constructor's layout places it.
SSToolButton* TitleBar::addWindowButton(const char* objectName, const char* sprite) {
    auto* button = new SSToolButton(this);
    button->setObjectName(objectName);
    button->setFixedSize(16, 16);
    button->setupWindowButtonSprite(sprite);
    return button;
}

void TitleBar::setTitleText(const QString& text) {
    if (text.isEmpty())
        return;
    title_->setText(text);
    title_->show();
    update();
}

void TitleBar::setBackgrounds(const QPixmap& left, const QPixmap& middle, const QPixmap& right) {
    left_ = left;
    middle_ = middle;
    right_ = right;
    paintBackgrounds_ = true;
    update();
}

void TitleBar::setMaximized(bool maximized) {
    // Kept so a double click knows which way to toggle.
    maximized_ = maximized;
    maximize_->setVisible(!maximized);
    restore_->setVisible(maximized);
}

void TitleBar::retranslate() {
    applyTexts();
    emit languageChangedTitle();
}

void TitleBar::applyTexts() {
    minimize_->setToolTip(LanguageTable::text(kMinimizeTip));
    maximize_->setToolTip(LanguageTable::text(kMaximizeTip));
    close_->setToolTip(LanguageTable::text(kCloseTip));
    restore_->setToolTip(LanguageTable::text(kRestoreTip));
    about_->setToolTip(LanguageTable::text(kAboutTip));
    // A screen reader names a button by its accessible name, not by its tooltip.
    for (QToolButton* button : {minimize_, maximize_, close_, restore_, about_})
        button->setAccessibleName(button->toolTip());
    settingsAction_->setText(LanguageTable::text(kSettingsText));
    // The dialog's title follows the menu entry's text, so both read the same in every language.
    settingsDialog_->retitle(settingsAction_->text());
    aboutAction_->setText(LanguageTable::text(kAboutText));
}

void TitleBar::requestMaximize() {
    setMaximized(true);
    emit showMaxRequest();
}

void TitleBar::requestRestore() {
    setMaximized(false);
    // Restore is reported to the window as showMinRequest.
    emit showMinRequest();
}

// Example: with width 800 and 20-px-wide left and right pixmaps, the middle is stretched into the
// rectangle from x 20, 760 wide and the bar's full height.
void TitleBar::paintEvent(QPaintEvent* event) {
    DraggableTitleBar::paintEvent(event);
    if (!paintBackgrounds_)
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, left_);
    painter.drawPixmap(width() - right_.width(), 0, right_);
    painter.drawPixmap(QRect(left_.width(), 0, width() - left_.width() - right_.width(), height()), middle_);
}

void TitleBar::mouseDoubleClickEvent(QMouseEvent* event) {
    // Only a left double click toggles; other buttons do nothing here.
    if (event->button() != Qt::LeftButton)
        return;
    if (maximized_)
        requestRestore();
    else
        requestMaximize();
}

void TitleBar::showAbout() {
    // A fresh modal dialog for each call; it lives on the stack and is gone when exec returns.
    Dialog_Base dialog(new Widget_About, LanguageTable::text(kAboutText), this);
    dialog.exec();
}

void TitleBar::showSettings() {
    // Reloaded before each opening, so the page starts from the stored settings every time.
    settingsPage_->load();
    settingsDialog_->exec();
}
