#pragma once

// The shapes drawn and what can be brought back: a model that knows no
// widgets. Its operations return the area whose look they changed.

#include "annotation/shape.h"

#include <QRegion>

#include <functional>
#include <optional>

class ShapeHistory
{
public:
    // The finished shapes, oldest first.
    QVector<Shape> shapes;

    // A new shape starts its hold time at `now` and empties what can be
    // redone; a redone shape starts its hold time afresh. Clearing forgets
    // everything, the erasures included.
    void add(Shape shape, double now);
    bool undo();
    bool redo(double now);
    void clear();

    // A stroke of a pen's eraser: it begins at `now`, takes away the shapes
    // within `reach` of each point it passes, and ends.
    void begin_erasure(double now);
    QRegion erase_at(const QPointF &pos, double reach);
    void end_erasure();
    // Puts back the shapes of the latest erasure, in their places among the
    // others, unless a shape was drawn after it or an erasure is under way;
    // says whether it did, with the area they cover.
    std::optional<QRegion> undo_erasure();

    // Drops the shapes whose time has run out at `now`.
    void drop_expired(double now, bool fade_enabled, double hold);

    // The offset for a point, or none where it is to go.
    using PointMove = std::function<std::optional<QPointF>(const QPointF &)>;
    // Moves each shape by the offset of the point where it was started; those
    // without one are dropped.
    void move_with(const PointMove &offset_at);

private:
    struct Erasure
    {
        double at = 0.0;
        QVector<Shape> removed;
    };

    // What undo took away, the latest last; redo brings it back from there.
    QVector<Shape> _undone;
    // The shapes each stroke of the eraser took away; undo puts them back,
    // latest first.
    QVector<Erasure> _erasures;
    bool _erasing = false;
};
