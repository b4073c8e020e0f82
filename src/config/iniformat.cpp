// The settings file's format as the toolkit's settings object sees it.

#include "config/iniformat.h"

#include <QIODevice>

namespace {

bool read_ini(QIODevice &device, QSettings::SettingsMap &map)
{
    return parse_ini(device.readAll(), map);
}

bool write_ini(QIODevice &device, const QSettings::SettingsMap &map)
{
    const QByteArray text = serialise_ini(map);
    return device.write(text) == text.size();
}

} // namespace

QSettings::Format safe_ini_format()
{
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("ini"), read_ini, write_ini);
    return format;
}
