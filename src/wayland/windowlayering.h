#pragma once

#include <QObject>
#include <QSet>

class QWidget;

// On the layer shell every window of the program is a layer surface, and the
// overlay's surfaces lie on the topmost layer. This puts each other top-level
// window, as it is first shown, on that layer too, above the overlay: dialogs
// centred on the primary output and taking the keyboard until they close;
// tooltips and popups where Qt placed them, without the keyboard.
class WindowLayering : public QObject
{
    Q_OBJECT

public:
    // The overlay's own surfaces, which are set up elsewhere.
    explicit WindowLayering(QSet<const QWidget *> overlay_windows, QObject *parent = nullptr);

    QSet<const QWidget *> overlay_windows;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _lift(QWidget *window);
};
