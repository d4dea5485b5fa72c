/*
 * Gives a play instance a native window of its own and re-hands it the window handle whenever Qt
 * replaces it.
 */
#include "VideoWindow.h"

#include <QEvent>

VideoWindow::VideoWindow(QWidget* parent) : QWidget(parent) {
    // The widget gets its own native window, and Qt neither erases nor paints it, so nothing
    // overdraws the library's pictures.
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void VideoWindow::bindPlayer(void* player, const KVPlayPlayOptions& options) {
    player_ = player;
    options_ = options;
    handOver();
}

void VideoWindow::handOver() {
    // Nothing is handed over until a player is bound.
    if (player_)
        KVPlaySetPlayWndEx(player_, nativeWindow(), &options_);
}

bool VideoWindow::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // The base class handles the event first; the new handle goes to the player before listeners
    // hear of the change.
    if (event->type() == QEvent::WinIdChange) {
        handOver();
        emit nativeWindowChanged();
    }
    return handled;
}
