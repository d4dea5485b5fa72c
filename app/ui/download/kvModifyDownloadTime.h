// A small editor for one end of a cut span: it shows the times the span may take, lets the user type
// the start or the end, and refuses a time outside that range or one that would leave the end no later
// than the start. Shown inside a Dialog_Base; OK with a valid time ends it with ConfirmedWithValue.
#pragma once

#include <QString>
#include <QTime>
#include <optional>

#include "Widget_DialogBase.h"

class QLabel;
class QPushButton;
class QTimeEdit;

class kvModifyDownloadTime : public Widget_DialogBase {
    Q_OBJECT

public:
    enum class Edge { Start, End };

    // `startText` and `endText` are the span's current ends as "hh:mm:ss"; an empty or unreadable end
    // stands for `latest`, an unreadable start for `earliest`.
    kvModifyDownloadTime(const QString& startText, const QString& endText, const QTime& earliest, const QTime& latest,
                         Edge edited, QWidget* parent = nullptr);

    Edge edited() const { return edited_; }
    // The time in the editor; once the dialog is confirmed, the new time of the edited end.
    QTime time() const;
    // The name of the edited end, also the title of the dialog's frame.
    QString title() const;

    // Opens the editor modally over `parent` and answers the accepted time, or nothing when cancelled.
    static std::optional<QTime> ask(QWidget* parent, const QString& startText, const QString& endText,
                                    const QTime& earliest, const QTime& latest, Edge edited);

public slots:
    // OK: ends the dialog with the time, or shows why the time is refused and stays open.
    void confirm();

private:
    // The language text that says why `time` cannot be taken, or nothing when it can.
    std::optional<int> refusal(const QTime& time) const;

    QTime start_;
    QTime end_;
    QTime earliest_;
    QTime latest_;
    Edge edited_;

    QLabel* range_;
    QLabel* label_;
    QTimeEdit* edit_;
    QPushButton* ok_;
    QPushButton* cancel_;
};
