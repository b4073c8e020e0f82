#pragma once

#include "shell/desktopintegration.h"

// X11: the input region is the window's input shape (shape extension), and
// a compositing manager is running when the _NET_WM_CM_S<screen> selection
// has an owner. Everything goes through Qt's own xcb connection, which the
// GUI thread owns; this class is used on the GUI thread only.
class X11Desktop : public DesktopIntegration
{
public:
    void set_input_region(QWidget *window, std::optional<QRect> region) override;
    bool compositor_missing() const override;
};
