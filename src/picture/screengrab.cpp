/*
 * Draws a grab of each screen into one image that spans them all, black where no screen lies.
 */
#include "picture/screengrab.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

QImage grab_screens()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    QRect desktop;
    for (const QScreen *screen : screens)
        desktop |= screen->geometry();
    QImage image(desktop.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (QScreen *screen : screens) {
        // Moves the desktop's corner to 0,0: with screens at x = -1920 and x = 0, they are drawn
        // at 0 and 1920.
        const QRect area = screen->geometry().translated(-desktop.topLeft());
        painter.drawPixmap(area, screen->grabWindow(0));
    }
    return image;
}
