#pragma once

// The table of the actions: one row each, read by every trigger (the global
// hotkeys, the desktop shell's list of them, D-Bus, the tray) and by the
// wiring to the overlay. Choosing a tool takes its combinations from the tool
// table; choosing a colour slot from COLOR_SLOT_COMBINATIONS.

#include "actions/actions.h"

#include <array>
#include <cstddef>

enum class ActionId
{
    ToggleClickThrough,
    ToggleVisibility,
    ToggleFade,
    Quit,
    Undo,
    Clear,
    WidthIncrease,
    WidthDecrease,
    Redo,
    SelectTool,
    SelectColorSlot,
    ToggleWhiteboard,
    ToggleBlackboard,
    SavePicture,
    CopyPicture,
    SetClickThrough,
    SetVisible,
    SetFade,
    ShowSetup
};

struct ActionEntry
{
    ActionId id;
    const char *bus_method;  // the method on D-Bus; none for an action not offered there
    const char *combination; // the global key combination; none for none or one per argument
    bool repeats;            // acts again with each key repeat while the keys are held
    const char *tray_label;  // the entry in the tray's menu; none for an action not there
    // Emits the action as a key or a menu entry does; none for an action that
    // takes an argument.
    void (*trigger)(Actions &);
};

// In the order the combinations are registered (and listed to the desktop's
// shell). Stepping the width, undoing and redoing go on while the keys are
// held; a switch, quitting or a choice acts once however long they are held.
inline constexpr std::array<ActionEntry, 19> ACTIONS = {{
    {ActionId::ToggleClickThrough, "ToggleClickThrough", "ctrl+alt+d", false, "Klick-durch-Modus",
     [](Actions &a) { emit a.toggle_click_through(); }},
    {ActionId::ToggleVisibility, "ToggleVisibility", "ctrl+alt+o", false, "Ein-/Ausblenden",
     [](Actions &a) { emit a.toggle_visibility(); }},
    {ActionId::ToggleFade, "ToggleFade", "ctrl+alt+v", false, "Automatisch ausblenden",
     [](Actions &a) { emit a.toggle_fade(); }},
    {ActionId::Quit, "Quit", "ctrl+alt+q", false, "Beenden", [](Actions &a) { emit a.quit_app(); }},
    {ActionId::Undo, "Undo", "ctrl+alt+z", true, "Rückgängig", [](Actions &a) { emit a.undo(); }},
    {ActionId::Clear, "Clear", "ctrl+alt+x", false, nullptr,
     [](Actions &a) { emit a.clear_all(); }},
    {ActionId::WidthIncrease, "WidthIncrease", "ctrl+alt+plus", true, nullptr,
     [](Actions &a) { emit a.width_increase(); }},
    {ActionId::WidthDecrease, "WidthDecrease", "ctrl+alt+-", true, nullptr,
     [](Actions &a) { emit a.width_decrease(); }},
    {ActionId::Redo, "Redo", "ctrl+alt+y", true, "Wiederherstellen",
     [](Actions &a) { emit a.redo(); }},
    {ActionId::SelectTool, "SelectTool", nullptr, false, nullptr, nullptr},
    {ActionId::SelectColorSlot, "SelectColorSlot", nullptr, false, nullptr, nullptr},
    {ActionId::ToggleWhiteboard, "ToggleWhiteboard", "ctrl+alt+w", false, "Whiteboard",
     [](Actions &a) { emit a.toggle_whiteboard(); }},
    {ActionId::ToggleBlackboard, "ToggleBlackboard", "ctrl+alt+b", false, "Tafel",
     [](Actions &a) { emit a.toggle_blackboard(); }},
    {ActionId::SavePicture, "SavePicture", "ctrl+alt+s", false, "Bild speichern",
     [](Actions &a) { emit a.save_picture(0); }},
    {ActionId::CopyPicture, "CopyPicture", "ctrl+alt+c", false, "Bild kopieren",
     [](Actions &a) { emit a.copy_picture(); }},
    {ActionId::SetClickThrough, "SetClickThrough", nullptr, false, nullptr, nullptr},
    {ActionId::SetVisible, "SetVisible", nullptr, false, nullptr, nullptr},
    {ActionId::SetFade, "SetFade", nullptr, false, nullptr, nullptr},
    {ActionId::ShowSetup, nullptr, nullptr, false, "Setup: Größe und Darstellung",
     [](Actions &a) { emit a.show_setup(); }},
}};

// Element i selects preset slot i, whatever colour the slot holds.
inline constexpr std::array<const char *, 5> COLOR_SLOT_COMBINATIONS = {
    "ctrl+alt+1", "ctrl+alt+2", "ctrl+alt+3", "ctrl+alt+4", "ctrl+alt+5",
};

constexpr const ActionEntry &action_entry(ActionId id)
{
    return ACTIONS[static_cast<std::size_t>(id)];
}

// action_entry looks rows up by their position.
constexpr bool actions_in_order()
{
    for (std::size_t row = 0; row < ACTIONS.size(); ++row) {
        if (ACTIONS[row].id != static_cast<ActionId>(row))
            return false;
    }
    return true;
}
static_assert(actions_in_order(), "the rows of ACTIONS follow ActionId");
