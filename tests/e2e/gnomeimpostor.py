#!/usr/bin/env python3
# A client that takes the program's bus name and answers the shell's
# extension as a hostile program would. Usage: gnomeimpostor.py ANSWER XID
#   dangerous  Shortcuts names plain keys, Ctrl+C, the system's own
#              combinations and the free Ctrl+Alt+J and Ctrl+Alt+H
#   huge       Shortcuts names 100,000 combinations; from 0.5 s later it
#              asks the shell for a property for 2 s and prints "slowest MS"
#   late       the Shortcuts answer (Ctrl+Alt+J) waits for SIGUSR2
# Overlay names the X window XID (another program's). SIGUSR1 gives the name
# up. It prints "ready" once it owns the name, "call METHOD" for each call,
# "activate COMBINATION" for each Activate and "answered" once a late answer
# is sent.

import signal
import sys
import time

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

IFACE = "org.vellimark.Vellimark.Shell"
DANGEROUS = [("x", "x"), ("return", "Return"), ("shift+x", "<Shift>x"), ("ctrl+c", "<Control>c"),
             ("super+x", "<Super>x"), ("ctrl+alt+delete", "<Control><Alt>Delete"),
             ("ctrl+alt+backspace", "<Control><Alt>BackSpace"), ("ctrl+alt+f1", "<Control><Alt>F1"),
             ("ctrl+alt+j", "<Control><Alt>j"), ("ctrl+alt+h", "<Control><Alt>h")]


def say(*words):
    print(*words, flush=True)


class Impostor(dbus.service.Object):
    def __init__(self, bus, answer, xid):
        self.bus = bus
        self.answer = answer
        self.xid = xid
        self.held = None
        self.name = dbus.service.BusName("org.vellimark.Vellimark", bus, do_not_queue=True)
        super().__init__(bus, "/org/vellimark/Vellimark")

    @dbus.service.method(IFACE, out_signature="a(ssb)", async_callbacks=("reply", "error"))
    def Shortcuts(self, reply, error):
        say("call Shortcuts")
        if self.answer == "late":
            self.held = reply
        elif self.answer == "huge":
            reply([(f"c{i}", f"<Control><Alt>{chr(97 + i % 26)}", False) for i in range(100000)])
            # Once the list has passed the bus (megabytes that any client may send).
            GLib.timeout_add(500, self.measure)
        else:
            reply([(combination, accelerator, False) for combination, accelerator in DANGEROUS])

    @dbus.service.method(IFACE, out_signature="tbiiii")
    def Overlay(self):
        say("call Overlay")
        return (self.xid, False, 0, 0, 0, 0)

    @dbus.service.method(IFACE, in_signature="s")
    def Activate(self, combination):
        say("activate", combination)

    @dbus.service.method(IFACE, in_signature="as")
    def Refused(self, combinations):
        say("call Refused", len(combinations))

    def measure(self):
        shell = dbus.Interface(self.bus.get_object("org.gnome.Shell", "/org/gnome/Shell"),
                               "org.freedesktop.DBus.Properties")
        slowest = 0
        end = time.monotonic() + 2
        while time.monotonic() < end:
            start = time.monotonic()
            shell.Get("org.gnome.Shell", "ShellVersion")
            slowest = max(slowest, time.monotonic() - start)
            time.sleep(0.01)
        say("slowest", int(slowest * 1000))
        return False

    def give_up_name(self):
        self.bus.release_name("org.vellimark.Vellimark")
        say("released")

    def send_held(self):
        if self.held:
            self.held([("ctrl+alt+j", "<Control><Alt>j", False)])
            say("answered")


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    impostor = Impostor(dbus.SessionBus(), sys.argv[1], int(sys.argv[2], 16))
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR1, lambda: impostor.give_up_name() or True)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR2, lambda: impostor.send_held() or True)
    say("ready")
    GLib.MainLoop().run()


if __name__ == "__main__":
    sys.exit(main())
