#pragma once

// The tray icon's menu.

#include <QMenu>

class Actions;
class QActionGroup;

// Every tool of the tool table, then the overlay's switches, the setup dialog
// and quit. Each entry emits its action and knows nothing else of the
// program; each time the menu opens, its ticks show the tool and switches as
// the actions' state has them.
class TrayMenu : public QMenu
{
    Q_OBJECT

public:
    explicit TrayMenu(Actions &actions, QWidget *parent = nullptr);
    ~TrayMenu() override;

private:
    void _add_tools();
    void _add_entries();
    void _show_state();

    Actions &_actions;
    QActionGroup *_tools = nullptr;
    QAction *_click_through = nullptr;
    QAction *_fading = nullptr;
};
