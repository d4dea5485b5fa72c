/*
 * Holds the one constexpr table of record types and derives everything else from it. Group masks
 * come from OR-ing the bits of matching entries, and names come from the language table or a fixed
 * string. Check-box rows are built, read, set and relabelled by walking the table in order. The
 * mask, check and retranslate functions pair the i-th row with the i-th table entry, so their row
 * list must be in table order and at least as long as the table, as makeRecordTypeRows returns it.
 */
#include "RecordTypes.h"

#include <array>

#include <QColor>

#include "LanguageTable.h"
#include "Widget_Playback_CheckBox.h"

namespace {

// Shared by all ten Intelligent entries and by two Alarm entries, so those legends show the same
// colour.
constexpr QRgb kIntelligentColor = qRgb(0, 180, 255);

// Entry order is row order, and the groups form contiguous runs (Normal, then Alarm, then
// Intelligent). The option frame starts a new label at each change of group, so an entry placed
// out of its run would give its group a second label. Every bit is distinct, so a mask names each
// type once.
constexpr std::array kRecordTypes{
    RecordTypeChoice{0x2000, "m_pChkMANUALWidget", qRgb(0, 128, 0), 167, RecordGroup::Normal},
    RecordTypeChoice{0x1, "m_pChkNormalWidget", qRgb(122, 201, 67), 74, RecordGroup::Normal},
    RecordTypeChoice{0x2, "m_pChkMotionWidget", qRgb(237, 102, 27), 75, RecordGroup::Alarm},
    RecordTypeChoice{0x4, "m_pChkIOWidget", qRgb(255, 55, 55), 159, RecordGroup::Alarm},
    RecordTypeChoice{0x400, "m_pChkPIRWidget", qRgb(158, 51, 255), 160, RecordGroup::Alarm},
    RecordTypeChoice{0x40000, "m_pChkKVDWidget", kIntelligentColor, 152, RecordGroup::Alarm},
    RecordTypeChoice{0x1000, "m_pChkSoundAlarmWidget", kIntelligentColor, 165, RecordGroup::Alarm},
    RecordTypeChoice{0x40, "m_pChkPEAAreaWidget", kIntelligentColor, 153, RecordGroup::Intelligent},
    RecordTypeChoice{0x8, "m_pChkPEALineWidget", kIntelligentColor, 154, RecordGroup::Intelligent},
    RecordTypeChoice{0x80, "m_pChkHDWidget", kIntelligentColor, 161, RecordGroup::Intelligent},
    RecordTypeChoice{0x200, "m_pChkPCCWidget", kIntelligentColor, 158, RecordGroup::Intelligent},
    RecordTypeChoice{0x4000, "m_pChkFDAttrWidget", kIntelligentColor, 162, RecordGroup::Intelligent},
    RecordTypeChoice{0x10, "m_pChkAVDWidget", kIntelligentColor, 155, RecordGroup::Intelligent},
    RecordTypeChoice{0x100, "m_pChkFDWidget", kIntelligentColor, 157, RecordGroup::Intelligent},
    RecordTypeChoice{0x8000, "m_pChkCDWidget", kIntelligentColor, 163, RecordGroup::Intelligent},
    RecordTypeChoice{0x10000, "m_pChkQDWidget", kIntelligentColor, 164, RecordGroup::Intelligent},
    RecordTypeChoice{0x20000, "m_pChkLPDWidget", kIntelligentColor, 151, RecordGroup::Intelligent},
};

constexpr int kTextAll = 78;
constexpr int kTextNormal = 74;
constexpr int kTextAlarm = 150;
// The shipped language files have no text for the intelligent group.
constexpr const char* kIntelligentText = "In-ALL";

}  // namespace

// Walks the whole table. For example, Normal holds 0x2000 and 0x1, giving 0x2001. A group with no
// entries gives 0.
quint32 recordGroupMask(RecordGroup group) {
    quint32 mask = 0;
    for (const RecordTypeChoice& type : recordTypes())
        if (type.group == group)
            mask |= type.bit;
    return mask;
}

// Equals the OR of every bit in the table. Any bit that no entry uses stays 0.
quint32 namedRecordTypesMask() {
    return recordGroupMask(RecordGroup::Normal) | recordGroupMask(RecordGroup::Alarm) |
           recordGroupMask(RecordGroup::Intelligent);
}

QString allRecordTypesName() {
    return LanguageTable::text(kTextAll);
}

// The switch has no default, so Intelligent and any out-of-range value both leave through the
// break and get the fixed string.
QString recordGroupName(RecordGroup group) {
    switch (group) {
    case RecordGroup::Normal:
        return LanguageTable::text(kTextNormal);
    case RecordGroup::Alarm:
        return LanguageTable::text(kTextAlarm);
    case RecordGroup::Intelligent:
        break;
    }
    return kIntelligentText;
}

// Views a static constexpr array, so the span stays valid for the whole program.
std::span<const RecordTypeChoice> recordTypes() {
    return kRecordTypes;
}

// Each row is a child of `parent`, which owns and deletes it. Every table colour is valid, so
// every swatch shows. Rows are not tristate, so a click reports checked rather than checkAll.
QList<Widget_Playback_CheckBox*> makeRecordTypeRows(QWidget* parent) {
    QList<Widget_Playback_CheckBox*> rows;
    for (const RecordTypeChoice& type : kRecordTypes) {
        auto* row = new Widget_Playback_CheckBox(parent);
        row->setObjectName(type.boxName);
        row->setup(LanguageTable::text(type.text), QColor(type.color), false);
        rows.append(row);
    }
    return rows;
}

// Rows past the table's length are ignored. A list shorter than the table makes at() go out of
// range.
quint32 checkedRecordMask(const QList<Widget_Playback_CheckBox*>& rows) {
    quint32 mask = 0;
    for (std::size_t i = 0; i < kRecordTypes.size(); ++i)
        if (rows.at(i)->isChecked())
            mask |= kRecordTypes[i].bit;
    return mask;
}

// setChecked goes through the row's blocked setCheckState, so no checked signal fires. Callers
// that keep summary boxes must refresh them themselves. Mask bits that no entry uses are ignored.
void checkRecordMask(const QList<Widget_Playback_CheckBox*>& rows, quint32 mask) {
    for (std::size_t i = 0; i < kRecordTypes.size(); ++i)
        rows.at(i)->setChecked((mask & kRecordTypes[i].bit) != 0);
}

void retranslateRecordTypeRows(const QList<Widget_Playback_CheckBox*>& rows) {
    for (std::size_t i = 0; i < kRecordTypes.size(); ++i)
        rows.at(i)->setText(LanguageTable::text(kRecordTypes[i].text));
}
