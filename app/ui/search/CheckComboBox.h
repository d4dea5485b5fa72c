// The record-type drop-down of the search panel: four check rows (All, Normal, Alarm, In-ALL) in the
// list, and a read-only edit that sums up the checked rows when the list closes.
#pragma once

#include <QComboBox>
#include <QList>

class QListWidget;
class Widget_Playback_CheckBox;

class CheckComboBox : public QComboBox {
    Q_OBJECT

public:
    enum Row { All, Normal, Alarm, Intelligent };
    Q_ENUM(Row)

    explicit CheckComboBox(QWidget* parent = nullptr);

    Qt::CheckState checkState(Row row) const;
    void retranslate();

    void hidePopup() override;

public slots:
    // Checks or unchecks every row.
    void recvChkAll(bool checked);
    // The All row follows the other rows.
    void recvChkOne(bool checked);

private:
    void addRow(const QString& objectName, const QColor& color, bool tristate, int height);
    Widget_Playback_CheckBox* row(Row row) const { return rows_.at(row); }
    QString summaryText() const;

    QListWidget* list_;
    QList<Widget_Playback_CheckBox*> rows_;
};
