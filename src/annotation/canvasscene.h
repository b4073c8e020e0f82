#pragma once

// What a whole paint of the canvas would show at one moment: what the
// repaint tracker and the ink region read.

#include "annotation/shape.h"

#include <QRect>

#include <optional>

// What a whole paint would show at one moment, as the canvas's fields say.
struct CanvasScene
{
    const QVector<Shape> &shapes;
    const std::optional<Shape> &live_shape;
    // The captured stroke; drawn only while `stroke_visible`.
    const QVector<QPointF> &stroke;
    bool stroke_visible;
    // Changes whenever the capture starts afresh.
    quint64 capture;
    const QVector<LaserPoint> &laser_trail;
    bool drawing;
    // The kind of the captured stroke.
    Tool tool;
    QColor color;
    int width;
    double fade_seconds;
    bool fade_enabled;
    bool click_through;
    QRect area; // the canvas's own rectangle
    // The widest pen the captured stroke may take: `width`, or more for a
    // pen's pressure.
    double stroke_pen = 0.0;
};
