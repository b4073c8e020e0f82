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
    // redone; a redone shape starts its hold time afresh.
    void add(Shape shape, double now);
    bool undo();
    bool redo(double now);
    // Takes every shape away at `now`, as one removal, and empties what can
    // be redone.
    void clear(double now);
    // Takes away at `now`, as one removal, the shapes whose hold time is over:
    // what switching fading on removes.
    void remove_past_hold(double now, double hold);

    // A stroke of a pen's eraser: it begins at `now`, takes away the shapes
    // within `reach` of each point it passes, and ends.
    void begin_erasure(double now);
    QRegion erase_at(const QPointF &pos, double reach);
    void end_erasure();
    // Puts back the shapes of the latest removal at `now`, unless a shape
    // came on the list after it (drawn, redone or put back holding afresh) or
    // an erasure is under way: those of an erasure in their places among the
    // others, those of a clear or of fading switched on holding afresh, in
    // their order, after the others. Says whether it did, with the area they
    // cover.
    std::optional<QRegion> undo_removal(double now);

    // Drops the shapes whose time has run out at `now`.
    void drop_expired(double now, bool fade_enabled, double hold);

    // The offset for a point, or none where it is to go.
    using PointMove = std::function<std::optional<QPointF>(const QPointF &)>;
    // Moves each shape by the offset of the point where it was started; those
    // without one are dropped.
    void move_with(const PointMove &offset_at);

private:
    // Shapes taken away together: by a stroke of the eraser, or all at once.
    struct Removal
    {
        double at = 0.0;
        QVector<Shape> removed;
        bool afresh = false; // they come back holding afresh
    };
    // Ends an erasure under way and keeps the removal, if it took anything.
    void _remove(Removal removal);

    // What undo took away, the latest last; redo brings it back from there.
    QVector<Shape> _undone;
    // The removals, latest last; undo puts them back from there. The latest
    // is an erasure's while `_erasing`.
    QVector<Removal> _removals;
    bool _erasing = false;
};
