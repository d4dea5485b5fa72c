#include "CHCheckWidget.h"

#include <QCheckBox>
#include <QGridLayout>

namespace {

// Past this many channels a third column keeps the list short enough to scan.
constexpr int kTwoColumnLimit = 16;

}  // namespace

CHCheckWidget::CHCheckWidget(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    resize(287, 200);
    setMinimumHeight(190);
    setChannelCount(0);
}

void CHCheckWidget::setChannelCount(int count) {
    const bool hadChecked = !checked_.isEmpty();
    checked_.clear();
    boxes_.clear();
    // The old grid goes with its page; the scroll area deletes the page it held.
    grid_ = new QWidget;
    auto* layout = new QGridLayout(grid_);
    layout->setAlignment(Qt::AlignTop);
    const int columns = count > kTwoColumnLimit ? 3 : 2;
    for (int i = 0; i < count; ++i) {
        const QString name = QString("CH%1").arg(i + 1);
        auto* box = new QCheckBox(name, grid_);
        box->setObjectName("chk" + name);
        box->setAccessibleName(name);
        connect(box, &QCheckBox::toggled, this, [this, box](bool checked) { onBoxToggled(box, checked); });
        layout->addWidget(box, i / columns, i % columns);
        boxes_.append(box);
    }
    if (count >= 2 && count <= kTwoColumnLimit)
        layout->setRowStretch(count / 2 - 1, 1);
    setWidget(grid_);
    // A page given to the scroll area stays hidden until shown, also when the area is on screen.
    grid_->show();
    if (hadChecked)
        emit ChkStateChangeSig({});
}

QStringList CHCheckWidget::checkedChannels() const {
    QStringList names;
    for (const QCheckBox* box : checked_)
        names.append(box->text());
    return names;
}

void CHCheckWidget::setCheckedChannels(const QStringList& names) {
    checked_.clear();
    for (const QString& name : names) {
        if (checked_.size() == kMaxChecked)
            break;
        QCheckBox* box = grid_->findChild<QCheckBox*>("chk" + name);
        if (box != nullptr && !checked_.contains(box))
            checked_.append(box);
    }
    for (QCheckBox* box : boxes_) {
        const QSignalBlocker blocker(box);
        box->setChecked(checked_.contains(box));
    }
    updateEnabledBoxes();
    emit ChkStateChangeSig(checkedChannels());
}

void CHCheckWidget::onBoxToggled(QCheckBox* box, bool checked) {
    if (checked)
        checked_.append(box);
    else
        checked_.removeOne(box);
    updateEnabledBoxes();
    emit ChkStateChangeSig(checkedChannels());
}

void CHCheckWidget::updateEnabledBoxes() {
    const bool full = checked_.size() >= kMaxChecked;
    // A restored choice may check a box that was closed before, so checked boxes are opened too.
    for (QCheckBox* box : boxes_)
        box->setEnabled(box->isChecked() || !full);
}
