/*
 * Builds a dialog with a tristate all box, three tristate group boxes each in a framed grid, and
 * one row per record type placed under its group. Clicking a type row makes updateSummaryBoxes
 * recompute each group box from its rows, then the all box from the group boxes. Clicking the all
 * box or a group box sets the rows beneath it, then recomputes the summaries. setCheckState is
 * silent, so these writes never trigger the slots again. OK and Cancel emit doneRequest with
 * Confirmed or Cancelled.
 */
#include "kvRecordTYpeWidget.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "LanguageTable.h"
#include "Widget_Playback_CheckBox.h"

namespace {

constexpr int kTextOk = 145;
constexpr int kTextCancel = 109;
constexpr int kTypeColumns = 3;

}  // namespace

kvRecordTYpeWidget::kvRecordTYpeWidget(QWidget* parent)
    : Widget_DialogBase(parent),
      allBox_(new Widget_Playback_CheckBox(this)),
      typeBoxes_(makeRecordTypeRows(this)),
      normal_(makeGroup("m_NormalBox", "m_pChkALLNormalWidget", recordGroupName(RecordGroup::Normal))),
      alarm_(makeGroup("m_AlarmBox", "m_pChkALLAlarmWidget", recordGroupName(RecordGroup::Alarm))),
      smart_(makeGroup("m_SmartBox", "m_pChkALLSmartWidget", recordGroupName(RecordGroup::Intelligent))),
      okButton_(new QPushButton(LanguageTable::text(kTextOk), this)),
      cancelButton_(new QPushButton(LanguageTable::text(kTextCancel), this)) {
    setObjectName("kvRecordTYpeWidget");
    allBox_->setObjectName("m_pChkALLWidget");
    // The invalid QColor hides the swatch. Tristate makes a click report checkAll rather than
    // checked.
    allBox_->setup(allRecordTypesName(), QColor(), true);
    okButton_->setObjectName("m_pBtnOK");
    cancelButton_->setObjectName("m_pBtnCancel");

    for (int i = 0; i < typeBoxes_.size(); ++i) {
        // place is the number of rows the group already holds. With three columns, Alarm's fifth
        // row (place 4) goes to grid row 1 + 4 / 3 = 2, column 4 % 3 = 1.
        Group& group = groupOf(recordTypes()[i].group);
        // The cast holds because makeGroup installs a QGridLayout on every frame.
        auto* grid = static_cast<QGridLayout*>(group.frame->layout());
        const int place = group.typeBoxes.size();
        // Row 0 of a group's grid holds its group box.
        grid->addWidget(typeBoxes_.at(i), 1 + place / kTypeColumns, place % kTypeColumns);
        group.typeBoxes.append(typeBoxes_.at(i));
        // Type rows are not tristate, so they emit checked. The bool is dropped, and the summaries
        // are rebuilt from all rows.
        connect(typeBoxes_.at(i), &Widget_Playback_CheckBox::checked, this, &kvRecordTYpeWidget::updateSummaryBoxes);
    }

    connect(allBox_, &Widget_Playback_CheckBox::checkAll, this, &kvRecordTYpeWidget::UpdateALLCheckBox);
    connect(normal_.groupBox, &Widget_Playback_CheckBox::checkAll, this, &kvRecordTYpeWidget::UpdateNormalCheckBox);
    connect(alarm_.groupBox, &Widget_Playback_CheckBox::checkAll, this, &kvRecordTYpeWidget::UpdateAlarmCheckBox);
    connect(smart_.groupBox, &Widget_Playback_CheckBox::checkAll, this, &kvRecordTYpeWidget::UpdateSmartCheckBox);
    connect(okButton_, &QPushButton::clicked, this, [this] { emit doneRequest(Confirmed, nullptr); });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { emit doneRequest(Cancelled, nullptr); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(allBox_);
    layout->addWidget(normal_.frame);
    layout->addWidget(alarm_.frame);
    layout->addWidget(smart_.frame);
    layout->addStretch();
    layout->addLayout(buttons);
}

kvRecordTYpeWidget::Group kvRecordTYpeWidget::makeGroup(const char* frameName, const char* boxName,
                                                        const QString& text) {
    auto* frame = new QGroupBox(this);
    frame->setObjectName(frameName);
    frame->setStyleSheet("QGroupBox {border: 1px solid #9EB2C0;}");
    auto* groupBox = new Widget_Playback_CheckBox(frame);
    groupBox->setObjectName(boxName);
    groupBox->setup(text, QColor(), true);
    auto* grid = new QGridLayout(frame);
    // The group box spans all kTypeColumns columns of row 0.
    grid->addWidget(groupBox, 0, 0, 1, kTypeColumns);
    return {frame, groupBox, {}};
}

// Intelligent, and any value outside the enum, map to smart_.
kvRecordTYpeWidget::Group& kvRecordTYpeWidget::groupOf(RecordGroup group) {
    switch (group) {
        case RecordGroup::Normal:
            return normal_;
        case RecordGroup::Alarm:
            return alarm_;
        case RecordGroup::Intelligent:
            break;
    }
    return smart_;
}

quint32 kvRecordTYpeWidget::recordTypeMask() const {
    return checkedRecordMask(typeBoxes_);
}

// checkRecordMask is silent, so the summary boxes must be recomputed here, or they would keep
// their old states.
void kvRecordTYpeWidget::setRecordTypeMask(quint32 mask) {
    checkRecordMask(typeBoxes_, mask);
    updateSummaryBoxes();
}

RecordTypeBoxStates kvRecordTYpeWidget::boxStates() const {
    return {allBox_->checkState(), normal_.groupBox->checkState(), alarm_.groupBox->checkState(),
            smart_.groupBox->checkState()};
}

// Setting every row and then recomputing leaves all three group boxes and the all box in the
// clicked state.
void kvRecordTYpeWidget::UpdateALLCheckBox(bool checked) {
    for (Group* group : {&normal_, &alarm_, &smart_})
        checkGroup(*group, checked);
    updateSummaryBoxes();
}

void kvRecordTYpeWidget::UpdateNormalCheckBox(bool checked) {
    checkGroup(normal_, checked);
    updateSummaryBoxes();
}

void kvRecordTYpeWidget::UpdateAlarmCheckBox(bool checked) {
    checkGroup(alarm_, checked);
    updateSummaryBoxes();
}

void kvRecordTYpeWidget::UpdateSmartCheckBox(bool checked) {
    checkGroup(smart_, checked);
    updateSummaryBoxes();
}

void kvRecordTYpeWidget::checkGroup(Group& group, bool checked) {
    for (Widget_Playback_CheckBox* box : group.typeBoxes)
        box->setChecked(checked);
}

// Group boxes must be updated before the all box, which is built from their states alone. For
// example, Normal checked, Alarm partial and Intelligent unchecked make the all box partial.
void kvRecordTYpeWidget::updateSummaryBoxes() {
    for (Group* group : {&normal_, &alarm_, &smart_})
        group->groupBox->setCheckState(combinedCheckState(group->typeBoxes));
    allBox_->setCheckState(combinedCheckState({normal_.groupBox, alarm_.groupBox, smart_.groupBox}));
}
