// The drawing surface: input handed to the tools, and painting.

#include "annotation/canvas.h"

#include "annotation/erasertool.h"
#include "annotation/shapepainter.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTabletEvent>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace {

bool env_flag(const char *name)
{
    return qEnvironmentVariableIntValue(name) != 0;
}

EraserTool &eraser()
{
    static EraserTool tool;
    return tool;
}

} // namespace

Canvas::Canvas(QWidget *parent)
    : QWidget(parent)
    , scheduler(this, [this] { _tick(); })
{
    setMouseTracking(true);
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    setFocusPolicy(Qt::NoFocus); // the canvas takes the keyboard only while a text is typed
    _tracker.always_whole = env_flag("VELLIMARK_FULL_REPAINT");
    _report_paints = env_flag("VELLIMARK_PAINT_COUNT");
    scheduler.refresh_rate = [this] {
        const QScreen *on = screen();
        return on ? on->refreshRate() : 0.0;
    };
}

Canvas::~Canvas()
{
    if (_report_paints)
        std::fprintf(stderr, "paints: %llu\n", static_cast<unsigned long long>(_paint_count));
}

// --- Input -----------------------------------------------------------------------

// The text being typed takes the presses until it is finished.
CanvasTool *Canvas::_tool() const
{
    if (typing())
        return &canvas_tool(Tool::Text);
    const std::optional<Tool> tool = tool_from_name(current_tool);
    return tool ? &canvas_tool(*tool) : nullptr;
}

void Canvas::mousePressEvent(QMouseEvent *event)
{
    if (click_through || event->button() != Qt::LeftButton)
        return;
    shift_held = event->modifiers() & Qt::ShiftModifier;
    _press({event->pos(), std::nullopt});
}

void Canvas::mouseMoveEvent(QMouseEvent *event)
{
    if (!drawing)
        return;
    shift_held = event->modifiers() & Qt::ShiftModifier;
    _move({event->pos(), std::nullopt});
}

void Canvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (!drawing)
        return;
    shift_held = event->modifiers() & Qt::ShiftModifier;
    _release(event->pos());
}

namespace {

QPointF tablet_position(const QTabletEvent *event)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return event->position();
#else
    return event->posF();
#endif
}

} // namespace

// A pen's tip draws strokes with its pressure; for the other tools its input
// is left to come back as mouse input. The eraser end erases with any tool.
void Canvas::tabletEvent(QTabletEvent *event)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    const bool eraser = event->pointerType() == QPointingDevice::PointerType::Eraser;
#else
    const bool eraser = event->pointerType() == QTabletEvent::Eraser;
#endif
    const bool taken = eraser ? _eraser_input(event) : _pen_input(event);
    event->setAccepted(taken);
}

bool Canvas::_pen_input(QTabletEvent *event)
{
    const ToolInput input{tablet_position(event), pressure_width(current_width, event->pressure())};
    switch (event->type()) {
    case QEvent::TabletPress: {
        const CanvasTool *tool = _tool();
        if (click_through || event->button() != Qt::LeftButton || !tool || !tool->takes_pressure())
            return false;
        _press(input);
        return true;
    }
    case QEvent::TabletMove:
        if (!drawing || freehand_widths.isEmpty())
            return false;
        _move(input);
        return true;
    case QEvent::TabletRelease:
        if (!drawing || freehand_widths.isEmpty())
            return false;
        _release(input.pos);
        return true;
    default:
        return false;
    }
}

bool Canvas::_eraser_input(QTabletEvent *event)
{
    switch (event->type()) {
    case QEvent::TabletPress:
        if (!click_through)
            eraser().press(*this, {tablet_position(event), std::nullopt});
        return true;
    case QEvent::TabletMove:
        eraser().move(*this, {tablet_position(event), std::nullopt});
        return true;
    case QEvent::TabletRelease:
        eraser().release(*this, tablet_position(event));
        return true;
    default:
        return false;
    }
}

void Canvas::_press(const ToolInput &input)
{
    CanvasTool *tool = _tool();
    if (!tool)
        return;
    const bool was_typing = typing();
    const QPointF typed_at = was_typing ? live_shape->p0 : QPointF();
    tool->press(*this, input);
    if (drawing)
        ++_stroke_generation;
    // A press away from the text being typed stores it and places the next.
    const bool placed_text = typing() && (!was_typing || live_shape->p0 != typed_at);
    if (placed_text && !was_typing)
        _take_keyboard();
    if (drawing || placed_text)
        _repaint_input();
}

void Canvas::_move(const ToolInput &input)
{
    last_pos = input.pos;
    if (CanvasTool *tool = _tool())
        tool->move(*this, input);
    _repaint_input();
}

void Canvas::_release(const QPointF &pos)
{
    drawing = false;
    const int before = history.shapes.size();
    if (CanvasTool *tool = _tool())
        tool->release(*this, pos);
    live_shape.reset();
    freehand_points.clear();
    freehand_widths.clear();
    shift_held = false;
    ++_stroke_generation;
    _repaint_input(history.shapes.size() > before ? ShapePainter::bounds(history.shapes.last())
                                                  : QRect());
}

// Hiding ends a drag as a release at its last point would: the real release
// goes to whatever lies below, and the stroke must not stick to the pointer.
void Canvas::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (drawing)
        _release(last_pos);
    eraser().cancel(*this);
    finish_text();
    scheduler.stop();
}

void Canvas::undo()
{
    finish_text();
    if (const std::optional<QRegion> region = history.undo_removal(scheduler.clock()))
        update(*region);
    else if (history.undo())
        update();
}

void Canvas::redo()
{
    if (history.redo(scheduler.clock()))
        update();
}

// What has run out stays gone: an undo of the clear brings back only what showed.
void Canvas::clear()
{
    finish_text();
    const double now = scheduler.clock();
    history.drop_expired(now, fade_enabled, fade_seconds);
    history.clear(now);
    update();
}

void Canvas::switch_fading(bool enabled)
{
    if (enabled && !fade_enabled)
        history.remove_past_hold(scheduler.clock(), fade_seconds);
    fade_enabled = enabled;
    update();
}

// --- Text ------------------------------------------------------------------------

bool Canvas::typing() const
{
    return live_shape && live_shape->type == Tool::Text;
}

void Canvas::_take_keyboard()
{
    setAttribute(Qt::WA_InputMethodEnabled, true);
    setFocusPolicy(Qt::StrongFocus);
    setFocus(Qt::MouseFocusReason);
    emit typing_changed(true);
}

void Canvas::store_text()
{
    if (!typing())
        return;
    const Shape text = *live_shape;
    live_shape.reset();
    const bool kept = !text.text.isEmpty();
    if (kept)
        history.add(text, scheduler.clock());
    _repaint_input(kept ? ShapePainter::bounds(history.shapes.last()) : QRect());
}

void Canvas::finish_text()
{
    if (!typing())
        return;
    store_text();
    setAttribute(Qt::WA_InputMethodEnabled, false);
    clearFocus();
    setFocusPolicy(Qt::NoFocus);
    emit typing_changed(false);
}

void Canvas::keyPressEvent(QKeyEvent *event)
{
    if (!typing()) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (_tool()->key(*this, *event))
        _repaint_input();
}

// Characters composed from several keys (a dead key, then a letter) come as
// an input method's commit.
void Canvas::inputMethodEvent(QInputMethodEvent *event)
{
    if (typing() && _tool()->commit(*this, event->commitString()))
        _repaint_input();
    event->accept();
}

QVariant Canvas::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImEnabled)
        return typing();
    if (query == Qt::ImCursorRectangle && typing())
        return ShapePainter::bounds(*live_shape);
    return QWidget::inputMethodQuery(query);
}

// The keyboard went elsewhere (a click on another window): the text is done.
// A menu or dialog of the program's own leaves it.
void Canvas::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    if (event->reason() == Qt::ActiveWindowFocusReason && !QApplication::activeWindow())
        finish_text();
}

// --- Monitors --------------------------------------------------------------------

void Canvas::move_with(const PointMove &offset_at)
{
    history.move_with(offset_at);
    const CanvasTool *tool = _tool();
    if (drawing && (!tool || tool->drag_follows_start())) {
        if (const auto offset = offset_at(start_pos)) {
            if (live_shape)
                live_shape = moved(*live_shape, *offset);
            start_pos += *offset;
            last_pos += *offset;
            for (QPointF &point : freehand_points)
                point += *offset;
        } else {
            drawing = false;
            live_shape.reset();
            freehand_points.clear();
        }
    } else if (drawing) {
        if (const auto offset = offset_at(last_pos))
            last_pos += *offset;
    }
    ++_stroke_generation; // the captured stroke's extent is measured afresh

    QVector<LaserPoint> trail;
    for (const LaserPoint &sample : std::as_const(laser_trail)) {
        if (const auto offset = offset_at(sample.pos))
            trail.append({sample.pos + *offset, sample.created});
    }
    laser_trail = trail;
    update();
}
