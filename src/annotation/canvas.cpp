// The drawing surface: pointer input, the shape model and painting.

#include "annotation/canvas.h"

#include "annotation/shapepainter.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTabletEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace {

constexpr int REPAINT_INTERVAL_MS = 16;
// The longest single wait; a later change is waited for in several.
constexpr double LONGEST_WAIT_MS = 3600.0 * 1000.0;

bool builds_outline_shape(const QString &tool)
{
    return tool == TOOL_RECT || tool == TOOL_CIRCLE || tool == TOOL_ARROW || tool == TOOL_LINE;
}

bool captures_points(const QString &tool)
{
    return tool == TOOL_FREEHAND || tool == TOOL_HIGHLIGHTER;
}

// Typed text worth keeping: no control characters (Ctrl with a letter, Tab,
// Delete), which would show as boxes.
bool printable(const QString &text)
{
    return !text.isEmpty() && std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.category() == QChar::Other_Control;
    });
}

// The tools whose strokes follow a pen's pressure.
bool takes_pressure(const QString &tool)
{
    return tool == TOOL_FREEHAND || tool == TOOL_HIGHLIGHTER;
}

bool env_flag(const char *name)
{
    return qEnvironmentVariableIntValue(name) != 0;
}

// Whole milliseconds, the timer's unit, rounded up or down; the tolerance
// keeps the last bits of a difference of two clock readings from counting.
int ms_up(double seconds)
{
    return std::max(0, int(std::ceil(seconds * 1000.0 - 1e-6)));
}

int ms_down(double seconds)
{
    return int(std::floor(seconds * 1000.0 + 1e-6));
}

} // namespace

Canvas::Canvas(QWidget *parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    setFocusPolicy(Qt::NoFocus); // the canvas takes the keyboard only while a text is typed
    _tracker.always_whole = env_flag("VELLIMARK_FULL_REPAINT");
    _report_paints = env_flag("VELLIMARK_PAINT_COUNT");
    refresh_rate = [this] {
        const QScreen *on = screen();
        return on ? on->refreshRate() : 0.0;
    };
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

// The tool that the drag under way draws with: Shift held while drawing
// freehand draws a straight line.
QString Canvas::_drag_tool() const
{
    return current_tool == TOOL_FREEHAND && _shift_held ? TOOL_LINE : current_tool;
}

Shape Canvas::_build_shape(const QPointF &p0, const QPointF &p1) const
{
    Shape shape;
    shape.type = _drag_tool();
    shape.p0 = p0;
    shape.p1 = p1;
    shape.color = current_color;
    shape.width = current_width;
    shape.radius = current_radius;
    return shape;
}

// --- Input -----------------------------------------------------------------------

void Canvas::mousePressEvent(QMouseEvent *event)
{
    if (click_through || event->button() != Qt::LeftButton)
        return;
    const QPointF pos = event->pos();
    if (typing() || current_tool == TOOL_TEXT) {
        _press_text(pos);
        return;
    }
    _shift_held = event->modifiers() & Qt::ShiftModifier;
    _begin_drag(pos);
}

void Canvas::mouseMoveEvent(QMouseEvent *event)
{
    if (!drawing)
        return;
    _shift_held = event->modifiers() & Qt::ShiftModifier;
    _drag_to(event->pos());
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
    const float width = pressure_width(current_width, event->pressure());
    switch (event->type()) {
    case QEvent::TabletPress:
        if (click_through || event->button() != Qt::LeftButton || !takes_pressure(current_tool))
            return false;
        _begin_drag(tablet_position(event), width);
        return true;
    case QEvent::TabletMove:
        if (!drawing || freehand_widths.isEmpty())
            return false;
        _drag_to(tablet_position(event), width);
        return true;
    case QEvent::TabletRelease:
        if (!drawing || freehand_widths.isEmpty())
            return false;
        _end_drag(tablet_position(event));
        return true;
    default:
        return false;
    }
}

bool Canvas::_eraser_input(QTabletEvent *event)
{
    switch (event->type()) {
    case QEvent::TabletPress:
        if (click_through)
            return true;
        _erasing = true;
        erasures.append(Erasure{clock(), {}});
        _erase_at(tablet_position(event));
        return true;
    case QEvent::TabletMove:
        if (_erasing)
            _erase_at(tablet_position(event));
        return true;
    case QEvent::TabletRelease:
        if (_erasing && erasures.last().removed.isEmpty())
            erasures.removeLast();
        _erasing = false;
        return true;
    default:
        return false;
    }
}

void Canvas::_erase_at(const QPointF &pos)
{
    QRegion region;
    QVector<Shape> &removed = erasures.last().removed;
    for (int i = shapes.size() - 1; i >= 0; --i) {
        if (!ShapePainter::touches(shapes.at(i), pos, ERASER_REACH))
            continue;
        region += ShapePainter::bounds(shapes.at(i));
        removed.append(shapes.takeAt(i));
    }
    if (!region.isEmpty())
        update(region);
}

bool Canvas::undo_erasure()
{
    if (erasures.isEmpty() || _erasing)
        return false;
    Erasure &latest = erasures.last();
    if (!shapes.isEmpty() && shapes.last().created > latest.at)
        return false;
    QRegion region;
    const auto by_age = [](const std::optional<double> &created, const Shape &shape) {
        return created < shape.created;
    };
    for (const Shape &shape : latest.removed) {
        shapes.insert(std::upper_bound(shapes.begin(), shapes.end(), shape.created, by_age), shape);
        region += ShapePainter::bounds(shape);
    }
    erasures.removeLast();
    update(region);
    return true;
}

void Canvas::_begin_drag(const QPointF &pos, std::optional<float> pen_width)
{
    drawing = true;
    start_pos = pos;
    _last_pos = pos;
    if (captures_points(current_tool)) {
        freehand_points = {pos};
        freehand_widths.clear();
        if (pen_width)
            freehand_widths.append(*pen_width);
        ++_capture;
    } else if (current_tool == TOOL_LASER) {
        laser_trail.append({pos, clock()});
    }
    _repaint_input();
}

void Canvas::_drag_to(const QPointF &pos, std::optional<float> pen_width)
{
    _last_pos = pos;
    if (captures_points(current_tool)) {
        freehand_points.append(pos);
        if (!freehand_widths.isEmpty())
            freehand_widths.append(pen_width.value_or(freehand_widths.last()));
    } else if (current_tool == TOOL_LASER)
        laser_trail.append({pos, clock()});
    if (builds_outline_shape(_drag_tool()))
        live_shape = _build_shape(start_pos, pos);
    else
        live_shape.reset();
    _repaint_input();
}

void Canvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (!drawing)
        return;
    _shift_held = event->modifiers() & Qt::ShiftModifier;
    _end_drag(event->pos());
}

// Hiding ends a drag as a release at its last point would: the real release
// goes to whatever lies below, and the stroke must not stick to the pointer.
void Canvas::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (drawing)
        _end_drag(_last_pos);
    if (_erasing && erasures.last().removed.isEmpty())
        erasures.removeLast();
    _erasing = false;
    finish_text();
    timer->stop();
}

void Canvas::_end_drag(const QPointF &pos)
{
    drawing = false;
    const int before = shapes.size();
    const QString tool = _drag_tool();
    if (captures_points(tool)) {
        if (!freehand_points.isEmpty()) {
            Shape stroke;
            stroke.type = tool;
            stroke.points = freehand_points;
            stroke.widths = freehand_widths;
            stroke.color = current_color;
            stroke.width = current_width;
            add_shape(stroke);
        }
    } else if (builds_outline_shape(tool)) {
        const QPointF d = pos - start_pos;
        if (std::hypot(d.x(), d.y()) > 3.0) {
            add_shape(_build_shape(start_pos, pos));
        }
    }
    live_shape.reset();
    freehand_points.clear();
    freehand_widths.clear();
    _shift_held = false;
    ++_capture;
    _repaint_input(shapes.size() > before ? ShapePainter::bounds(shapes.last()) : QRect());
}

void Canvas::add_shape(Shape shape)
{
    shape.created = clock();
    shapes.append(shape);
    undone.clear();
}

void Canvas::undo()
{
    finish_text();
    if (shapes.isEmpty())
        return;
    undone.append(shapes.takeLast());
    update();
}

void Canvas::redo()
{
    if (undone.isEmpty())
        return;
    Shape shape = undone.takeLast();
    shape.created = clock();
    shapes.append(shape);
    update();
}

void Canvas::clear()
{
    finish_text();
    shapes = {};
    undone = {};
    erasures = {};
    update();
}

// --- Text ------------------------------------------------------------------------

bool Canvas::typing() const
{
    return live_shape && live_shape->type == TOOL_TEXT;
}

// A press places a text cursor; while a text is typed, a press on it goes
// on typing and one elsewhere finishes it.
void Canvas::_press_text(const QPointF &pos)
{
    if (typing()) {
        if (!ShapePainter::bounds(*live_shape).contains(pos.toPoint()))
            finish_text();
        return;
    }
    Shape text;
    text.type = TOOL_TEXT;
    text.p0 = pos;
    text.color = current_color;
    text.width = current_width;
    live_shape = text;
    setAttribute(Qt::WA_InputMethodEnabled, true);
    setFocusPolicy(Qt::StrongFocus);
    setFocus(Qt::MouseFocusReason);
    _repaint_input();
    emit typing_changed(true);
}

void Canvas::finish_text()
{
    if (!typing())
        return;
    const Shape text = *live_shape;
    live_shape.reset();
    const bool kept = !text.text.isEmpty();
    if (kept)
        add_shape(text);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    clearFocus();
    setFocusPolicy(Qt::NoFocus);
    _repaint_input(kept ? ShapePainter::bounds(shapes.last()) : QRect());
    emit typing_changed(false);
}

void Canvas::_type(const QString &text)
{
    live_shape->text += text;
    _repaint_input();
}

void Canvas::_backspace()
{
    QString &text = live_shape->text;
    if (text.isEmpty())
        return;
    // A character beyond the first plane takes two code units.
    text.chop(text.size() >= 2 && text.at(text.size() - 1).isLowSurrogate() ? 2 : 1);
    _repaint_input();
}

void Canvas::keyPressEvent(QKeyEvent *event)
{
    if (!typing()) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Escape:
        finish_text();
        break;
    case Qt::Key_Backspace:
        _backspace();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        _type(QStringLiteral("\n"));
        break;
    default:
        // Ctrl without Alt makes a command, not a character; AltGr may come as Ctrl+Alt.
        if (printable(event->text()) &&
            (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) != Qt::ControlModifier)
            _type(event->text());
    }
}

// Characters composed from several keys (a dead key, then a letter) come as
// an input method's commit.
void Canvas::inputMethodEvent(QInputMethodEvent *event)
{
    if (typing() && printable(event->commitString()))
        _type(event->commitString());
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

bool Canvas::_stroke_visible() const
{
    return drawing && captures_points(_drag_tool()) && !freehand_points.isEmpty();
}

CanvasScene Canvas::_scene() const
{
    return {shapes,
            live_shape,
            freehand_points,
            _stroke_visible(),
            _capture,
            laser_trail,
            drawing,
            current_tool,
            current_color,
            current_width,
            fade_seconds,
            fade_enabled,
            click_through,
            rect(),
            freehand_widths.isEmpty()
                ? 0.0
                : ShapePainter::pen_width(current_tool, current_width) * PRESSURE_WIDTH_HIGH};
}

// Asks for the area that input changed, so that ink shows in the same turn
// of the event loop; the toolkit merges the requests into one paint. Input
// that comes within one refresh of the screen after the last paint waits for
// the end of that refresh, when a tick repaints all that changed since: a fast
// mouse causes no more paints than the screen shows, and no motion waits
// longer than one refresh. The tick is aimed at that end, not left to a
// running tick whose phase has nothing to do with the motion; a tick that was
// due sooner waits with it. A wait shorter than the timer's millisecond is not
// made: the timer would fire up to a millisecond after the refresh, and a
// mouse whose motions come in step with the refreshes would then wait a whole
// one every other time.
void Canvas::_repaint_input(const QRect &added)
{
    const double wait = _last_paint + _input_gap() - clock();
    if (ms_down(wait) > 0 && isVisible()) {
        timer->setSingleShot(true);
        timer->start(ms_up(wait));
        return;
    }
    if (_tracker.always_whole) {
        update();
        return;
    }

    QRegion region = _tracker.input_change(_scene());
    region += added & rect();
    if (!region.isEmpty())
        update(region); // the paint plans the next tick
    else if (isVisible())
        _run_every_frame(); // what changed lies off the canvas; the next tick plans on
}

double Canvas::_input_gap() const
{
    return RepaintTracker::input_gap(refresh_rate ? refresh_rate() : 0.0);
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

// --- Time ------------------------------------------------------------------------

void Canvas::_tick()
{
    if (!isVisible()) {
        timer->stop();
        return;
    }
    const double now = clock();
    const QRegion region = _tracker.to_repaint(_scene(), now);
    if (!region.isEmpty()) {
        update(region); // the paint plans the next tick
        return;
    }
    // Nothing visible changes: whatever ran out lies off the canvas or has no
    // pixels left. Drop it now, as a paint would have.
    _drop_expired(now);
    _prune_laser(now);
    _tracker.paint(_scene(), QRegion(), now);
    _schedule(now);
}

void Canvas::_schedule(double now)
{
    const double wait = _tracker.seconds_to_next_change(_scene(), now);
    if (!isVisible() || std::isinf(wait)) {
        timer->stop();
    } else if (wait <= 0.0) {
        _run_every_frame();
    } else {
        timer->setSingleShot(true);
        timer->start(int(std::min(std::ceil(wait * 1000.0), LONGEST_WAIT_MS)));
    }
}

void Canvas::_run_every_frame()
{
    // Restarting a running timer would put its tick off at every paint.
    if (!timer->isActive() || timer->isSingleShot()) {
        timer->setSingleShot(false);
        timer->start(REPAINT_INTERVAL_MS);
    }
}

void Canvas::_drop_expired(double now)
{
    auto expired = [&](const Shape &shape) {
        return !fade_opacity(shape, now, fade_enabled, fade_seconds);
    };
    // Leave the list untouched (and shared) when nothing has expired.
    if (fade_enabled && std::any_of(shapes.cbegin(), shapes.cend(), expired))
        shapes.erase(std::remove_if(shapes.begin(), shapes.end(), expired), shapes.end());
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
    const double now = clock();
    _last_paint = now;
    _drop_expired(now);
    _prune_laser(now);
    const PaintPlan plan = _tracker.paint(_scene(), event->region(), now);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int painted = _paint_backdrop(painter);
    _visible = plan.visible;
    for (const auto &[index, opacity] : plan.shapes) {
        if (index >= painted)
            _draw_shape(painter, shapes.at(index), opacity);
    }
    if (plan.live_shape)
        _draw_shape(painter, *live_shape, 1.0);
    if (plan.stroke)
        _draw_shape(painter, _stroke(), 1.0);
    _visible = QRect();
    _draw_laser_trail(painter);
    painter.end();
    if (opaque_ink)
        _report_ink();
    else
        _reported_ink.reset(); // the next opaque paint reports afresh
    _schedule(now);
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
    const int cached = translucent && !opaque_ink ? _cache.update(shapes, !fade_enabled, backdrop,
                                                                  size(), devicePixelRatioF())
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

QImage Canvas::picture() const
{
    return picture_drawing()();
}

std::function<QImage()> Canvas::picture_drawing() const
{
    const std::optional<Shape> stroke =
        _stroke_visible() ? std::optional<Shape>(_stroke()) : std::nullopt;
    return [shapes = shapes, live = live_shape, stroke, trail = laser_trail, now = clock(),
            color = current_color, width = current_width, fade = fade_enabled,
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

Shape Canvas::_stroke() const
{
    Shape stroke;
    stroke.type = current_tool;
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

void Canvas::_draw_laser_trail(QPainter &painter)
{
    const double now = clock();
    _prune_laser(now);
    ShapePainter::draw_laser(painter, laser_trail, now, current_color, current_width, opaque_ink);
}

std::array<QPointF, 3> Canvas::_arrow_head_points(const QPointF &tip, double angle, double width)
{
    return ShapePainter::arrow_head_points(tip, angle, width);
}

void Canvas::shift_by(const QPointF &offset)
{
    move_with([&offset](const QPointF &) { return std::optional<QPointF>(offset); });
}

namespace {

QPointF first_point(const Shape &shape)
{
    return shape.type == TOOL_FREEHAND && !shape.points.isEmpty() ? shape.points.first() : shape.p0;
}

Shape moved(Shape shape, const QPointF &offset)
{
    for (QPointF &point : shape.points)
        point += offset;
    shape.p0 += offset;
    shape.p1 += offset;
    return shape;
}

} // namespace

void Canvas::move_with(const PointMove &offset_at)
{
    QVector<Shape> kept;
    kept.reserve(shapes.size());
    for (const Shape &shape : std::as_const(shapes)) {
        if (const auto offset = offset_at(first_point(shape)))
            kept.append(moved(shape, *offset));
    }
    shapes = kept;

    if (drawing && current_tool != TOOL_LASER) {
        if (const auto offset = offset_at(start_pos)) {
            if (live_shape)
                live_shape = moved(*live_shape, *offset);
            start_pos += *offset;
            _last_pos += *offset;
            for (QPointF &point : freehand_points)
                point += *offset;
        } else {
            drawing = false;
            live_shape.reset();
            freehand_points.clear();
        }
    } else if (drawing) {
        if (const auto offset = offset_at(_last_pos))
            _last_pos += *offset;
    }
    ++_capture; // the captured stroke's extent is measured afresh

    QVector<LaserPoint> trail;
    for (const LaserPoint &sample : std::as_const(laser_trail)) {
        if (const auto offset = offset_at(sample.pos))
            trail.append({sample.pos + *offset, sample.created});
    }
    laser_trail = trail;
    update();
}
