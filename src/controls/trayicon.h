#pragma once

// The program's icon in the desktop's tray.

#include "controls/traymenu.h"

#include <QObject>
#include <QSystemTrayIcon>

class Actions;

// The icon with the tray menu. Where the desktop has no tray, nothing shows
// and nothing is said. On X11 (`x11`) the toolkit docks the icon into a tray
// that starts later; elsewhere it would only complain that it cannot watch.
class TrayIcon : public QObject
{
    Q_OBJECT

public:
    TrayIcon(Actions &actions, bool x11, QObject *parent = nullptr);

    TrayMenu menu;

private:
    QSystemTrayIcon _icon;
};
