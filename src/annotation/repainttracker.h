#pragma once

// What to repaint: the tracker remembers what the canvas last painted and,
// given what its fields describe now, answers which area looks different.
// It knows nothing of widgets or painters.

#include "annotation/canvasscene.h"

#include <QRegion>

#include <optional>
#include <utility>
#include <vector>

// What one paint has to draw of the scene.
struct PaintPlan
{
    // The bounds of the painted region; null when the paint covers everything.
    QRect visible;
    // Index into the shape list and opacity, in drawing order.
    std::vector<std::pair<int, double>> shapes;
    bool live_shape = false;
    bool stroke = false;
};

class RepaintTracker
{
public:
    // Time between two frames while something moves, in seconds.
    static constexpr double FRAME_SECONDS = 0.016;
    // The shortest time between two paints of input, in seconds: one refresh
    // of a screen of `refresh_rate` Hz, at most a frame. A rate of 0 or less
    // means unknown.
    static double input_gap(double refresh_rate);
    // A request with more rectangles than this, or covering more than half of
    // the canvas, asks for the whole canvas: painting that costs less than
    // tracking it further.
    static constexpr int MAX_RECTS = 24;

    // Every request asks for the whole canvas.
    bool always_whole = false;

    // The area that differs between the last paint and the scene: what a
    // timer tick asks to repaint. Empty when nothing changed.
    QRegion to_repaint(const CanvasScene &scene, double now);
    // The part of that area that input changes: the shape under construction,
    // the captured stroke and the laser trail.
    QRegion input_change(const CanvasScene &scene);
    // Records a paint of `region` at `now` and says what it draws. The expired
    // shapes must already be gone from the list. What changed outside the
    // region is asked for again by the next `to_repaint`.
    PaintPlan paint(const CanvasScene &scene, const QRegion &region, double now);
    // Seconds until something on screen changes without input: 0 while
    // anything moves or fades, infinity when nothing ever will.
    double seconds_to_next_change(const CanvasScene &scene, double now) const;

private:
    class Changes;
    struct Pass;
    // A finished shape as last painted: its area and the 16-bit alpha of its colour.
    struct PaintedShape
    {
        QRect bounds;
        int alpha;
    };
    struct PaintedSettings
    {
        Tool tool = Tool::Freehand;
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

    bool _settings_changed(const CanvasScene &scene) const;
    int _matching_prefix(const QVector<Shape> &shapes) const;
    void _add_shape_changes(Changes &changes, const CanvasScene &scene, double now) const;
    void _add_input_changes(Changes &changes, const CanvasScene &scene);
    void _add_stroke_change(Changes &changes, const CanvasScene &scene);
    QRect _stroke_bounds(const CanvasScene &scene);
    std::vector<QRect> _live_change(const CanvasScene &scene) const;
    void _note(const Pass &pass, const QRect &area);
    void _paint_shapes(const Pass &pass, const CanvasScene &scene, double now, PaintPlan &plan);

    std::vector<PaintedShape> _painted_shapes;
    // A shallow copy of the list as painted: sharing its data means unchanged.
    QVector<Shape> _painted_list;
    PaintedSettings _painted_settings;
    bool _painted_once = false;
    std::optional<Shape> _painted_live_shape;
    QRect _painted_live_bounds;
    PaintedStroke _painted_stroke;
    QRect _painted_laser_bounds;
    // Areas a paint could not bring up to date, asked for at the next tick.
    QRegion _pending;

    // Extent of the captured points [0, _extent_count) of capture _extent_capture.
    quint64 _extent_capture = 0;
    int _extent_count = 0;
    QPointF _extent_min;
    QPointF _extent_max;
};
