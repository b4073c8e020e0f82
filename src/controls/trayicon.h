#pragma once

// The program's icon in the desktop's tray.

#include "controls/traymenu.h"

#include <QObject>

#include <memory>

class Actions;
class DesktopIntegration;
class QSystemTrayIcon;

// The icon with the tray menu, shown once there is a tray to take it: a
// StatusNotifierItem watcher on the session bus (most panels, on X11 and
// Wayland) or, on X11, an XEmbed tray, whichever is there first, at the start
// or later. Where no tray ever comes, nothing shows and nothing is said.
//
// The toolkit asks once in the program's life whether a watcher is there, as
// the first icon is made, and then keeps to what it found: so the icon is
// made only when a tray is there. From then on the toolkit follows that tray
// itself (it registers the icon again with a watcher that restarts, and docks
// it again into a tray that restarts). A left click on the icon hides or
// shows the overlay.
class TrayIcon : public QObject
{
    Q_OBJECT

public:
    TrayIcon(Actions &actions, DesktopIntegration &desktop, QObject *parent = nullptr);
    ~TrayIcon() override;

    TrayMenu menu;

private slots:
    // Asks the watcher, if there is one, whether a panel is its host; shows
    // the icon when one is.
    void _ask_watcher();

private:
    void _watch_for_watcher();
    void _show();

    Actions &_actions;
    std::unique_ptr<QSystemTrayIcon> _icon;
};
