// Takes every pointer event for a window that shows only a part of itself.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

// A window whose bounding shape leaves most of it out gets pointer input only
// where it shows, so in drawing mode the overlay grabs the pointer instead.
// The grab reports events over the program's own windows to them as usual
// (the toolbar, the dialogs), and all others to the overlay. It is taken
// again after it ends: when the window is shown again, when a dialog closes,
// and while another client holds a grab of its own. Uses Qt's xcb connection
// on the GUI thread.
class X11PointerCapture : public QObject
{
public:
    explicit X11PointerCapture(QObject *parent = nullptr);

    void set(QWidget *window, bool capture);

private:
    void _grab();

    QPointer<QWidget> _window;
    bool _wanted = false;
    QTimer _retry;
};
