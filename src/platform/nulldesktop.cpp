// The desktop integration that leaves everything to Qt.
#include "platform/nulldesktop.h"

void NullDesktop::set_input_region(QWidget *, std::optional<QRect>) {}

bool NullDesktop::compositor_missing() const
{
    return false;
}
