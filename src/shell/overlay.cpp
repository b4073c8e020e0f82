// The overlay window: geometry over all screens, the toolbar's home, the two modes, hiding.
#include "shell/overlay.h"

#include "annotation/canvas.h"
#include "common/noticewriter.h"
#include "controls/toolbar.h"
#include "controls/toolbarsizes.h"
#include "controls/toolcursor.h"
#include "picture/picturetaker.h"
#include "platform/monitormoves.h"
#include "shell/actionwiring.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace {
constexpr int TOOLBAR_TOP_OFFSET = 16;
}

Overlay::Overlay(const QString &settings_path, Actions &actions, ScreenSource screen_source,
                 std::unique_ptr<DesktopIntegration> desktop_integration)
    : QWidget(nullptr)
    , screens(std::move(screen_source))
    , desktop(std::move(desktop_integration))
{
    click_through = false;
    // The keyboard stays with the user's window: the overlay is shown without
    // being activated, and neither clicks on it nor the window manager give it
    // the focus (on X11 its WM_HINTS say it takes no input).
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool |
                   Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The toolkit shows tooltips only over the active window otherwise.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setAttribute(Qt::WA_TranslucentBackground);
    _watch_screens();
    _followed = screens();
    // The window is still hidden, so Qt holds the resize event back until the first show. That
    // matters because resizeEvent uses the canvas, which does not exist yet.
    setGeometry(desktop->window_area(_followed));

    canvas = new Canvas(this);
    canvas->setGeometry(desktop->canvas_area(this, screens()));
    toolbar = new Toolbar(canvas, this, this, actions, settings_path);
    toolbar->installEventFilter(this);
    position_toolbar();
    connect(toolbar, &Toolbar::current_changed, this, &Overlay::_show_tool_cursor);
    connect(this, &Overlay::mode_changed, this, &Overlay::_show_tool_cursor);
    // The two signals tell only of later changes, so the first cursor is set by hand.
    _show_tool_cursor();
    // Where the platform can read the screen, pictures are captured from it; elsewhere they hold
    // just the canvas's drawing.
    if (auto read_screen = desktop->screen_reader())
        pictures =
            new PictureTaker([read_screen] { return PictureTaker::Capture(read_screen); },
                             PictureTaker::Source::Screen, NoticeWriter::standard_output(), this);
    else
        pictures =
            new PictureTaker([this] { return canvas->picture_drawing(); },
                             PictureTaker::Source::Canvas, NoticeWriter::standard_output(), this);
    connect_actions(actions, *this);
    connect(canvas, &Canvas::typing_changed, this, [this](bool typing) {
        if (typing)
            desktop->take_keyboard(this);
        else
            desktop->return_keyboard(this);
    });
    desktop->attach(*this, *canvas, screens());
    connect(canvas, &Canvas::ink_changed, this, [this](const QRegion &ink) {
        // Stored with a compositor running too, so that the region can be built at once when the
        // compositor goes away.
        _ink = ink;
        _apply_visible_region();
    });
    desktop->watch_compositor([this](bool running) { _follow_compositor(running); });
    // Asked after the watch is set, so that a compositor starting or stopping in between is not
    // missed.
    _follow_compositor(!desktop->compositor_missing());
    // A change between the screens read here and the watch taking effect.
    _screens_changed->start();
}

void Overlay::_watch_screens()
{
    _screens_changed = new QTimer(this);
    _screens_changed->setSingleShot(true);
    // With no interval the timer fires when control is back in the event loop. Starting it again
    // while it is pending still gives one shot, so a screen added, resized and made primary in one
    // go leads to a single follow_screens.
    _screens_changed->setInterval(0);
    connect(_screens_changed, &QTimer::timeout, this, &Overlay::follow_screens);
    const auto changed = [this] { _screens_changed->start(); };
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this, changed](QScreen *screen) {
        _watch_screen(screen);
        changed();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, changed);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, changed);
    for (QScreen *screen : QGuiApplication::screens())
        _watch_screen(screen);
}

// Nothing has to be undone when a screen goes: Qt drops the connections of a destroyed sender.
void Overlay::_watch_screen(QScreen *screen)
{
    const auto changed = [this] { _screens_changed->start(); };
    connect(screen, &QScreen::geometryChanged, this, changed);
    connect(screen, &QScreen::availableGeometryChanged, this, changed);
}

void Overlay::follow_screens()
{
    const ScreenLayout layout = screens();
    const QRect desktop_area = layout.virtual_desktop();
    // With no screen at all the last layout stays in _followed, so that the next real one is
    // compared with it.
    if (desktop_area.isEmpty())
        return;
    // The moves and the old origin come from the layout followed so far, so both are taken before
    // _followed is overwritten.
    const MonitorMoves moves(_followed, layout);
    const QPoint old_origin = _followed.virtual_desktop().topLeft();
    const QPoint new_origin = desktop_area.topLeft();
    _followed = layout;
    // Canvas coordinates count from the desktop's top-left corner, so a new origin shifts
    // everything even if no monitor moved.
    const bool moved = !moves.unchanged() || old_origin != new_origin;
    if (moved) {
        canvas->move_with([&](const QPointF &point) -> std::optional<QPointF> {
            // The result is a shift, not a position. If a monitor appears on the left and the
            // origin goes from (0, 0) to (-1920, 0), a monitor that stayed has offset (0, 0) and
            // its points shift by 0 + 0 + 1920 to the right, which keeps them in place on the
            // glass.
            const auto offset = moves.offset_at(point + old_origin);
            if (!offset)
                return std::nullopt;
            return QPointF(*offset + old_origin - new_origin);
        });
    }
    // A platform that keeps the window to one output shows the canvas on the
    // others in windows of their own; the toolbar stays in the window.
    if (desktop->window_area(layout) != desktop_area) {
        canvas->setGeometry(desktop->canvas_area(this, layout));
        desktop->follow_screens(layout);
        return;
    }
    bool toolbar_lost = false;
    if (moved) {
        // Looked up in desktop coordinates, then turned back into window coordinates against the
        // new origin, which the window takes on below.
        const auto toolbar_place = moves.moved(toolbar->geometry().translated(old_origin));
        if (toolbar_place)
            toolbar->move(toolbar_place->topLeft() - new_origin);
        toolbar_lost = !toolbar_place;
    }
    setGeometry(desktop_area);
    // Comes after setGeometry, because position_toolbar reckons from the window's present top-left
    // corner.
    if (toolbar_lost ||
        !_wholly_on_one_screen(toolbar->geometry().translated(new_origin), layout.geometries))
        position_toolbar();
}

bool Overlay::_wholly_on_one_screen(const QRect &area, const QVector<QRect> &screens)
{
    // A toolbar across the seam of two monitors fails although all of it can be seen: from x =
    // 1900 to 2100, neither a screen ending at 1919 nor one starting at 1920 contains it.
    return std::any_of(screens.cbegin(), screens.cend(),
                       [&area](const QRect &screen) { return screen.contains(area); });
}

QPoint Overlay::toolbar_home(const QRect &available, const QPoint &origin, int toolbar_width)
{
    // For an available area at (1920, 30), 1920 wide, origin (0, 0) and a toolbar 400 wide, x is
    // 1920 + 760 = 2680 and y is 30 + 16 = 46. A toolbar wider than the area starts at its left
    // edge instead of left of it.
    const int x = available.x() - origin.x() + std::max(0, (available.width() - toolbar_width) / 2);
    const int y = available.y() - origin.y() + TOOLBAR_TOP_OFFSET;
    return {x, y};
}

std::optional<QRect> Overlay::primary_available() const
{
    return screens().primary_available;
}

bool Overlay::in_click_through_mode() const
{
    return click_through;
}

void Overlay::position_toolbar()
{
    const auto available = screens().primary_available;
    // The toolbar is null while its own constructor runs, and that constructor is already handed
    // this overlay. Without a primary screen the toolbar stays where it is.
    if (!available || !toolbar)
        return;
    toolbar->move(toolbar_home(*available, geometry().topLeft(), toolbar->width()));
}

void Overlay::toggle_click_through()
{
    // Text being typed is finished while the canvas is still in the old mode.
    canvas->finish_text();
    click_through = !click_through;
    // The canvas holds its own copy of the mode, so both are written together, before mode_changed
    // tells the listeners.
    canvas->click_through = click_through;
    canvas->update(); // the canvas may be asleep; the backdrop changes
    desktop->set_pass_through(canvas, click_through);
    toolbar->set_mode_border(!click_through);
    _apply_input_region();
    emit mode_changed();
    _apply_pointer_capture();
}

void Overlay::_follow_compositor(bool running)
{
    // The canvas's flag is the inverse of running and serves as the record of the last state, so a
    // repeated notice ends here.
    if (canvas->opaque_ink == !running)
        return;
    canvas->opaque_ink = !running;
    canvas->update();
    _apply_visible_region();
    _apply_pointer_capture();
}

void Overlay::_show_tool_cursor()
{
    // The canvas stores the tool by name; a name that is no tool gets the freehand cursor.
    const Tool tool = tool_from_name(canvas->current_tool).value_or(Tool::Freehand);
    canvas->setCursor(tool_cursor(tool, click_through));
}

void Overlay::_apply_visible_region()
{
    // The constructor can get here before there is a native window; showEvent applies the region
    // later.
    if (!testAttribute(Qt::WA_WState_Created))
        return;
    // A board needs the whole window, not just the ink, so it lifts the limit even without a
    // compositor.
    if (!canvas->opaque_ink || canvas->board != Board::None) {
        desktop->set_visible_region(this, std::nullopt);
        return;
    }
    // The ink is in canvas coordinates and the toolbar in window coordinates, so the ink is
    // shifted before the two are joined.
    desktop->set_visible_region(this, _ink.translated(canvas->pos()) + _toolbar_region());
}

QRegion Overlay::_toolbar_region() const
{
    QPainterPath outline;
    const double radius = TOOLBAR_CORNER_RADIUS * toolbar->ui_scale;
    outline.addRoundedRect(QRectF(toolbar->geometry()), radius, radius);
    // Rounding the outline to whole pixels can push it past the toolbar's edge; the intersection
    // cuts that off.
    return QRegion(outline.toFillPolygon().toPolygon()) & toolbar->geometry();
}

void Overlay::_apply_pointer_capture()
{
    // Toggling the mode, a compositor change, showing and hiding each alter one of these three
    // conditions, and each calls this again.
    desktop->set_pointer_capture(this, canvas->opaque_ink && !click_through && isVisible());
}

void Overlay::_apply_input_region()
{
    // Before the first show there is no native window to shape; showEvent
    // applies the region then.
    if (!testAttribute(Qt::WA_WState_Created))
        return;
    desktop->set_input_region(this, click_through ? std::optional<QRect>(toolbar->geometry())
                                                  : std::nullopt);
    report_input();
}

void Overlay::report_input()
{
    // Calling winId would create the native window if there were none yet.
    if (testAttribute(Qt::WA_WState_Created))
        emit input_changed(quint64(winId()), click_through, toolbar->geometry());
}

void Overlay::toggle_visibility()
{
    setVisible(!isVisible());
}

void Overlay::setVisible(bool visible)
{
    // Qt's show and hide come through this virtual as well, so they too emit mode_changed, even if
    // the window was already in the state asked for.
    QWidget::setVisible(visible);
    emit mode_changed();
}

void Overlay::toggle_board(Board board)
{
    // Asking for the board that is up takes it down. Going straight from one board to another
    // enters neither branch below, so the mode saved before the first board survives. From
    // click-through: the first board saves true and switches to drawing, the second changes
    // nothing, and taking that down switches back.
    const Board shown = canvas->board == board ? Board::None : board;
    if (canvas->board == Board::None && shown != Board::None) {
        // Saved first, since the toggle flips click_through.
        _click_through_before_board = click_through;
        if (click_through)
            toggle_click_through();
    } else if (shown == Board::None && _click_through_before_board != click_through) {
        toggle_click_through();
    }
    canvas->board = shown;
    canvas->update();
    _apply_visible_region();
    if (shown != Board::None && !isVisible())
        show();
    // A toggle above emits too, but before the board is set; this one comes with the final state.
    emit mode_changed();
}

void Overlay::resizeEvent(QResizeEvent *event)
{
    canvas->setGeometry(desktop->canvas_area(this, screens()));
    QWidget::resizeEvent(event);
}

void Overlay::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Region calls made before the native window existed did nothing, so all are made up for here.
    _apply_input_region();
    _apply_visible_region();
    _apply_pointer_capture();
}

void Overlay::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // When the program hides the window, isVisible is already false here, so the grab is given up.
    _apply_pointer_capture();
}

// The pass-through hole, and the toolbar's part of the visible region, follow
// the toolbar wherever it is dragged, zoomed or wrapped.
bool Overlay::eventFilter(QObject *watched, QEvent *event)
{
    // The filter only watches: the base class returns false, so the toolbar still handles the
    // event. In drawing mode the whole window takes input, and with a compositor the visible
    // region has no limit, so neither depends on the toolbar then.
    const bool toolbar_changed =
        watched == toolbar && (event->type() == QEvent::Move || event->type() == QEvent::Resize);
    if (toolbar_changed && click_through)
        _apply_input_region();
    if (toolbar_changed && canvas->opaque_ink)
        _apply_visible_region();
    return QWidget::eventFilter(watched, event);
}

void Overlay::closeEvent(QCloseEvent *event)
{
    // Closing a Qt::Tool window does not end the application by itself.
    QCoreApplication::quit();
    event->accept();
}
