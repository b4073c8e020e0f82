#pragma once

#include "actions/actiontable.h"
#include "common/tools.h"

#include <QString>

#include <array>

// The global key combinations: lower-case keys joined by "+", Ctrl and Alt
// first, then one letter, digit, "-" or the word "plus" (the sign "+" is the
// separator). They are fixed and neither stored nor editable; the action
// table and the tool table hold them.

struct ToolShortcut
{
    const char *tool;
    const char *combination;
};

// Tool name and combination of each row of the tool table, in its order.
inline constexpr std::array<ToolShortcut, TOOLS.size()> TOOL_SHORTCUTS = [] {
    std::array<ToolShortcut, TOOLS.size()> rows{};
    for (std::size_t row = 0; row < TOOLS.size(); ++row)
        rows[row] = {TOOLS[row].name, TOOLS[row].shortcut};
    return rows;
}();

// The combinations of the action table by name, for the labels that show them.
inline constexpr const auto &COLOR_SHORTCUT_COMBOS = COLOR_SLOT_COMBINATIONS;

constexpr const char *UNDO_SHORTCUT = action_entry(ActionId::Undo).combination;
constexpr const char *REDO_SHORTCUT = action_entry(ActionId::Redo).combination;
constexpr const char *CLEAR_SHORTCUT = action_entry(ActionId::Clear).combination;
constexpr const char *WIDTH_INCREASE_SHORTCUT = action_entry(ActionId::WidthIncrease).combination;
constexpr const char *WIDTH_DECREASE_SHORTCUT = action_entry(ActionId::WidthDecrease).combination;
constexpr const char *TOGGLE_CLICK_THROUGH_SHORTCUT =
    action_entry(ActionId::ToggleClickThrough).combination;
constexpr const char *TOGGLE_VISIBILITY_SHORTCUT =
    action_entry(ActionId::ToggleVisibility).combination;
constexpr const char *TOGGLE_FADE_SHORTCUT = action_entry(ActionId::ToggleFade).combination;
constexpr const char *QUIT_SHORTCUT = action_entry(ActionId::Quit).combination;
constexpr const char *TOGGLE_WHITEBOARD_SHORTCUT =
    action_entry(ActionId::ToggleWhiteboard).combination;
constexpr const char *TOGGLE_BLACKBOARD_SHORTCUT =
    action_entry(ActionId::ToggleBlackboard).combination;
constexpr const char *SAVE_PICTURE_SHORTCUT = action_entry(ActionId::SavePicture).combination;
constexpr const char *COPY_PICTURE_SHORTCUT = action_entry(ActionId::CopyPicture).combination;

// The combination of a tool name, or an empty text for an unknown name.
QString tool_shortcut(const QString &tool);

// The form tooltips show: "ctrl+alt+plus" becomes "Strg+Alt++".
QString _shortcut_label(const QString &combination);
