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

    static constexpr quint32 kEveryType = 0xFFFFFFFF;

    Qt::CheckState checkState(Row row) const;
    // Every type (kEveryType, also those the table does not name) while All is checked; otherwise the
    // bits of the checked groups.
    quint32 recordTypeMask() const;
    // Checks the groups whose types the mask holds in full.
    void setRecordTypeMask(quint32 mask);
    void retranslate();

    void hidePopup() override;

signals:
    // The list closed: the checked rows are the user's choice now.
    void recordTypesChosen();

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
