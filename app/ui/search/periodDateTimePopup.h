// The drop-down of the period edit: a calendar for the day and two time edits for the start and the
// end of the period within it. It is a tool window that closes like a pop-up (a click elsewhere,
// Escape): Qt keeps pop-up windows out of the accessibility tree, where a screen reader must find the
// calendar's days.
#pragma once

#include <QDateTime>
#include <QFrame>

class KvCalendar;
class QLabel;
class QTimeEdit;

class periodDateTimePopup : public QFrame {
    Q_OBJECT

public:
    explicit periodDateTimePopup(QWidget* parent = nullptr);

    KvCalendar* calendar() const { return calendar_; }
    QDateTime start() const;
    QDateTime end() const;
    // Selects the day of `start` and sets both times.
    void setPeriod(const QDateTime& start, const QDateTime& end);
    void retranslate();

signals:
    void curTimeChange(const QDateTime& start, const QDateTime& end);
    void periodClose(const QDateTime& start, const QDateTime& end);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reportChange();

    KvCalendar* calendar_;
    QLabel* startLabel_;
    QLabel* endLabel_;
    QTimeEdit* startTime_;
    QTimeEdit* endTime_;
};
