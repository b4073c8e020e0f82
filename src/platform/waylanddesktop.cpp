#include "platform/waylanddesktop.h"

#include "platform/canvasview.h"
#include "platform/layersurface.h"
#include "platform/outputview.h"
#include "platform/screenlayout.h"
#include "platform/windowlayering.h"

#include <LayerShellQt/Window>
#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace {

// How long the compositor may take to move the keyboard away from the
// overlay once it no longer asks for it.
constexpr int KEYBOARD_RETURN_WAIT_MS = 150;

// A region that lies off every surface: an input region of nothing. (An empty
// mask means "no mask", which is the whole surface.)
const QRegion NOWHERE(-1, -1, 1, 1);

// Applies a mask as the surface's input region. A surface that was hidden and
// shown again starts with the whole surface as its input region while Qt
// still holds the old mask, so the mask is cleared first to make Qt send it.
void set_mask(QWidget *window, const QRegion &mask)
{
    QWindow *handle = window->windowHandle();
    if (!handle)
        return;
    handle->setMask(QRegion());
    handle->setMask(mask);
}

} // namespace

WaylandDesktop::WaylandDesktop() = default;

WaylandDesktop::~WaylandDesktop()
{
    if (_layering)
        qApp->removeEventFilter(_layering);
}

void WaylandDesktop::set_input_region(QWidget *window, std::optional<QRect> region)
{
    _passing_through = region.has_value();
    set_mask(window, region ? QRegion(*region) : QRegion());
    for (const auto &view : views)
        set_mask(view.get(), region ? NOWHERE : QRegion());
}

bool WaylandDesktop::compositor_missing() const
{
    return false;
}

// The primary output: the screen that holds the primary screen's free area.
QRect WaylandDesktop::window_area(const ScreenLayout &screens) const
{
    if (screens.primary_available) {
        for (const QRect &geometry : screens.geometries) {
            if (geometry.contains(screens.primary_available->center()))
                return geometry;
        }
    }
    return screens.virtual_desktop();
}

QRect WaylandDesktop::canvas_area(const QWidget *, const ScreenLayout &screens) const
{
    return screens.virtual_desktop().translated(-window_area(screens).topLeft());
}

void WaylandDesktop::attach(QWidget &window, CanvasView &canvas, const ScreenLayout &layout)
{
    _overlay = &window;
    _canvas = &canvas;
    const QRect home = window_area(layout);
    const QPoint origin = layout.virtual_desktop().topLeft();
    _layering = new WindowLayering({&window}, this);
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen->geometry() == home)
            make_overlay_surface(&window, screen);
        else
            _add_view(screen, screen->geometry().topLeft() - origin);
    }
    window.installEventFilter(this);
    qApp->installEventFilter(_layering);
}

// The surfaces ask for the keyboard outright while a text is typed: one that
// asks on demand gets it only from its next click on sway 1.10, after the
// click that placed the text. When they stop asking, the compositor gives it back.
void WaylandDesktop::take_keyboard(QWidget *window)
{
    set_overlay_keyboard(window, true);
    for (const auto &view : views)
        set_overlay_keyboard(view.get(), true);
}

// Some compositors (KWin 5.27) leave the keyboard with a surface that no
// longer asks for it; they give it back to the window that had it before
// when the surfaces are unmapped for a moment, as hiding the overlay does.
void WaylandDesktop::return_keyboard(QWidget *window)
{
    set_overlay_keyboard(window, false);
    for (const auto &view : views)
        set_overlay_keyboard(view.get(), false);
    QTimer::singleShot(KEYBOARD_RETURN_WAIT_MS, window, [this, window] {
        if (_canvas && !_canvas->typing() && window->isVisible() && _holds_keyboard(window)) {
            window->hide();
            window->show();
        }
    });
}

bool WaylandDesktop::_holds_keyboard(const QWidget *window) const
{
    const QWindow *focused = QGuiApplication::focusWindow();
    if (!focused)
        return false;
    if (focused == window->windowHandle())
        return true;
    return std::any_of(views.cbegin(), views.cend(),
                       [focused](const auto &view) { return focused == view->windowHandle(); });
}

void WaylandDesktop::_add_view(QScreen *screen, const QPoint &offset)
{
    auto view = std::make_unique<OutputView>(_canvas, offset);
    view->setGeometry(screen->geometry());
    make_overlay_surface(view.get(), screen);
    OutputView *shown = view.get();
    _canvas->watch_repaints(shown,
                            [shown](const QRegion &region) { shown->show_canvas_change(region); });
    _layering->overlay_windows.insert(view.get());
    if (_passing_through)
        set_mask(view.get(), NOWHERE);
    if (_overlay && _overlay->isVisible())
        view->show();
    _view_outputs.push_back(screen->name());
    views.push_back(std::move(view));
}

// A view stays while its output is there with the same place and size;
// otherwise it goes, and every other output but the window's gets a new one.
void WaylandDesktop::follow_screens(const ScreenLayout &layout)
{
    if (!_overlay || !_canvas || !_layering)
        return;
    const QRect home = window_area(layout);
    const QPoint origin = layout.virtual_desktop().topLeft();
    const auto expected = [&](QScreen *screen) { return screen->geometry().topLeft() - origin; };
    const auto output_named = [](const QString &name) -> QScreen * {
        for (QScreen *screen : QGuiApplication::screens()) {
            if (screen->name() == name)
                return screen;
        }
        return nullptr;
    };
    for (std::size_t i = views.size(); i-- > 0;) {
        QScreen *screen = output_named(_view_outputs[i]);
        const bool keep = screen && screen->geometry() != home &&
                          views[i]->offset == expected(screen) &&
                          views[i]->size() == screen->geometry().size();
        if (keep)
            continue;
        _layering->overlay_windows.remove(views[i].get());
        views.erase(views.begin() + std::ptrdiff_t(i));
        _view_outputs.erase(_view_outputs.begin() + std::ptrdiff_t(i));
    }
    for (QScreen *screen : QGuiApplication::screens()) {
        const bool covered =
            screen->geometry() == home || std::find(_view_outputs.begin(), _view_outputs.end(),
                                                    screen->name()) != _view_outputs.end();
        if (!covered)
            _add_view(screen, expected(screen));
    }
}

// The views come and go with the overlay window.
bool WaylandDesktop::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _overlay && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        for (const auto &view : views)
            view->setVisible(event->type() == QEvent::Show);
    }
    return QObject::eventFilter(watched, event);
}
