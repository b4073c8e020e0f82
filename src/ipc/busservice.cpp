/*
 * Turns D-Bus method calls into signals of the hotkey bridge. The two methods that take an
 * argument check it first and answer a bad one with an error reply; the others emit at once. The
 * effect lies with the bridge's receivers, so they have to be connected before export_on() lets
 * calls in.
 */
#include "ipc/busservice.h"

#include "hotkeys/hotkeybridge.h"
#include "hotkeys/shortcuts.h"
#include "ipc/instanceadaptor.h"

#include <QDBusConnection>
#include <QDBusError>

BusService::BusService(HotkeyBridge *bridge_, std::function<void()> show_overlay, QObject *parent)
    : QObject(parent)
    , bridge(bridge_)
{
    // As a child of this object the adaptor is found by the export and is deleted along with it.
    new InstanceAdaptor(this, std::move(show_overlay));
}

bool BusService::export_on(QDBusConnection &bus)
{
    return bus.registerObject(QString::fromLatin1(BUS_OBJECT_PATH), this,
                              QDBusConnection::ExportAllSlots | QDBusConnection::ExportAdaptors);
}

void BusService::SelectTool(const QString &tool)
{
    // An empty shortcut marks a name that is not a tool.
    if (tool_shortcut(tool).isEmpty()) {
        sendErrorReply(QDBusError::InvalidArgs,
                       QStringLiteral("Unbekanntes Werkzeug \"%1\" (erlaubt: freehand, rect, "
                                      "circle, arrow, laser)")
                           .arg(tool));
        return;
    }
    emit bridge->select_tool(tool);
}

void BusService::SelectColorSlot(int slot)
{
    // The upper bound follows the table of colour shortcuts, so the check and the error text stay
    // in step with it.
    const int slot_count = int(COLOR_SHORTCUT_COMBOS.size());
    if (slot < 1 || slot > slot_count) {
        sendErrorReply(QDBusError::InvalidArgs,
                       QStringLiteral("Farbplatz %1 gibt es nicht (erlaubt: 1 bis %2)")
                           .arg(slot)
                           .arg(slot_count));
        return;
    }
    // Slots count from 1 on the bus but from 0 on the bridge: 1 becomes 0.
    emit bridge->select_color_slot(slot - 1);
}

void BusService::Undo()
{
    emit bridge->undo();
}

void BusService::Clear()
{
    emit bridge->clear_all();
}

void BusService::WidthIncrease()
{
    emit bridge->width_increase();
}

void BusService::WidthDecrease()
{
    emit bridge->width_decrease();
}

void BusService::ToggleClickThrough()
{
    emit bridge->toggle_click_through();
}

void BusService::ToggleVisibility()
{
    emit bridge->toggle_visibility();
}

void BusService::ToggleFade()
{
    emit bridge->toggle_fade();
}

void BusService::Quit()
{
    emit bridge->quit_app();
}
