#pragma once

// The drawing surface: input handed to the tools, and painting.

#include "annotation/board.h"
#include "annotation/canvastool.h"
#include "annotation/inkregion.h"
#include "annotation/repaintscheduler.h"
#include "annotation/repainttracker.h"
#include "annotation/shape.h"
#include "annotation/shapecache.h"
#include "annotation/shapehistory.h"
#include "annotation/strokelayer.h"
#include "platform/canvasview.h"

#include <QWidget>

#include <functional>
#include <optional>

class QPainter;

// Hands pointer and key input to the tool of the current tool name
// (CanvasTool), which turns it into shapes and laser samples, and paints
// them, fading and dropping shapes as they age. A tablet pen draws strokes
// whose width follows its pressure, and its eraser end takes away the shapes
// it touches. The toolbar and the overlay change it by writing its public
// fields and asking for a repaint; it uses the new values at its next event
// or paint.
//
// Input asks at once for a repaint of the area it changed, unless the last
// paint is less than one refresh of the screen old (RepaintScheduler). Each
// tick repaints only the area that would look different (RepaintTracker).
// Many shapes holding still are copied from a picture of them (ShapeCache).
// VELLIMARK_FULL_REPAINT=1 in the environment makes every request ask for the
// whole canvas instead; VELLIMARK_PAINT_COUNT=1 prints the number of paints
// when the canvas goes away.
class Canvas : public QWidget, public CanvasView
{
    Q_OBJECT

public:
    explicit Canvas(QWidget *parent = nullptr);
    ~Canvas() override;

    ShapeHistory history;
    // The clock, the timer and the screen's refresh rate.
    RepaintScheduler scheduler;

    // A name from the tool table.
    QString current_tool = tool_name(Tool::Freehand);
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

    // The drag under way, as the tools write it: where it began and last
    // was, and whether Shift was held at its last pointer event.
    bool drawing = false;
    QPointF start_pos;
    QPointF last_pos;
    bool shift_held = false;
    QVector<QPointF> freehand_points;
    // The pen width at each captured point while a pen with pressure draws;
    // empty while the mouse draws.
    QVector<float> freehand_widths;
    std::optional<Shape> live_shape;
    QVector<LaserPoint> laser_trail;

    // The history's operations, each repainting what it changed; undo and
    // clear finish a text being typed first. Undo puts back what the latest
    // removal took (a stroke of the eraser, a clear, fading switched on),
    // unless a shape came on the screen after it; else it takes the latest
    // shape.
    void undo();
    void redo();
    void clear();
    // Switching fading on takes away at once, as one removal, every shape
    // whose hold time is over.
    void switch_fading(bool enabled);

    // A text being typed: the shape under construction, of type "text".
    bool typing() const override;
    // Ends the typing of a text; a text with characters becomes a shape.
    void finish_text();
    // Ends the text as finish_text does, but the keyboard stays with the
    // canvas for the text that follows at once.
    void store_text();

    using PointMove = ShapeHistory::PointMove;
    // Moves each shape by the offset of its first point (where it was
    // started), and each laser sample by its own; those without an offset are
    // dropped, and a drag whose start has none ends without a shape. So
    // annotations follow the monitor they were drawn on, and leave with it.
    void move_with(const PointMove &offset_at);

    // What the canvas shows now, to be drawn later on any thread into an
    // image of its size: the board or a clear backdrop, the shapes at their
    // present opacity, the shape and stroke being drawn and the laser trail.
    // It holds copies of what it draws.
    std::function<QImage()> picture_drawing() const;

    // Asks for a repaint of the whole canvas or of a region, also where views
    // show parts of it on other outputs; writers of the fields above call it.
    using QWidget::update;
    void update();
    void update(const QRegion &region);

    QWidget *surface() override;
    void watch_repaints(QObject *receiver, std::function<void(const QRegion &)> changed) override;

signals:
    // The area asked to be repainted, for views that show the canvas elsewhere.
    void region_changed(const QRegion &region);
    // A text begins to be typed (true), or its typing ends (false): the
    // window needs the keyboard for as long as it lasts. A click that ends
    // one text and places the next says nothing: the typing goes on.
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
    CanvasTool *_tool() const;
    void _press(const ToolInput &input);
    void _move(const ToolInput &input);
    void _release(const QPointF &pos);
    bool _pen_input(QTabletEvent *event);
    bool _eraser_input(QTabletEvent *event);
    void _take_keyboard();

    bool _stroke_visible() const;
    Shape _stroke() const;
    CanvasScene _scene() const;
    void _repaint_input(const QRect &added = {});
    void _tick();
    void _prune_laser(double now);
    int _paint_backdrop(QPainter &painter);
    QColor _backdrop() const;
    void _draw_shape(QPainter &painter, const Shape &shape, double opacity) const;
    void _report_ink();

    RepaintTracker _tracker;
    ShapeCache _cache;
    StrokeLayer _stroke_layer;
    InkRegion _ink;
    std::optional<QRegion> _reported_ink;
    // Bounds of the area being painted, null outside paints and in whole ones.
    QRect _visible;
    // Changes whenever `freehand_points` may start afresh.
    quint64 _stroke_generation = 0;
    bool _report_paints = false;
    quint64 _paint_count = 0;
};
