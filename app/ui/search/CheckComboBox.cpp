/*
 * Turns a QComboBox into a list of four check rows. The All row checks or clears the three group
 * rows, and each group row sets All to the state the three combine to. The record-type mask is
 * read from these rows and written back to them. When the list closes, the edit shows a summary
 * and recordTypesChosen is emitted.
 */
#include "CheckComboBox.h"

#include <array>

#include <QLineEdit>
#include <QListWidget>

#include "LanguageTable.h"
#include "RecordTypes.h"
#include "Widget_Playback_CheckBox.h"

namespace {

constexpr int kTextRecordType = 99;
constexpr int kRowHeight = 35;
constexpr int kLastRowHeight = 40;

}  // namespace

CheckComboBox::CheckComboBox(QWidget* parent) : QComboBox(parent), list_(new QListWidget(this)) {
    // The combo box and the list share one model, so each row added to the list is also an item of
    // the combo box.
    setModel(list_->model());
    setView(list_);
    addRow("chkAll", QColor(), true, kRowHeight);
    addRow("chkNormal", QColor(), false, kRowHeight);
    addRow("chkAlarm", QColor(255, 120, 0), false, kRowHeight);
    addRow("chkIntelligent", QColor(0, 180, 255), false, kLastRowHeight);
    connect(row(All), &Widget_Playback_CheckBox::checkAll, this, &CheckComboBox::recvChkAll);
    for (Row one : {Normal, Alarm, Intelligent})
        connect(row(one), &Widget_Playback_CheckBox::checked, this, &CheckComboBox::recvChkOne);

    setEditable(true);
    lineEdit()->setReadOnly(true);
    retranslate();
    // Starts with every row checked, so the mask is kEveryType until the user changes a row.
    recvChkAll(true);
    setEditText(summaryText());
}

void CheckComboBox::addRow(const QString& objectName, const QColor& color, bool tristate, int height) {
    auto* item = new QListWidgetItem(list_);
    item->setSizeHint(QSize(0, height));
    // Rows are chosen by their boxes; picking the item itself would close the list.
    item->setFlags(Qt::ItemIsEnabled);
    auto* checkRow = new Widget_Playback_CheckBox;
    checkRow->setObjectName(objectName);
    checkRow->setup(QString(), color, tristate);
    list_->setItemWidget(item, checkRow);
    rows_.append(checkRow);
}

void CheckComboBox::retranslate() {
    row(All)->setText(allRecordTypesName());
    row(Normal)->setText(recordGroupName(RecordGroup::Normal));
    row(Alarm)->setText(recordGroupName(RecordGroup::Alarm));
    row(Intelligent)->setText(recordGroupName(RecordGroup::Intelligent));
    // The list's items carry no text of their own: a screen reader reads them by their rows' texts.
    for (int i = 0; i < rows_.size(); ++i)
        list_->item(i)->setData(Qt::AccessibleTextRole, rows_.at(i)->text());
    lineEdit()->setAccessibleName(LanguageTable::text(kTextRecordType));
    // Changing the current item's data puts its (empty) display text into the edit.
    setEditText(summaryText());
}

Qt::CheckState CheckComboBox::checkState(Row which) const {
    return row(which)->checkState();
}

namespace {

constexpr std::array<std::pair<CheckComboBox::Row, RecordGroup>, 3> kGroupRows{{
    {CheckComboBox::Normal, RecordGroup::Normal},
    {CheckComboBox::Alarm, RecordGroup::Alarm},
    {CheckComboBox::Intelligent, RecordGroup::Intelligent},
}};

}  // namespace

quint32 CheckComboBox::recordTypeMask() const {
    if (row(All)->isChecked())
        return kEveryType;
    quint32 mask = 0;
    // Otherwise the masks of the checked groups are ORed together; Normal and Alarm checked give
    // recordGroupMask(Normal) | recordGroupMask(Alarm), and nothing checked gives 0.
    for (const auto& [groupRow, group] : kGroupRows)
        if (row(groupRow)->isChecked())
            mask |= recordGroupMask(group);
    return mask;
}

void CheckComboBox::setRecordTypeMask(quint32 mask) {
    for (const auto& [groupRow, group] : kGroupRows)
        row(groupRow)->setChecked((mask & recordGroupMask(group)) == recordGroupMask(group));
    // All is then recomputed from the three groups, as a click on one of them would do; the bool
    // argument is unused.
    recvChkOne(true);
    setEditText(summaryText());
}

void CheckComboBox::recvChkAll(bool checked) {
    for (Widget_Playback_CheckBox* checkRow : rows_)
        checkRow->setChecked(checked);
}

void CheckComboBox::recvChkOne(bool) {
    row(All)->setCheckState(combinedCheckState({row(Normal), row(Alarm), row(Intelligent)}));
}

void CheckComboBox::hidePopup() {
    QComboBox::hidePopup();
    setEditText(summaryText());
    emit recordTypesChosen();
}

QString CheckComboBox::summaryText() const {
    // The summary names Alarm before Normal, whatever the order of the rows.
    if (row(All)->isChecked())
        return "All";
    QString text;
    if (row(Alarm)->isChecked())
        text += "Alarm; ";
    if (row(Normal)->isChecked())
        text += "Normal; ";
    if (row(Intelligent)->isChecked())
        text += "IntelligentAll";
    return text;
}
