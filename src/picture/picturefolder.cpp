#include "picture/picturefolder.h"

#include "common/appinfo.h"

#include <QDir>
#include <QFile>

namespace {

// The path of a line `XDG_PICTURES_DIR="$HOME/…"` or `…="/…"` of the
// user-dirs file, with the backslash escapes inside the double quotes undone
// and $HOME put in; empty for any other line. By the file's rules nothing
// else names a folder: not a relative path, not "", not "${HOME}/…".
QString pictures_entry(QByteArray line, const QString &home)
{
    line = line.trimmed();
    const QByteArray key = "XDG_PICTURES_DIR";
    if (!line.startsWith(key))
        return {};
    line = line.mid(key.size()).trimmed();
    if (!line.startsWith('='))
        return {};
    line = line.mid(1).trimmed();
    if (!line.startsWith('"'))
        return {};
    QByteArray value;
    qsizetype i = 1;
    for (; i < line.size() && line.at(i) != '"'; ++i) {
        if (line.at(i) == '\\' && i + 1 < line.size())
            ++i;
        value += line.at(i);
    }
    if (i == line.size())
        return {};
    if (value == "$HOME" || value.startsWith("$HOME/"))
        return home + QFile::decodeName(value.mid(5));
    if (value.startsWith('/'))
        return QFile::decodeName(value);
    return {};
}

// The last entry of the user-dirs file that counts; empty without one.
QString user_dirs_pictures(const QString &home)
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!QDir::isAbsolutePath(config))
        config = home + QStringLiteral("/.config");
    QFile file(config + QStringLiteral("/user-dirs.dirs"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString pictures;
    while (!file.atEnd()) {
        const QString entry = pictures_entry(file.readLine(), home);
        if (!entry.isEmpty())
            pictures = entry;
    }
    return pictures;
}

} // namespace

QString picture_folder()
{
    const QString home = QDir::homePath();
    QString pictures = user_dirs_pictures(home);
    if (pictures.isEmpty())
        pictures = qEnvironmentVariable("XDG_PICTURES_DIR");
    if (!QDir::isAbsolutePath(pictures))
        pictures = home + QStringLiteral("/Pictures");
    return QDir::cleanPath(pictures + QLatin1Char('/') + QLatin1String(APP_NAME));
}
