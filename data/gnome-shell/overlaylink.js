
// The shell's side of the overlay, while the program runs (it owns its bus
// name): the overlay window covers every monitor, top bar included, and lies
// above every window; in click-through mode only its toolbar takes the
// pointer; the program's hotkeys are the shell's own grabs, so they fire
// whatever window has the focus and that window never sees their keys.
// Everything the shell learns of the program comes over its bus interface.

const BUS_NAME = 'org.vellimark.Vellimark';
const OBJECT_PATH = '/org/vellimark/Vellimark';
const SHELL_INTERFACE = 'org.vellimark.Vellimark.Shell';

class OverlayLink {
    constructor() {
        this._owner = null;
        this._grabs = new Map(); // action id -> combination
        this._overlay = {xid: 0, clickThrough: false, region: null};
        this._window = null;
        this._windowSignals = [];
        this._actorSignals = [];
        this._busSignal = 0;
        this._displaySignals = [
            global.display.connect('window-created', (display, window) => this._consider(window)),
            global.display.connect('accelerator-activated',
                (display, action) => this._activated(action)),
        ];
        this._monitorsSignal = Main.layoutManager.connect('monitors-changed', () => this._cover());
        this._watch = Gio.bus_watch_name(Gio.BusType.SESSION, BUS_NAME, Gio.BusNameWatcherFlags.NONE,
            (connection, name, owner) => this._appeared(owner), () => this._vanished());
    }

    destroy() {
        Gio.bus_unwatch_name(this._watch);
        this._vanished();
        this._displaySignals.forEach(id => global.display.disconnect(id));
        Main.layoutManager.disconnect(this._monitorsSignal);
    }

    _call(method, parameters, replyType, done) {
        Gio.DBus.session.call(this._owner, OBJECT_PATH, SHELL_INTERFACE, method, parameters,
            replyType ? new GLib.VariantType(replyType) : null, Gio.DBusCallFlags.NONE, -1, null,
            (connection, result) => {
                try {
                    const reply = connection.call_finish(result);
                    if (done)
                        done(reply.deep_unpack());
                } catch (error) {
                    logError(error, `Vellimark: ${method}`);
                }
            });
    }

    _appeared(owner) {
        this._owner = owner;
        this._busSignal = Gio.DBus.session.signal_subscribe(owner, SHELL_INTERFACE, 'OverlayChanged',
            OBJECT_PATH, null, Gio.DBusSignalFlags.NONE,
            (connection, sender, path, iface, signal, parameters) => this._update(parameters.deep_unpack()));
        this._call('Overlay', null, '(tbiiii)', state => this._update(state));
        this._call('Shortcuts', null, '(a(ssb))', ([shortcuts]) => this._grab(shortcuts));
    }

    _vanished() {
        if (this._busSignal)
            Gio.DBus.session.signal_unsubscribe(this._busSignal);
        this._busSignal = 0;
        this._owner = null;
        for (const action of this._grabs.keys())
            global.display.ungrab_accelerator(action);
        this._grabs.clear();
        this._release();
        this._overlay = {xid: 0, clickThrough: false, region: null};
    }

    // The combinations as the shell's grabs; those it refuses go back to the
    // program, which lists them as it lists refused grabs.
    _grab(shortcuts) {
        const refused = [];
        for (const [combination, accelerator, repeats] of shortcuts) {
            const flags = repeats ? Meta.KeyBindingFlags.NONE : Meta.KeyBindingFlags.IGNORE_AUTOREPEAT;
            const action = global.display.grab_accelerator(accelerator, flags);
            if (action === Meta.KeyBindingAction.NONE) {
                refused.push(combination);
                continue;
            }
            Main.wm.allowKeybinding(Meta.external_binding_name_for_action(action), Shell.ActionMode.ALL);
            this._grabs.set(action, combination);
        }
        if (refused.length > 0)
            this._call('Refused', new GLib.Variant('(as)', [refused]), null, null);
    }

    _activated(action) {
        const combination = this._grabs.get(action);
        if (combination !== undefined && this._owner)
            this._call('Activate', new GLib.Variant('(s)', [combination]), null, null);
    }

    _update([xid, clickThrough, x, y, width, height]) {
        this._overlay = {xid, clickThrough, region: clickThrough ? [x, y, width, height] : null};
        if (!this._window) {
            for (const actor of global.get_window_actors())
                this._consider(actor.get_meta_window());
        }
        if (this._actor)
            this._repick();
    }

    // The pointer keeps going where the last pick sent it until it is picked
    // again: at once, the stage's cache left out. Where the stage offers no
    // re-pick of a device, hiding and showing the overlay makes it pick anew.
    _repick() {
        if (typeof global.stage.repick_device === 'function') {
            const pointer = Clutter.get_default_backend().get_default_seat().get_pointer();
            global.stage.repick_device(pointer);
            return;
        }
        this._actor.hide();
        this._actor.show();
    }

    // The overlay is the window whose X window id the program named.
    _consider(window) {
        if (this._window || !this._overlay.xid || !window)
            return;
        if (parseInt(window.get_description(), 16) !== Number(this._overlay.xid))
            return;
        const actor = window.get_compositor_private();
        if (!actor)
            return;
        this._window = window;
        this._actor = actor;
        // Above the top bar and every window, full-screen ones included.
        actor.get_parent().remove_child(actor);
        global.top_window_group.add_child(actor);
        window.stick();
        // The actor may be disposed before the window is unmanaged: its end
        // lets the window go as well.
        this._actorSignals = [
            actor.connect('pick', (picked, context) => this._pick(picked, context)),
            actor.connect('destroy', () => this._release(false)),
        ];
        this._windowSignals = [
            window.connect('unmanaged', () => this._release(false)),
            window.connect('position-changed', () => this._cover()),
            window.connect('size-changed', () => this._cover()),
        ];
        this._cover();
    }

    // Lets the window go; one that stays (the extension turned off while
    // the program runs) goes back among the ordinary windows.
    _release(restore = true) {
        if (!this._window)
            return;
        this._windowSignals.forEach(id => this._window.disconnect(id));
        this._windowSignals = [];
        this._actorSignals.forEach(id => this._actor.disconnect(id));
        this._actorSignals = [];
        if (restore && this._actor.get_parent() === global.top_window_group) {
            global.top_window_group.remove_child(this._actor);
            global.window_group.add_child(this._actor);
            this._window.unstick();
        }
        this._window = null;
        this._actor = null;
    }

    // The shell keeps ordinary windows below the top bar; a move the shell
    // counts as the user's own is placed as asked.
    _cover() {
        if (!this._window)
            return;
        const [width, height] = global.display.get_size();
        const frame = this._window.get_frame_rect();
        if (frame.x === 0 && frame.y === 0 && frame.width === width && frame.height === height)
            return;
        this._window.move_resize_frame(true, 0, 0, width, height);
    }

    // In click-through mode the overlay takes the pointer only over its
    // toolbar: the window is picked there alone, so everywhere else the
    // shell hands pointer events to the window below.
    _pick(actor, context) {
        if (!this._overlay.clickThrough)
            return;
        GObject.signal_stop_emission_by_name(actor, 'pick');
        const surface = actor.get_first_child();
        if (!surface || !this._overlay.region)
            return;
        const [x, y, width, height] = this._overlay.region;
        context.log_pick(new Clutter.ActorBox({x1: x, y1: y, x2: x + width, y2: y + height}), surface);
    }
}
