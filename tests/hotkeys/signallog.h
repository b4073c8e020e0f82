#pragma once

// A record of the hotkey bridge's signals, for the tests of what emits them.

#include "hotkeys/hotkeybridge.h"

#include <QObject>
#include <QStringList>

// Logs every bridge signal as "name" or "name(argument)", in arrival order.
struct SignalLog : QObject
{
    explicit SignalLog(HotkeyBridge &bridge)
    {
        plain(bridge, &HotkeyBridge::toggle_click_through, "toggle_click_through");
        plain(bridge, &HotkeyBridge::toggle_visibility, "toggle_visibility");
        plain(bridge, &HotkeyBridge::toggle_fade, "toggle_fade");
        plain(bridge, &HotkeyBridge::quit_app, "quit_app");
        plain(bridge, &HotkeyBridge::undo, "undo");
        plain(bridge, &HotkeyBridge::clear_all, "clear_all");
        plain(bridge, &HotkeyBridge::width_increase, "width_increase");
        plain(bridge, &HotkeyBridge::width_decrease, "width_decrease");
        connect(&bridge, &HotkeyBridge::select_tool, this,
                [this](const QString &tool) { entries << "select_tool(" + tool + ")"; });
        connect(&bridge, &HotkeyBridge::select_color_slot, this,
                [this](int slot) { entries << QStringLiteral("select_color_slot(%1)").arg(slot); });
    }

    void plain(HotkeyBridge &bridge, void (HotkeyBridge::*signal)(), const char *name)
    {
        connect(&bridge, signal, this, [this, name] { entries << name; });
    }

    QStringList entries;
};
