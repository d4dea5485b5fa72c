// The period of a search as one read-only line: "yyyy-MM-dd hh:mm:ss -- hh:mm:ss". A click opens the
// drop-down with the calendar and the two times.
#pragma once

#include <QDateTime>
#include <QLineEdit>

class KvCalendar;
class periodDateTimePopup;

class periodDateTimeEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit periodDateTimeEdit(QWidget* parent = nullptr);

    void setPeriod(const QDateTime& start, const QDateTime& end);
    QDateTime startDateTime() const { return start_; }
    QDateTime endDateTime() const { return end_; }
    // The start and end times as "hh:mm:ss".
    QString startTimeText() const { return start_.time().toString("hh:mm:ss"); }
    QString endTimeText() const { return end_.time().toString("hh:mm:ss"); }

    KvCalendar* calendar() const;
    periodDateTimePopup* popup() const { return popup_; }
    void showPopup();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void takePeriod(const QDateTime& start, const QDateTime& end);

    periodDateTimePopup* popup_;
    QDateTime start_;
    QDateTime end_;
};
