/*
 * Lays out a row as a QCheckBox, a colour swatch and a label. A left click released anywhere on
 * the row is passed to the box. The box's clicked signal becomes checked or checkAll.
 * setCheckState changes state with both the row's and the box's signals blocked, so only user
 * clicks report. combinedCheckState folds several rows into one state for a summary box.
 */
#include "Widget_Playback_CheckBox.h"

#include <algorithm>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalBlocker>

#include "Widget_Record_color.h"

Widget_Playback_CheckBox::Widget_Playback_CheckBox(QWidget* parent)
    : QWidget(parent), box_(new QCheckBox(this)), swatch_(new Widget_Record_color(this)), label_(new QLabel(this)) {
    setFixedWidth(180);
    setMinimumHeight(25);
    setMaximumHeight(35);
    box_->setObjectName("checkBox");
    box_->setFixedSize(16, 16);
    label_->setMinimumSize(125, 23);
    // The label becomes the box's buddy, so the label's mnemonic moves focus to the box.
    label_->setBuddy(box_);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(4);
    layout->addWidget(box_);
    layout->addWidget(swatch_);
    layout->addWidget(label_);
    layout->addStretch();

    // QCheckBox::clicked fires on user clicks and click(), not on setCheckState. This is what
    // keeps program-set states silent.
    connect(box_, &QCheckBox::clicked, this, &Widget_Playback_CheckBox::onBoxClicked);
}

void Widget_Playback_CheckBox::setup(const QString& text, const QColor& color, bool tristate) {
    setText(text);
    swatch_->setColor(color);
    swatch_->setVisible(color.isValid());
    box_->setTristate(tristate);
}

void Widget_Playback_CheckBox::setText(const QString& text) {
    label_->setText(text);
    // The box has no text of its own; a screen reader names it after the label.
    box_->setAccessibleName(text);
}

QString Widget_Playback_CheckBox::text() const {
    return label_->text();
}

bool Widget_Playback_CheckBox::isTristate() const {
    return box_->isTristate();
}

Qt::CheckState Widget_Playback_CheckBox::checkState() const {
    return box_->checkState();
}

void Widget_Playback_CheckBox::setCheckState(Qt::CheckState state) {
    // Both blockers last until the function returns, so neither the row's signals nor the box's
    // own signals escape.
    const QSignalBlocker rowBlocker(this);
    const QSignalBlocker boxBlocker(box_);
    box_->setCheckState(state);
}

// A tristate QCheckBox steps unchecked → partial → checked → unchecked on each click. Turning
// partial into checked makes a group box go straight from unchecked to checked (checkAll(true)),
// and from checked to unchecked (checkAll(false)). A box that the program left partial clicks to
// checked.
void Widget_Playback_CheckBox::onBoxClicked() {
    if (!box_->isTristate()) {
        emit checked(box_->isChecked());
        return;
    }
    // A click steps unchecked -> partial; for a group that means "all of it".
    if (box_->checkState() == Qt::PartiallyChecked)
        setCheckState(Qt::Checked);
    emit checkAll(box_->checkState() == Qt::Checked);
}

// Accepting the press keeps it from reaching the row's parent.
void Widget_Playback_CheckBox::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

void Widget_Playback_CheckBox::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    // Releasing outside the row, or with another button, does nothing. box_->click() goes through
    // the same clicked signal and onBoxClicked path as a click on the box itself.
    if (event->button() == Qt::LeftButton && rect().contains(event->pos()))
        box_->click();
}

// all_of is true on an empty range, so an empty list gives Checked. One partial row among checked
// ones gives PartiallyChecked, because neither all_of holds.
Qt::CheckState combinedCheckState(const QList<Widget_Playback_CheckBox*>& rows) {
    const auto isChecked = [](const Widget_Playback_CheckBox* row) { return row->checkState() == Qt::Checked; };
    const auto isUnchecked = [](const Widget_Playback_CheckBox* row) { return row->checkState() == Qt::Unchecked; };
    if (std::all_of(rows.begin(), rows.end(), isChecked))
        return Qt::Checked;
    if (std::all_of(rows.begin(), rows.end(), isUnchecked))
        return Qt::Unchecked;
    return Qt::PartiallyChecked;
}
