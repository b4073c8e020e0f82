#pragma once

// The tray icon's menu.

#include <QMenu>
#include <QString>
#include <QVector>

#include <functional>

class Actions;
class QActionGroup;

// What the menu's ticks show, as the program is when the menu opens.
struct TrayState
{
    QString tool;
    bool click_through = false;
    bool fading = false;
};

// Every tool of the tool table, then the overlay's switches, the setup dialog
// and quit. Each entry emits its action and knows nothing else of the
// program; `state`, when set, says which tool and switches to tick each time
// the menu opens.
class TrayMenu : public QMenu
{
    Q_OBJECT

public:
    explicit TrayMenu(Actions &actions, QWidget *parent = nullptr);
    ~TrayMenu() override;

    std::function<TrayState()> state;

private:
    void _add_tools();
    void _add_entries();
    void _show_state();

    Actions &_actions;
    QActionGroup *_tools = nullptr;
    QAction *_click_through = nullptr;
    QAction *_fading = nullptr;
};
