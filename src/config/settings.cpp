#include "config/settings.h"

#include <QCoreApplication>
#include <QDir>

#include <iostream>

const QStringList COLORS =
    QString::fromLatin1(setting_spec(Setting::Palette).fallback).split(QLatin1Char(','));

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
QString Settings::_read_text(Setting setting) const
{
    const SettingSpec &spec = setting_spec(setting);
    const QVariant value = _settings.value(spec.key, QString::fromLatin1(spec.fallback));
    if (value.type() == QVariant::StringList)
        return value.toStringList().join(',');
    return value.toString();
}

int Settings::read_int(Setting setting) const
{
    const SettingSpec &spec = setting_spec(setting);
    const int fallback = QByteArray(spec.fallback).toInt();
    bool ok = false;
    int value = _settings.value(spec.key, fallback).toInt(&ok);
    if (!ok)
        value = fallback;
    return spec.clamp(value);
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
    const QString text = _read_text(Setting::FadeEnabled).trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    return qstrcmp(setting_spec(Setting::FadeEnabled).fallback, "true") == 0;
}

QString Settings::tool() const
{
    const QString tool = _read_text(Setting::Tool);
    return tool_names().contains(tool) ? tool
                                       : QString::fromLatin1(setting_spec(Setting::Tool).fallback);
}

QStringList Settings::load_palette() const
{
    QStringList pieces;
    for (const QString &piece : _read_text(Setting::Palette).split(',')) {
        const QString stripped = piece.trimmed();
        if (!stripped.isEmpty())
            pieces.append(stripped);
    }
    return pieces.size() == COLORS.size() ? pieces : COLORS;
}

void Settings::write(Setting setting, const QVariant &value)
{
    _settings.setValue(setting_spec(setting).key, value);
    _settings.sync();
    if (_settings.status() == QSettings::AccessError)
        _report_failed_write();
}

void Settings::save_palette(const QStringList &colors)
{
    write(Setting::Palette, colors.join(','));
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
