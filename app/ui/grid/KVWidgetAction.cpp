#include "KVWidgetAction.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>

#include "Skin.h"

namespace {

constexpr int kRowWidth = 240;
constexpr int kRowHeight = 40;
constexpr int kIconSize = 20;

}  // namespace

KVWidgetActionWidget::KVWidgetActionWidget(QWidget* parent)
    : QWidget(parent), icon_(new QLabel(this)), text_(new QLabel(this)) {
    setFixedSize(kRowWidth, kRowHeight);
    // A plain QWidget subclass paints no style-sheet background, and hover needs the hover events.
    setAttribute(Qt::WA_StyledBackground);
    setAttribute(Qt::WA_Hover);
    icon_->setFixedSize(kIconSize, kIconSize);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(10);
    row->addWidget(icon_);
    row->addWidget(text_, 1);
}

void KVWidgetActionWidget::setSkinIcon(const QString& name) {
    icon_->setPixmap(QIcon(Skin::path(name, SkinKind::Svg)).pixmap(kIconSize, kIconSize));
}

void KVWidgetActionWidget::setRowText(const QString& text) {
    text_->setText(text);
    setAccessibleName(text);
}

QString KVWidgetActionWidget::rowText() const {
    return text_->text();
}

KVWidgetAction::KVWidgetAction(QObject* parent) : QWidgetAction(parent) {}

void KVWidgetAction::setSkinIcon(const QString& name) {
    iconName_ = name;
    for (QWidget* widget : createdWidgets())
        static_cast<KVWidgetActionWidget*>(widget)->setSkinIcon(name);
}

void KVWidgetAction::setRowText(const QString& text) {
    // The menu's accessible items take their names from the action.
    setText(text);
    for (QWidget* widget : createdWidgets())
        static_cast<KVWidgetActionWidget*>(widget)->setRowText(text);
}

QWidget* KVWidgetAction::createWidget(QWidget* parent) {
    auto* row = new KVWidgetActionWidget(parent);
    row->setSkinIcon(iconName_);
    row->setRowText(text());
    // Later changes reach the rows through ActionChanged; a new row has to start out right.
    row->setEnabled(isEnabled());
    return row;
}
