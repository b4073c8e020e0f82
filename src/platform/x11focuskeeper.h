// Gives the keyboard back to the user's window after the program had it.
#pragma once

#include <QObject>

#include <cstdint>

class QWidget;

// The overlay never takes the keyboard, but its dialogs do while they are
// open, and a tool may for a while. When they are done, window managers hand
// the focus to a window of their own choice (openbox: to none at all), so the
// window that had the keyboard before is noted and gets it back, through the
// window manager (_NET_ACTIVE_WINDOW) and, for a bare X server, directly.
// Uses Qt's xcb connection on the GUI thread.
class X11FocusKeeper : public QObject
{
public:
    // Follows the program's dialogs from now on.
    explicit X11FocusKeeper(QObject *parent = nullptr);
    ~X11FocusKeeper() override;

    // Notes the window that has the keyboard now, unless it is one of ours.
    void remember();
    // Gives the keyboard back to the noted window, if it is still there.
    void give_back();
    // Gives the keyboard to `window`, also where no window manager (or one
    // that refuses to activate a tool window) would.
    void give_to(QWidget *window);
    // Gives the keyboard back only while `window` still has it: a window the
    // user chose since keeps it.
    void give_back_from(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    uint32_t _holder = 0;
    int _open_dialogs = 0;
};
