#include "kvPopMenuWidget.h"

#include "KVWidgetAction.h"

kvPopMenuWidget::kvPopMenuWidget(QWidget* parent) : QMenu(parent) {
    // The program's style sheet gives every text one colour; a disabled row has to look unavailable,
    // in the colour disabled menu items have there.
    setStyleSheet(QStringLiteral("KVWidgetActionWidget QLabel:disabled { color: #a0abb4; }"));
}

KVWidgetAction* kvPopMenuWidget::addRow(const QString& icon, const QString& text) {
    auto* action = new KVWidgetAction(this);
    action->setSkinIcon(icon);
    action->setRowText(text);
    addAction(action);
    return action;
}
