/*
 * Flattens the action table into a list of key bindings, expanding the tool and colour rows into
 * one binding per tool and per slot.
 */
#include "actions/keybindings.h"

#include "actions/actiontable.h"
#include "common/tools.h"

std::vector<KeyBinding> key_bindings(Actions &actions)
{
    // The closures keep this pointer after the call returns, so the Actions object must outlive
    // the bindings.
    Actions *const hub = &actions;
    std::vector<KeyBinding> bindings;
    for (const ActionEntry &entry : ACTIONS) {
        if (entry.id == ActionId::SelectTool) {
            for (const ToolEntry &tool : TOOLS) {
                const QString name = QString::fromLatin1(tool.name);
                bindings.push_back(
                    {tool.shortcut, entry.repeats, [hub, name] { emit hub->select_tool(name); }});
            }
        } else if (entry.id == ActionId::SelectColorSlot) {
            // Slots count from 0, the digits from 1: ctrl+alt+1 emits select_color_slot(0).
            for (int slot = 0; slot < int(COLOR_SLOT_COMBINATIONS.size()); ++slot)
                bindings.push_back({COLOR_SLOT_COMBINATIONS[std::size_t(slot)], entry.repeats,
                                    [hub, slot] { emit hub->select_color_slot(slot); }});
        } else if (entry.combination) {
            const auto trigger = entry.trigger;
            bindings.push_back(
                {entry.combination, entry.repeats, [hub, trigger] { trigger(*hub); }});
        }
    }
    return bindings;
}
