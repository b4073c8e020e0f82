// The overlay: the one top-level window, with the canvas and the toolbar.
#pragma once

#include "controls/toolbarhost.h"
#include "platform/desktopintegration.h"
#include "platform/nulldesktop.h"
#include "platform/screenlayout.h"

#include <QWidget>

#include <memory>

class Actions;
class Canvas;
class QScreen;
class QTimer;
class Toolbar;

// The one top-level window: frameless, always on top, translucent, covering
// every screen, also as screens come and go. It holds the canvas and, above
// it, the floating toolbar, and owns the switch between drawing mode and
// click-through mode. The actions reach it and its toolbar as the shell's
// wiring connects them.
class Overlay : public QWidget, public ToolbarHost
{
    Q_OBJECT

public:
    // The settings file's path is given by main; tests pass a file of their
    // own. Main passes the desktop integration of the running platform.
    Overlay(const QString &settings_path, Actions &actions,
            ScreenSource screens = ScreenLayout::current,
            std::unique_ptr<DesktopIntegration> desktop = std::make_unique<NullDesktop>());

    bool click_through = false;
    Canvas *canvas = nullptr;
    Toolbar *toolbar = nullptr;
    const ScreenSource screens;
    const std::unique_ptr<DesktopIntegration> desktop;

    // Where the toolbar's top-left corner goes, in overlay coordinates: centred
    // on the primary screen's available area, 16 pixels below its top.
    static QPoint toolbar_home(const QRect &available, const QPoint &origin, int toolbar_width);

    std::optional<QRect> primary_available() const override;
    bool in_click_through_mode() const override;
    void position_toolbar() override;

public slots:
    void toggle_click_through();
    void toggle_visibility();

    // Emits input_changed with the present state.
    void report_input();

    // Covers the virtual desktop as the screens now make it up. Annotations and
    // the toolbar keep their place on the desktop; a toolbar that is no longer
    // wholly on the screens goes back to its home. Runs on the event loop's
    // turn after any change of the screens, and once after construction.
    void follow_screens();

signals:
    // The native window, the mode, and the area that takes the pointer in
    // click-through mode (the toolbar, window coordinates), after a change.
    void input_changed(quint64 window, bool click_through, const QRect &region);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _watch_screens();
    void _watch_screen(QScreen *screen);

    // In click-through mode only the toolbar takes pointer input; in drawing
    // mode the whole window does.
    void _apply_input_region();

    // Every part of the rectangle (desktop coordinates) lies on some screen.
    static bool _wholly_on_screens(const QRect &area, const QVector<QRect> &screens);

    // Gathers the several notices of one screen change into one follow_screens.
    QTimer *_screens_changed = nullptr;
};
