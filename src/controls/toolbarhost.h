#pragma once

#include <QRect>

#include <optional>

// What the toolbar needs of the window it floats in: the primary screen's
// work area (where its dialogs open and where it wraps), the mode that its
// border shows, and a way home after a zoom.
class ToolbarHost
{
public:
    virtual ~ToolbarHost() = default;

    // In desktop coordinates; nothing without a primary screen.
    virtual std::optional<QRect> primary_available() const = 0;
    virtual bool in_click_through_mode() const = 0;
    virtual void position_toolbar() = 0;
};
