#include "annotation/canvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

constexpr int REPAINT_INTERVAL_MS = 16;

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

} // namespace

Canvas::Canvas(QWidget *parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    timer->start(REPAINT_INTERVAL_MS);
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
    if (current_tool == FREEHAND)
        freehand_points = {pos};
    else if (current_tool == LASER)
        laser_trail.append({pos, clock()});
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
}

void Canvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!click_through)
        painter.fillRect(rect(), QColor(0, 0, 0, 1));

    const double now = clock();
    QVector<Shape> survivors;
    survivors.reserve(shapes.size());
    for (const Shape &shape : qAsConst(shapes)) {
        double opacity = 1.0;
        if (fade_enabled) {
            const double age = now - shape.created.value_or(now);
            if (age > fade_seconds + FADE_DURATION)
                continue;
            if (age > fade_seconds)
                opacity = std::max(0.0, 1.0 - (age - fade_seconds) / FADE_DURATION);
        }
        _draw_shape(painter, shape, opacity);
        survivors.append(shape);
    }
    shapes = survivors;

    if (live_shape)
        _draw_shape(painter, *live_shape, 1.0);
    if (drawing && current_tool == FREEHAND && !freehand_points.isEmpty()) {
        Shape stroke;
        stroke.type = FREEHAND;
        stroke.points = freehand_points;
        stroke.color = current_color;
        stroke.width = current_width;
        _draw_shape(painter, stroke, 1.0);
    }
    _draw_laser_trail(painter);
}

void Canvas::_draw_shape(QPainter &painter, const Shape &shape, double opacity) const
{
    const QColor color = with_opacity(shape.color, opacity);
    painter.setPen(QPen(color, shape.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);

    if (shape.type == FREEHAND) {
        if (shape.points.size() == 1) {
            const double r = shape.width / 2.0 + 1.0;
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            painter.drawEllipse(shape.points.first(), r, r);
            return;
        }
        // Separate segments: their round caps overlap at every joint.
        for (int i = 1; i < shape.points.size(); ++i)
            painter.drawLine(shape.points[i - 1], shape.points[i]);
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
