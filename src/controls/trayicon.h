#pragma once

// The program's icon in the desktop's tray.

#include "controls/traymenu.h"

#include <QObject>
#include <QSystemTrayIcon>

class Actions;

// The icon with the tray menu. Where the desktop has no tray, nothing shows
// and nothing is said; on X11 the toolkit docks the icon into a tray that
// starts later.
class TrayIcon : public QObject
{
    Q_OBJECT

public:
    explicit TrayIcon(Actions &actions, QObject *parent = nullptr);

    TrayMenu menu;

private:
    QSystemTrayIcon _icon;
};
