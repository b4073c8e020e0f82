// The canvas's repaints and painting.

#include "annotation/canvas.h"

#include "annotation/shapepainter.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

// --- Repaints --------------------------------------------------------------------

bool Canvas::_stroke_visible() const
{
    const CanvasTool *tool = _tool();
    return drawing && tool && tool->shows_stroke(*this) && !freehand_points.isEmpty();
}

CanvasScene Canvas::_scene() const
{
    const Tool tool = tool_from_name(current_tool).value_or(Tool::Freehand);
    return {history.shapes,
            live_shape,
            freehand_points,
            _stroke_visible(),
            _stroke_generation,
            laser_trail,
            drawing,
            tool,
            current_color,
            current_width,
            fade_seconds,
            fade_enabled,
            click_through,
            rect(),
            freehand_widths.isEmpty()
                ? 0.0
                : ShapePainter::pen_width(tool, current_width) * PRESSURE_WIDTH_HIGH};
}

// Asks for the area that input changed, so that ink shows in the same turn
// of the event loop; the toolkit merges the requests into one paint. Input
// that comes within one refresh of the screen after the last paint waits for
// the end of that refresh, when a tick repaints all that changed since: a fast
// mouse causes no more paints than the screen shows, and no motion waits
// longer than one refresh.
void Canvas::_repaint_input(const QRect &added)
{
    if (scheduler.defers_input(isVisible()))
        return;
    if (_tracker.always_whole) {
        update();
        return;
    }
    QRegion region = _tracker.input_change(_scene());
    region += added & rect();
    if (!region.isEmpty())
        update(region); // the paint plans the next tick
    else if (isVisible())
        scheduler.run_every_frame(); // what changed lies off the canvas; the next tick plans on
}

void Canvas::update()
{
    update(QRegion(rect()));
}

void Canvas::update(const QRegion &region)
{
    QWidget::update(region);
    emit region_changed(region);
}

QWidget *Canvas::surface()
{
    return this;
}

void Canvas::watch_repaints(QObject *receiver, std::function<void(const QRegion &)> changed)
{
    connect(this, &Canvas::region_changed, receiver, std::move(changed));
}

void Canvas::_tick()
{
    if (!isVisible()) {
        scheduler.stop();
        return;
    }
    const double now = scheduler.clock();
    const QRegion region = _tracker.to_repaint(_scene(), now);
    if (!region.isEmpty()) {
        update(region); // the paint plans the next tick
        return;
    }
    // Nothing visible changes: whatever ran out lies off the canvas or has no
    // pixels left. Drop it now, as a paint would have.
    history.drop_expired(now, fade_enabled, fade_seconds);
    _prune_laser(now);
    _tracker.paint(_scene(), QRegion(), now);
    scheduler.wait_for_change(_tracker.seconds_to_next_change(_scene(), now), isVisible());
}

void Canvas::_prune_laser(double now)
{
    auto expired = [now](const LaserPoint &p) { return now - p.created > LASER_FADE_SECONDS; };
    if (std::any_of(laser_trail.cbegin(), laser_trail.cend(), expired))
        laser_trail.erase(std::remove_if(laser_trail.begin(), laser_trail.end(), expired),
                          laser_trail.end());
}

// --- Painting --------------------------------------------------------------------

void Canvas::paintEvent(QPaintEvent *event)
{
    ++_paint_count;
    const double now = scheduler.clock();
    scheduler.painted(now);
    history.drop_expired(now, fade_enabled, fade_seconds);
    _prune_laser(now);
    const PaintPlan plan = _tracker.paint(_scene(), event->region(), now);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int painted = _paint_backdrop(painter);
    _visible = plan.visible;
    for (const auto &[index, opacity] : plan.shapes) {
        if (index >= painted)
            _draw_shape(painter, history.shapes.at(index), opacity);
    }
    if (plan.live_shape)
        _draw_shape(painter, *live_shape, 1.0);
    if (plan.stroke)
        _stroke_layer.draw(painter, _stroke(), _stroke_generation, size(), devicePixelRatioF(),
                           event->region().boundingRect(),
                           opaque_ink ? InkRegion::OPAQUE_GROWTH : 0.0);
    else if (!_stroke_visible())
        _stroke_layer.release();
    _visible = QRect();
    const double laser_now = scheduler.clock();
    _prune_laser(laser_now);
    ShapePainter::draw_laser(painter, laser_trail, laser_now, current_color, current_width,
                             opaque_ink ? InkRegion::OPAQUE_GROWTH : 0.0);
    painter.end();
    if (opaque_ink)
        _report_ink();
    else
        _reported_ink.reset(); // the next opaque paint reports afresh
    scheduler.wait_for_change(_tracker.seconds_to_next_change(_scene(), now), isVisible());
}

void Canvas::_report_ink()
{
    const QRegion ink = _ink.of_scene(_scene());
    if (_reported_ink && ink == *_reported_ink)
        return;
    _reported_ink = ink;
    emit ink_changed(ink);
}

// The backdrop, and with it the finished shapes while fading is off and
// there are many: copied from a picture of them. A translucent window's
// backing store is cleared before each paint, so copying gives the same
// pixels as blending. A board is one opaque fill. Returns how many of the
// leading shapes it painted.
int Canvas::_paint_backdrop(QPainter &painter)
{
    const bool translucent = window()->testAttribute(Qt::WA_TranslucentBackground);
    const QColor backdrop = _backdrop();
    const int cached =
        translucent && !opaque_ink
            ? _cache.update(history.shapes, !fade_enabled, backdrop, size(), devicePixelRatioF())
            : 0;
    if (cached > 0 || backdrop.alpha() > 0) {
        if (translucent)
            painter.setCompositionMode(QPainter::CompositionMode_Source);
        if (cached > 0)
            painter.drawImage(QPoint(), _cache.image());
        else
            painter.fillRect(rect(), backdrop);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    return cached;
}

// A board, or in drawing mode a backdrop that is all but clear: pixels that
// are not wholly transparent take the pointer. In click-through mode, none.
QColor Canvas::_backdrop() const
{
    if (board != Board::None)
        return board_color(board);
    return click_through ? QColor(Qt::transparent) : QColor(0, 0, 0, 1);
}

std::function<QImage()> Canvas::picture_drawing() const
{
    const std::optional<Shape> stroke =
        _stroke_visible() ? std::optional<Shape>(_stroke()) : std::nullopt;
    return
        [shapes = history.shapes, live = live_shape, stroke, trail = laser_trail,
         now = scheduler.clock(), color = current_color, width = current_width, fade = fade_enabled,
         seconds = fade_seconds, backdrop = board_color(board), area = size()] {
            QImage image(area, QImage::Format_ARGB32_Premultiplied);
            image.fill(backdrop);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            for (const Shape &shape : shapes) {
                if (const std::optional<double> opacity = fade_opacity(shape, now, fade, seconds))
                    ShapePainter::draw_shape(painter, shape, *opacity);
            }
            if (live)
                ShapePainter::draw_shape(painter, *live, 1.0);
            if (stroke)
                ShapePainter::draw_shape(painter, *stroke, 1.0);
            ShapePainter::draw_laser(painter, trail, now, color, width);
            return image;
        };
}

// The stroke being captured, as the current tool would finish it.
Shape Canvas::_stroke() const
{
    Shape stroke;
    stroke.type = tool_from_name(current_tool).value_or(Tool::Freehand);
    stroke.points = freehand_points;
    stroke.widths = freehand_widths;
    stroke.color = current_color;
    stroke.width = current_width;
    return stroke;
}

void Canvas::_draw_shape(QPainter &painter, const Shape &shape, double opacity) const
{
    if (opaque_ink)
        ShapePainter::draw_shape(painter, shape, 1.0, _visible, InkRegion::OPAQUE_GROWTH);
    else
        ShapePainter::draw_shape(painter, shape, opacity, _visible);
}
