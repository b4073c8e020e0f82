// The region of the ink, from the shapes' geometry.

#include "annotation/inkregion.h"

#include "annotation/canvasscene.h"
#include "annotation/markershape.h"
#include "annotation/shapekind.h"
#include "annotation/shapepainter.h"
#include "annotation/textshape.h"

#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace {

// Curves are flattened at four times the size, so that their chords stay
// within a small part of a pixel of the true outline.
constexpr double FLATTENING_SCALE = 4.0;

// Takes the path to whole pixels: an x of 10.3 is 41.2 on the fine scale, comes back as 10.3 and
// is rounded to 10. An edge may thus lie up to half a pixel from the true outline.
QRegion filled(const QPainterPath &path)
{
    const QPolygonF fine =
        path.toFillPolygon(QTransform::fromScale(FLATTENING_SCALE, FLATTENING_SCALE));
    QPolygon pixels(fine.size());
    for (int i = 0; i < fine.size(); ++i)
        pixels[i] = (fine[i] / FLATTENING_SCALE).toPoint();
    // A stroke that crosses itself has an outline that overlaps itself; the odd-even rule would
    // leave holes there.
    return QRegion(pixels, Qt::WindingFill);
}

QRegion stroked(const QPainterPath &path, double width)
{
    QPainterPathStroker stroker;
    // At least one pixel wide, so that a thin or zero width still covers pixels after the
    // rounding.
    stroker.setWidth(std::max(width, 1.0));
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setCurveThreshold(0.05);
    return filled(stroker.createStroke(path));
}

QRegion disc(const QPointF &centre, double radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return filled(path);
}

} // namespace

QRegion InkRegion::_of_polyline(const QPointF *points, int count, double width)
{
    // The first point is read below, so an empty list has to leave here.
    if (count <= 0)
        return {};
    QPainterPath path(points[0]);
    for (int i = 1; i < count; ++i)
        path.lineTo(points[i]);
    if (count == 1)
        path.lineTo(points[0] + QPointF(0.01, 0)); // a round cap each side: a dot
    return stroked(path, width);
}

QRegion InkRegion::of_shape(const Shape &shape)
{
    const ShapeKind &kind = shape_kind(shape.type);
    switch (kind.form) {
    case ShapeKind::Form::Stroke: {
        const double pen = ShapePainter::widest_pen(shape);
        // One pixel more than half the pen: a pen 4 wide gives a radius of 3.
        if (shape.points.size() == 1)
            return disc(shape.points.first(), pen / 2.0 + 1.0);
        return _of_polyline(shape.points.constData(), shape.points.size(), pen);
    }
    case ShapeKind::Form::Outline: {
        QRegion region = stroked(kind.line(shape), shape.width);
        // Only some kinds have a filled part; for those it joins the stroked line.
        if (kind.filled) {
            QPainterPath area;
            area.addPolygon(kind.filled(shape));
            area.closeSubpath();
            region += filled(area);
        }
        return region;
    }
    case ShapeKind::Form::Text:
        return filled(TextShape::outline(shape, !shape.created));
    case ShapeKind::Form::Marker:
        return filled(MarkerShape::disc(shape));
    case ShapeKind::Form::Nothing:
        break;
    }
    return {};
}

// The trail is at least 2 pixels wide, with a disc at its newest sample: a width of 4 gives a
// radius of 3.6. A single sample gives the disc alone.
QRegion InkRegion::_of_laser(const QVector<LaserPoint> &trail, int width)
{
    if (trail.isEmpty())
        return {};
    QVector<QPointF> points;
    points.reserve(trail.size());
    for (const LaserPoint &sample : trail)
        points.append(sample.pos);
    QRegion region;
    if (points.size() > 1)
        region = _of_polyline(points.constData(), points.size(), std::max(2, width));
    return region + disc(points.last(), width * 0.9);
}

QRegion InkRegion::of_scene(const CanvasScene &scene)
{
    // Brings the region of the finished shapes up to date before it is read.
    _follow_shapes(scene.shapes);
    QRegion region = _finished;
    if (scene.live_shape)
        region += of_shape(*scene.live_shape);
    region += _stroke_region(scene);
    region += _of_laser(scene.laser_trail, scene.width);
    // Clipped only here: the stored regions keep their parts outside the canvas, so they still
    // hold when its size changes.
    return region & scene.area;
}

// Shapes leave the list (expired, undone, cleared) or join its end; a shape
// that stays keeps its region.
void InkRegion::_follow_shapes(const QVector<Shape> &shapes)
{
    // The kept copy shares its data with the canvas's list until one of them is written to, so an
    // unchanged list costs one pointer comparison. Holding the copy also keeps that memory from
    // being reused for a different list.
    if (shapes.isSharedWith(_list))
        return;
    _list = shapes;
    std::vector<Held> held;
    held.reserve(shapes.size());
    std::size_t next = 0;
    for (const Shape &shape : shapes) {
        // The search goes on behind the last match, as shapes keep their order. With A, B, C held
        // and A, C, D listed, A and C keep their regions, B is dropped and D is computed. A shape
        // not found leaves the start where it was, so those after it can still match.
        auto found = std::find_if(_held.begin() + next, _held.end(),
                                  [&shape](const Held &h) { return same_record(h.shape, shape); });
        if (found != _held.end()) {
            next = std::size_t(found - _held.begin()) + 1;
            held.push_back(std::move(*found));
        } else {
            held.push_back({shape, of_shape(shape)});
        }
    }
    _held = std::move(held);
    // Added up afresh, because cutting out the region of a shape that left would also cut the ink
    // of shapes it overlapped.
    _finished = QRegion();
    for (const Held &h : _held)
        _finished += h.region;
}

// The stroke grows by the segments added since the last call; each piece's
// round caps cover the joint with the one before.
QRegion InkRegion::_stroke_region(const CanvasScene &scene)
{
    if (!scene.stroke_visible)
        return {};
    const QVector<QPointF> &points = scene.stroke;
    const double pen =
        std::max(double(ShapePainter::pen_width(scene.tool, scene.width)), scene.stroke_pen);
    // A new capture, another pen width or fewer points than already covered make the gathered
    // region useless, so it starts again from the first point.
    if (scene.capture != _capture || pen != _stroke_width || points.size() < _stroke_count) {
        _capture = scene.capture;
        _stroke_width = pen;
        _stroke_count = 0;
        _stroke = QRegion();
    }
    // A lone point is drawn as a dot; counting it as covered lets the next call begin its line
    // there.
    if (points.size() == 1 && _stroke_count == 0) {
        _stroke = disc(points.first(), pen / 2.0 + 1.0);
        _stroke_count = 1;
    } else if (points.size() > _stroke_count) {
        // Starts at the last point already covered, so that the segment leading to the first new
        // one is included. With 5 points covered and 8 present, it runs from index 4 to 7, three
        // segments.
        const int from = std::max(0, _stroke_count - 1);
        _stroke += _of_polyline(points.constData() + from, points.size() - from, pen);
        _stroke_count = points.size();
    }
    return _stroke;
}
