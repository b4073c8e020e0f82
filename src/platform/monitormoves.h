// How the monitors moved between two screen layouts.
#pragma once

#include "platform/screenlayout.h"

#include <QPoint>
#include <QRect>
#include <QVector>

#include <optional>

// Monitors are known by name from one layout to the next (by their place in
// the list when a layout has no names). For a point or a rectangle of the old
// desktop this says where its monitor went: annotations and the toolbar move
// with the monitor they lie on, and leave with it.
class MonitorMoves
{
public:
    MonitorMoves(const ScreenLayout &before, const ScreenLayout &after);

    // Every monitor is still there, where it was.
    bool unchanged() const;

    // The offset by which the origin of the old monitor holding the point
    // moved (the nearest one, for a point between monitors); none when that
    // monitor is gone.
    std::optional<QPoint> offset_at(const QPointF &point) const;

    // The rectangle moved with the old monitor it lies most on, and pushed
    // wholly onto that monitor's new place as far as it fits; none when that
    // monitor is gone.
    std::optional<QRect> moved(const QRect &rect) const;

private:
    int _monitor_at(const QPointF &point) const;
    int _monitor_under(const QRect &rect) const;

    QVector<QRect> _before;
    // For each old monitor: its new geometry, if it is still there.
    QVector<std::optional<QRect>> _after;
};
