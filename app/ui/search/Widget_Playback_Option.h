// The record-type option frame: one colour row per record type, grouped under "Normal:", "Alarm:" and
// "Intelligent_ALL:", and the record-type mask of the checked rows.
#pragma once

#include <QFrame>
#include <QList>

class QGroupBox;
class Widget_Playback_CheckBox;

class Widget_Playback_Option : public QFrame {
    Q_OBJECT

public:
    explicit Widget_Playback_Option(QWidget* parent = nullptr);

    // The OR of the bits of the checked record types.
    quint32 recordTypeMask() const;
    // Checks exactly the record types whose bits are set.
    void setRecordTypeMask(quint32 mask);
    void retranslate();

private:
    QGroupBox* group_;
    QList<Widget_Playback_CheckBox*> typeRows_;
};
