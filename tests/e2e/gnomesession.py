#!/usr/bin/env python3
# The test's hands and eyes on a headless GNOME Shell: owns org.gnome.Screenshot
# and a desktop portal's name on the session bus (the shell answers screenshot
# and window-list calls only from certain names) and keeps a remote-desktop session open, tied to a
# screen cast with one stream per monitor, which absolute pointer motion needs.
# The session lasts as long as this process's bus connection.
#
# It offers, at /org/vellimark/GnomeSession, interface org.vellimark.GnomeSession:
#   Move(d x, d y)            the pointer to desktop coordinates
#   Button(b pressed)         the left button
#   Key(u keycode, b pressed) a key by its evdev code
#   Screenshot(s path) -> b   the whole desktop as a PNG
#   Windows() -> s            the shell's window list, as JSON
# and prints "ready" once the session has started.

import json
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

BTN_LEFT = 0x110
IFACE = "org.vellimark.GnomeSession"
# Names whose owner may take screenshots and read the window list.
ALLOWED_NAMES = ("org.gnome.Screenshot", "org.freedesktop.impl.portal.desktop.gnome")


class Session(dbus.service.Object):
    def __init__(self, bus):
        self.bus = bus
        self.names = [dbus.service.BusName(name, bus, do_not_queue=True) for name in ALLOWED_NAMES]
        super().__init__(bus, "/org/vellimark/GnomeSession")
        self.monitors = self._monitors()
        desktop = bus.get_object("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop")
        path = dbus.Interface(desktop, "org.gnome.Mutter.RemoteDesktop").CreateSession()
        session = bus.get_object("org.gnome.Mutter.RemoteDesktop", path)
        self.remote = dbus.Interface(session, "org.gnome.Mutter.RemoteDesktop.Session")
        session_id = session.Get("org.gnome.Mutter.RemoteDesktop.Session", "SessionId",
                                 dbus_interface="org.freedesktop.DBus.Properties")
        cast = bus.get_object("org.gnome.Mutter.ScreenCast", "/org/gnome/Mutter/ScreenCast")
        cast_path = dbus.Interface(cast, "org.gnome.Mutter.ScreenCast").CreateSession(
            {"remote-desktop-session-id": session_id})
        cast_session = dbus.Interface(bus.get_object("org.gnome.Mutter.ScreenCast", cast_path),
                                      "org.gnome.Mutter.ScreenCast.Session")
        for monitor in self.monitors:
            monitor["stream"] = cast_session.RecordMonitor(monitor["connector"], {})
        self.remote.Start()
        shell = bus.get_object("org.gnome.Shell", "/org/gnome/Shell/Screenshot")
        self.screenshot = dbus.Interface(shell, "org.gnome.Shell.Screenshot")
        introspect = bus.get_object("org.gnome.Shell", "/org/gnome/Shell/Introspect")
        self.introspect = dbus.Interface(introspect, "org.gnome.Shell.Introspect")

    def _monitors(self):
        config = self.bus.get_object("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig")
        _, physical, logical, _ = dbus.Interface(config, "org.gnome.Mutter.DisplayConfig").GetCurrentState()
        sizes = {}
        for (connector, _, _, _), modes, _ in physical:
            for mode in modes:
                if mode[6].get("is-current"):
                    sizes[str(connector)] = (int(mode[1]), int(mode[2]))
        result = []
        for x, y, _, _, _, members, _ in logical:
            connector = str(members[0][0])
            width, height = sizes[connector]
            result.append({"connector": connector, "x": int(x), "y": int(y), "w": width, "h": height})
        return result

    def _monitor_at(self, x, y):
        for monitor in self.monitors:
            if monitor["x"] <= x < monitor["x"] + monitor["w"] and monitor["y"] <= y < monitor["y"] + monitor["h"]:
                return monitor
        raise dbus.exceptions.DBusException(f"no monitor at {x},{y}")

    @dbus.service.method(IFACE, in_signature="dd")
    def Move(self, x, y):
        monitor = self._monitor_at(x, y)
        self.remote.NotifyPointerMotionAbsolute(monitor["stream"], x - monitor["x"], y - monitor["y"])

    @dbus.service.method(IFACE, in_signature="b")
    def Button(self, pressed):
        self.remote.NotifyPointerButton(BTN_LEFT, pressed)

    @dbus.service.method(IFACE, in_signature="ub")
    def Key(self, keycode, pressed):
        self.remote.NotifyKeyboardKeycode(keycode, pressed)

    @dbus.service.method(IFACE, in_signature="s", out_signature="b")
    def Screenshot(self, path):
        done, _ = self.screenshot.Screenshot(False, False, path)
        return done

    @dbus.service.method(IFACE, out_signature="s")
    def Windows(self):
        windows = []
        for _, properties in self.introspect.GetWindows().items():
            windows.append({str(key): (str(value) if isinstance(value, dbus.String) else
                                       bool(value) if isinstance(value, dbus.Boolean) else
                                       int(value) if isinstance(value, (dbus.UInt32, dbus.Int32, dbus.UInt64))
                                       else str(value)) for key, value in properties.items()})
        return json.dumps(windows)


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    session = Session(bus)
    print("ready", json.dumps([{k: v for k, v in m.items() if k != "stream"} for m in session.monitors]),
          flush=True)
    GLib.MainLoop().run()


if __name__ == "__main__":
    sys.exit(main())
