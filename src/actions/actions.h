#pragma once

#include "actions/programstate.h"

#include <QObject>
#include <QRect>
#include <QString>

// The one way in for every action of the program: the desktop's key grabs
// and shortcut service, D-Bus, the toolbar's buttons. A trigger emits one of
// these signals; the shell connects them to the overlay's and the toolbar's
// operations in one place. Safe to emit from any thread: receivers live on
// the GUI thread, so a signal emitted on a hotkey facility's thread arrives
// there queued. Made once by main, or by a test.
class Actions : public QObject
{
    Q_OBJECT

public:
    // Where the targets of the actions stand now; the shell's wiring keeps it
    // current. Read it on the GUI thread only.
    ProgramState state;

signals:
    void toggle_click_through();
    void toggle_visibility();
    void toggle_fade();
    void quit_app();
    // A name from the tool table.
    void select_tool(const QString &tool);
    // Counted from 0.
    void select_color_slot(int slot);
    void undo();
    void redo();
    void clear_all();
    void width_increase();
    void width_decrease();
    // A later start asks the running one to show its overlay if it is hidden.
    void show_overlay();
    // Explicit forms of the three switches: a value it already has changes nothing.
    void set_click_through(bool on);
    void set_visible(bool on);
    void set_fade_enabled(bool on);
    // Opens the setup dialog, as its toolbar button does.
    void show_setup();
    // The same board again returns to the transparent overlay.
    void toggle_whiteboard();
    void toggle_blackboard();
    // Saves what the screen shows as a PNG file. The answer comes as
    // picture_saved or picture_not_saved with the same request number; 0 is
    // for a trigger that waits for no answer.
    void save_picture(quint64 request);
    void picture_saved(quint64 request, const QString &path);
    void picture_not_saved(quint64 request, const QString &reason);
    // Puts what the screen shows on the clipboard as a PNG picture; the
    // picture is there when picture_copied comes.
    void copy_picture();
    void picture_copied();

    // What the overlay tells the desktop's shell about itself: its native
    // window and whether it is in click-through mode, where only the region
    // (window coordinates) takes the pointer. Emitted on each change and
    // when asked with describe_overlay.
    void overlay_input_changed(quint64 window, bool click_through, const QRect &region);
    void describe_overlay();
};
