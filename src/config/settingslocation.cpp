/*
 * Picks the path of the settings file by asking the system what the current user may write, and
 * keeps the answer for the whole run. starting_values_for compares a path with that one choice, so
 * that a settings file at another path gets no starting values.
 */
#include "config/settingslocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {

const char FILE_NAME[] = "Vellimark_einstellungen.ini";

bool may_write(const QString &path, int mode)
{
    return ::access(QFile::encodeName(path).constData(), mode) == 0;
}

} // namespace

SettingsLocation choose_settings_location(const QString &program_folder, const QString &config_home)
{
    const QString beside = QDir(program_folder).filePath(FILE_NAME);
    // Creating a file needs write and search permission on the folder; a file that already exists
    // must be writable itself as well.
    if (may_write(program_folder, W_OK | X_OK) &&
        (!QFileInfo::exists(beside) || may_write(beside, W_OK)))
        return {beside, QString()};
    const QString own = QDir(config_home).filePath(QStringLiteral("Vellimark/") + FILE_NAME);
    return {own, QFileInfo::exists(own) ? QString() : beside};
}

QString user_config_home()
{
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset variable reads as an empty string, which is no absolute path.
    if (QDir::isAbsolutePath(configured))
        return configured;
    return QDir::home().filePath(QStringLiteral(".config"));
}

const SettingsLocation &settings_location()
{
    static const SettingsLocation location =
        choose_settings_location(QCoreApplication::applicationDirPath(), user_config_home());
    return location;
}

QString starting_values_for(const QString &path)
{
    const SettingsLocation &location = settings_location();
    return path == location.path ? location.starting_values : QString();
}
