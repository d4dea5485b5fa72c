#include "Widget_Record_color.h"

#include <QPainter>

Widget_Record_color::Widget_Record_color(QWidget* parent) : QFrame(parent) {
    setFixedSize(30, 16);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
}

void Widget_Record_color::setColor(const QColor& color) {
    color_ = color;
    update();
}

void Widget_Record_color::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(this);
        painter.fillRect(contentsRect(), color_);
    }
    // The sunken frame goes over the fill so its edges stay visible on any colour.
    QFrame::paintEvent(event);
}
