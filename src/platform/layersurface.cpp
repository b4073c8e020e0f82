#include "platform/layersurface.h"

#include <LayerShellQt/Window>
#include <QWidget>
#include <QWindow>

void make_overlay_surface(QWidget *window, QScreen *screen)
{
    window->winId(); // the QWindow that carries the layer settings
    QWindow *handle = window->windowHandle();
    place_on_output(handle, screen);
    auto *layer = LayerShellQt::Window::get(handle);
    layer->setLayer(LayerShellQt::Window::LayerOverlay);
    layer->setAnchors(LayerShellQt::Window::Anchors(
        LayerShellQt::Window::AnchorTop | LayerShellQt::Window::AnchorBottom |
        LayerShellQt::Window::AnchorLeft | LayerShellQt::Window::AnchorRight));
    layer->setExclusiveZone(-1);
    layer->setKeyboardInteractivity(LayerShellQt::Window::KeyboardInteractivityNone);
    layer->setScope(QStringLiteral("vellimark"));
}

// The library of Qt 6 takes the output from the window's screen, where the
// one of Qt 5 took it as a setting of its own.
void place_on_output(QWindow *handle, QScreen *screen)
{
    auto *layer = LayerShellQt::Window::get(handle);
    if (screen)
        handle->setScreen(screen);
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    layer->setScreenConfiguration(screen ? LayerShellQt::Window::ScreenFromQWindow
                                         : LayerShellQt::Window::ScreenFromCompositor);
#else
    layer->setDesiredOutput(screen);
#endif
}

void set_overlay_keyboard(QWidget *window, bool wanted)
{
    QWindow *handle = window->windowHandle();
    if (!handle)
        return;
    LayerShellQt::Window::get(handle)->setKeyboardInteractivity(
        wanted ? LayerShellQt::Window::KeyboardInteractivityExclusive
               : LayerShellQt::Window::KeyboardInteractivityNone);
}
