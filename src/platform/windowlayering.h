#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QWindow>

class QWidget;

// On the layer shell every window of the program is a layer surface, and the
// overlay's surfaces lie on the topmost layer. This puts each other top-level
// window, as it is first shown, on that layer too, above the overlay: dialogs
// centred on the primary output and taking the keyboard until they close;
// tooltips and popups where Qt placed them, without the keyboard.
//
// Within one layer, compositors differ in where a new surface goes: some put
// it on top, others beneath the surfaces already there. So once a dialog is
// on screen, the overlay's surfaces leave the layer and come back, which puts
// them beneath it on both kinds; their place relative to the dialog is all
// that changes. sway 1.10 puts a surface that comes back on top, as it does
// a new one: there the overlay stays where it is.
class WindowLayering : public QObject
{
    Q_OBJECT

public:
    // The overlay's own surfaces, which are set up elsewhere.
    explicit WindowLayering(QSet<QWidget *> overlay_windows, QObject *parent = nullptr);

    QSet<QWidget *> overlay_windows;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _lift(QWidget *window);
    void _restack_overlay();
    bool _new_surfaces_go_beneath();

    // A dialog being shown, until its first frame is on screen.
    QPointer<QWindow> _opening_dialog;
    bool _stacking_known = false;
    bool _beneath = true;
};
