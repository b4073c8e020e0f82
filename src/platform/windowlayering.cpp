#include "platform/windowlayering.h"

#include "platform/layersurface.h"
#include "platform/swayversion.h"

#include <LayerShellQt/Window>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <utility>

WindowLayering::WindowLayering(QSet<QWidget *> windows, QObject *parent)
    : QObject(parent)
    , overlay_windows(std::move(windows))
{}

// The show event reaches a widget after its QWindow exists and before the
// window is mapped, which is when the compositor learns the layer settings.
bool WindowLayering::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->isWindow() && !overlay_windows.contains(widget)) {
            _lift(widget);
            if (qobject_cast<QDialog *>(widget))
                _opening_dialog = widget->windowHandle();
        }
    }
    // A window's first paint, and so its first frame, follows its expose
    // event at once; the restacking is queued behind it.
    if (event->type() == QEvent::Expose && _opening_dialog && watched == _opening_dialog &&
        _opening_dialog->isExposed()) {
        _opening_dialog = nullptr;
        if (_new_surfaces_go_beneath())
            QMetaObject::invokeMethod(this, &WindowLayering::_restack_overlay,
                                      Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

// sway 1.10 puts a new surface, and one that comes back to a layer, on top of
// the others there: the dialog is above the overlay already, and the overlay
// coming back would cover it. Asked once, at the first dialog.
bool WindowLayering::_new_surfaces_go_beneath()
{
    if (!_stacking_known) {
        const auto sway = running_sway_version();
        _beneath = !sway || *sway < std::make_pair(1, 10);
        _stacking_known = true;
    }
    return _beneath;
}

// Each layer change reaches the compositor with a commit of its own, which a
// repaint of a single pixel brings about.
void WindowLayering::_restack_overlay()
{
    using Layer = LayerShellQt::Window;
    for (Layer::Layer layer : {Layer::LayerTop, Layer::LayerOverlay}) {
        for (QWidget *window : std::as_const(overlay_windows)) {
            if (!window->isVisible() || !window->windowHandle())
                continue;
            auto *surface = Layer::get(window->windowHandle());
            surface->setLayer(layer);
            // The library passes a new layer on to the compositor only when
            // told that it changed.
            emit surface->layerChanged();
            window->repaint(0, 0, 1, 1);
        }
    }
}

void WindowLayering::_lift(QWidget *window)
{
    QWindow *handle = window->windowHandle();
    if (!handle)
        return;
    using Layer = LayerShellQt::Window;
    auto *layer = Layer::get(handle);
    layer->setLayer(Layer::LayerOverlay);
    layer->setExclusiveZone(0);
    layer->setScope(QStringLiteral("vellimark-dialog"));
    if (qobject_cast<QDialog *>(window)) {
        // No anchor: the compositor centres the dialog in the output's free area.
        layer->setAnchors(Layer::Anchors());
        layer->setMargins(QMargins());
        layer->setKeyboardInteractivity(Layer::KeyboardInteractivityExclusive);
        place_on_output(handle, QGuiApplication::primaryScreen());
        return;
    }
    // Tooltips and popups: at Qt's place, as a distance from the output's corner.
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QPoint at = window->geometry().topLeft() - screen->geometry().topLeft();
    layer->setAnchors(Layer::Anchors(Layer::AnchorTop | Layer::AnchorLeft));
    layer->setMargins(QMargins(at.x(), at.y(), 0, 0));
    layer->setKeyboardInteractivity(Layer::KeyboardInteractivityNone);
    place_on_output(handle, screen);
}
