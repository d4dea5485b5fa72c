// The electronic zoom of a video window: the user drags rectangles on the picture, each one zooming
// further into the part already shown. Widget pixels in, fractions of the picture out for the player.
#pragma once

#include <optional>

#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSize>

class ZoomSelection {
public:
    // Starts a drag at `p`.
    void press(QPoint p);
    // Follows the pointer; true when the rubber band changed. Small jitters are ignored so that a
    // shaky click stays a click.
    bool move(QPoint p);
    // Ends the drag; returns the region to show as fractions (left, top, right, bottom) of the whole
    // picture, or nothing when the player needs no new region. A click without a drag zooms out fully.
    std::optional<QRectF> release(QSize widget);
    // Zooms out fully and forgets any drag.
    void reset();

    // The rubber band being dragged, in widget pixels.
    QRect selection() const { return selection_; }
    // The part of the picture shown so far, in widget pixels of the unzoomed picture; empty means all.
    QRect accumulated() const { return accumulated_; }
    bool dragging() const { return dragging_; }

private:
    // Turns the finished rubber band into the new accumulated rectangle.
    void accumulateSelection(QSize widget);
    QRectF regionOfAccumulated(QSize widget) const;

    QPoint start_;
    QPoint current_;
    QRect selection_;
    QRect accumulated_;
    bool dragging_ = false;
};
