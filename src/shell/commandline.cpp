/*
 * Answers the version and help options on a given stream and tells the caller whether the program
 * is done. answer_own_options searches the arguments with is_one_of; for help, usage_text builds
 * the page from hotkey_lines, which formats the tool table, the colour keys and OTHER_HOTKEYS
 * through hotkey_line. The combinations come from the shared tables and constants, so a changed
 * key shows up in the usage without an edit here.
 */
#include "shell/commandline.h"

#include "common/appinfo.h"
#include "common/noticewriter.h"
#include "common/tools.h"
#include "config/settingslocation.h"
#include "controls/toolbar.h"
#include "hotkeys/shortcuts.h"
#include "ipc/busservice.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <algorithm>
#include <ostream>

namespace {

// The context of the usage's texts for their translations.
struct CommandLine
{
    // Gives the struct a static tr() whose context is the class name. The context strings in
    // OTHER_HOTKEYS must match it, or their translations are not found.
    Q_DECLARE_TR_FUNCTIONS(CommandLine)
};

// The label is the untranslated source text; hotkey_lines translates it when the usage is built,
// since a static table is filled before a translator can be installed.
struct HotkeyLine
{
    const char *combination;
    const char *label;
};

// The hotkeys besides the tools', in the order the usage lists them.
const HotkeyLine OTHER_HOTKEYS[] = {
    {UNDO_SHORTCUT, QT_TRANSLATE_NOOP("CommandLine", "Rückgängig")},
    {REDO_SHORTCUT, QT_TRANSLATE_NOOP("CommandLine", "Wiederherstellen")},
    {CLEAR_SHORTCUT, QT_TRANSLATE_NOOP("CommandLine", "Alles löschen")},
    {WIDTH_INCREASE_SHORTCUT, QT_TRANSLATE_NOOP("CommandLine", "Strich breiter")},
    {WIDTH_DECREASE_SHORTCUT, QT_TRANSLATE_NOOP("CommandLine", "Strich schmaler")},
    {TOGGLE_CLICK_THROUGH_SHORTCUT, QT_TRANSLATE_NOOP("CommandLine", "Klick-durch-Modus")},
    {TOGGLE_VISIBILITY_SHORTCUT, QT_TRANSLATE_NOOP("CommandLine", "Ein-/Ausblenden")},
    {TOGGLE_FADE_SHORTCUT, QT_TRANSLATE_NOOP("CommandLine", "Automatisch ausblenden")},
    {TOGGLE_WHITEBOARD_SHORTCUT, QT_TRANSLATE_NOOP("CommandLine", "Whiteboard")},
    {TOGGLE_BLACKBOARD_SHORTCUT, QT_TRANSLATE_NOOP("CommandLine", "Tafel")},
    {SAVE_PICTURE_SHORTCUT, QT_TRANSLATE_NOOP("CommandLine", "Bild speichern")},
    {COPY_PICTURE_SHORTCUT, QT_TRANSLATE_NOOP("CommandLine", "Bild kopieren")},
    {QUIT_SHORTCUT, QT_TRANSLATE_NOOP("CommandLine", "Beenden")},
};

QString hotkey_line(const QString &keys, const QString &label)
{
    // The negative width aligns left: keys of 6 characters get 8 spaces, while keys longer than 14
    // are not cut and push their label to the right.
    return QStringLiteral("  %1  %2").arg(keys, -14).arg(label);
}

QStringList hotkey_lines()
{
    QStringList lines;
    for (const ToolEntry &entry : TOOLS)
        lines << hotkey_line(_shortcut_label(QString::fromLatin1(entry.shortcut)),
                             tool_label(entry.tool));
    const QString first_color = _shortcut_label(QString::fromLatin1(COLOR_SHORTCUT_COMBOS.front()));
    const QString last_color = _shortcut_label(QString::fromLatin1(COLOR_SHORTCUT_COMBOS.back()));
    // Only the part after the last plus sign is kept of the last combination, so Ctrl+1 and Ctrl+5
    // would give "Ctrl+1 … 5". The label names five colours in fixed text and does not follow the
    // table's size.
    lines << hotkey_line(QStringLiteral("%1 … %2").arg(first_color, last_color.section('+', -1)),
                         CommandLine::tr("Farbe 1 bis 5"));
    for (const HotkeyLine &hotkey : OTHER_HOTKEYS)
        lines << hotkey_line(_shortcut_label(QString::fromLatin1(hotkey.combination)),
                             CommandLine::tr(hotkey.label));
    return lines;
}

bool is_one_of(const std::vector<std::string> &arguments, std::initializer_list<const char *> names)
{
    // Skips the program's name; the minimum keeps the start within bounds when the list is empty.
    // Arguments are compared whole, so "--help=x" does not match "--help".
    return std::any_of(arguments.begin() + std::min<std::size_t>(1, arguments.size()),
                       arguments.end(), [names](const std::string &argument) {
                           return std::find(names.begin(), names.end(), argument) != names.end();
                       });
}

// The usage of `--help`, with the settings file at `settings_path`.
std::string usage_text(const QString &settings_path)
{
    QStringList lines;
    lines << QStringLiteral("%1 %2").arg(QString::fromLatin1(APP_NAME),
                                         QString::fromLatin1(APP_VERSION))
          << CommandLine::tr(
                 "Zeichnet Anmerkungen über den ganzen Bildschirm: Formen, die stehen bleiben, "
                 "verblassen und verschwinden.")
          << QString() << CommandLine::tr("Aufruf: vellimark [Optionen des Qt-Toolkits]")
          << QString()
          << CommandLine::tr(
                 "Mit gedrückter Maustaste zeichnen; ein Rechtsklick auf ein Werkzeug zeigt alle "
                 "Werkzeuge.")
          << QString() << CommandLine::tr("Tastenkürzel:") << hotkey_lines() << QString()
          << CommandLine::tr("Einstellungen: %1")
                 .arg(NoticeWriter::printable_line(QDir::toNativeSeparators(settings_path)))
          << CommandLine::tr("D-Bus: %1").arg(QString::fromLatin1(BUS_NAME)) << QString()
          << CommandLine::tr("  --help     diese Übersicht")
          << CommandLine::tr("  --version  die Version");
    return lines.join('\n').toStdString() + '\n';
}

} // namespace

std::optional<int> answer_own_options(const std::vector<std::string> &arguments, std::ostream &out)
{
    // Checked first, so the version alone is printed when both options are given.
    if (is_one_of(arguments, {"--version"})) {
        out << APP_NAME << ' ' << APP_VERSION << std::endl;
        return 0;
    }
    if (is_one_of(arguments, {"--help", "-h"})) {
        // A core application object, which needs no display, for the folder
        // of the executable.
        int count = 1;
        // Only the program's name is passed on, so Qt sees none of the user's options. Qt keeps
        // references to the count and the array, which therefore have to outlive the application
        // object; an empty argument list falls back to APP_NAME.
        char *program[] = {const_cast<char *>(arguments.empty() ? APP_NAME : arguments[0].c_str()),
                           nullptr};
        const QCoreApplication application(count, program);
        out << usage_text(settings_location().path) << std::flush;
        return 0;
    }
    // Neither option was given: the caller carries on with the start.
    return std::nullopt;
}
