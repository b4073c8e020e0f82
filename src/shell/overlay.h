#pragma once

#include "shell/desktopintegration.h"
#include "shell/screenlayout.h"

#include <QWidget>

#include <memory>

class Canvas;
class Toolbar;

// The one top-level window: frameless, always on top, translucent, covering
// every screen. It holds the canvas and, above it, the floating toolbar, and
// owns the switch between drawing mode and click-through mode.
class Overlay : public QWidget
{
    Q_OBJECT

public:
    // The settings file's path is given by main; tests pass a file of their own.
    // The desktop integration defaults to the one for the running platform.
    Overlay(const QString &settings_path, ScreenSource screens = ScreenLayout::current,
            std::unique_ptr<DesktopIntegration> desktop = DesktopIntegration::create());

    bool click_through = false;
    Canvas *canvas = nullptr;
    Toolbar *toolbar = nullptr;
    const ScreenSource screens;
    const std::unique_ptr<DesktopIntegration> desktop;

    void position_toolbar();

public slots:
    void toggle_click_through();
    void toggle_visibility();

public:
    // Where the toolbar's top-left corner goes, in overlay coordinates: centred
    // on the primary screen's available area, 16 pixels below its top.
    static QPoint _toolbar_home(const QRect &available, const QPoint &origin, int toolbar_width);

    // In click-through mode only the toolbar takes pointer input; in drawing
    // mode the whole window does.
    void _apply_input_region();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
