// The record-type dialog content: an all box over three groups (normal, alarm, intelligent), each with
// a group box over its record-type boxes. A group box checks or unchecks its whole group and shows
// whether all, some or none of it is checked; the all box does the same over the groups.
#pragma once

#include <QList>

#include "RecordTypes.h"
#include "Widget_DialogBase.h"

class QGroupBox;
class QPushButton;
class Widget_Playback_CheckBox;

struct RecordTypeBoxStates {
    Qt::CheckState all;
    Qt::CheckState normal;
    Qt::CheckState alarm;
    Qt::CheckState smart;

    bool operator==(const RecordTypeBoxStates&) const = default;
};

class kvRecordTYpeWidget : public Widget_DialogBase {
    Q_OBJECT

public:
    explicit kvRecordTYpeWidget(QWidget* parent = nullptr);

    // The OR of the bits of the checked record-type boxes.
    quint32 recordTypeMask() const;
    // Checks exactly the record types whose bits are set, and the group and all boxes to match.
    void setRecordTypeMask(quint32 mask);
    RecordTypeBoxStates boxStates() const;

public slots:
    void UpdateALLCheckBox(bool checked);
    void UpdateNormalCheckBox(bool checked);
    void UpdateAlarmCheckBox(bool checked);
    void UpdateSmartCheckBox(bool checked);

private:
    struct Group {
        QGroupBox* frame;
        Widget_Playback_CheckBox* groupBox;
        QList<Widget_Playback_CheckBox*> typeBoxes;
    };

    Group makeGroup(const char* frameName, const char* boxName, const QString& text);
    Group& groupOf(RecordGroup group);
    void checkGroup(Group& group, bool checked);
    // Brings the group boxes and the all box in line with the type boxes.
    void updateSummaryBoxes();

    Widget_Playback_CheckBox* allBox_;
    QList<Widget_Playback_CheckBox*> typeBoxes_;
    Group normal_;
    Group alarm_;
    Group smart_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};
