#pragma once

// The table of the tools: one row each, read by every place that names a
// tool (the canvas, the stored `tool` setting, the global hotkeys, D-Bus and
// the toolbar). It depends on nothing of the program, so every folder may
// include it. A new tool also takes its shape kind (shape_kind) and its
// input (canvas_tool) in src/annotation; the compiler names both switches.

#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <optional>

enum class Tool
{
    Freehand,
    Rect,
    Circle,
    Arrow,
    Laser,
    Highlighter,
    Line,
    Text,
    Marker
};

struct ToolEntry
{
    Tool tool;
    const char *name;     // the stored value of `tool`
    const char *shortcut; // the global key combination that selects it
};

// The first five in the order of the toolbar's buttons, their shortcut letters
// the initials of the German names; the tools after them have no button, and
// their letters keep clear of the desktops' own shortcuts (Ctrl+Alt+T opens a
// terminal on many of them).
inline constexpr std::array<ToolEntry, 9> TOOLS = {{
    {Tool::Freehand, "freehand", "ctrl+alt+f"},
    {Tool::Rect, "rect", "ctrl+alt+r"},
    {Tool::Circle, "circle", "ctrl+alt+k"},
    {Tool::Arrow, "arrow", "ctrl+alt+p"},
    {Tool::Laser, "laser", "ctrl+alt+l"},
    {Tool::Highlighter, "highlighter", "ctrl+alt+m"},
    {Tool::Line, "line", "ctrl+alt+g"},
    {Tool::Text, "text", "ctrl+alt+a"},
    {Tool::Marker, "marker", "ctrl+alt+n"},
}};

constexpr const ToolEntry &tool_entry(Tool tool)
{
    return TOOLS[static_cast<std::size_t>(tool)];
}

// tool_entry looks rows up by their position.
static_assert(tool_entry(Tool::Freehand).tool == Tool::Freehand &&
              tool_entry(Tool::Rect).tool == Tool::Rect &&
              tool_entry(Tool::Circle).tool == Tool::Circle &&
              tool_entry(Tool::Arrow).tool == Tool::Arrow &&
              tool_entry(Tool::Laser).tool == Tool::Laser &&
              tool_entry(Tool::Highlighter).tool == Tool::Highlighter &&
              tool_entry(Tool::Line).tool == Tool::Line &&
              tool_entry(Tool::Text).tool == Tool::Text &&
              tool_entry(Tool::Marker).tool == Tool::Marker);

inline QString tool_name(Tool tool)
{
    return QString::fromLatin1(tool_entry(tool).name);
}

// The tool of a stored or requested name; nothing for a name not in the table.
inline std::optional<Tool> tool_from_name(const QString &name)
{
    for (const ToolEntry &entry : TOOLS) {
        if (name == QLatin1String(entry.name))
            return entry.tool;
    }
    return std::nullopt;
}

// The names in table order.
inline QStringList tool_names()
{
    QStringList names;
    for (const ToolEntry &entry : TOOLS)
        names.append(QString::fromLatin1(entry.name));
    return names;
}
