// The period of a search as one read-only line: "yyyy-MM-dd hh:mm:ss -- hh:mm:ss". A checkable action at
// the end of the line shows and hides the drop-down with the calendar and the two times; a click on the
// line or Down, Space or Return opens it too.
#pragma once

#include <QDateTime>
#include <QLineEdit>

class KvCalendar;
class QAction;
class periodDateTimePopup;

class periodDateTimeEdit : public QLineEdit {
    Q_OBJECT

public:
    // Between the edit's right side and the drop-down.
    static constexpr int kPopupGap = 5;

    explicit periodDateTimeEdit(QWidget* parent = nullptr);
    ~periodDateTimeEdit() override;

    void setPeriod(const QDateTime& start, const QDateTime& end);
    QDateTime startDateTime() const { return start_; }
    QDateTime endDateTime() const { return end_; }
    // The start and end times as "hh:mm:ss".
    QString startTimeText() const { return start_.time().toString("hh:mm:ss"); }
    QString endTimeText() const { return end_.time().toString("hh:mm:ss"); }

    KvCalendar* calendar() const;
    periodDateTimePopup* popup() const { return popup_; }
    // Checked while the drop-down is shown.
    QAction* dropDownAction() const { return dropDown_; }
    void showPopup();
    // Sets the tooltips and names of the edit, its action and the drop-down again from the language table.
    void retranslate();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void takePeriod(const QDateTime& start, const QDateTime& end);
    void onDropDownToggled(bool on);
    void onPopupClosed(const QDateTime& start, const QDateTime& end);
    void placePopup();
    void watchPresses(bool on);
    void settleDropDown();

    periodDateTimePopup* popup_;
    QAction* dropDown_;
    QDateTime start_;
    QDateTime end_;
    bool watching_ = false;
    // The mouse press being delivered landed on this edit or its action.
    bool pressOnEdit_ = false;
    // The drop-down was closed by a press on this edit: the release decides what the action shows.
    bool awaitingRelease_ = false;
};
