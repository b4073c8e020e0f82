// The overlay: the one top-level window, with the canvas and the toolbar.
#pragma once

#include "annotation/board.h"
#include "controls/toolbarhost.h"
#include "platform/desktopintegration.h"
#include "platform/nulldesktop.h"
#include "platform/screenlayout.h"

#include <QWidget>

#include <memory>

class Actions;
class Canvas;
class PictureTaker;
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
    PictureTaker *pictures = nullptr;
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
    // Shows or hides the window, and says so through mode_changed.
    void setVisible(bool visible) override;
    // Shows the board, or returns to the transparent overlay when it shows
    // already. While a board shows the overlay is in drawing mode; the mode
    // from before comes back after.
    void toggle_board(Board board);

    // Emits input_changed with the present state.
    void report_input();

    // Covers the virtual desktop as the screens now make it up. Annotations and
    // the toolbar move with the monitor they lie on; those of a monitor that
    // is gone are dropped, and the toolbar goes back to its home then, or when
    // it no longer lies wholly on one monitor. Runs on the event loop's turn
    // after any change of the screens, and once after construction.
    void follow_screens();

signals:
    // Click-through mode went on or off, the window was shown or hidden, or
    // a board came or went.
    void mode_changed();
    // The native window, the mode, and the area that takes the pointer in
    // click-through mode (the toolbar, window coordinates), after a change.
    void input_changed(quint64 window, bool click_through, const QRect &region);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _watch_screens();
    void _watch_screen(QScreen *screen);

    // In click-through mode only the toolbar takes pointer input; in drawing
    // mode the whole window does.
    void _apply_input_region();

    // With a compositing manager the window is translucent; without one it
    // shows only the ink and the toolbar, and takes the pointer by a grab in
    // drawing mode.
    void _follow_compositor(bool running);
    void _apply_visible_region();
    void _apply_pointer_capture();
    QRegion _toolbar_region() const;
    // The pointer over the canvas shows the tool in hand, or the mode.
    void _show_tool_cursor();

    // The rectangle (desktop coordinates) lies wholly on one screen.
    static bool _wholly_on_one_screen(const QRect &area, const QVector<QRect> &screens);

    bool _click_through_before_board = false;

    // Gathers the several notices of one screen change into one follow_screens.
    QTimer *_screens_changed = nullptr;
    // The screens as the overlay last followed them.
    ScreenLayout _followed;
    // Where the canvas last said its ink lies, in canvas coordinates.
    QRegion _ink;
};
