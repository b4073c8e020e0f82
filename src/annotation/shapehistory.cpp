// The shape list's operations.

#include "annotation/shapehistory.h"

#include "annotation/shapekind.h"
#include "annotation/shapepainter.h"

#include <algorithm>
#include <utility>

// Moves shapes between the visible list and two stacks: single shapes that undo took off, and
// removals that took several at once. Eraser strokes run from `begin_erasure` through `erase_at`
// to `end_erasure` and fill the removal on top of its stack, while clearing and the hold time hand
// over a finished one. Creation times tie it together, as they decide whether a removal can still
// be put back and where its shapes go.
void ShapeHistory::add(Shape shape, double now)
{
    shape.created = now;
    shapes.append(shape);
    _undone.clear();
}

bool ShapeHistory::undo()
{
    if (shapes.isEmpty())
        return false;
    _undone.append(shapes.takeLast());
    return true;
}

bool ShapeHistory::redo(double now)
{
    if (_undone.isEmpty())
        return false;
    Shape shape = _undone.takeLast();
    shape.created = now;
    shapes.append(shape);
    return true;
}

void ShapeHistory::clear(double now)
{
    _remove({now, std::exchange(shapes, {}), true});
    _undone = {};
}

void ShapeHistory::remove_past_hold(double now, double hold)
{
    Removal removal{now, {}, true};
    QVector<Shape> holding;
    // A shape without a creation time counts as age 0. The limit itself still holds: created at 10
    // with a hold of 5, a shape stays at 15 and goes just after.
    for (const Shape &shape : std::as_const(shapes))
        (now - shape.created.value_or(now) > hold ? removal.removed : holding).append(shape);
    shapes = holding;
    _remove(removal);
}

void ShapeHistory::_remove(Removal removal)
{
    // Must come before the append: `erase_at` writes to the last removal, which would otherwise no
    // longer be the eraser's.
    end_erasure();
    if (!removal.removed.isEmpty())
        _removals.append(removal);
}

void ShapeHistory::begin_erasure(double now)
{
    _erasing = true;
    _removals.append(Removal{now, {}});
}

QRegion ShapeHistory::erase_at(const QPointF &pos, double reach)
{
    QRegion region;
    if (!_erasing)
        return region;
    QVector<Shape> &removed = _removals.last().removed;
    // Going backwards, `takeAt` shifts only indexes already visited.
    for (int i = shapes.size() - 1; i >= 0; --i) {
        if (!ShapePainter::touches(shapes.at(i), pos, reach))
            continue;
        region += ShapePainter::bounds(shapes.at(i));
        removed.append(shapes.takeAt(i));
    }
    return region;
}

void ShapeHistory::end_erasure()
{
    if (_erasing && _removals.last().removed.isEmpty())
        _removals.removeLast();
    _erasing = false;
}

std::optional<QRegion> ShapeHistory::undo_removal(double now)
{
    if (_removals.isEmpty() || _erasing)
        return std::nullopt;
    const Removal &latest = _removals.last();
    // A shape with no creation time compares as older than any time, so it does not block the
    // return.
    if (!shapes.isEmpty() && shapes.last().created > latest.at)
        return std::nullopt;
    QRegion region;
    const auto by_age = [](const std::optional<double> &created, const Shape &shape) {
        return created < shape.created;
    };
    for (Shape shape : latest.removed) {
        if (latest.afresh)
            shape.created = now;
        // The binary search needs the list ordered by creation time. Put back among shapes created
        // at 1 and 3, one from 2 lands at index 1; equal times go after those present, so shapes
        // returning afresh keep their order.
        shapes.insert(std::upper_bound(shapes.begin(), shapes.end(), shape.created, by_age), shape);
        region += ShapePainter::bounds(shape);
    }
    // `latest` refers to this entry, so it can go only after the loop.
    _removals.removeLast();
    return region;
}

void ShapeHistory::drop_expired(double now, bool fade_enabled, double hold)
{
    auto expired = [&](const Shape &shape) {
        return !fade_opacity(shape, now, fade_enabled, hold);
    };
    // Leave the list untouched (and shared) when nothing has expired.
    if (fade_enabled && std::any_of(shapes.cbegin(), shapes.cend(), expired))
        shapes.erase(std::remove_if(shapes.begin(), shapes.end(), expired), shapes.end());
}

void ShapeHistory::move_with(const PointMove &offset_at)
{
    QVector<Shape> kept;
    kept.reserve(shapes.size());
    for (const Shape &shape : std::as_const(shapes)) {
        // A shape dropped here leaves no removal behind, so `undo_removal` cannot return it.
        if (const auto offset = offset_at(start_point(shape)))
            kept.append(moved(shape, *offset));
    }
    shapes = kept;
}
