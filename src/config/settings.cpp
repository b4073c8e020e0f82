#include "config/settings.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <iostream>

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
    : _settings(path, QSettings::IniFormat)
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
    bool ok = false;
    int value = _settings.value(setting.key, setting.fallback).toInt(&ok);
    if (!ok)
        value = setting.fallback;
    return std::max(setting.low, std::min(setting.high, value));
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
    const QString text = _read_text(FADE_ENABLED_KEY, QString()).trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    return DEFAULT_FADE_ENABLED;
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
    if (_settings.status() == QSettings::AccessError)
        _report_failed_write();
}

void Settings::save_palette(const QStringList &colors)
{
    write(PALETTE_KEY, colors.join(','));
}

// The new value stays in effect for this run; the user hears once that it
// will not survive a restart.
void Settings::_report_failed_write()
{
    if (_failure_reported)
        return;
    _failure_reported = true;
    const QString notice =
        QStringLiteral("Hinweis: Einstellungen konnten nicht in '%1' gespeichert "
                       "werden – Änderungen gelten nur bis zum Programmende.")
            .arg(QDir::toNativeSeparators(path()));
    std::cout << notice.toStdString() << std::endl;
}
