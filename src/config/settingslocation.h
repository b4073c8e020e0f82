#pragma once

// Where the settings file lives: beside the executable while the user may
// write there, so that a copy in the user's own folder keeps its file;
// otherwise (an installed program) in the user's own configuration folder,
// starting from the file beside the executable when the user has none yet.

#include <QString>

struct SettingsLocation
{
    // The file that is read and written.
    QString path;
    // The file read at start instead, while `path` does not exist yet;
    // empty when that is `path` itself.
    QString starting_values;
};

SettingsLocation choose_settings_location(const QString &program_folder,
                                          const QString &config_home);

// $XDG_CONFIG_HOME when it names an absolute path, else ~/.config.
QString user_config_home();

// Chosen once, at the first call, which comes after the application object
// exists.
const SettingsLocation &settings_location();

// The file to read at start for the settings file at `path`.
QString starting_values_for(const QString &path);
