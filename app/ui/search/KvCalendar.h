// A month calendar whose days can be marked as holding recordings. It spans the years a store's packed
// times can hold (2000 to 2063). Every day is a button a screen reader names by its date.
#pragma once

#include <QDate>
#include <QFrame>
#include <QSet>
#include <array>

class QLabel;
class QToolButton;

class KvCalendar : public QFrame {
    Q_OBJECT

public:
    static constexpr int kFirstYear = 2000;
    static constexpr int kLastYear = 2063;

    explicit KvCalendar(QWidget* parent = nullptr);

    int shownYear() const { return shown_.year(); }
    int shownMonth() const { return shown_.month(); }
    QDate selectedDate() const { return selected_; }

    void clearRecordMarks();
    // Marks a day of any month; the mark shows whenever its month is shown.
    void markRecordDay(const QDate& date);
    bool isMarked(const QDate& date) const { return marks_.contains(date); }
    // Selects the day and shows its month; days outside the calendar's years are ignored.
    void selectDate(const QDate& date);

    // Sets the texts again from the language table.
    void retranslate();

signals:
    void dateChanged();
    void monthChanged();

public slots:
    void backTOLastMonth();
    void forwordToMonth();
    void backTolastyear();
    void forwordToyear();
    // A day button was pressed.
    void currentDateChanged();

private:
    void showMonth(const QDate& firstOfMonth);
    void refreshDays();
    QToolButton* navigationButton(const QString& text);

    QToolButton* lastYear_;
    QToolButton* lastMonth_;
    QToolButton* nextMonth_;
    QToolButton* nextYear_;
    QLabel* title_;
    std::array<QLabel*, 7> weekDays_{};
    std::array<QToolButton*, 42> days_{};
    QDate shown_;  // first day of the shown month
    QDate selected_;
    QSet<QDate> marks_;
};
