#pragma once

// The table of the five tools: one row each, read by every place that names a
// tool (the canvas, the stored `tool` setting, the global hotkeys and the
// toolbar's buttons).

#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>

enum class Tool
{
    Freehand,
    Rect,
    Circle,
    Arrow,
    Laser
};

struct ToolEntry
{
    Tool tool;
    const char *name;     // the stored value of `tool`, and the type of the shapes it draws
    const char *glyph;    // UTF-8 text of the tool's button
    const char *tooltip;  // the German name that begins its button's tooltip
    const char *shortcut; // the global key combination that selects it
    bool big_icon;        // its button takes the larger tool-button sheet
};

// In the order of the toolbar's buttons; the shortcut letters are the initials
// of the German names.
inline constexpr std::array<ToolEntry, 5> TOOLS = {{
    {Tool::Freehand, "freehand", "\u270F", "Freihand", "ctrl+alt+f", true},
    {Tool::Rect, "rect", "\u25AD", "Rechteck", "ctrl+alt+r", true},
    {Tool::Circle, "circle", "\u25EF", "Kreis", "ctrl+alt+k", true},
    {Tool::Arrow, "arrow", "\u279A", "Pfeil", "ctrl+alt+p", true},
    {Tool::Laser, "laser", "\U0001F534", "Laserpointer", "ctrl+alt+l", false},
}};

constexpr const ToolEntry &tool_entry(Tool tool)
{
    return TOOLS[static_cast<std::size_t>(tool)];
}

constexpr bool tool_rows_in_enum_order()
{
    for (std::size_t row = 0; row < TOOLS.size(); ++row) {
        if (static_cast<std::size_t>(TOOLS[row].tool) != row)
            return false;
    }
    return true;
}
static_assert(tool_rows_in_enum_order(), "tool_entry looks rows up by their Tool value");

inline QString tool_name(Tool tool)
{
    return QString::fromLatin1(tool_entry(tool).name);
}

// The five names in table order.
inline QStringList tool_names()
{
    QStringList names;
    for (const ToolEntry &entry : TOOLS)
        names.append(QString::fromLatin1(entry.name));
    return names;
}
