#pragma once

// The tray icon's menu.

#include "actions/programstate.h"

#include <QMenu>
#include <QPair>
#include <QVector>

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
    // The entries with a tick, by what they show.
    QVector<QPair<QAction *, bool (*)(const ProgramState::Values &)>> _ticks;
};
