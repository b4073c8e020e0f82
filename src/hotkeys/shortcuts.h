#pragma once

#include "common/tools.h"

#include <QString>

#include <array>

// The global key combinations: lower-case keys joined by "+", Ctrl and Alt
// first, then one letter, digit, "-" or the word "plus" (the sign "+" is the
// separator). They are fixed and neither stored nor editable.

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

// Element i selects preset slot i, whatever colour the slot holds.
constexpr std::array<const char *, 5> COLOR_SHORTCUT_COMBOS = {
    "ctrl+alt+1", "ctrl+alt+2", "ctrl+alt+3", "ctrl+alt+4", "ctrl+alt+5",
};

constexpr const char *UNDO_SHORTCUT = "ctrl+alt+z";
constexpr const char *REDO_SHORTCUT = "ctrl+alt+y";
constexpr const char *CLEAR_SHORTCUT = "ctrl+alt+x";
constexpr const char *WIDTH_INCREASE_SHORTCUT = "ctrl+alt+plus";
constexpr const char *WIDTH_DECREASE_SHORTCUT = "ctrl+alt+-";
constexpr const char *TOGGLE_CLICK_THROUGH_SHORTCUT = "ctrl+alt+d";
constexpr const char *TOGGLE_VISIBILITY_SHORTCUT = "ctrl+alt+o";
constexpr const char *TOGGLE_FADE_SHORTCUT = "ctrl+alt+v";
constexpr const char *QUIT_SHORTCUT = "ctrl+alt+q";
constexpr const char *TOGGLE_WHITEBOARD_SHORTCUT = "ctrl+alt+w";
constexpr const char *TOGGLE_BLACKBOARD_SHORTCUT = "ctrl+alt+b";
constexpr const char *SAVE_PICTURE_SHORTCUT = "ctrl+alt+s";
constexpr const char *COPY_PICTURE_SHORTCUT = "ctrl+alt+c";

// The combination of a tool name, or an empty text for an unknown name.
QString tool_shortcut(const QString &tool);

// The form tooltips show: "ctrl+alt+plus" becomes "Strg+Alt++".
QString _shortcut_label(const QString &combination);
