/*
 * Lays out one row per record type inside a group box grid, each group under a fixed label. The
 * mask accessors and retranslate pass typeRows_, which stays in table order, to the RecordTypes
 * functions.
 */
#include "Widget_Playback_Option.h"

#include <optional>

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "LanguageTable.h"
#include "RecordTypes.h"
#include "Widget_Playback_CheckBox.h"

namespace {

constexpr int kTextRecordTypes = 73;
constexpr int kRowsPerLine = 2;

// The labels are fixed strings, not language texts, so retranslate leaves them alone. A value
// outside the enum gets "".
const char* groupLabel(RecordGroup group) {
    switch (group) {
        case RecordGroup::Normal:
            return "Normal:";
        case RecordGroup::Alarm:
            return "Alarm:";
        case RecordGroup::Intelligent:
            return "Intelligent_ALL:";
    }
    return "";
}

}  // namespace

Widget_Playback_Option::Widget_Playback_Option(QWidget* parent) : QFrame(parent), group_(new QGroupBox(this)) {
    group_->setObjectName("m_pSearchConfigGroupBox");
    typeRows_ = makeRecordTypeRows(group_);

    // Each group starts on a new line with its label; its rows follow, kRowsPerLine to a line.
    auto* grid = new QGridLayout(group_);
    int line = -1;
    int column = 0;
    std::optional<RecordGroup> currentGroup;
    for (int i = 0; i < typeRows_.size(); ++i) {
        // Indexing the table by i is sound because makeRecordTypeRows returns exactly one row per
        // entry, in table order.
        const RecordTypeChoice& type = recordTypes()[i];
        if (currentGroup != type.group) {
            currentGroup = type.group;
            grid->addWidget(new QLabel(groupLabel(type.group), group_), ++line, 0);
            column = 0;
        } else if (column == kRowsPerLine) {
            ++line;
            column = 0;
        }
        grid->addWidget(typeRows_.at(i), line, 1 + column++);
    }
    // An empty stretching line below the last one keeps the rows packed at the top.
    grid->setRowStretch(line + 1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(group_);
    retranslate();
}

quint32 Widget_Playback_Option::recordTypeMask() const {
    return checkedRecordMask(typeRows_);
}

void Widget_Playback_Option::setRecordTypeMask(quint32 mask) {
    checkRecordMask(typeRows_, mask);
}

void Widget_Playback_Option::retranslate() {
    group_->setTitle(LanguageTable::text(kTextRecordTypes));
    retranslateRecordTypeRows(typeRows_);
}
