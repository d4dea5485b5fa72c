// Keeps the keys that play, pause and step playback with the control a user is typing into or working
// with: a text field keeps every character, and a focused button, drop-down or list keeps Space, which
// presses, opens or ticks it. Installed on the application, it answers the shortcut check before the
// control bar's shortcuts see the key.
#pragma once

#include <QObject>

class FocusedControlKeys : public QObject {
    Q_OBJECT

public:
    explicit FocusedControlKeys(QObject* parent = nullptr);

    // Whether the focused widget takes the key itself rather than leaving it to a shortcut.
    static bool keepsKey(const QWidget* focused, int key, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
