// The legend swatch of a record type: a small sunken panel filled with the type's colour.
#pragma once

#include <QColor>
#include <QFrame>

class Widget_Record_color : public QFrame {
    Q_OBJECT

public:
    explicit Widget_Record_color(QWidget* parent = nullptr);

    QColor color() const { return color_; }
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
};
