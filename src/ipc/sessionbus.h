#pragma once

// Whether this run has a session bus, decided once before the application
// object exists. Without one the bus library would otherwise start a bus of
// its own through dbus-launch, which outlives the program and leaves files in
// the home folder; the program runs without D-Bus instead.
namespace SessionBus {

// Looks for a bus (DBUS_SESSION_BUS_ADDRESS, or the socket $XDG_RUNTIME_DIR/bus)
// and, when there is none, makes every later connection attempt of this
// process fail at once instead of starting a bus. Call before QApplication.
void decide();

// What decide() found.
bool available();

} // namespace SessionBus
