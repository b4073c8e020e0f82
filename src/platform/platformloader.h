#pragma once

// The one place that knows every implementation of the platform interfaces
// and picks, for this run, the one of each that serves.

#include "platform/platformchoice.h"

#include <memory>

class DesktopIntegration;
class HotkeyFacility;
class InstanceClaim;

namespace PlatformLoader {

// X11, the layer shell, or one that does nothing.
std::unique_ptr<DesktopIntegration> desktop_integration(Platform platform);

// Once the application object has opened its display. Never null: without a
// platform facility, the null one says why.
std::unique_ptr<HotkeyFacility> hotkey_facility(const PlatformChoice &platform);

// After the application object exists and before any window is shown.
std::unique_ptr<InstanceClaim> instance_claim(Platform platform);

} // namespace PlatformLoader
