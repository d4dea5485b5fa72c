#include "ZoomSelection.h"

#include <algorithm>
#include <cstdlib>

namespace {

// How far the pointer must be from where the drag began, in both directions, before it selects.
constexpr int kMinimumDrag = 4;
// How far the pointer must move from its last accepted place before the rubber band follows it.
constexpr int kMoveStep = 2;
// A zoomed region smaller than this in either direction would show a few blurred pixels; refuse it.
constexpr double kSmallestZoom = 10.0;

}  // namespace

void ZoomSelection::press(QPoint p) {
    start_ = p;
    current_ = p;
    selection_ = QRect();
    dragging_ = true;
}

bool ZoomSelection::move(QPoint p) {
    if (!dragging_)
        return false;
    if (std::abs(p.x() - start_.x()) < kMinimumDrag || std::abs(p.y() - start_.y()) < kMinimumDrag)
        return false;
    if (std::abs(p.x() - current_.x()) <= kMoveStep && std::abs(p.y() - current_.y()) <= kMoveStep)
        return false;
    current_ = p;
    selection_ = QRect(std::min(start_.x(), current_.x()), std::min(start_.y(), current_.y()),
                       std::abs(current_.x() - start_.x()), std::abs(current_.y() - start_.y()));
    return true;
}

std::optional<QRectF> ZoomSelection::release(QSize widget) {
    if (!dragging_)
        return std::nullopt;
    if (widget.width() <= 0 || widget.height() <= 0) {
        dragging_ = false;
        selection_ = QRect();
        return std::nullopt;
    }
    if (start_ == current_) {
        reset();
        return QRectF(0, 0, 1, 1);
    }
    dragging_ = false;
    accumulateSelection(widget);
    selection_ = QRect();
    return regionOfAccumulated(widget);
}

void ZoomSelection::reset() {
    start_ = QPoint();
    current_ = QPoint();
    selection_ = QRect();
    accumulated_ = QRect();
    dragging_ = false;
}

void ZoomSelection::accumulateSelection(QSize widget) {
    if (selection_.isEmpty()) {
        accumulated_ = QRect();
        return;
    }
    if (accumulated_.isEmpty()) {
        accumulated_ = selection_;
        return;
    }
    // The widget shows only the accumulated part, stretched to fill it, so the rubber band is scaled
    // back down into that part.
    const double scaleX = double(accumulated_.width()) / widget.width();
    const double scaleY = double(accumulated_.height()) / widget.height();
    const QRectF nested(accumulated_.left() + selection_.left() * scaleX, accumulated_.top() + selection_.top() * scaleY,
                        selection_.width() * scaleX, selection_.height() * scaleY);
    if (nested.width() >= kSmallestZoom && nested.height() >= kSmallestZoom)
        accumulated_ = nested.toRect();
}

QRectF ZoomSelection::regionOfAccumulated(QSize widget) const {
    if (accumulated_.isEmpty())
        return QRectF(0, 0, 1, 1);
    const double width = widget.width();
    const double height = widget.height();
    // QRect::right() is one short of left + width; the player wants the far edge.
    return QRectF(QPointF(accumulated_.left() / width, accumulated_.top() / height),
                  QPointF((accumulated_.left() + accumulated_.width()) / width,
                          (accumulated_.top() + accumulated_.height()) / height));
}
