// What to repaint: compares what the canvas last painted with its scene now.

#include "annotation/repainttracker.h"

#include "annotation/shapepainter.h"
#include "annotation/textshape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The alpha mark of a shape that has no pixels on screen yet.
constexpr int NOT_DRAWN = -1;

// The 16-bit alpha that a colour drawn at this opacity carries (as setAlphaF rounds).
int drawn_alpha(double opacity)
{
    // Comparing whole steps makes equal-looking opacities equal: 0.5 gives 32768, and one 16 ms
    // frame of the 1.4 s fade moves the result by about 749.
    return qRound(opacity * 65535.0);
}

// Two absent shapes count as the same; one absent and one present is a change.
bool same_record(const std::optional<Shape> &a, const std::optional<Shape> &b)
{
    if (!a || !b)
        return !a && !b;
    return same_record(*a, *b);
}

// Takes the wider of the two pens, so the padded rectangles hold the stroke whichever of them
// draws it.
double stroke_reach(const CanvasScene &scene)
{
    return ShapePainter::stroke_reach(
        std::max(double(ShapePainter::pen_width(scene.tool, scene.width)), scene.stroke_pen));
}

// Widened before multiplying, because 65536 × 32768 pixels would already overflow an int. A null
// rectangle gives 0, which the sums over intersections rely on.
qint64 area_of(const QRect &r)
{
    return qint64(r.width()) * r.height();
}

} // namespace

// Collects changed areas. Past MAX_RECTS rectangles or half of the canvas it
// gives up and asks for the whole canvas, so that it costs at most a bounded
// number of region operations however much changed.
class RepaintTracker::Changes
{
public:
    // Without `capped` it keeps every area however many there are.
    explicit Changes(const QRect &canvas, bool capped = true)
        : _canvas(canvas)
        , _capped(capped)
    {}

    // Areas are clipped first, so what lies off the canvas counts towards neither limit. Overlaps
    // are counted twice, which overstates the cover but avoids measuring the region: on a canvas
    // of 1000 × 800, adding one area of 300,000 pixels twice passes the limit of 400,000 and asks
    // for everything.
    void add(const QRect &area)
    {
        const QRect visible = area & _canvas;
        if (_whole || visible.isEmpty())
            return;
        _covered += area_of(visible);
        if (_capped && (++_count > MAX_RECTS || 2 * _covered > area_of(_canvas))) {
            _whole = true;
            return;
        }
        _region += visible;
    }
    bool whole() const { return _whole; }
    QRegion region() const { return _whole ? QRegion(_canvas) : _region; }

private:
    QRect _canvas;
    bool _capped;
    QRegion _region;
    int _count = 0;
    qint64 _covered = 0;
    bool _whole = false;
};

// The area one paint brings up to date.
struct RepaintTracker::Pass
{
    Pass(const QRegion &painted, const QRect &whole_canvas)
        : region(painted)
        , bounds(painted.boundingRect())
        , whole(painted.rectCount() == 1 && bounds.contains(whole_canvas))
        , canvas(whole_canvas)
    {}

    // True only if every pixel of the area was painted. The rectangles of a QRegion never overlap,
    // so their intersections with the area add up to its full size exactly when no gap is left.
    bool covers(const QRect &area) const
    {
        // The bounding box decides alone only for a single rectangle; with several it also spans
        // the gaps between them.
        if (whole || area.isEmpty() || (bounds.contains(area) && region.rectCount() == 1))
            return true;
        qint64 covered = 0;
        for (const QRect &r : region)
            covered += area_of(r & area);
        return covered == area_of(area);
    }
    bool shows(const QRect &area) const
    {
        return whole || (bounds.intersects(area) && region.intersects(area));
    }

    QRegion region;
    QRect bounds;
    bool whole;
    QRect canvas;
};

// At 144 Hz the gap is about 6.9 ms; at 60 Hz a refresh lasts 16.7 ms, so the 16 ms frame is the
// limit.
double RepaintTracker::input_gap(double refresh_rate)
{
    return refresh_rate > 0.0 ? std::min(FRAME_SECONDS, 1.0 / refresh_rate) : FRAME_SECONDS;
}

// Taking the pending areas empties them, so the caller has to repaint what this returns or they
// are lost. The early return for the whole canvas leaves them in place for the next request.
QRegion RepaintTracker::to_repaint(const CanvasScene &scene, double now)
{
    if (always_whole || _settings_changed(scene))
        return scene.area;
    Changes changes(scene.area);
    for (const QRect &r : std::exchange(_pending, QRegion()))
        changes.add(r);
    _add_shape_changes(changes, scene, now);
    _add_input_changes(changes, scene);
    return changes.region();
}

// Neither reads nor clears the pending areas, which stay for the next tick. It isn't const because
// measuring the stroke advances the cached extent.
QRegion RepaintTracker::input_change(const CanvasScene &scene)
{
    Changes changes(scene.area);
    _add_input_changes(changes, scene);
    return changes.region();
}

// With a hold of 5 s, a shape created at 10 and asked about at 12 gives 3; the earliest shape
// decides. Pending areas give 0, so that a tick comes soon to paint them.
double RepaintTracker::seconds_to_next_change(const CanvasScene &scene, double now) const
{
    if (scene.drawing || !scene.laser_trail.isEmpty() || !_pending.isEmpty())
        return 0.0;
    double next = std::numeric_limits<double>::infinity();
    if (!scene.fade_enabled)
        return next;
    for (const Shape &shape : scene.shapes) {
        const double hold_left = scene.fade_seconds - (now - shape.created.value_or(now));
        if (hold_left < 0.0)
            return 0.0; // fading, or expired and not yet dropped
        next = std::min(next, hold_left);
    }
    return next;
}

bool RepaintTracker::_settings_changed(const CanvasScene &scene) const
{
    const PaintedSettings &p = _painted_settings;
    return !_painted_once || p.tool != scene.tool || p.color != scene.color ||
           p.width != scene.width || p.fade_seconds != scene.fade_seconds ||
           p.fade_enabled != scene.fade_enabled || p.click_through != scene.click_through;
}

int RepaintTracker::_matching_prefix(const QVector<Shape> &shapes) const
{
    // The painted copy keeps its data alive, so a change to the scene's list has to detach to a
    // new address. An equal address therefore proves equal contents without comparing records.
    if (shapes.constData() == _painted_list.constData())
        return shapes.size();
    const int common = std::min(shapes.size(), _painted_list.size());
    int i = 0;
    while (i < common && same_record(shapes.at(i), _painted_list.at(i)))
        ++i;
    return i;
}

// Shapes before the first difference need a repaint only if their alpha moves. From there on both
// the old and the new areas are added: if B is removed from A, B, C, the prefix is 1, and the old
// areas of B and C and the new one of C are asked for.
void RepaintTracker::_add_shape_changes(Changes &changes, const CanvasScene &scene,
                                        double now) const
{
    const int same = _matching_prefix(scene.shapes);
    auto alpha_at = [&](const Shape &shape, double time) {
        // An expired shape maps to 0 like a fully faded one, so running out of time at alpha 0
        // asks for no further repaint.
        const auto opacity = fade_opacity(shape, time, scene.fade_enabled, scene.fade_seconds);
        return opacity ? drawn_alpha(*opacity) : 0;
    };
    for (int i = 0; i < same && !changes.whole(); ++i) {
        const PaintedShape &painted = _painted_shapes[size_t(i)];
        const Shape &shape = scene.shapes.at(i);
        // Also a shape whose alpha changes before the next frame: a paint
        // that comes a little after its request then still shows it right.
        if (alpha_at(shape, now) != painted.alpha ||
            alpha_at(shape, now + FRAME_SECONDS) != painted.alpha)
            changes.add(painted.bounds);
    }
    for (size_t i = size_t(same); i < _painted_shapes.size() && !changes.whole(); ++i)
        changes.add(_painted_shapes[i].bounds);
    for (int i = same; i < scene.shapes.size() && !changes.whole(); ++i)
        changes.add(ShapePainter::bounds(scene.shapes.at(i)));
}

// The laser trail is not compared: while it has samples, its old and new bounds are both added,
// since it fades without input. Once it is empty, the painted bounds are added until a paint
// records their removal.
void RepaintTracker::_add_input_changes(Changes &changes, const CanvasScene &scene)
{
    if (!same_record(scene.live_shape, _painted_live_shape)) {
        for (const QRect &r : _live_change(scene))
            changes.add(r);
    }
    _add_stroke_change(changes, scene);
    if (!scene.laser_trail.isEmpty() || !_painted_laser_bounds.isEmpty()) {
        changes.add(_painted_laser_bounds);
        changes.add(ShapePainter::laser_bounds(scene.laser_trail, scene.width));
    }
}

// The old and the new outline of the shape under construction; of a text being
// typed, only what the typing changed.
std::vector<QRect> RepaintTracker::_live_change(const CanvasScene &scene) const
{
    // A null result means the change could not be narrowed down, and both outlines are used
    // instead. Where one of the shapes is absent its rectangle is empty, which the callers ignore.
    if (scene.live_shape && _painted_live_shape) {
        const QRect typed = TextShape::change(*_painted_live_shape, *scene.live_shape);
        if (!typed.isNull())
            return {typed};
    }
    return {_painted_live_bounds,
            scene.live_shape ? ShapePainter::bounds(*scene.live_shape) : QRect()};
}

// Needs at least one point. The extent is kept between calls and only points past the count are
// visited: with 500 measured and 3 added, the loop runs 3 times. A new capture or a shorter list
// starts it afresh. Padding is applied on each call and not stored, because the reach can change.
QRect RepaintTracker::_stroke_bounds(const CanvasScene &scene)
{
    const QVector<QPointF> &points = scene.stroke;
    if (_extent_capture != scene.capture || _extent_count > points.size()) {
        _extent_capture = scene.capture;
        _extent_count = 0;
    }
    QPointF low = _extent_count > 0 ? _extent_min : points.first();
    QPointF high = _extent_count > 0 ? _extent_max : points.first();
    for (int i = _extent_count; i < points.size(); ++i) {
        const QPointF &p = points.at(i);
        low = {std::min(low.x(), p.x()), std::min(low.y(), p.y())};
        high = {std::max(high.x(), p.x()), std::max(high.y(), p.y())};
    }
    _extent_count = points.size();
    _extent_min = low;
    _extent_max = high;
    const QPointF box[] = {low, high};
    return ShapePainter::padded_extent(box, 2, stroke_reach(scene));
}

void RepaintTracker::_add_stroke_change(Changes &changes, const CanvasScene &scene)
{
    const PaintedStroke &old = _painted_stroke;
    const bool visible = scene.stroke_visible;
    if (!visible && !old.visible)
        return;
    const QVector<QPointF> &points = scene.stroke;
    const int count = visible ? points.size() : 0;
    // The order of the tests matters: the count check keeps both index lookups in range. Comparing
    // the first and last painted points catches a stroke that was moved or replaced within the
    // same capture.
    const bool same_capture = visible && old.visible && old.capture == scene.capture &&
                              count >= old.count && points.at(0) == old.first &&
                              points.at(old.count - 1) == old.last;
    // Starting at the last painted point includes the segment that joins old to new: going from 10
    // points to 12 measures the 3 points from index 9. No new points means no change.
    if (same_capture) {
        // Only the new segments, from the last painted point on.
        if (count > old.count)
            changes.add(ShapePainter::padded_extent(points.constData() + old.count - 1,
                                                    count - old.count + 1, stroke_reach(scene)));
        return;
    }
    // The old bounds are empty if no stroke was painted, and then add nothing.
    changes.add(old.bounds);
    if (visible)
        changes.add(_stroke_bounds(scene));
}

// Clipping comes first because pixels off the canvas can never be covered and would stay pending
// forever. An area covered in part is kept whole.
void RepaintTracker::_note(const Pass &pass, const QRect &area)
{
    const QRect visible = area & pass.canvas;
    if (!pass.covers(visible))
        _pending += visible;
}

// Each part is compared with its record before the record is overwritten, and whatever the region
// misses goes to the pending areas. That is what allows the records to describe the scene as it is
// now even after a partial paint.
PaintPlan RepaintTracker::paint(const CanvasScene &scene, const QRegion &region, double now)
{
    const Pass pass(region, scene.area);
    PaintPlan plan;
    plan.visible = pass.whole ? QRect() : pass.bounds;
    if (_settings_changed(scene)) {
        // The new settings are recorded below even if the region is small, so the rest of the
        // canvas must be made pending here or it would keep its old look.
        _note(pass, scene.area);
        _painted_settings = {scene.tool,         scene.color,        scene.width,
                             scene.fade_seconds, scene.fade_enabled, scene.click_through};
        _painted_once = true;
    }

    _paint_shapes(pass, scene, now, plan);

    if (!same_record(scene.live_shape, _painted_live_shape)) {
        for (const QRect &r : _live_change(scene))
            _note(pass, r);
        _painted_live_shape = scene.live_shape;
        _painted_live_bounds = scene.live_shape ? ShapePainter::bounds(*scene.live_shape) : QRect();
    }
    plan.live_shape = scene.live_shape && pass.shows(_painted_live_bounds);

    // Uncapped, because giving up would turn a long stroke into the whole canvas and leave all of
    // it pending after a small paint.
    Changes stroke_change(scene.area, false);
    _add_stroke_change(stroke_change, scene);
    // Growth wholly off the canvas gives an empty region and leaves the record alone; the next
    // comparison then starts from the same painted point and loses no segment.
    if (!stroke_change.region().isEmpty()) {
        for (const QRect &r : stroke_change.region())
            _note(pass, r);
        PaintedStroke &p = _painted_stroke;
        p.visible = scene.stroke_visible;
        p.capture = scene.capture;
        p.count = p.visible ? scene.stroke.size() : 0;
        // The bounds of the whole stroke, not of its new segments, so that removing it later
        // clears all of it.
        p.bounds = p.visible ? _stroke_bounds(scene) : QRect();
        p.first = p.visible ? scene.stroke.first() : QPointF();
        p.last = p.visible ? scene.stroke.last() : QPointF();
    }
    plan.stroke = _painted_stroke.visible && pass.shows(_painted_stroke.bounds);

    const QRect laser = ShapePainter::laser_bounds(scene.laser_trail, scene.width);
    if (!laser.isEmpty() || !_painted_laser_bounds.isEmpty()) {
        _note(pass, _painted_laser_bounds);
        _note(pass, laser);
        _painted_laser_bounds = laser;
    }
    return plan;
}

// Carries bounds and alphas over to the current list, then brings each alpha up to date. If A has
// expired from A, B, C, its record is passed over and those of B and C are kept, so neither is
// painted again for a mere shift of index.
void RepaintTracker::_paint_shapes(const Pass &pass, const CanvasScene &scene, double now,
                                   PaintPlan &plan)
{
    const QVector<Shape> &shapes = scene.shapes;
    std::vector<PaintedShape> next;
    next.reserve(size_t(shapes.size()));
    // Walk the painted records along the list; records of shapes that have
    // expired since are gone from it and are passed over.
    size_t i = 0;
    int j = 0;
    if (shapes.constData() == _painted_list.constData()) {
        // Moving every record over and setting both indices to the end skips the merging loops
        // below.
        next = std::move(_painted_shapes);
        i = next.size();
        j = shapes.size();
    }
    while (j < shapes.size() && i < _painted_shapes.size()) {
        if (same_record(shapes.at(j), _painted_list.at(int(i)))) {
            next.push_back(_painted_shapes[i++]);
            ++j;
            continue;
        }
        // A missing shape that still has an opacity did not expire, so the lists differ for
        // another reason; the remaining old records are then cleared and the remaining shapes
        // start as new.
        if (fade_opacity(_painted_list.at(int(i)), now, scene.fade_enabled, scene.fade_seconds))
            break;
        // A shape last painted at alpha 0 left no pixels to clear.
        if (_painted_shapes[i].alpha > 0)
            _note(pass, _painted_shapes[i].bounds);
        ++i;
    }
    for (; i < _painted_shapes.size(); ++i)
        _note(pass, _painted_shapes[i].bounds);
    // The mark lies below every real alpha, so the comparison further down always notes the area
    // of a new shape.
    for (; j < shapes.size(); ++j)
        next.push_back({ShapePainter::bounds(shapes.at(j)), NOT_DRAWN});

    plan.shapes.reserve(next.size());
    for (int k = 0; k < shapes.size(); ++k) {
        PaintedShape &painted = next[size_t(k)];
        const auto opacity =
            fade_opacity(shapes.at(k), now, scene.fade_enabled, scene.fade_seconds);
        const int alpha = opacity ? drawn_alpha(*opacity) : 0;
        if (alpha != painted.alpha) {
            _note(pass, painted.bounds);
            // Recorded even if the shape lies outside the pass, since its area is pending by then.
            painted.alpha = alpha;
        }
        if (opacity && pass.shows(painted.bounds))
            plan.shapes.emplace_back(k, *opacity);
    }
    // Records and list are matched by index, so both must be replaced together.
    _painted_shapes = std::move(next);
    _painted_list = shapes;
}
