#pragma once

#include "actions/keybindings.h"

#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusContext>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <vector>

class Actions;

// One global combination as the desktop's shell grabs it.
struct ShellShortcut
{
    QString combination;  // the program's form, "ctrl+alt+plus"
    QString accelerator;  // the shell's form, "<Control><Alt>plus"
    bool repeats = false; // acts again with each key repeat while held
};
Q_DECLARE_METATYPE(ShellShortcut)
QDBusArgument &operator<<(QDBusArgument &argument, const ShellShortcut &shortcut);
const QDBusArgument &operator>>(const QDBusArgument &argument, ShellShortcut &shortcut);

// The interface org.vellimark.Vellimark.Shell, for a desktop shell that
// takes part in showing the overlay (the program's GNOME Shell extension):
// it grabs the hotkeys itself and has the program act on each press, and it
// learns which window is the overlay and where it takes the pointer.
// Only the shell's own connection (the owner of org.gnome.Shell) may call;
// anyone else is refused with AccessDenied.
class ShellAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.vellimark.Vellimark.Shell")

public:
    // The adaptor becomes a child of the exported object, which holds the
    // call's context. It asks the overlay for its state at once and follows
    // it from then on.
    ShellAdaptor(QObject *exported, const QDBusContext &call, Actions &actions);

public slots:
    // Every global combination, in registration order: the same list the
    // program's own key grabs take.
    QList<ShellShortcut> Shortcuts() const;
    // Does what the combination's hotkey does; an unknown one is refused
    // with InvalidArgs.
    void Activate(const QString &combination);
    // Combinations the shell could not grab, listed on standard output as
    // refused grabs are.
    void Refused(const QStringList &combinations);
    // The overlay's X window (0 on other platforms), whether it is in
    // click-through mode, and the area that then takes the pointer.
    quint64 Overlay(bool &click_through, int &x, int &y, int &width, int &height) const;

signals:
    void OverlayChanged(quint64 window, bool click_through, int x, int y, int width, int height);

private:
    void _overlay_changed(quint64 window, bool click_through, const QRect &region);
    // Whether the shell made the call being answered; refuses it if not.
    bool _from_shell() const;

    const QDBusContext &call;
    std::vector<KeyBinding> bindings;
    // The shell's connection, as the bus daemon last named it.
    mutable QString shell_connection;
    quint64 window = 0;
    bool click_through = false;
    QRect region;
};

// "ctrl+alt+plus" in the shell's accelerator form, "<Control><Alt>plus".
QString shell_accelerator(const QString &combination);
