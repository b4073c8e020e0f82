#include "annotation/canvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int REPAINT_INTERVAL_MS = 16;

// Alpha marks of a painted shape that are not alphas.
constexpr int NOT_DRAWN = -1;
constexpr int DROPPED = -2;

// Antialiasing touches the pixel next to the geometry; two keep clear of rounding.
constexpr double SMOOTHING_MARGIN = 2.0;

const QString FREEHAND = QStringLiteral("freehand");
const QString LASER = QStringLiteral("laser");
const QString RECT = QStringLiteral("rect");
const QString CIRCLE = QStringLiteral("circle");
const QString ARROW = QStringLiteral("arrow");

bool builds_outline_shape(const QString &tool)
{
    return tool == RECT || tool == CIRCLE || tool == ARROW;
}

QColor with_opacity(QColor color, double opacity)
{
    color.setAlphaF(opacity);
    return color;
}

// The 16-bit alpha that a colour drawn at this opacity carries.
int drawn_alpha(double opacity)
{
    return with_opacity(Qt::black, opacity).rgba64().alpha();
}

bool env_flag(const char *name)
{
    return qEnvironmentVariableIntValue(name) != 0;
}

// How far a pen of this width reaches beyond the line it strokes.
double pen_reach(double width)
{
    // Width 0 is a one-pixel cosmetic pen.
    return std::max(std::abs(width), 1.0) / 2.0 + SMOOTHING_MARGIN;
}

// Grows a min/max box by one point.
struct Extent
{
    double left = 0, top = 0, right = -1, bottom = -1;
    bool empty = true;

    void add(const QPointF &p)
    {
        if (empty) {
            left = right = p.x();
            top = bottom = p.y();
            empty = false;
            return;
        }
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }

    QRect padded(double pad) const
    {
        if (empty)
            return {};
        return QRectF(QPointF(left - pad, top - pad), QPointF(right + pad, bottom + pad))
            .toAlignedRect();
    }
};

bool same_record(const Shape &a, const Shape &b)
{
    return a.created == b.created && a.p0 == b.p0 && a.p1 == b.p1 && a.width == b.width &&
           a.radius == b.radius && a.color == b.color && a.type == b.type && a.points == b.points;
}

bool same_record(const std::optional<Shape> &a, const std::optional<Shape> &b)
{
    if (!a || !b)
        return !a && !b;
    return same_record(*a, *b);
}

} // namespace

Canvas::Canvas(QWidget *parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    _full_repaint = env_flag("VELLIMARK_FULL_REPAINT");
    _report_paints = env_flag("VELLIMARK_PAINT_COUNT");
    timer = new QTimer(this);
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, &Canvas::_tick);
    timer->start(REPAINT_INTERVAL_MS);
}

Canvas::~Canvas()
{
    if (_report_paints)
        std::fprintf(stderr, "paints: %llu\n", static_cast<unsigned long long>(_paint_count));
}

Shape Canvas::_build_shape(const QPointF &p0, const QPointF &p1) const
{
    Shape shape;
    shape.type = current_tool;
    shape.p0 = p0;
    shape.p1 = p1;
    shape.color = current_color;
    shape.width = current_width;
    shape.radius = current_radius;
    return shape;
}

void Canvas::mousePressEvent(QMouseEvent *event)
{
    if (click_through || event->button() != Qt::LeftButton)
        return;
    const QPointF pos = event->pos();
    drawing = true;
    start_pos = pos;
    if (current_tool == FREEHAND) {
        freehand_points = {pos};
        ++_capture;
    } else if (current_tool == LASER) {
        laser_trail.append({pos, clock()});
    }
}

void Canvas::mouseMoveEvent(QMouseEvent *event)
{
    if (!drawing)
        return;
    const QPointF pos = event->pos();
    if (current_tool == FREEHAND)
        freehand_points.append(pos);
    else if (current_tool == LASER)
        laser_trail.append({pos, clock()});
    else if (builds_outline_shape(current_tool))
        live_shape = _build_shape(start_pos, pos);
}

void Canvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (!drawing)
        return;
    drawing = false;
    const QPointF pos = event->pos();
    if (current_tool == FREEHAND) {
        if (!freehand_points.isEmpty()) {
            Shape stroke;
            stroke.type = FREEHAND;
            stroke.points = freehand_points;
            stroke.color = current_color;
            stroke.width = current_width;
            stroke.created = clock();
            shapes.append(stroke);
        }
    } else if (builds_outline_shape(current_tool)) {
        const QPointF d = pos - start_pos;
        if (std::hypot(d.x(), d.y()) > 3.0) {
            Shape shape = _build_shape(start_pos, pos);
            shape.created = clock();
            shapes.append(shape);
        }
    }
    live_shape.reset();
    freehand_points.clear();
    ++_capture;
}

// --- What changed since the last paint ---------------------------------------

void Canvas::_tick()
{
    if (!isVisible())
        return;
    const QRegion region = _changed_region();
    if (region.isEmpty())
        return;
    update(region);
    emit region_changed(region);
}

QRegion Canvas::_changed_region()
{
    if (_full_repaint || _settings_changed())
        return rect();
    QRegion region;
    std::swap(region, _pending);
    _add_shape_changes(region, clock());
    if (!same_record(live_shape, _painted_live_shape)) {
        region += _painted_live_bounds;
        if (live_shape)
            region += _shape_bounds(*live_shape);
    }
    _add_stroke_change(region);
    if (!laser_trail.isEmpty() || !_painted_laser_bounds.isEmpty()) {
        region += _painted_laser_bounds;
        region += _laser_bounds();
    }
    return region.isEmpty() ? region : region & rect();
}

bool Canvas::_settings_changed() const
{
    const PaintedSettings &p = _painted_settings;
    return !_painted_once || p.tool != current_tool || p.color != current_color ||
           p.width != current_width || p.fade_seconds != fade_seconds ||
           p.fade_enabled != fade_enabled || p.click_through != click_through;
}

void Canvas::_note_settings()
{
    _painted_settings = {current_tool, current_color, current_width,
                         fade_seconds, fade_enabled,  click_through};
    _painted_once = true;
}

std::optional<double> Canvas::_opacity_at(const Shape &shape, double now) const
{
    if (!fade_enabled)
        return 1.0;
    const double age = now - shape.created.value_or(now);
    if (age > fade_seconds + FADE_DURATION)
        return std::nullopt;
    if (age > fade_seconds)
        return std::max(0.0, 1.0 - (age - fade_seconds) / FADE_DURATION);
    return 1.0;
}

int Canvas::_matching_prefix() const
{
    const int common = std::min(shapes.size(), int(_painted_shapes.size()));
    int i = 0;
    while (i < common && same_record(shapes.at(i), _painted_shapes[i].shape))
        ++i;
    return i;
}

void Canvas::_add_shape_changes(QRegion &region, double now) const
{
    const int same = _matching_prefix();
    for (int i = 0; i < same; ++i) {
        const PaintedShape &painted = _painted_shapes[i];
        const auto opacity = _opacity_at(shapes.at(i), now);
        if (!opacity || drawn_alpha(*opacity) != painted.alpha)
            region += painted.bounds;
    }
    for (size_t i = same; i < _painted_shapes.size(); ++i)
        region += _painted_shapes[i].bounds;
    for (int i = same; i < shapes.size(); ++i)
        region += _shape_bounds(shapes.at(i));
}

bool Canvas::_stroke_visible() const
{
    return drawing && current_tool == FREEHAND && !freehand_points.isEmpty();
}

QRect Canvas::_stroke_bounds()
{
    if (_extent_capture != _capture || _extent_count > freehand_points.size()) {
        _extent_capture = _capture;
        _extent_count = 0;
    }
    Extent extent;
    if (_extent_count > 0) {
        extent.add(_extent_min);
        extent.add(_extent_max);
    }
    for (int i = _extent_count; i < freehand_points.size(); ++i)
        extent.add(freehand_points.at(i));
    _extent_count = freehand_points.size();
    _extent_min = {extent.left, extent.top};
    _extent_max = {extent.right, extent.bottom};
    // A single point is a dot one pixel wider than the pen.
    return extent.padded(pen_reach(current_width) + 1.0);
}

void Canvas::_add_stroke_change(QRegion &region)
{
    const PaintedStroke &old = _painted_stroke;
    const bool visible = _stroke_visible();
    if (!visible && !old.visible)
        return;
    const int count = visible ? freehand_points.size() : 0;
    const bool same_capture = visible && old.visible && old.capture == _capture &&
                              count >= old.count && freehand_points.at(0) == old.first &&
                              freehand_points.at(old.count - 1) == old.last;
    if (same_capture) {
        if (count == old.count)
            return;
        // Only the new segments, from the last painted point on.
        Extent extent;
        for (int i = old.count - 1; i < count; ++i)
            extent.add(freehand_points.at(i));
        region += extent.padded(pen_reach(current_width) + 1.0);
        return;
    }
    region += old.bounds;
    if (visible)
        region += _stroke_bounds();
}

void Canvas::_note_stroke()
{
    PaintedStroke &p = _painted_stroke;
    p.visible = _stroke_visible();
    p.capture = _capture;
    p.count = p.visible ? freehand_points.size() : 0;
    p.bounds = p.visible ? _stroke_bounds() : QRect();
    p.first = p.visible ? freehand_points.first() : QPointF();
    p.last = p.visible ? freehand_points.last() : QPointF();
}

QRect Canvas::_laser_bounds() const
{
    Extent extent;
    for (const LaserPoint &sample : laser_trail)
        extent.add(sample.pos);
    const double width = current_width;
    const double glow = std::abs(width) * 2.2 + SMOOTHING_MARGIN;
    return extent.padded(std::max(pen_reach(std::max(2.0, width)), glow));
}

QRect Canvas::_shape_bounds(const Shape &shape)
{
    const double reach = pen_reach(shape.width);
    Extent extent;
    if (shape.type == FREEHAND) {
        for (const QPointF &p : shape.points)
            extent.add(p);
        return extent.padded(reach + 1.0); // a single point is a wider dot
    }
    extent.add(shape.p0);
    extent.add(shape.p1);
    if (shape.type == ARROW) {
        const double angle = std::atan2(shape.p1.y() - shape.p0.y(), shape.p1.x() - shape.p0.x());
        for (const QPointF &p : _arrow_head_points(shape.p1, angle, shape.width))
            extent.add(p);
    } else if (shape.type != RECT && shape.type != CIRCLE) {
        return {};
    }
    return extent.padded(reach);
}

// --- Painting -------------------------------------------------------------------

bool Canvas::PaintPass::covers(const QRect &area) const
{
    if (whole || area.isEmpty())
        return true;
    long long covered = 0;
    for (const QRect &r : region)
        covered += qlonglong(r.intersected(area).width()) * r.intersected(area).height();
    return covered == qlonglong(area.width()) * area.height();
}

bool Canvas::PaintPass::covers(const QRegion &area) const
{
    for (const QRect &r : area) {
        if (!covers(r))
            return false;
    }
    return true;
}

void Canvas::_note_change(const PaintPass &pass, const QRect &area)
{
    const QRect visible = area & rect();
    if (!pass.covers(visible))
        _pending += visible;
}

void Canvas::paintEvent(QPaintEvent *event)
{
    ++_paint_count;
    PaintPass pass;
    pass.region = event->region();
    pass.region_bounds = event->rect();
    pass.whole = pass.region.rectCount() == 1 && pass.region_bounds.contains(rect());

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!click_through) {
        // A translucent window's backing store is cleared before each paint,
        // so copying the backdrop in gives the same pixels as blending it.
        if (window()->testAttribute(Qt::WA_TranslucentBackground))
            painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), QColor(0, 0, 0, 1));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    if (_settings_changed()) {
        _note_change(pass, rect());
        _note_settings();
    }

    _paint_shapes(painter, pass);

    if (!same_record(live_shape, _painted_live_shape)) {
        _note_change(pass, _painted_live_bounds);
        _painted_live_shape = live_shape;
        _painted_live_bounds = live_shape ? _shape_bounds(*live_shape) : QRect();
        _note_change(pass, _painted_live_bounds);
    }
    if (live_shape && pass.region.intersects(_painted_live_bounds))
        _draw_shape_in(painter, *live_shape, 1.0, pass.whole ? QRect() : pass.region_bounds);

    _paint_stroke(painter, pass);

    _draw_laser_trail(painter);
    const QRect laser = _laser_bounds();
    if (!laser.isEmpty() || !_painted_laser_bounds.isEmpty()) {
        _note_change(pass, _painted_laser_bounds);
        _note_change(pass, laser);
        _painted_laser_bounds = laser;
    }
}

void Canvas::_paint_shapes(QPainter &painter, const PaintPass &pass)
{
    const double now = clock();
    const int same = _matching_prefix();
    for (size_t i = same; i < _painted_shapes.size(); ++i)
        _note_change(pass, _painted_shapes[i].bounds);
    _painted_shapes.erase(_painted_shapes.begin() + same, _painted_shapes.end());

    const QRect visible = pass.whole ? QRect() : pass.region_bounds;
    bool dropped = false;
    for (int i = 0; i < shapes.size(); ++i) {
        const Shape &shape = shapes.at(i);
        if (i >= same)
            _painted_shapes.push_back({shape, _shape_bounds(shape), NOT_DRAWN});
        PaintedShape &painted = _painted_shapes[i];
        const auto opacity = _opacity_at(shape, now);
        if (!opacity) {
            if (painted.alpha != NOT_DRAWN)
                _note_change(pass, painted.bounds);
            painted.alpha = DROPPED;
            dropped = true;
            continue;
        }
        if (pass.region.intersects(painted.bounds))
            _draw_shape_in(painter, shape, *opacity, visible);
        const int alpha = drawn_alpha(*opacity);
        if (alpha != painted.alpha) {
            _note_change(pass, painted.bounds);
            painted.alpha = alpha;
        }
    }
    if (dropped)
        _drop_expired();
}

// Removes the shapes that the last paint found expired, keeping the order.
void Canvas::_drop_expired()
{
    int kept = 0;
    for (int i = 0; i < shapes.size(); ++i) {
        if (_painted_shapes[i].alpha == DROPPED)
            continue;
        if (kept != i) {
            shapes[kept] = std::move(shapes[i]);
            _painted_shapes[kept] = std::move(_painted_shapes[i]);
        }
        ++kept;
    }
    shapes.erase(shapes.begin() + kept, shapes.end());
    _painted_shapes.erase(_painted_shapes.begin() + kept, _painted_shapes.end());
}

void Canvas::_paint_stroke(QPainter &painter, const PaintPass &pass)
{
    QRegion change;
    _add_stroke_change(change);
    if (!change.isEmpty()) {
        if (!pass.covers(change & rect()))
            _pending += change & rect();
        _note_stroke();
    }
    if (!_painted_stroke.visible || !pass.region.intersects(_painted_stroke.bounds))
        return;
    const QColor color = with_opacity(current_color, 1.0);
    if (freehand_points.size() == 1) {
        _draw_dot(painter, freehand_points.first(), color, current_width);
        return;
    }
    painter.setPen(QPen(color, current_width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    _draw_segments(painter, freehand_points, current_width,
                   pass.whole ? QRect() : pass.region_bounds);
}

void Canvas::_draw_shape(QPainter &painter, const Shape &shape, double opacity) const
{
    _draw_shape_in(painter, shape, opacity, QRect());
}

void Canvas::_draw_shape_in(QPainter &painter, const Shape &shape, double opacity,
                            const QRect &visible) const
{
    const QColor color = with_opacity(shape.color, opacity);
    painter.setPen(QPen(color, shape.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);

    if (shape.type == FREEHAND) {
        if (shape.points.size() == 1) {
            _draw_dot(painter, shape.points.first(), color, shape.width);
            return;
        }
        _draw_segments(painter, shape.points, shape.width, visible);
    } else if (shape.type == RECT) {
        painter.drawRoundedRect(QRectF(shape.p0, shape.p1).normalized(), shape.radius, shape.radius,
                                Qt::AbsoluteSize);
    } else if (shape.type == CIRCLE) {
        painter.drawEllipse(QRectF(shape.p0, shape.p1).normalized());
    } else if (shape.type == ARROW) {
        const double angle = std::atan2(shape.p1.y() - shape.p0.y(), shape.p1.x() - shape.p0.x());
        const auto head = _arrow_head_points(shape.p1, angle, shape.width);
        painter.drawLine(shape.p0, head[0]);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        const QPointF triangle[] = {shape.p1, head[1], head[2]};
        painter.drawPolygon(triangle, 3);
    }
}

void Canvas::_draw_dot(QPainter &painter, const QPointF &center, const QColor &color, int width)
{
    const double r = width / 2.0 + 1.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(center, r, r);
}

// Separate segments, so that their round caps overlap at every joint and a
// partly transparent stroke shows its colour twice there. Segments that lie
// wholly outside `visible` (when it is not null) are left out.
void Canvas::_draw_segments(QPainter &painter, const QVector<QPointF> &points, double width,
                            const QRect &visible)
{
    const QPointF *p = points.constData();
    const int count = points.size();
    if (visible.isNull()) {
        for (int i = 1; i < count; ++i)
            painter.drawLine(p[i - 1], p[i]);
        return;
    }
    const double reach = pen_reach(width);
    const double left = visible.left() - reach;
    const double top = visible.top() - reach;
    const double right = visible.right() + 1 + reach;
    const double bottom = visible.bottom() + 1 + reach;
    for (int i = 1; i < count; ++i) {
        const QPointF &a = p[i - 1];
        const QPointF &b = p[i];
        if (std::max(a.x(), b.x()) < left || std::min(a.x(), b.x()) > right ||
            std::max(a.y(), b.y()) < top || std::min(a.y(), b.y()) > bottom)
            continue;
        painter.drawLine(a, b);
    }
}

std::array<QPointF, 3> Canvas::_arrow_head_points(const QPointF &tip, double angle, double width)
{
    const double base_head_len = std::max(12.0, width * 3.2);
    const double spread = M_PI / 6.0;
    const double length = base_head_len * std::cos(spread) * 2.0;
    const double half_width = base_head_len * std::sin(spread);
    const QPointF d(std::cos(angle), std::sin(angle));
    const QPointF n(-std::sin(angle), std::cos(angle));
    const QPointF base = tip - length * d;
    return {base, base + half_width * n, base - half_width * n};
}

void Canvas::_draw_laser_trail(QPainter &painter)
{
    const double now = clock();
    laser_trail.erase(
        std::remove_if(laser_trail.begin(), laser_trail.end(),
                       [now](const LaserPoint &p) { return now - p.created > LASER_FADE_SECONDS; }),
        laser_trail.end());
    if (laser_trail.isEmpty())
        return;

    const QColor base = current_color;
    auto opacity_of = [now](const LaserPoint &p) {
        return std::max(0.0, 1.0 - (now - p.created) / LASER_FADE_SECONDS);
    };
    QPen pen(base, std::max(2, current_width));
    pen.setCapStyle(Qt::RoundCap);
    for (int i = 1; i < laser_trail.size(); ++i) {
        pen.setColor(with_opacity(base, opacity_of(laser_trail[i])));
        painter.setPen(pen);
        painter.drawLine(laser_trail[i - 1].pos, laser_trail[i].pos);
    }

    const LaserPoint &head = laser_trail.last();
    const double tip_opacity = opacity_of(head);
    painter.setPen(Qt::NoPen);
    painter.setBrush(with_opacity(base, tip_opacity * 0.35));
    painter.drawEllipse(head.pos, current_width * 2.2, current_width * 2.2);
    painter.setBrush(with_opacity(base, tip_opacity));
    painter.drawEllipse(head.pos, current_width * 0.9, current_width * 0.9);
}
