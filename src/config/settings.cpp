/*
 * Maps the settings table onto typed getters: each looks up its row, asks the SettingsFile for the
 * stored value and uses the row's default when the key is missing. Getters read from memory, so
 * they return a new value as soon as write() has set it, before it reaches the disk.
 */
#include "config/settings.h"

#include "config/settingslocation.h"
#include "config/storedvalue.h"

const QStringList COLORS =
    QString::fromLatin1(setting_row(Setting::Palette).fallback).split(QLatin1Char(','));

QString ini_path()
{
    return settings_location().path;
}

Settings::Settings(const QString &path)
    : _settings(path, starting_values_for(path))
{}

QString Settings::path() const
{
    return _settings.fileName();
}

// A value written by hand with commas outside quotes comes back as a list;
// joining it again restores the text as it stands in the file.
QString Settings::_read_text(Setting setting) const
{
    const SettingRow &row = setting_row(setting);
    const QVariant value = _settings.value(row.key, QString::fromLatin1(row.fallback));
    if (value.userType() == QMetaType::QStringList)
        return value.toStringList().join(',');
    return value.toString();
}

int Settings::read_int(Setting setting) const
{
    const SettingRow &row = setting_row(setting);
    // No default goes into the lookup: a missing key arrives as an invalid QVariant, which
    // clamped_whole_number turns into the fallback. A stored width of 99 gives 12, and "abc" gives
    // 4.
    return clamped_whole_number(_settings.value(row.key), QByteArray(row.fallback).toInt(), row.low,
                                row.high);
}

QString Settings::color() const
{
    return _read_text(Setting::Color);
}

int Settings::width() const
{
    return read_int(Setting::Width);
}

int Settings::fade() const
{
    return read_int(Setting::Fade);
}

int Settings::radius() const
{
    return read_int(Setting::Radius);
}

int Settings::ui_zoom() const
{
    return read_int(Setting::UiZoom);
}

bool Settings::fade_enabled() const
{
    const SettingRow &row = setting_row(Setting::FadeEnabled);
    // toBool takes text as false only when it is empty, "0" or "false", so "no" counts as true.
    return _settings.value(row.key, QString::fromLatin1(row.fallback)).toBool();
}

QString Settings::tool() const
{
    const QString tool = _read_text(Setting::Tool);
    return tool_names().contains(tool) ? tool
                                       : QString::fromLatin1(setting_row(Setting::Tool).fallback);
}

QStringList Settings::load_palette() const
{
    QStringList pieces;
    for (const QString &piece : _read_text(Setting::Palette).split(',')) {
        const QString stripped = piece.trimmed();
        if (!stripped.isEmpty())
            pieces.append(stripped);
    }
    // Only a complete set counts: with five default colours, a stored list of four or six gives
    // the whole default palette, not a mix.
    return pieces.size() == COLORS.size() ? pieces : COLORS;
}

void Settings::write(Setting setting, const QVariant &value)
{
    _settings.setValue(setting_row(setting).key, value);
    _settings.sync();
}

void Settings::save_palette(const QStringList &colors)
{
    write(Setting::Palette, colors.join(','));
}
