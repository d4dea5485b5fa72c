#include "KVChannelChoose.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "LanguageTable.h"

namespace {

constexpr int kTextChannelCount = 141;
constexpr int kCounts[] = {1, 4, 8, 16, 32, 64};

}  // namespace

KVChannelChoose::KVChannelChoose(QWidget* parent)
    : QWidget(parent), caption_(new QLabel(this)), group_(new QButtonGroup(this)), none_(new QRadioButton(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caption_);
    auto* row = new QHBoxLayout;
    for (const int count : kCounts) {
        auto* radio = new QRadioButton(QString::number(count), this);
        radio->setAccessibleName(radio->text());
        group_->addButton(radio, count);
        radios_.append(radio);
        row->addWidget(radio);
    }
    group_->addButton(none_, 0);
    none_->hide();
    row->addWidget(none_);
    row->addStretch();
    layout->addLayout(row);
    // Checked by a click, a key or a screen reader's toggle alike; the program's own checks are silent.
    connect(group_, &QButtonGroup::idToggled, this, [this](int count, bool checked) {
        if (!checked)
            return;
        selected_ = count;
        emit getSelectChs(count);
    });
    retranslate();
}

void KVChannelChoose::setChoiceEnabled(bool enabled) {
    for (QRadioButton* radio : radios_)
        radio->setEnabled(enabled || group_->id(radio) == 1);
}

void KVChannelChoose::checkNone() {
    const QSignalBlocker blocker(group_);
    none_->setChecked(true);
    selected_ = 0;
}

int KVChannelChoose::checkCountReaching(int channel) {
    for (const int count : kCounts) {
        if (count >= channel) {
            const QSignalBlocker blocker(group_);
            group_->button(count)->setChecked(true);
            selected_ = count;
            return count;
        }
    }
    return selected_;
}

void KVChannelChoose::retranslate() {
    caption_->setText(LanguageTable::text(kTextChannelCount));
    // The bare numbers mean little to a screen reader without the caption over them.
    for (QRadioButton* radio : radios_)
        radio->setAccessibleDescription(caption_->text());
    // Never shown; named all the same, so that nothing in the tree lacks a name.
    none_->setAccessibleName(caption_->text());
}
