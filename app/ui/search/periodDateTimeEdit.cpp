#include "periodDateTimeEdit.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include "LanguageTable.h"
#include "Skin.h"
#include "periodDateTimePopup.h"

namespace {

constexpr int kTextSearchPeriod = 212;
constexpr int kTextChoosePeriod = 213;

}  // namespace

periodDateTimeEdit::periodDateTimeEdit(QWidget* parent)
    : QLineEdit(parent), popup_(new periodDateTimePopup(this)), dropDown_(new QAction(this)) {
    setReadOnly(true);
    dropDown_->setObjectName("periodDropDown");
    dropDown_->setCheckable(true);
    dropDown_->setIcon(QIcon(Skin::path("comm/datetime-drop-down", true, "svg")));
    addAction(dropDown_, QLineEdit::TrailingPosition);
    // A screen reader toggles the button that shows the action rather than clicking it: the action follows.
    for (QToolButton* button : findChildren<QToolButton*>()) {
        if (button->defaultAction() == dropDown_)
            connect(button, &QToolButton::toggled, dropDown_, &QAction::setChecked);
    }
    connect(dropDown_, &QAction::toggled, this, &periodDateTimeEdit::onDropDownToggled);
    connect(popup_, &periodDateTimePopup::curTimeChange, this, &periodDateTimeEdit::takePeriod);
    connect(popup_, &periodDateTimePopup::periodClose, this, &periodDateTimeEdit::onPopupClosed);
    const QDate today = QDate::currentDate();
    setPeriod(QDateTime(today, QTime(0, 0, 0)), QDateTime(today, QTime(23, 59, 59)));
    retranslate();
}

// The drop-down, a child, is deleted after this part of the edit: closing then must not call back here.
periodDateTimeEdit::~periodDateTimeEdit() {
    popup_->disconnect(this);
    watchPresses(false);
}

KvCalendar* periodDateTimeEdit::calendar() const {
    return popup_->calendar();
}

void periodDateTimeEdit::retranslate() {
    setToolTip(LanguageTable::text(kTextSearchPeriod));
    setAccessibleName(toolTip());
    dropDown_->setText(LanguageTable::text(kTextChoosePeriod));
    dropDown_->setToolTip(dropDown_->text());
    popup_->retranslate();
}

void periodDateTimeEdit::setPeriod(const QDateTime& start, const QDateTime& end) {
    popup_->setPeriod(start, end);
    takePeriod(popup_->start(), popup_->end());
}

void periodDateTimeEdit::takePeriod(const QDateTime& start, const QDateTime& end) {
    start_ = start;
    end_ = end;
    setText(QString("%1 -- %2").arg(start.toString("yyyy-MM-dd hh:mm:ss"), end.time().toString("hh:mm:ss")));
}

void periodDateTimeEdit::showPopup() {
    if (!dropDown_->isChecked())
        dropDown_->setChecked(true);
    else if (!popup_->isVisible())
        onDropDownToggled(true);
}

void periodDateTimeEdit::onDropDownToggled(bool on) {
    if (!on) {
        popup_->hide();
        return;
    }
    placePopup();
    popup_->show();
    watchPresses(true);
}

// Right of the edit and centred on it, moved back inside the screen where it would stick out.
void periodDateTimeEdit::placePopup() {
    const QPoint edit = mapToGlobal(QPoint(0, 0));
    QPoint place(edit.x() + width() + kPopupGap, edit.y() + (height() - popup_->height()) / 2);
    QScreen* screen = QGuiApplication::screenAt(edit + rect().center());
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        const QRect room = screen->availableGeometry();
        place.setX(std::max(room.left(), std::min(place.x(), room.x() + room.width() - popup_->width())));
        place.setY(std::max(room.top(), std::min(place.y(), room.y() + room.height() - popup_->height())));
    }
    popup_->move(place);
}

// The drop-down closes on any press outside it, before that press arrives. A press on this edit or its
// action must not leave the action unchecked: the action's own click would open the drop-down again.
// Watching is installed after the drop-down's own watch, so it sees each press first.
void periodDateTimeEdit::watchPresses(bool on) {
    if (watching_)
        qApp->removeEventFilter(this);
    watching_ = on;
    if (on)
        qApp->installEventFilter(this);
}

bool periodDateTimeEdit::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* widget = qobject_cast<QWidget*>(watched);
        pressOnEdit_ = widget != nullptr && (widget == this || isAncestorOf(widget));
    } else if (event->type() == QEvent::MouseButtonRelease && awaitingRelease_) {
        awaitingRelease_ = false;
        if (!popup_->isVisible())
            watchPresses(false);
        // After the release has been delivered, and with it the action's click.
        QTimer::singleShot(0, this, &periodDateTimeEdit::settleDropDown);
    }
    return QLineEdit::eventFilter(watched, event);
}

void periodDateTimeEdit::onPopupClosed(const QDateTime& start, const QDateTime& end) {
    takePeriod(start, end);
    if (pressOnEdit_) {
        pressOnEdit_ = false;
        awaitingRelease_ = true;
        return;
    }
    watchPresses(false);
    dropDown_->setChecked(false);
}

// A press on the edit that closed the drop-down and was released elsewhere clicked nothing.
void periodDateTimeEdit::settleDropDown() {
    if (dropDown_->isChecked() && !popup_->isVisible())
        dropDown_->setChecked(false);
}

void periodDateTimeEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    showPopup();
}

// The keyboard opens the drop-down too, so the period can be chosen without a mouse.
void periodDateTimeEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Space || event->key() == Qt::Key_Return) {
        showPopup();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
