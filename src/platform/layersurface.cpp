#include "platform/layersurface.h"

#include <LayerShellQt/Window>
#include <QWidget>
#include <QWindow>

void make_overlay_surface(QWidget *window, QScreen *screen)
{
    window->winId(); // the QWindow that carries the layer settings
    QWindow *handle = window->windowHandle();
    if (screen)
        handle->setScreen(screen);
    auto *layer = LayerShellQt::Window::get(handle);
    layer->setLayer(LayerShellQt::Window::LayerOverlay);
    layer->setAnchors(LayerShellQt::Window::Anchors(
        LayerShellQt::Window::AnchorTop | LayerShellQt::Window::AnchorBottom |
        LayerShellQt::Window::AnchorLeft | LayerShellQt::Window::AnchorRight));
    layer->setExclusiveZone(-1);
    layer->setKeyboardInteractivity(LayerShellQt::Window::KeyboardInteractivityNone);
    layer->setDesiredOutput(screen);
    layer->setScope(QStringLiteral("vellimark"));
}

void set_overlay_keyboard(QWidget *window, bool wanted)
{
    QWindow *handle = window->windowHandle();
    if (!handle)
        return;
    LayerShellQt::Window::get(handle)->setKeyboardInteractivity(
        wanted ? LayerShellQt::Window::KeyboardInteractivityOnDemand
               : LayerShellQt::Window::KeyboardInteractivityNone);
}
