// The program's icon in the desktop's tray.
#include "controls/trayicon.h"

#include "common/appinfo.h"
#include "controls/appicon.h"

#include <QPainter>
#include <QSvgRenderer>

namespace {

// The application icon, drawn from its SVG at the sizes trays ask for.
QIcon application_icon()
{
    QSvgRenderer renderer{QByteArray(APP_ICON_SVG)};
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

TrayIcon::TrayIcon(Actions &actions, bool x11, QObject *parent)
    : QObject(parent)
    , menu(actions)
{
    _icon.setIcon(application_icon());
    _icon.setToolTip(QString::fromLatin1(APP_NAME));
    _icon.setContextMenu(&menu);
    if (x11 || QSystemTrayIcon::isSystemTrayAvailable())
        _icon.show();
}
