
// The shell's side of the overlay, while the program runs (it owns its bus
// name): the overlay window covers every monitor, top bar included, and lies
// above every window; in click-through mode only its toolbar takes the
// pointer; the program's hotkeys are the shell's own grabs, so they fire
// whatever window has the focus and that window never sees their keys.
// Everything the shell learns of the program comes over its bus interface.
//
// Any client may take the bus name, so the extension obeys only an owner
// whose process runs the program, takes only its own windows, and grabs only
// combinations that no typing, shell or system needs, in the shell's normal
// mode alone: a hostile owner can neither read keys nor take a window.

const BUS_NAME = 'org.vellimark.Vellimark';
const OBJECT_PATH = '/org/vellimark/Vellimark';
const SHELL_INTERFACE = 'org.vellimark.Vellimark.Shell';
const PROGRAM = 'vellimark';
// Far more than the program has; a longer answer is not the program's.
const MOST_SHORTCUTS = 128;
const LONGEST_COMBINATION = 64;
const ACCELERATOR = /^((?:<(?:Control|Alt|Super|Shift)>)+)([A-Za-z0-9_]{1,32})$/;
// With Ctrl+Alt: log out, end the X server, switch the virtual terminal.
const SYSTEM_KEYS = /^(Delete|KP_Delete|BackSpace|F[1-9]|F1[0-2])$/;

// Whether the process runs the program's executable (one replaced on disk
// since it started included).
function runsProgram(pid) {
    try {
        const executable = GLib.file_read_link(`/proc/${pid}/exe`).replace(/ \(deleted\)$/, '');
        return GLib.path_get_basename(executable) === PROGRAM;
    } catch (error) {
        return false;
    }
}

// A key held with two of Ctrl, Alt and Super, or with Super and Shift, and
// none of the system's own combinations.
function grabbable(accelerator) {
    const match = ACCELERATOR.exec(accelerator);
    if (!match)
        return false;
    const holds = modifier => match[1].includes(`<${modifier}>`);
    const held = ['Control', 'Alt', 'Super'].filter(holds).length;
    if (held < 2 && !(holds('Super') && holds('Shift')))
        return false;
    return !(holds('Control') && holds('Alt') && SYSTEM_KEYS.test(match[2]));
}

class OverlayLink {
    constructor() {
        this._candidate = null; // the name's owner, until its process is known
        this._owner = null; // the owner that runs the program, and its process
        this._pid = 0;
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
        // A window may get its actor only after it is created.
        this._mapSignal = global.window_manager.connect('map',
            (wm, actor) => this._consider(actor.get_meta_window()));
        this._monitorsSignal = Main.layoutManager.connect('monitors-changed', () => this._cover());
        this._watch = Gio.bus_watch_name(Gio.BusType.SESSION, BUS_NAME, Gio.BusNameWatcherFlags.NONE,
            (connection, name, owner) => this._appeared(owner), () => this._vanished());
    }

    destroy() {
        Gio.bus_unwatch_name(this._watch);
        this._vanished();
        this._displaySignals.forEach(id => global.display.disconnect(id));
        global.window_manager.disconnect(this._mapSignal);
        Main.layoutManager.disconnect(this._monitorsSignal);
    }

    // A call whose answer (the reply variant) counts only while the name has
    // the owner it was sent to.
    _call(owner, destination, path, iface, method, parameters, replyType, done) {
        Gio.DBus.session.call(destination, path, iface, method, parameters,
            replyType ? new GLib.VariantType(replyType) : null, Gio.DBusCallFlags.NONE, -1, null,
            (connection, result) => {
                try {
                    const reply = connection.call_finish(result);
                    if (done && owner === this._candidate)
                        done(reply);
                } catch (error) {
                    logError(error, `Vellimark: ${method}`);
                }
            });
    }

    _callProgram(method, parameters, replyType, done) {
        this._call(this._owner, this._owner, OBJECT_PATH, SHELL_INTERFACE, method, parameters, replyType,
            done);
    }

    // The bus daemon knows the owner's process.
    _appeared(owner) {
        this._vanished();
        this._candidate = owner;
        this._call(owner, 'org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus',
            'GetConnectionUnixProcessID', new GLib.Variant('(s)', [owner]), '(u)', reply => {
                const [pid] = reply.deep_unpack();
                if (runsProgram(pid))
                    this._follow(owner, pid);
                else
                    log(`Vellimark: ${owner} (process ${pid}) is not the program; ignored`);
            });
    }

    _follow(owner, pid) {
        this._owner = owner;
        this._pid = pid;
        this._busSignal = Gio.DBus.session.signal_subscribe(owner, SHELL_INTERFACE, 'OverlayChanged',
            OBJECT_PATH, null, Gio.DBusSignalFlags.NONE,
            (connection, sender, path, iface, signal, parameters) => this._update(parameters.deep_unpack()));
        this._callProgram('Overlay', null, '(tbiiii)', reply => this._update(reply.deep_unpack()));
        this._callProgram('Shortcuts', null, '(a(ssb))', reply => this._grab(reply.get_child_value(0)));
    }

    _vanished() {
        if (this._busSignal)
            Gio.DBus.session.signal_unsubscribe(this._busSignal);
        this._busSignal = 0;
        this._candidate = null;
        this._owner = null;
        this._pid = 0;
        for (const action of this._grabs.keys()) {
            global.display.ungrab_accelerator(action);
            Main.wm.allowKeybinding(Meta.external_binding_name_for_action(action), Shell.ActionMode.NONE);
        }
        this._grabs.clear();
        this._release();
        this._overlay = {xid: 0, clickThrough: false, region: null};
    }

    // The combinations (a variant a(ssb), unpacked only when its size is
    // sound) as the shell's grabs, in its normal mode alone; those it may
    // not or cannot grab go back to the program, which lists them as it
    // lists refused grabs.
    _grab(shortcuts) {
        if (shortcuts.n_children() > MOST_SHORTCUTS) {
            log(`Vellimark: ${shortcuts.n_children()} combinations are more than the program has; ignored`);
            return;
        }
        const refused = [];
        for (let i = 0; i < shortcuts.n_children(); i++) {
            const [combination, accelerator, repeats] = shortcuts.get_child_value(i).deep_unpack();
            if (combination.length > LONGEST_COMBINATION)
                continue;
            const flags = repeats ? Meta.KeyBindingFlags.NONE : Meta.KeyBindingFlags.IGNORE_AUTOREPEAT;
            const action = grabbable(accelerator)
                ? global.display.grab_accelerator(accelerator, flags) : Meta.KeyBindingAction.NONE;
            if (action === Meta.KeyBindingAction.NONE) {
                refused.push(combination);
                continue;
            }
            Main.wm.allowKeybinding(Meta.external_binding_name_for_action(action), Shell.ActionMode.NORMAL);
            this._grabs.set(action, combination);
        }
        if (refused.length > 0)
            this._callProgram('Refused', new GLib.Variant('(as)', [refused]), null, null);
    }

    _activated(action) {
        const combination = this._grabs.get(action);
        if (combination !== undefined && this._owner)
            this._callProgram('Activate', new GLib.Variant('(s)', [combination]), null, null);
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

    // The overlay is the window whose X window id the program named, if the
    // program's process made it.
    _consider(window) {
        if (this._window || !this._overlay.xid || !window)
            return;
        if (parseInt(window.get_description(), 16) !== Number(this._overlay.xid) ||
            window.get_pid() !== this._pid)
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
            actor.connect('destroy', () => this._forget()),
        ];
        this._windowSignals = [
            window.connect('unmanaged', () => this._forget()),
            window.connect('position-changed', () => this._cover()),
            window.connect('size-changed', () => this._cover()),
        ];
        this._cover();
    }

    // Lets the window go back among the ordinary windows (the extension
    // turned off, or the name lost, while the program runs).
    _release() {
        if (!this._window)
            return;
        this._actorSignals.forEach(id => this._actor.disconnect(id));
        this._actorSignals = [];
        if (this._actor.get_parent() === global.top_window_group) {
            global.top_window_group.remove_child(this._actor);
            global.window_group.add_child(this._actor);
            this._window.unstick();
        }
        this._forget();
    }

    // A window that is gone has taken its actor along, whose signals went
    // with it.
    _forget() {
        if (!this._window)
            return;
        this._windowSignals.forEach(id => this._window.disconnect(id));
        this._windowSignals = [];
        this._actorSignals = [];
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
