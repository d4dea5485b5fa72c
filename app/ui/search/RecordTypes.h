// The record types a search can ask for: their bit in the record-type mask, the object name of their
// check box, their legend colour, their language text and their group. The option frame and the
// record-type dialog both build their boxes from this one table.
#pragma once

#include <span>

#include <QList>
#include <QRgb>
#include <QString>

class QWidget;
class Widget_Playback_CheckBox;

enum class RecordGroup { Normal, Alarm, Intelligent };

struct RecordTypeChoice {
    quint32 bit;
    const char* boxName;
    QRgb color;
    int text;
    RecordGroup group;
};

std::span<const RecordTypeChoice> recordTypes();

// The bits of every record type of the group.
quint32 recordGroupMask(RecordGroup group);
// The bits of every record type the table names.
quint32 namedRecordTypesMask();

// What the drop-down and the dialog call all types together, and each group.
QString allRecordTypesName();
QString recordGroupName(RecordGroup group);

// One unchecked row per record type, in table order, named and labelled after it.
QList<Widget_Playback_CheckBox*> makeRecordTypeRows(QWidget* parent);
// `rows` holds one row per record type, in table order.
quint32 checkedRecordMask(const QList<Widget_Playback_CheckBox*>& rows);
void checkRecordMask(const QList<Widget_Playback_CheckBox*>& rows, quint32 mask);
// Re-reads the rows' texts from the language table.
void retranslateRecordTypeRows(const QList<Widget_Playback_CheckBox*>& rows);
