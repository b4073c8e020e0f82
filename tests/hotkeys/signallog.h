#pragma once

// A record of the actions' signals, for the tests of what emits them.

#include "actions/actions.h"

#include <QObject>
#include <QStringList>

// Logs every action signal as "name" or "name(argument)", in arrival order.
struct SignalLog : QObject
{
    explicit SignalLog(Actions &bridge)
    {
        plain(bridge, &Actions::toggle_click_through, "toggle_click_through");
        plain(bridge, &Actions::toggle_visibility, "toggle_visibility");
        plain(bridge, &Actions::toggle_fade, "toggle_fade");
        plain(bridge, &Actions::quit_app, "quit_app");
        plain(bridge, &Actions::undo, "undo");
        plain(bridge, &Actions::redo, "redo");
        plain(bridge, &Actions::clear_all, "clear_all");
        plain(bridge, &Actions::width_increase, "width_increase");
        plain(bridge, &Actions::width_decrease, "width_decrease");
        connect(&bridge, &Actions::select_tool, this,
                [this](const QString &tool) { entries << "select_tool(" + tool + ")"; });
        connect(&bridge, &Actions::select_color_slot, this,
                [this](int slot) { entries << QStringLiteral("select_color_slot(%1)").arg(slot); });
    }

    void plain(Actions &bridge, void (Actions::*signal)(), const char *name)
    {
        connect(&bridge, signal, this, [this, name] { entries << name; });
    }

    QStringList entries;
};
