/*
 * Builds the period drop-down: a frameless tool window holding a calendar and two time edits, with
 * start() and end() joining the selected day to each time. Any change to the day or either time
 * emits curTimeChange with the whole period. While the drop-down is shown, an application-wide
 * filter hides it on a press in another window or on Escape. hideEvent then removes the filter and
 * emits periodClose with the current period.
 */
#include "periodDateTimePopup.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "KvCalendar.h"
#include "LanguageTable.h"

namespace {

constexpr int kTextStart = 189;
constexpr int kTextEnd = 190;

// Both edits show seconds, matching the period edit's "hh:mm:ss" text.
QTimeEdit* timeEdit(const QTime& time, QWidget* parent) {
    auto* edit = new QTimeEdit(time, parent);
    edit->setDisplayFormat("hh:mm:ss");
    return edit;
}

}  // namespace

periodDateTimePopup::periodDateTimePopup(QWidget* parent)
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName("KvDateTimeEditPopup");
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    // The size is fixed, and periodDateTimeEdit reads it to centre the drop-down and keep it on
    // screen.
    setFixedSize(207, 320);
    calendar_ = new KvCalendar(this);
    startLabel_ = new QLabel(this);
    endLabel_ = new QLabel(this);
    // By default the period is the whole day, 00:00:00 to 23:59:59.
    startTime_ = timeEdit(QTime(0, 0, 0), this);
    endTime_ = timeEdit(QTime(23, 59, 59), this);
    // Each label is bound to its time edit, so the label's mnemonic and accessible name lead to
    // that edit.
    startLabel_->setBuddy(startTime_);
    endLabel_->setBuddy(endTime_);

    auto* times = new QGridLayout;
    times->addWidget(startLabel_, 0, 0);
    times->addWidget(startTime_, 0, 1);
    times->addWidget(endLabel_, 1, 0);
    times->addWidget(endTime_, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(calendar_);
    layout->addLayout(times);
    layout->addStretch();

    // All three sources report through reportChange, so a listener always gets both start and end
    // together.
    connect(calendar_, &KvCalendar::dateChanged, this, &periodDateTimePopup::reportChange);
    connect(startTime_, &QTimeEdit::timeChanged, this, &periodDateTimePopup::reportChange);
    connect(endTime_, &QTimeEdit::timeChanged, this, &periodDateTimePopup::reportChange);
    retranslate();
}

void periodDateTimePopup::retranslate() {
    startLabel_->setText(LanguageTable::text(kTextStart));
    endLabel_->setText(LanguageTable::text(kTextEnd));
    calendar_->retranslate();
}

QDateTime periodDateTimePopup::start() const {
    return QDateTime(calendar_->selectedDate(), startTime_->time());
}

QDateTime periodDateTimePopup::end() const {
    return QDateTime(calendar_->selectedDate(), endTime_->time());
}

void periodDateTimePopup::setPeriod(const QDateTime& start, const QDateTime& end) {
    // The blockers stop the time edits from emitting while only one time has been set. The
    // calendar is not blocked.
    const QSignalBlocker blockStart(startTime_);
    const QSignalBlocker blockEnd(endTime_);
    startTime_->setTime(start.time());
    endTime_->setTime(end.time());
    calendar_->selectDate(start.date());
}

void periodDateTimePopup::reportChange() {
    emit curTimeChange(start(), end());
}

void periodDateTimePopup::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    // The filter is installed only while the drop-down is shown, and hideEvent removes it.
    qApp->installEventFilter(this);
    // Activating the window and focusing the calendar lets the keyboard move through the days at
    // once.
    activateWindow();
    calendar_->setFocus();
}

void periodDateTimePopup::hideEvent(QHideEvent* event) {
    qApp->removeEventFilter(this);
    QFrame::hideEvent(event);
    // By this point the frame is hidden, so receivers see isVisible() as false when they handle
    // the close.
    emit periodClose(start(), end());
}

bool periodDateTimePopup::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* widget = qobject_cast<QWidget*>(watched);
        // A press in any other window hides the drop-down, but the press is not consumed and still
        // reaches its target. Escape is consumed.
        if (widget != nullptr && widget->window() != this)
            hide();
    } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        hide();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}
