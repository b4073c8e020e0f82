// The desktop integration for platforms without one of their own.
#pragma once

#include "platform/qtdesktop.h"

// For platforms without an integration of their own: windows keep the
// pointer handling Qt gives them, and nothing is reported missing.
class NullDesktop final : public QtDesktop
{
public:
    void set_input_region(QWidget *window, std::optional<QRect> region) override;
    bool compositor_missing() const override;
};
