// The screens as Qt reports them, and the virtual desktop they make up.
#include "platform/screenlayout.h"

#include <QGuiApplication>
#include <QScreen>

QRect ScreenLayout::virtual_desktop() const
{
    QRect desktop;
    for (const QRect &geometry : geometries)
        desktop = desktop.united(geometry);
    return desktop;
}

ScreenLayout ScreenLayout::current()
{
    ScreenLayout layout;
    for (const QScreen *screen : QGuiApplication::screens()) {
        layout.geometries.append(screen->geometry());
        layout.names.append(screen->name());
    }
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        layout.primary_available = primary->availableGeometry();
    return layout;
}
