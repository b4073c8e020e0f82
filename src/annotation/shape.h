#pragma once

#include <QColor>
#include <QPointF>
#include <QString>
#include <QVector>

#include <optional>

// Fade-out length of a finished shape, in seconds, after its hold time.
constexpr double FADE_DURATION = 1.4;
// Life of one laser sample, in seconds.
constexpr double LASER_FADE_SECONDS = 0.35;

// One annotation. `type` is the tool name current when the record was built
// ("freehand", "rect", "circle" or "arrow"). A freehand shape uses `points`,
// the other kinds use `p0` and `p1`. A record is never changed once built.
struct Shape
{
    QString type;
    QVector<QPointF> points;
    QPointF p0;
    QPointF p1;
    QColor color;
    int width = 4;
    int radius = 12;
    std::optional<double> created; // monotonic seconds; none while under construction
};

// One sample of the laser trail.
struct LaserPoint
{
    QPointF pos;
    double created = 0.0;
};
