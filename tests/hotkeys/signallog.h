/*
 * Collects the signals of an Actions object as readable text, so that a test can compare a whole
 * sequence with one list. The constructor connects them, and anything emitted before the log
 * exists is not in it. The log is the context of its connections, so they end when it is
 * destroyed.
 */
#pragma once

// A record of the actions' signals, for the tests of what emits them.

#include "actions/actions.h"

#include <QObject>
#include <QStringList>

// Logs every action signal as "name" or "name(argument)", in arrival order.
struct SignalLog : QObject
{
    // A new signal in Actions stays out of the log until it is connected here by hand.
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
        plain(bridge, &Actions::toggle_whiteboard, "toggle_whiteboard");
        plain(bridge, &Actions::toggle_blackboard, "toggle_blackboard");
        plain(bridge, &Actions::copy_picture, "copy_picture");
        connect(&bridge, &Actions::save_picture, this, [this](quint64 request) {
            // The request number is part of the entry: request 7 gives "save_picture(7)".
            entries << QStringLiteral("save_picture(%1)").arg(request);
        });
        connect(&bridge, &Actions::select_tool, this,
                [this](const QString &tool) { entries << "select_tool(" + tool + ")"; });
        connect(&bridge, &Actions::select_color_slot, this,
                [this](int slot) { entries << QStringLiteral("select_color_slot(%1)").arg(slot); });
        with_switch(bridge, &Actions::set_click_through, "set_click_through");
        with_switch(bridge, &Actions::set_visible, "set_visible");
        with_switch(bridge, &Actions::set_fade_enabled, "set_fade_enabled");
    }

    // For signals that carry a bool, logged as "set_visible(true)". The lambda keeps only the
    // pointer to the name, so it must outlive the log, as a string literal does.
    void with_switch(Actions &bridge, void (Actions::*signal)(bool), const char *name)
    {
        connect(&bridge, signal, this, [this, name](bool on) {
            entries << QStringLiteral("%1(%2)").arg(QLatin1String(name), on ? "true" : "false");
        });
    }

    void plain(Actions &bridge, void (Actions::*signal)(), const char *name)
    {
        connect(&bridge, signal, this, [this, name] { entries << name; });
    }

    // Grows until the test clears it.
    QStringList entries;
};
