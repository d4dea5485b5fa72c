/*
 * Decides which keys the focused control keeps and, installed as an event filter, accepts their
 * ShortcutOverride event, so that Qt delivers the key to the control instead of firing a shortcut.
 */
#include "FocusedControlKeys.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

FocusedControlKeys::FocusedControlKeys(QObject* parent) : QObject(parent) {}

bool FocusedControlKeys::keepsKey(const QWidget* focused, int key, Qt::KeyboardModifiers modifiers) {
    // Any modifier besides Shift or keypad, e.g. Ctrl+[, leaves the key to shortcuts; a null
    // widget keeps nothing.
    if (focused == nullptr || (modifiers & ~(Qt::ShiftModifier | Qt::KeypadModifier)) != 0)
        return false;
    // Printable ASCII from Space to tilde, which covers the bar's Space, "[", "]" and "." keys.
    const bool character = key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde;
    if (character && (qobject_cast<const QLineEdit*>(focused) || qobject_cast<const QAbstractSpinBox*>(focused) ||
                      qobject_cast<const QTextEdit*>(focused) || qobject_cast<const QPlainTextEdit*>(focused)))
        return true;
    return key == Qt::Key_Space && (qobject_cast<const QAbstractButton*>(focused) ||
                                    qobject_cast<const QComboBox*>(focused) ||
                                    qobject_cast<const QAbstractItemView*>(focused));
}

bool FocusedControlKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // An application-wide filter also sees non-widget receivers; qobject_cast gives null for
        // them and they are passed over.
        auto* widget = qobject_cast<QWidget*>(watched);
        // The event reaches the filter once per receiver; only the focused widget's copy counts.
        if (widget != nullptr && widget->hasFocus() && keepsKey(widget, key->key(), key->modifiers()))
            key->accept();
    }
    // Never consumes the event: accepting it is what keeps the key.
    return QObject::eventFilter(watched, event);
}
