/*
 * Turns calls from the bus into signals of the shared Actions object, and changes of the program
 * state into a bus signal. The constructor attaches the adaptors and connects to Actions;
 * export_on() then makes the object reachable. Commands without an argument mostly go through
 * _act() to the action table, the others emit their signal directly. State changes are compared
 * with the values last announced, so that just the differences go out. SavePicture() is answered
 * late: it stores the call under a number, and the saved or failed signal carrying that number
 * releases the reply.
 */
#include "ipc/busservice.h"

#include "actions/actions.h"
#include "actions/actiontable.h"
#include "common/tools.h"
#include "ipc/instanceadaptor.h"
#include "ipc/shelladaptor.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QMetaProperty>

#include <dbus/dbus.h>

#include <limits>

namespace {

// Inclusive: an unknown name of 40 characters is still quoted, for one of 41 the error only says
// "mit 41 Zeichen".
constexpr int LONGEST_ECHOED_NAME = 40;

// Once the messages it holds exceed a limit (63 MiB by default), the bus
// library stops reading, and reads again when one of them is freed. QtDBus
// frees them on the GUI thread, where it cannot turn its reading back on, so
// one call of that size would leave the connection deaf for good. Without
// the limit reading never stops.
void keep_reading_large_messages(QDBusConnection &bus)
{
    if (auto *connection = static_cast<DBusConnection *>(bus.internalPointer()))
        dbus_connection_set_max_received_size(connection, std::numeric_limits<long>::max());
}

} // namespace

BusService::BusService(Actions &actions_, QObject *parent)
    : QObject(parent)
    , actions(actions_)
{
    // The adaptors have to exist before export_on() registers the object, because ExportAdaptors
    // exports those attached to it.
    new InstanceAdaptor(this, [this] { emit actions.show_overlay(); });
    new ShellAdaptor(this, *this, actions);
    // The starting values are the baseline of the first comparison; without them the first change
    // would announce every property.
    announced = _properties();
    connect(&actions.state, &ProgramState::changed, this, &BusService::_announce_changes);
    connect(&actions, &Actions::picture_saved, this, &BusService::_answer_save);
    connect(&actions, &Actions::picture_not_saved, this, &BusService::_refuse_save);
}

bool BusService::export_on(QDBusConnection &connection)
{
    // The limit is lifted before the object is registered, so that it already holds when the first
    // call for the object arrives.
    keep_reading_large_messages(connection);
    bus = connection;
    return bus.registerObject(QString::fromLatin1(BUS_OBJECT_PATH), this,
                              QDBusConnection::ExportAllSlots |
                                  QDBusConnection::ExportAllProperties |
                                  QDBusConnection::ExportAdaptors);
}

QString BusService::tool() const
{
    return actions.state.now().tool;
}

int BusService::color_slot() const
{
    return actions.state.now().color_slot;
}

int BusService::width() const
{
    return actions.state.now().width;
}

bool BusService::click_through() const
{
    return actions.state.now().click_through;
}

bool BusService::visible() const
{
    return actions.state.now().visible;
}

bool BusService::fade() const
{
    return actions.state.now().fade;
}

QVariantMap BusService::_properties() const
{
    QVariantMap properties;
    const QMetaObject *meta = metaObject();
    // Starting at propertyOffset() leaves out the inherited properties, such as QObject's
    // objectName.
    for (int index = meta->propertyOffset(); index < meta->propertyCount(); ++index) {
        const QMetaProperty property = meta->property(index);
        properties.insert(QString::fromLatin1(property.name()), property.read(this));
    }
    return properties;
}

// Runs on every state change, also one that touches no exported property; then nothing is sent. If
// the width goes from 4 to 6, the signal holds the width alone.
void BusService::_announce_changes()
{
    const QVariantMap now = _properties();
    QVariantMap changed;
    for (auto it = now.begin(); it != now.end(); ++it) {
        if (announced.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    }
    announced = now;
    if (changed.isEmpty())
        return;
    // QtDBus does not send PropertiesChanged by itself for exported properties, so the signal is
    // built by hand.
    QDBusMessage signal = QDBusMessage::createSignal(
        QString::fromLatin1(BUS_OBJECT_PATH), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("PropertiesChanged"));
    // The arguments are the interface, the new values and the names of properties changed without
    // a value. The last list is empty because each changed value is sent along; the bus name
    // doubles as the interface name.
    signal << QString::fromLatin1(BUS_NAME) << changed << QStringList();
    bus.send(signal);
}

void BusService::SelectTool(const QString &tool)
{
    if (!tool_from_name(tool)) {
        // A name longer than any tool's is not echoed: a reply of megabytes
        // would block the bus connection.
        const QString shown = tool.size() <= LONGEST_ECHOED_NAME
                                  ? QStringLiteral("\"%1\"").arg(tool)
                                  : QStringLiteral("mit %1 Zeichen").arg(tool.size());
        sendErrorReply(QDBusError::InvalidArgs,
                       QStringLiteral("Unbekanntes Werkzeug %1 (erlaubt: %2)")
                           .arg(shown, tool_names().join(QStringLiteral(", "))));
        return;
    }
    emit actions.select_tool(tool);
}

void BusService::SelectColorSlot(int slot)
{
    // The upper limit follows the table of colour combinations, so a slot added there is accepted
    // here as well.
    const int slot_count = int(COLOR_SLOT_COMBINATIONS.size());
    if (slot < 1 || slot > slot_count) {
        sendErrorReply(QDBusError::InvalidArgs,
                       QStringLiteral("Farbplatz %1 gibt es nicht (erlaubt: 1 bis %2)")
                           .arg(slot)
                           .arg(slot_count));
        return;
    }
    // Slots count from 1 on the bus and from 0 in the actions: slot 3 is passed on as 2, and the
    // range check above keeps the index from going negative.
    emit actions.select_color_slot(slot - 1);
}

void BusService::Undo()
{
    _act(ActionId::Undo);
}

void BusService::Redo()
{
    _act(ActionId::Redo);
}

void BusService::Clear()
{
    _act(ActionId::Clear);
}

void BusService::WidthIncrease()
{
    _act(ActionId::WidthIncrease);
}

void BusService::WidthDecrease()
{
    _act(ActionId::WidthDecrease);
}

void BusService::ToggleClickThrough()
{
    _act(ActionId::ToggleClickThrough);
}

void BusService::ToggleVisibility()
{
    _act(ActionId::ToggleVisibility);
}

void BusService::ToggleFade()
{
    _act(ActionId::ToggleFade);
}

void BusService::Quit()
{
    _act(ActionId::Quit);
}

// Unlike the toggle, this passes on the wanted state, so a caller need not know the current one.
void BusService::SetClickThrough(bool on)
{
    emit actions.set_click_through(on);
}

void BusService::SetVisible(bool on)
{
    emit actions.set_visible(on);
}

void BusService::SetFade(bool on)
{
    emit actions.set_fade_enabled(on);
}

void BusService::ToggleWhiteboard()
{
    _act(ActionId::ToggleWhiteboard);
}

void BusService::ToggleBlackboard()
{
    _act(ActionId::ToggleBlackboard);
}

// The answer waits until the picture is written, off the bus's turn.
QString BusService::SavePicture()
{
    const quint64 request = ++_last_request;
    // Keeps QtDBus from answering with the empty text returned below.
    setDelayedReply(true);
    // Stored before the signal is emitted: a save that finishes within the emit must already find
    // its call, or the caller would get no answer. Connection name and message are copied because
    // QDBusContext offers them only during the call.
    _pending_saves.insert(request, {connection().name(), message()});
    emit actions.save_picture(request);
    return {};
}

void BusService::CopyPicture()
{
    _act(ActionId::CopyPicture);
}

// What a command does is defined by its row in the action table. The caller learns nothing of the
// outcome, since the trigger's result is not passed back.
void BusService::_act(ActionId action)
{
    action_entry(action).trigger(actions);
}

void BusService::_answer_save(quint64 request, const QString &path)
{
    _reply_to_save(request, [&path](const QDBusMessage &call) { return call.createReply(path); });
}

void BusService::_refuse_save(quint64 request, const QString &reason)
{
    _reply_to_save(request, [&reason](const QDBusMessage &call) {
        return call.createErrorReply(QDBusError::Failed, reason);
    });
}

// Saves asked for by a key or another trigger have no call waiting.
void BusService::_reply_to_save(quint64 request,
                                const std::function<QDBusMessage(const QDBusMessage &)> &reply)
{
    const auto pending = _pending_saves.find(request);
    if (pending == _pending_saves.end())
        return;
    // The reply is made from the stored call, so with several saves under way each caller gets its
    // own answer. Erasing the entry afterwards means a call is answered once.
    QDBusConnection(pending->connection).send(reply(pending->call));
    _pending_saves.erase(pending);
}
