// One row of a record-type choice: a check box, the type's colour swatch and its name. A tristate row
// stands for a whole group: a click never leaves it partial, and it reports checkAll instead of checked.
// Only clicks report; states set by the program stay silent, so rules that set rows cause no echoes.
#pragma once

#include <QList>
#include <QWidget>

class QCheckBox;
class QLabel;
class Widget_Record_color;

class Widget_Playback_CheckBox : public QWidget {
    Q_OBJECT

public:
    explicit Widget_Playback_CheckBox(QWidget* parent = nullptr);

    // An invalid colour hides the swatch.
    void setup(const QString& text, const QColor& color, bool tristate);
    void setText(const QString& text);
    QString text() const;
    bool isTristate() const;

    Qt::CheckState checkState() const;
    bool isChecked() const { return checkState() == Qt::Checked; }
    void setCheckState(Qt::CheckState state);
    void setChecked(bool checked) { setCheckState(checked ? Qt::Checked : Qt::Unchecked); }
    // The row's check box, for focus chains and screen readers.
    QCheckBox* checkBox() const { return box_; }

signals:
    void checked(bool on);
    void checkAll(bool on);

protected:
    // A click anywhere on the row toggles it, and is kept from the list a row may sit in.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void onBoxClicked();

    QCheckBox* box_;
    Widget_Record_color* swatch_;
    QLabel* label_;
};

// Checked when every row is, unchecked when none is, partial otherwise.
Qt::CheckState combinedCheckState(const QList<Widget_Playback_CheckBox*>& rows);
