/*
 * Paints the tick column as the usual item background with a check box centred on it; its state
 * comes from the cell's Qt::UserRole boolean, and the other columns paint as usual. editorEvent
 * flips that boolean on the row's tick cell after a left-button release inside the tick cell, or
 * after Space on any cell of the row.
 */
#include "kvdiskinfoDelegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "kvDiskinfoModel.h"

namespace {

// Half this size is taken off the cell's centre. A centre of (16, 10) puts the box at (6, 0), 20
// by 20.
constexpr int kBoxSize = 20;

}  // namespace

void kvdiskinfoDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (index.column() != kvDiskinfoModel::TickColumn) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    // Any check indicator the item carries is dropped, so the centred box is the only one drawn.
    cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    const QWidget* widget = option.widget;
    // Without a view widget, the application style draws both the cell and the box.
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

    QStyleOptionButton box;
    box.rect = QRect(option.rect.center() - QPoint(kBoxSize / 2, kBoxSize / 2), QSize(kBoxSize, kBoxSize));
    box.state = index.data(Qt::UserRole).toBool() ? QStyle::State_On : QStyle::State_Off;
    style->drawControl(QStyle::CE_CheckBox, &box, painter, widget);
}

bool kvdiskinfoDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) {
    // The key path toggles this sibling, so Space works whichever column has the focus.
    const QModelIndex tick = index.siblingAtColumn(kvDiskinfoModel::TickColumn);
    bool toggles = false;
    // The view hands the delegate the release of a click, not its press.
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* press = static_cast<QMouseEvent*>(event);
        toggles = index.column() == kvDiskinfoModel::TickColumn && press->button() == Qt::LeftButton &&
                  option.rect.contains(press->pos());
    } else if (event->type() == QEvent::KeyPress) {
        // Space ticks the current row from the keyboard, whichever cell has the focus.
        toggles = static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space;
    }
    if (!toggles)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    // The tick is flipped through the model in Qt::UserRole, the same role paint reads. Returning
    // true consumes the event.
    model->setData(tick, !tick.data(Qt::UserRole).toBool(), Qt::UserRole);
    return true;
}
