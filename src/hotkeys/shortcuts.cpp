/*
 * Looks up a tool's combination in the tool table and turns combinations into the German key names
 * shown to users.
 */
#include "hotkeys/shortcuts.h"

#include <QStringList>

QString tool_shortcut(const QString &tool)
{
    for (const ToolEntry &entry : TOOLS) {
        if (tool == QLatin1String(entry.name))
            return QString::fromLatin1(entry.shortcut);
    }
    return {};
}

QString _shortcut_label(const QString &combination)
{
    QStringList parts = combination.split(QLatin1Char('+'));
    // Parts are rewritten in place and unlisted keys upper-cased, so "ctrl+alt+-" becomes
    // "Strg+Alt+-" and "z" becomes "Z".
    for (QString &part : parts) {
        if (part == QLatin1String("ctrl"))
            part = QStringLiteral("Strg");
        else if (part == QLatin1String("alt"))
            part = QStringLiteral("Alt");
        else if (part == QLatin1String("shift"))
            part = QStringLiteral("Umschalt");
        else if (part == QLatin1String("plus"))
            part = QStringLiteral("+");
        else
            part = part.toUpper();
    }
    return parts.join(QLatin1Char('+'));
}
