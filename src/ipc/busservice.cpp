#include "ipc/busservice.h"

#include "actions/actions.h"
#include "common/tools.h"
#include "hotkeys/shortcuts.h"
#include "ipc/instanceadaptor.h"
#include "ipc/shelladaptor.h"

#include <QDBusConnection>
#include <QDBusError>

#include <dbus/dbus.h>

#include <limits>

namespace {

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
    new InstanceAdaptor(this, [this] { emit actions.show_overlay(); });
    new ShellAdaptor(this, actions, [this](const QString &message) {
        sendErrorReply(QDBusError::InvalidArgs, message);
    });
}

bool BusService::export_on(QDBusConnection &bus)
{
    keep_reading_large_messages(bus);
    return bus.registerObject(QString::fromLatin1(BUS_OBJECT_PATH), this,
                              QDBusConnection::ExportAllSlots | QDBusConnection::ExportAdaptors);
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
    const int slot_count = int(COLOR_SHORTCUT_COMBOS.size());
    if (slot < 1 || slot > slot_count) {
        sendErrorReply(QDBusError::InvalidArgs,
                       QStringLiteral("Farbplatz %1 gibt es nicht (erlaubt: 1 bis %2)")
                           .arg(slot)
                           .arg(slot_count));
        return;
    }
    emit actions.select_color_slot(slot - 1);
}

void BusService::Undo()
{
    emit actions.undo();
}

void BusService::Clear()
{
    emit actions.clear_all();
}

void BusService::WidthIncrease()
{
    emit actions.width_increase();
}

void BusService::WidthDecrease()
{
    emit actions.width_decrease();
}

void BusService::ToggleClickThrough()
{
    emit actions.toggle_click_through();
}

void BusService::ToggleVisibility()
{
    emit actions.toggle_visibility();
}

void BusService::ToggleFade()
{
    emit actions.toggle_fade();
}

void BusService::Quit()
{
    emit actions.quit_app();
}
