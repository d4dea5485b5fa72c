// The popup that offers the grid layouts: one button per layout 0..17, each showing its window count
// and a picture of the arrangement. Choosing one emits its layout number.
#pragma once

#include <QFrame>
#include <QSize>
#include <QVector>

class QToolButton;

class KVVideoScreenLayoutMenu : public QFrame {
    Q_OBJECT

public:
    explicit KVVideoScreenLayoutMenu(QWidget* parent = nullptr);

    // Hides the layouts that need more than `windowCount` windows and fits the menu to the rest.
    void limitToWindows(int windowCount);

    // The menu's size for this many visible buttons, six to a row.
    static QSize sizeForButtons(int visibleButtons);

    // The buttons in layout-number order.
    const QVector<QToolButton*>& buttons() const { return buttons_; }

signals:
    void currentIndexChanged(int layoutIndex);

public slots:
    void layout1Response() { emit currentIndexChanged(0); }
    void layout4Response() { emit currentIndexChanged(1); }
    void layout6Response() { emit currentIndexChanged(2); }
    void layout8Response() { emit currentIndexChanged(3); }
    void layout9Response() { emit currentIndexChanged(4); }
    void layout10Response() { emit currentIndexChanged(5); }
    void layout101Response() { emit currentIndexChanged(6); }
    void layout13Response() { emit currentIndexChanged(7); }
    void layout131Response() { emit currentIndexChanged(8); }
    void layout14Response() { emit currentIndexChanged(9); }
    void layout16Response() { emit currentIndexChanged(10); }
    void layout17Response() { emit currentIndexChanged(11); }
    void layout19Response() { emit currentIndexChanged(12); }
    void layout22Response() { emit currentIndexChanged(13); }
    void layout25Response() { emit currentIndexChanged(14); }
    void layout32Response() { emit currentIndexChanged(15); }
    void layout64Response() { emit currentIndexChanged(16); }
    void layout128Response() { emit currentIndexChanged(17); }

private:
    QVector<QToolButton*> buttons_;
};
