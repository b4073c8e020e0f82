// Vellimark's GNOME Shell extension, for GNOME Shell 43 and 44.
'use strict';

const {Clutter, Gio, GLib, GObject, Meta, Shell} = imports.gi;
const Main = imports.ui.main;
