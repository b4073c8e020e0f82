#pragma once

// The settings file: the table of its keys with their types, defaults and
// limits, and the object that reads and writes them.

#include "common/tools.h"
#include "config/settingsfile.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <cstddef>

// The settings file: beside the executable, or the user's own when that
// folder is not writable (settingslocation.h). Fixed at its first call,
// which happens after the application object exists.
QString ini_path();

enum class Setting
{
    Color,
    Width,
    Fade,
    Radius,
    FadeEnabled,
    Tool,
    Palette,
    UiZoom
};

// How a key's stored text is read.
enum class SettingType
{
    Text,
    WholeNumber,
    Boolean
};

struct SettingRow
{
    Setting setting;
    const char *key;
    SettingType type;
    const char *fallback; // the default, as the file would hold it
    int low = 0;          // whole numbers are clamped to low..high
    int high = 0;

    constexpr int clamp(int value) const
    {
        return value < low ? low : (value > high ? high : value);
    }
};

// Every key of the settings file, in the order the toolbar reads them.
inline constexpr std::array<SettingRow, 8> SETTINGS = {{
    {Setting::Color, "color", SettingType::Text, "#ff3b30"},
    {Setting::Width, "width", SettingType::WholeNumber, "4", 2, 12},
    {Setting::Fade, "fade", SettingType::WholeNumber, "5", 1, 15},
    {Setting::Radius, "radius", SettingType::WholeNumber, "12", 0, 60},
    {Setting::FadeEnabled, "fade_enabled", SettingType::Boolean, "true"},
    {Setting::Tool, "tool", SettingType::Text, tool_entry(Tool::Rect).name},
    {Setting::Palette, "palette", SettingType::Text, "#ff3b30,#ffcc00,#34c759,#4f8cff,#ffffff"},
    {Setting::UiZoom, "ui_zoom", SettingType::WholeNumber, "100", 50, 200},
}};

constexpr const SettingRow &setting_row(Setting setting)
{
    return SETTINGS[static_cast<std::size_t>(setting)];
}

// setting_row looks rows up by their position.
static_assert(setting_row(Setting::Color).setting == Setting::Color &&
              setting_row(Setting::Width).setting == Setting::Width &&
              setting_row(Setting::Fade).setting == Setting::Fade &&
              setting_row(Setting::Radius).setting == Setting::Radius &&
              setting_row(Setting::FadeEnabled).setting == Setting::FadeEnabled &&
              setting_row(Setting::Tool).setting == Setting::Tool &&
              setting_row(Setting::Palette).setting == Setting::Palette &&
              setting_row(Setting::UiZoom).setting == Setting::UiZoom);

constexpr bool starts_with(const char *text, const char *prefix)
{
    for (; *prefix; ++text, ++prefix) {
        if (*text != *prefix)
            return false;
    }
    return true;
}
static_assert(starts_with(setting_row(Setting::Palette).fallback,
                          setting_row(Setting::Color).fallback),
              "the default colour is the first colour of the default palette");

// The default palette in slot order; its length is the number of preset slots.
// The default `color` is its first entry.
extern const QStringList COLORS;

// The one place that knows the keys of the settings file, their defaults and
// limits. Reading never writes: values corrected here stay in the file as
// they are. Every write is handed to the file's writer at once.
class Settings
{
public:
    explicit Settings(const QString &path);
    Settings(const Settings &) = delete;
    Settings &operator=(const Settings &) = delete;

    QString path() const;

    QString color() const;
    int width() const;
    int fade() const;
    int radius() const;
    bool fade_enabled() const;
    QString tool() const;
    int ui_zoom() const;
    QStringList load_palette() const;

    // Sets the key and flushes the file, also when the value is unchanged.
    void write(Setting setting, const QVariant &value);
    void save_palette(const QStringList &colors);
    // Returns when every write so far has reached the file.
    void wait_until_written() { _settings.wait_until_written(); }

private:
    // Clamped to the setting's bounds; the default when the stored text is
    // not a whole number.
    int read_int(Setting setting) const;
    QString _read_text(Setting setting) const;

    SettingsFile _settings;
};
