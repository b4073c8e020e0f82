#include "config/settings.h"

#include "config/storedvalue.h"

#include <QCoreApplication>
#include <QDir>

const QStringList COLORS = {QStringLiteral("#ff3b30"), QStringLiteral("#ffcc00"),
                            QStringLiteral("#34c759"), QStringLiteral("#4f8cff"),
                            QStringLiteral("#ffffff")};

const QStringList TOOL_NAMES = {QStringLiteral("freehand"), QStringLiteral("rect"),
                                QStringLiteral("circle"), QStringLiteral("arrow"),
                                QStringLiteral("laser")};

QString ini_path()
{
    static const QString path =
        QDir(QCoreApplication::applicationDirPath()).filePath("Vellimark_einstellungen.ini");
    return path;
}

Settings::Settings(const QString &path)
    : _settings(path)
{}

QString Settings::path() const
{
    return _settings.fileName();
}

// A value written by hand with commas outside quotes comes back as a list;
// joining it again restores the text as it stands in the file.
QString Settings::_read_text(const char *key, const QString &fallback) const
{
    const QVariant value = _settings.value(key, fallback);
    if (value.type() == QVariant::StringList)
        return value.toStringList().join(',');
    return value.toString();
}

int Settings::read_int(const IntSetting &setting) const
{
    return clamped_whole_number(_settings.value(setting.key), setting.fallback, setting.low,
                                setting.high);
}

QString Settings::color() const
{
    return _read_text(COLOR_KEY, COLORS.first());
}

int Settings::width() const
{
    return read_int(WIDTH_SETTING);
}

int Settings::fade() const
{
    return read_int(FADE_SETTING);
}

int Settings::radius() const
{
    return read_int(RADIUS_SETTING);
}

int Settings::ui_zoom() const
{
    return read_int(UI_ZOOM_SETTING);
}

bool Settings::fade_enabled() const
{
    return _settings.value(FADE_ENABLED_KEY, DEFAULT_FADE_ENABLED).toBool();
}

QString Settings::tool() const
{
    const QString tool = _read_text(TOOL_KEY, DEFAULT_TOOL);
    return TOOL_NAMES.contains(tool) ? tool : QString(DEFAULT_TOOL);
}

QStringList Settings::load_palette() const
{
    QStringList pieces;
    for (const QString &piece : _read_text(PALETTE_KEY, COLORS.join(',')).split(',')) {
        const QString stripped = piece.trimmed();
        if (!stripped.isEmpty())
            pieces.append(stripped);
    }
    return pieces.size() == COLORS.size() ? pieces : COLORS;
}

void Settings::write(const QString &key, const QVariant &value)
{
    _settings.setValue(key, value);
    _settings.sync();
}

void Settings::save_palette(const QStringList &colors)
{
    write(PALETTE_KEY, colors.join(','));
}
