#pragma once

#include "config/settingsfile.h"

#include <QString>
#include <QStringList>
#include <QVariant>

// The settings file beside the executable. Fixed at its first call, which
// happens after the application object exists.
QString ini_path();

// The default palette in slot order; its length is the number of preset slots.
extern const QStringList COLORS;

// The five tool names, which are also the stored values of `tool`.
extern const QStringList TOOL_NAMES;

// A whole-number key: its default and the bounds it is clamped to.
struct IntSetting
{
    const char *key;
    int fallback;
    int low;
    int high;
};

inline constexpr IntSetting WIDTH_SETTING{"width", 4, 2, 12};
inline constexpr IntSetting FADE_SETTING{"fade", 5, 1, 15};
inline constexpr IntSetting RADIUS_SETTING{"radius", 12, 0, 60};
inline constexpr IntSetting UI_ZOOM_SETTING{"ui_zoom", 100, 50, 200};

inline constexpr const char *COLOR_KEY = "color";
inline constexpr const char *FADE_ENABLED_KEY = "fade_enabled";
inline constexpr const char *TOOL_KEY = "tool";
inline constexpr const char *PALETTE_KEY = "palette";
inline constexpr const char *DEFAULT_TOOL = "rect";
inline constexpr bool DEFAULT_FADE_ENABLED = true;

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
    void write(const QString &key, const QVariant &value);
    void save_palette(const QStringList &colors);
    // Returns when every write so far has reached the file.
    void wait_until_written() { _settings.wait_until_written(); }

    // Clamped to the setting's bounds; the default when the stored text is
    // not a whole number.
    int read_int(const IntSetting &setting) const;

private:
    QString _read_text(const char *key, const QString &fallback) const;

    SettingsFile _settings;
};
