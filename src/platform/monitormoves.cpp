// Following each monitor from one layout to the next.
#include "platform/monitormoves.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

double distance_squared(const QRect &rect, const QPointF &point)
{
    const double dx = std::max({rect.left() - point.x(), 0.0, point.x() - (rect.right() + 1)});
    const double dy = std::max({rect.top() - point.y(), 0.0, point.y() - (rect.bottom() + 1)});
    return dx * dx + dy * dy;
}

qint64 overlap(const QRect &a, const QRect &b)
{
    const QRect common = a & b;
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

// The rectangle moved by as little as keeps it inside the area, as far as it fits.
QRect pushed_into(QRect rect, const QRect &area)
{
    rect.moveLeft(std::max(area.left(), std::min(rect.left(), area.right() + 1 - rect.width())));
    rect.moveTop(std::max(area.top(), std::min(rect.top(), area.bottom() + 1 - rect.height())));
    return rect;
}

} // namespace

MonitorMoves::MonitorMoves(const ScreenLayout &before, const ScreenLayout &after)
    : _before(before.geometries)
{
    const bool by_name = before.names.size() == before.geometries.size() &&
                         after.names.size() == after.geometries.size();
    for (int i = 0; i < before.geometries.size(); ++i) {
        const int match =
            by_name ? after.names.indexOf(before.names[i]) : (i < after.geometries.size() ? i : -1);
        _after.append(match >= 0 ? std::optional<QRect>(after.geometries[match]) : std::nullopt);
    }
}

bool MonitorMoves::unchanged() const
{
    for (int i = 0; i < _before.size(); ++i) {
        if (!_after[i] || _after[i]->topLeft() != _before[i].topLeft())
            return false;
    }
    return true;
}

int MonitorMoves::_monitor_at(const QPointF &point) const
{
    int nearest = -1;
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < _before.size(); ++i) {
        const double d = distance_squared(_before[i], point);
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    return nearest;
}

int MonitorMoves::_monitor_under(const QRect &rect) const
{
    int most = -1;
    qint64 best = 0;
    for (int i = 0; i < _before.size(); ++i) {
        const qint64 common = overlap(_before[i], rect);
        if (common > best) {
            best = common;
            most = i;
        }
    }
    return most >= 0 ? most : _monitor_at(QRectF(rect).center());
}

std::optional<QPoint> MonitorMoves::offset_at(const QPointF &point) const
{
    const int monitor = _monitor_at(point);
    if (monitor < 0 || !_after[monitor])
        return std::nullopt;
    return _after[monitor]->topLeft() - _before[monitor].topLeft();
}

std::optional<QRect> MonitorMoves::moved(const QRect &rect) const
{
    const int monitor = _monitor_under(rect);
    if (monitor < 0 || !_after[monitor])
        return std::nullopt;
    const QPoint offset = _after[monitor]->topLeft() - _before[monitor].topLeft();
    return pushed_into(rect.translated(offset), *_after[monitor]);
}
