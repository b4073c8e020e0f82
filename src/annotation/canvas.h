#pragma once

// The drawing surface: pointer input, the shape model and painting.

#include "annotation/board.h"
#include "annotation/inkregion.h"
#include "annotation/monotonicclock.h"
#include "annotation/repainttracker.h"
#include "annotation/shape.h"
#include "annotation/shapecache.h"

#include <QWidget>

#include <array>
#include <functional>
#include <limits>
#include <optional>

class QPainter;
class QTimer;

// Turns mouse input into shapes and laser samples, and paints them, fading and
// dropping shapes as they age. A tablet pen draws strokes whose width follows
// its pressure, and its eraser end takes away the shapes it touches. The toolbar and the overlay
// change it by writing its public fields and asking for a repaint; it uses the new values at its
// next event or paint.
//
// Input asks at once for a repaint of the area it changed, unless the last
// paint is less than one refresh of the screen old (at most a frame); then the
// timer fires when that refresh is over and paints it. The timer runs
// only while something changes without input (a drag, the laser trail, a
// fading shape); otherwise it waits for the next shape to start fading, or
// stops. Each tick repaints only the area that would look different. Many
// shapes holding still are copied from a picture of them (ShapeCache).
// VELLIMARK_FULL_REPAINT=1 in the environment makes every request ask for the
// whole canvas instead; VELLIMARK_PAINT_COUNT=1 prints the number of paints
// when the canvas goes away.
class Canvas : public QWidget
{
    Q_OBJECT

public:
    explicit Canvas(QWidget *parent = nullptr);
    ~Canvas() override;

    QVector<Shape> shapes;
    // What undo took away, the latest last; redo brings it back from there.
    QVector<Shape> undone;
    QString current_tool = TOOL_FREEHAND;
    QColor current_color = QColor(0xff, 0x3b, 0x30);
    int current_width = 4;
    double fade_seconds = 5.0;
    bool fade_enabled = true;
    int current_radius = 12;
    bool click_through = false;
    // An opaque backdrop in place of the desktop; its writer repaints the whole canvas.
    Board board = Board::None;
    // For a window that cannot be translucent: ink is drawn at full opacity,
    // shapes vanish at the end of their time instead of fading, the laser has
    // no glow, and each paint reports where the ink lies (ink_changed).
    bool opaque_ink = false;

    bool drawing = false;
    QPointF start_pos;
    QVector<QPointF> freehand_points;
    // The pen width at each captured point while a pen with pressure draws;
    // empty while the mouse draws.
    QVector<float> freehand_widths;
    std::optional<Shape> live_shape;
    QVector<LaserPoint> laser_trail;
    QTimer *timer = nullptr;

    // The shapes that one stroke of a pen's eraser took away, and when it
    // began. Undo puts them back, latest first.
    struct Erasure
    {
        double at = 0.0;
        QVector<Shape> removed;
    };
    QVector<Erasure> erasures;
    // How far from a shape's line the eraser takes it, in pixels.
    static constexpr double ERASER_REACH = 8.0;

    MonotonicClock clock = steady_seconds;
    // Refresh rate in Hz of the screen the canvas is on; 0 when it is unknown.
    std::function<double()> refresh_rate;

    // The shape list's operations. A new shape empties what can be redone; a
    // redone shape starts its hold time afresh. Clearing empties both lists.
    void add_shape(Shape shape);
    void undo();
    void redo();
    void clear();

    // A text being typed: the shape under construction, of type "text".
    bool typing() const;
    // Ends the typing of a text; a text with characters becomes a shape.
    void finish_text();

    // Moves everything drawn, the shape under construction and the laser trail
    // by the offset, so that they keep their place on the desktop when the
    // canvas's origin moves (a screen added left of or above the others).
    void shift_by(const QPointF &offset);

    // The offset for a canvas point, or none where it is to go.
    using PointMove = std::function<std::optional<QPointF>(const QPointF &)>;
    // Moves each shape by the offset of its first point (where it was
    // started), and each laser sample by its own; those without an offset are
    // dropped, and a drag whose start has none ends without a shape. So
    // annotations follow the monitor they were drawn on, and leave with it.
    void move_with(const PointMove &offset_at);

    // Base point, first and second base corner of an arrow head.
    static std::array<QPointF, 3> _arrow_head_points(const QPointF &tip, double angle,
                                                     double width);

    // Puts back the shapes of the latest erasure, in their places among the
    // others, unless a shape was drawn after it; says whether it did.
    bool undo_erasure();
    // What the canvas shows now, drawn afresh into an image of its size: the
    // board or a clear backdrop, the shapes at their present opacity, the
    // shape and stroke being drawn and the laser trail.
    QImage picture() const;
    // The same picture of this moment, to be drawn later on any thread: it
    // holds copies of what it draws.
    std::function<QImage()> picture_drawing() const;

    // Asks for a repaint of the whole canvas or of a region, also where views
    // show parts of it on other outputs; writers of the fields above call it.
    using QWidget::update;
    void update();
    void update(const QRegion &region);

signals:
    // The area asked to be repainted, for views that show the canvas elsewhere.
    void region_changed(const QRegion &region);
    // A text begins to be typed (true), or its typing ends (false): the
    // window needs the keyboard for as long as it lasts.
    void typing_changed(bool typing);
    // With opaque ink: the pixels the ink now covers, in canvas coordinates,
    // when they differ from the last report.
    void ink_changed(const QRegion &ink);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void tabletEvent(QTabletEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    Shape _build_shape(const QPointF &p0, const QPointF &p1) const;
    QString _drag_tool() const;
    void _press_text(const QPointF &pos);
    void _type(const QString &text);
    void _backspace();
    int _paint_backdrop(QPainter &painter);
    QColor _backdrop() const;
    void _draw_shape(QPainter &painter, const Shape &shape, double opacity) const;
    void _draw_laser_trail(QPainter &painter);
    Shape _stroke() const;

    // A pen's width accompanies the position where the pen reports pressure.
    void _begin_drag(const QPointF &pos, std::optional<float> pen_width = {});
    void _drag_to(const QPointF &pos, std::optional<float> pen_width = {});
    void _end_drag(const QPointF &pos);
    bool _pen_input(QTabletEvent *event);
    bool _eraser_input(QTabletEvent *event);
    void _erase_at(const QPointF &pos);
    bool _stroke_visible() const;
    CanvasScene _scene() const;
    void _repaint_input(const QRect &added = {});
    double _input_gap() const;
    void _tick();
    void _schedule(double now);
    void _run_every_frame();
    void _drop_expired(double now);
    void _prune_laser(double now);

    void _report_ink();

    RepaintTracker _tracker;
    ShapeCache _cache;
    InkRegion _ink;
    std::optional<QRegion> _reported_ink;
    // Bounds of the area being painted, null outside paints and in whole ones.
    QRect _visible;
    // Changes whenever `freehand_points` starts afresh.
    quint64 _capture = 0;
    // Position of the last press or move of the drag under way.
    QPointF _last_pos;
    // A pen's eraser end is down.
    bool _erasing = false;
    // Shift was held at the last pointer event of the drag under way.
    bool _shift_held = false;
    // When the last paint began, on `clock`.
    double _last_paint = -std::numeric_limits<double>::infinity();
    bool _report_paints = false;
    quint64 _paint_count = 0;
};
