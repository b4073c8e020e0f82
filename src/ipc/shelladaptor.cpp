/*
 * Serves the program's hotkeys and the overlay's state to GNOME Shell over D-Bus. The bindings are
 * built once in the constructor; Shortcuts() hands them out, and Activate() finds one again by its
 * combination text and triggers it. Overlay state flows the other way: _overlay_changed() stores
 * what the actions report, signals it, and Overlay() answers from the stored copy. Each callable
 * slot passes _from_shell() before it does anything else.
 */
#include "ipc/shelladaptor.h"

#include "actions/actions.h"
#include "actions/refusedkeys.h"

#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QHash>

QDBusArgument &operator<<(QDBusArgument &argument, const ShellShortcut &shortcut)
{
    // The field order is the wire format, two strings and a boolean, so operator>> must read in
    // this same order.
    argument.beginStructure();
    argument << shortcut.combination << shortcut.accelerator << shortcut.repeats;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, ShellShortcut &shortcut)
{
    argument.beginStructure();
    argument >> shortcut.combination >> shortcut.accelerator >> shortcut.repeats;
    argument.endStructure();
    return argument;
}

QString shell_accelerator(const QString &combination)
{
    static const QHash<QString, QString> modifiers = {
        {QStringLiteral("ctrl"), QStringLiteral("<Control>")},
        {QStringLiteral("alt"), QStringLiteral("<Alt>")},
        {QStringLiteral("shift"), QStringLiteral("<Shift>")},
        {QStringLiteral("super"), QStringLiteral("<Super>")},
    };
    // Keys named by their sign in the program's form; the shell wants key names.
    static const QHash<QString, QString> signs = {
        {QStringLiteral("-"), QStringLiteral("minus")},
        {QStringLiteral("="), QStringLiteral("equal")},
        {QStringLiteral("."), QStringLiteral("period")},
        {QStringLiteral(","), QStringLiteral("comma")},
        {QStringLiteral("/"), QStringLiteral("slash")},
        {QStringLiteral("#"), QStringLiteral("numbersign")},
    };
    // The plus sign only separates, so the plus key itself must be spelled "plus". Splitting
    // yields at least one part even for an empty string, so last() below has an element.
    // "ctrl+alt+-" gives "ctrl", "alt" and "-", and ends as "<Control><Alt>minus".
    const QStringList parts = combination.split(QLatin1Char('+'));
    QString accelerator;
    // Stops before the last part, which is the key. A modifier missing from the table is put in
    // angle brackets as it stands.
    for (int i = 0; i + 1 < parts.size(); ++i)
        accelerator += modifiers.value(parts[i], QStringLiteral("<%1>").arg(parts[i]));
    const QString &key = parts.last();
    return accelerator + signs.value(key, key);
}

ShellAdaptor::ShellAdaptor(QObject *exported, const QDBusContext &call_, Actions &actions)
    : QDBusAbstractAdaptor(exported)
    , call(call_)
    , bindings(key_bindings(actions))
{
    // QtDBus can only marshal the list that Shortcuts() returns once both types are registered.
    qDBusRegisterMetaType<ShellShortcut>();
    qDBusRegisterMetaType<QList<ShellShortcut>>();
    // Connected before the request below, so that an answer emitted at once is not lost.
    connect(&actions, &Actions::overlay_input_changed, this, &ShellAdaptor::_overlay_changed);
    emit actions.describe_overlay();
}

// Unique connection names are never given twice, so a sender that once
// owned the shell's name is the shell; the daemon is asked again only when
// another sender calls.
bool ShellAdaptor::_from_shell() const
{
    const QString sender = call.message().service();
    // shell_connection starts empty, so the first named caller leads to a lookup. That lookup
    // blocks until the daemon answers, and a failed one keeps the name known so far.
    if (sender != shell_connection) {
        const QDBusReply<QString> owner =
            call.connection().interface()->serviceOwner(QStringLiteral("org.gnome.Shell"));
        if (owner.isValid())
            shell_connection = owner.value();
    }
    // Without the test for empty, a message with no sender would match a shell_connection that is
    // still empty.
    if (!sender.isEmpty() && sender == shell_connection)
        return true;
    // Once an error reply is sent, QtDBus ignores the slot's return value and output arguments, so
    // callers can return placeholders.
    call.sendErrorReply(QDBusError::AccessDenied,
                        QStringLiteral("Nur GNOME Shell darf diese Schnittstelle rufen"));
    return false;
}

QList<ShellShortcut> ShellAdaptor::Shortcuts() const
{
    if (!_from_shell())
        return {};
    QList<ShellShortcut> shortcuts;
    for (const KeyBinding &binding : bindings)
        shortcuts.append(
            {binding.combination, shell_accelerator(binding.combination), binding.repeats});
    return shortcuts;
}

void ShellAdaptor::Activate(const QString &combination)
{
    if (!_from_shell())
        return;
    for (const KeyBinding &binding : bindings) {
        if (binding.combination == combination) {
            // Stops at the first match, so one call triggers at most one binding.
            binding.trigger();
            return;
        }
    }
    call.sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("Unbekannte Tastenkombination"));
}

void ShellAdaptor::Refused(const QStringList &combinations)
{
    if (!_from_shell())
        return;
    std::vector<HotkeyFailure> failures;
    for (const QString &combination : combinations)
        failures.push_back({combination, QStringLiteral("von GNOME Shell abgelehnt")});
    print_failure_notice(failures);
}

quint64 ShellAdaptor::Overlay(bool &click_through_, int &x, int &y, int &width, int &height) const
{
    if (!_from_shell())
        return 0;
    click_through_ = click_through;
    x = region.x();
    y = region.y();
    width = region.width();
    height = region.height();
    return window;
}

void ShellAdaptor::_overlay_changed(quint64 window_, bool click_through_, const QRect &region_)
{
    // Repeated reports send no signal. This includes a first report equal to the initial values:
    // window 0, click-through off and an empty region.
    if (window_ == window && click_through_ == click_through && region_ == region)
        return;
    // Stored before the signal goes out, so a call to Overlay() made in response gets the new
    // values.
    window = window_;
    click_through = click_through_;
    region = region_;
    emit OverlayChanged(window, click_through, region.x(), region.y(), region.width(),
                        region.height());
}
