#include "periodDateTimeEdit.h"

#include <QKeyEvent>

#include "periodDateTimePopup.h"

periodDateTimeEdit::periodDateTimeEdit(QWidget* parent) : QLineEdit(parent), popup_(new periodDateTimePopup(this)) {
    setReadOnly(true);
    connect(popup_, &periodDateTimePopup::curTimeChange, this, &periodDateTimeEdit::takePeriod);
    connect(popup_, &periodDateTimePopup::periodClose, this, &periodDateTimeEdit::takePeriod);
    const QDate today = QDate::currentDate();
    setPeriod(QDateTime(today, QTime(0, 0, 0)), QDateTime(today, QTime(23, 59, 59)));
}

KvCalendar* periodDateTimeEdit::calendar() const {
    return popup_->calendar();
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
    popup_->move(mapToGlobal(QPoint(0, height())));
    popup_->show();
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
