#pragma once

// The records the canvas keeps: finished shapes and laser samples, with the
// times that rule their lives.

#include "common/tools.h"

#include <QColor>
#include <QPointF>
#include <QString>
#include <QVector>

#include <algorithm>
#include <optional>

// Fade-out length of a finished shape, in seconds, after its hold time.
constexpr double FADE_DURATION = 1.4;
// Life of one laser sample, in seconds.
constexpr double LASER_FADE_SECONDS = 0.35;

// One annotation. `type` is the tool that built it, its kind (ShapeKind).
// Freehand and highlighter strokes use `points`, a text uses `p0` (its top-left
// corner) and `text` (lines parted by "\n"), a step marker `p0` (its centre)
// and `text` (its number), the other kinds use `p0` and `p1`.
// A record is never changed once built. A stroke of a pen that reports
// pressure has one pen width at each point in `widths`; every other shape
// leaves it empty and is drawn with `width`.
struct Shape
{
    Tool type = Tool::Freehand;
    QVector<QPointF> points;
    QVector<float> widths;
    QPointF p0;
    QPointF p1;
    QString text;
    QColor color;
    int width = 4;
    int radius = 12;
    std::optional<double> created; // monotonic seconds; none while under construction
};

// Whether two records are the same: the list's own copy, or one built alike.
inline bool same_record(const Shape &a, const Shape &b)
{
    return a.created == b.created && a.type == b.type && a.p0 == b.p0 && a.p1 == b.p1 &&
           a.width == b.width && a.radius == b.radius && a.color == b.color &&
           a.points == b.points && a.widths == b.widths && a.text == b.text;
}

// The same record moved by an offset.
inline Shape moved(Shape shape, const QPointF &offset)
{
    for (QPointF &point : shape.points)
        point += offset;
    shape.p0 += offset;
    shape.p1 += offset;
    return shape;
}

// A stroke whose width follows a pen's pressure: a width at every point.
inline bool has_pressure(const Shape &shape)
{
    return !shape.widths.isEmpty() && shape.widths.size() == shape.points.size();
}

// The pen width at a pen's pressure (0 to 1): from a third of the line width
// at the lightest touch to one and a half times it at the firmest.
constexpr double PRESSURE_WIDTH_LOW = 1.0 / 3.0;
constexpr double PRESSURE_WIDTH_HIGH = 1.5;
inline float pressure_width(int width, double pressure)
{
    const double p = std::clamp(pressure, 0.0, 1.0);
    return float(width * (PRESSURE_WIDTH_LOW + p * (PRESSURE_WIDTH_HIGH - PRESSURE_WIDTH_LOW)));
}

// One sample of the laser trail.
struct LaserPoint
{
    QPointF pos;
    double created = 0.0;
};

// Opacity of a finished shape at `now`: 1.0 through its hold time, then falling
// linearly to 0.0 over FADE_DURATION; no value once its time has run out.
// With fading off every shape stays at 1.0.
inline std::optional<double> fade_opacity(const Shape &shape, double now, bool fade_enabled,
                                          double hold)
{
    if (!fade_enabled)
        return 1.0;
    const double age = now - shape.created.value_or(now);
    if (age > hold + FADE_DURATION)
        return std::nullopt;
    if (age > hold)
        return std::max(0.0, 1.0 - (age - hold) / FADE_DURATION);
    return 1.0;
}
