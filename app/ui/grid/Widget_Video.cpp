#include "Widget_Video.h"

#include <QPainter>

Widget_Video::Widget_Video(QWidget* parent) : VideoWindow(parent) {
    setObjectName("video");
    setRendering(false);
}

void Widget_Video::setRendering(bool rendering) {
    rendering_ = rendering;
    // While the library draws, Qt must neither paint nor clear the window under it.
    setAttribute(Qt::WA_PaintOnScreen, rendering);
    setAttribute(Qt::WA_NoSystemBackground, rendering);
    setAttribute(Qt::WA_OpaquePaintEvent, rendering);
    update();
}

QPaintEngine* Widget_Video::paintEngine() const {
    return rendering_ ? nullptr : QWidget::paintEngine();
}

void Widget_Video::paintEvent(QPaintEvent*) {
    if (rendering_)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), kIdleColour);
}
