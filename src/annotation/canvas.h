#pragma once

#include "annotation/monotonicclock.h"
#include "annotation/shape.h"

#include <QRegion>
#include <QWidget>

#include <array>
#include <optional>
#include <vector>

class QPainter;
class QTimer;

// The drawing surface. It turns mouse input into shapes and laser samples and
// repaints itself on a 16 ms timer, fading and dropping shapes as they age.
// The toolbar and the overlay change it by writing its public fields; it uses
// the new values at its next event or paint.
//
// Each tick compares what is on screen with what the fields now describe and
// asks for a repaint of only the area that would look different, so an idle
// canvas costs nothing to paint. VELLIMARK_FULL_REPAINT=1 in the environment
// makes every tick ask for the whole canvas instead; VELLIMARK_PAINT_COUNT=1
// prints the number of paints when the canvas goes away.
class Canvas : public QWidget
{
    Q_OBJECT

public:
    explicit Canvas(QWidget *parent = nullptr);
    ~Canvas() override;

    QVector<Shape> shapes;
    QString current_tool = QStringLiteral("freehand");
    QColor current_color = QColor(0xff, 0x3b, 0x30);
    int current_width = 4;
    double fade_seconds = 5.0;
    bool fade_enabled = true;
    int current_radius = 12;
    bool click_through = false;

    bool drawing = false;
    QPointF start_pos;
    QVector<QPointF> freehand_points;
    std::optional<Shape> live_shape;
    QVector<LaserPoint> laser_trail;
    QTimer *timer = nullptr;

    MonotonicClock clock = steady_seconds;

    Shape _build_shape(const QPointF &p0, const QPointF &p1) const;
    void _draw_shape(QPainter &painter, const Shape &shape, double opacity) const;
    void _draw_laser_trail(QPainter &painter);
    // Base point, first and second base corner of an arrow head.
    static std::array<QPointF, 3> _arrow_head_points(const QPointF &tip, double angle,
                                                     double width);

    // The area that differs between the last painted frame and the current
    // state: what a tick asks to repaint. Empty when nothing changed.
    QRegion _changed_region();
    // Pixels, padding included, that a shape can touch when drawn.
    static QRect _shape_bounds(const Shape &shape);

signals:
    // The area a tick asks to repaint, for views that show the canvas elsewhere.
    void region_changed(const QRegion &region);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // A finished shape as it was last painted. `alpha` is the 16-bit alpha of
    // its drawn colour; NOT_DRAWN before its first paint.
    struct PaintedShape
    {
        Shape shape;
        QRect bounds;
        int alpha;
    };
    // The setting fields that a paint reads.
    struct PaintedSettings
    {
        QString tool;
        QColor color;
        int width = 0;
        double fade_seconds = 0.0;
        bool fade_enabled = false;
        bool click_through = false;
    };
    // The captured stroke as last painted: which capture, how many points.
    struct PaintedStroke
    {
        bool visible = false;
        quint64 capture = 0;
        int count = 0;
        QRect bounds;
        QPointF first;
        QPointF last;
    };
    // The area one paint brings up to date.
    struct PaintPass
    {
        QRegion region;
        QRect region_bounds;
        bool whole = false;
        bool covers(const QRect &area) const;
        bool covers(const QRegion &area) const;
    };

    void _tick();
    bool _settings_changed() const;
    void _note_settings();
    std::optional<double> _opacity_at(const Shape &shape, double now) const;
    int _matching_prefix() const;
    void _add_shape_changes(QRegion &region, double now) const;
    bool _stroke_visible() const;
    QRect _stroke_bounds();
    void _add_stroke_change(QRegion &region);
    void _note_stroke();
    QRect _laser_bounds() const;

    // Remembers an area that changed in this paint but lies partly outside it.
    void _note_change(const PaintPass &pass, const QRect &area);
    void _paint_shapes(QPainter &painter, const PaintPass &pass);
    void _drop_expired();
    void _paint_stroke(QPainter &painter, const PaintPass &pass);
    void _draw_shape_in(QPainter &painter, const Shape &shape, double opacity,
                        const QRect &visible) const;
    static void _draw_dot(QPainter &painter, const QPointF &center, const QColor &color, int width);
    static void _draw_segments(QPainter &painter, const QVector<QPointF> &points, double width,
                               const QRect &visible);

    bool _full_repaint = false;
    bool _report_paints = false;
    quint64 _paint_count = 0;

    std::vector<PaintedShape> _painted_shapes;
    PaintedSettings _painted_settings;
    bool _painted_once = false;
    std::optional<Shape> _painted_live_shape;
    QRect _painted_live_bounds;
    PaintedStroke _painted_stroke;
    QRect _painted_laser_bounds;
    // Areas a paint could not bring up to date, asked for at the next tick.
    QRegion _pending;

    // The capture counter changes whenever `freehand_points` starts afresh.
    quint64 _capture = 0;
    // Extent of the captured points [0, _extent_count) of capture _extent_capture.
    quint64 _extent_capture = 0;
    int _extent_count = 0;
    QPointF _extent_min;
    QPointF _extent_max;
};
