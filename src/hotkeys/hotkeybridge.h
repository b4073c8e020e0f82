#pragma once

#include <QObject>
#include <QString>

// Carries hotkey presses from the hotkey facility's thread to the GUI thread:
// a callback only emits one of these signals, and the automatic connection
// queues it to the receivers on the GUI thread. Created once without a parent
// and never destroyed, because the registered callbacks refer to it.
class HotkeyBridge : public QObject
{
    Q_OBJECT

signals:
    void toggle_click_through();
    void toggle_visibility();
    void toggle_fade();
    void quit_app();
    void select_tool(const QString &tool);
    void select_color_slot(int slot);
    void undo();
    void clear_all();
    void width_increase();
    void width_decrease();
};
