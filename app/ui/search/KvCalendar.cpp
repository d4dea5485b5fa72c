/*
 * Shows one month at a time as a 6-by-7 grid of checkable day buttons under a title and four
 * navigation buttons, limited to kFirstYear through kLastYear. Its state is the shown month, the
 * selected day and the set of marked days. Every change ends in refreshDays, which re-dates,
 * re-checks, restyles and renames all 42 buttons. Navigation goes through showMonth, which ignores
 * out-of-range or unchanged months and emits monthChanged. A day press goes through selectDate,
 * which emits dateChanged only when the day differs.
 */
#include "KvCalendar.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "LanguageTable.h"

namespace {

constexpr int kTextPreviousYear = 191;
constexpr int kTextPreviousMonth = 192;
constexpr int kTextNextMonth = 193;
constexpr int kTextNextYear = 194;
constexpr int kTextHoldsRecordings = 195;
constexpr int kTextMonthTitle = 202;

const QDate kFirstDay(KvCalendar::kFirstYear, 1, 1);
const QDate kLastDay(KvCalendar::kLastYear, 12, 31);

QDate firstOfMonth(const QDate& date) {
    return QDate(date.year(), date.month(), 1);
}

// An invalid QDate also fails, so an unset date property is ignored.
bool inRange(const QDate& date) {
    return date.isValid() && date >= kFirstDay && date <= kLastDay;
}

}  // namespace

KvCalendar::KvCalendar(QWidget* parent) : QFrame(parent) {
    setObjectName("KvCalendar");
    lastYear_ = navigationButton("«");
    lastMonth_ = navigationButton("‹");
    nextMonth_ = navigationButton("›");
    nextYear_ = navigationButton("»");
    title_ = new QLabel(this);
    title_->setObjectName("calendarTitle");
    title_->setAlignment(Qt::AlignCenter);
    connect(lastYear_, &QToolButton::clicked, this, &KvCalendar::backTolastyear);
    connect(lastMonth_, &QToolButton::clicked, this, &KvCalendar::backTOLastMonth);
    connect(nextMonth_, &QToolButton::clicked, this, &KvCalendar::forwordToMonth);
    connect(nextYear_, &QToolButton::clicked, this, &KvCalendar::forwordToyear);

    auto* header = new QHBoxLayout;
    header->setSpacing(0);
    header->addWidget(lastYear_);
    header->addWidget(lastMonth_);
    header->addWidget(title_, 1);
    header->addWidget(nextMonth_);
    header->addWidget(nextYear_);

    auto* grid = new QGridLayout;
    grid->setSpacing(1);
    for (int column = 0; column < 7; ++column) {
        weekDays_[column] = new QLabel(this);
        weekDays_[column]->setAlignment(Qt::AlignCenter);
        grid->addWidget(weekDays_[column], 0, column);
    }
    // 42 cells fit any month: a 31-day month starting on Saturday needs 6 + 31 = 37 cells, more
    // than five rows hold.
    for (int i = 0; i < 42; ++i) {
        auto* day = new QToolButton(this);
        day->setCheckable(true);
        day->setAutoRaise(true);
        day->setFixedSize(26, 22);
        // A screen reader toggles a day instead of clicking it; a click toggles it as well.
        connect(day, &QToolButton::toggled, this, &KvCalendar::currentDateChanged);
        // Row 0 holds the weekday names, so cell 9 goes to row 2, column 2.
        grid->addWidget(day, 1 + i / 7, i % 7);
        days_[i] = day;
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(header);
    layout->addLayout(grid);

    // Today, clamped into range, is set directly rather than through showMonth, so construction
    // emits no signal.
    selected_ = std::clamp(QDate::currentDate(), kFirstDay, kLastDay);
    shown_ = firstOfMonth(selected_);
    retranslate();
}

QToolButton* KvCalendar::navigationButton(const QString& text) {
    auto* button = new QToolButton(this);
    button->setText(text);
    button->setAutoRaise(true);
    button->setFixedSize(18, 22);
    return button;
}

void KvCalendar::retranslate() {
    lastYear_->setToolTip(LanguageTable::text(kTextPreviousYear));
    lastMonth_->setToolTip(LanguageTable::text(kTextPreviousMonth));
    nextMonth_->setToolTip(LanguageTable::text(kTextNextMonth));
    nextYear_->setToolTip(LanguageTable::text(kTextNextYear));
    for (QToolButton* button : {lastYear_, lastMonth_, nextMonth_, nextYear_})
        button->setAccessibleName(button->toolTip());
    const QLocale locale;
    for (int column = 0; column < 7; ++column)
        weekDays_[column]->setText(locale.dayName(column == 0 ? 7 : column, QLocale::ShortFormat));
    refreshDays();
}

void KvCalendar::clearRecordMarks() {
    marks_.clear();
    refreshDays();
}

void KvCalendar::markRecordDay(const QDate& date) {
    if (!inRange(date))
        return;
    // The set keeps one mark per day however often that day is marked; each call repaints all 42
    // buttons.
    marks_.insert(date);
    refreshDays();
}

void KvCalendar::selectDate(const QDate& date) {
    if (!inRange(date))
        return;
    const bool dayChanged = date != selected_;
    selected_ = date;
    showMonth(firstOfMonth(date));
    // showMonth returns early when the month is already shown, so the check is moved here as well.
    refreshDays();
    // Emitted after the grid is updated; when the month also changed, monthChanged came first.
    if (dayChanged)
        emit dateChanged();
}

void KvCalendar::showMonth(const QDate& first) {
    if (!inRange(first) || first == shown_)
        return;
    shown_ = first;
    refreshDays();
    emit monthChanged();
}

void KvCalendar::backTOLastMonth() {
    // shown_ is always a first day, so adding months keeps it one; going back from January 2000
    // gives 1999-12-01, which showMonth ignores.
    showMonth(shown_.addMonths(-1));
}

void KvCalendar::forwordToMonth() {
    showMonth(shown_.addMonths(1));
}

void KvCalendar::backTolastyear() {
    showMonth(shown_.addYears(-1));
}

void KvCalendar::forwordToyear() {
    showMonth(shown_.addYears(1));
}

void KvCalendar::currentDateChanged() {
    // The date comes from the property that refreshDays set. Clicking the selected day unchecks
    // it; selectDate then sees no change and emits nothing.
    if (const auto* day = qobject_cast<QToolButton*>(sender()))
        selectDate(day->property("date").toDate());
    // A click toggled the button: its check follows the selection again.
    refreshDays();
}

void KvCalendar::refreshDays() {
    const QLocale locale;
    // The language file says in which order a month and its year are read.
    const QString titleFormat = LanguageTable::text(kTextMonthTitle);
    // Falls back to "MMMM yyyy" when the language table gives no format.
    title_->setText(locale.toString(shown_, titleFormat.isEmpty() ? QStringLiteral("MMMM yyyy") : titleFormat));
    lastYear_->setEnabled(shown_.year() > kFirstYear);
    lastMonth_->setEnabled(shown_ > kFirstDay);
    // Example: with December 2063 shown, the next month starts past kLastDay, so this button is
    // disabled.
    nextMonth_->setEnabled(shown_.addMonths(1) <= kLastDay);
    nextYear_->setEnabled(shown_.year() < kLastYear);

    // Weeks start on Sunday; the first row holds the month's first day. The neighbouring months' days
    // fill the grid, shown but not for choosing.
    const int lead = shown_.dayOfWeek() % 7;
    for (int i = 0; i < 42; ++i) {
        QToolButton* button = days_[i];
        const QDate date = shown_.addDays(i - lead);
        const bool inMonth = date.month() == shown_.month();
        const bool marked = inMonth && marks_.contains(date);
        button->setProperty("date", date);
        // Days of the neighbouring months are disabled, so they can never be pressed or selected.
        button->setEnabled(inMonth);
        button->setText(QString::number(date.day()));
        {
            // Without the blocker this check would emit toggled, re-enter currentDateChanged and
            // refresh again.
            const QSignalBlocker blocker(button);
            button->setChecked(inMonth && date == selected_);
        }
        // Buttons are reused across months, so every button gets its style reset, not only the
        // marked ones.
        if (marked)
            button->setStyleSheet("QToolButton { color: #ffffff; background: #7ac943; font-weight: bold; }");
        else
            button->setStyleSheet(inMonth ? QString() : QStringLiteral("QToolButton { color: #b4bcc2; }"));
        button->setAccessibleName(locale.toString(date, QLocale::LongFormat));
        button->setAccessibleDescription(marked ? LanguageTable::text(kTextHoldsRecordings) : QString());
    }
}
