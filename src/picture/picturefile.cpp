#include "picture/picturefile.h"

#include "common/appinfo.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// More pictures in one second than this means something else is wrong.
constexpr int MOST_NUMBERS = 1000;

QString reason(int error_number)
{
    switch (error_number) {
    case ENOTDIR:
    case EEXIST:
        return QStringLiteral("ein Teil des Pfades ist eine Datei, kein Ordner");
    case EACCES:
    case EPERM:
        return QStringLiteral("keine Schreibrechte im Ordner");
    case EROFS:
        return QStringLiteral("das Dateisystem ist schreibgeschützt");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("kein Platz auf dem Datenträger");
    default:
        return QString::fromLocal8Bit(std::strerror(error_number));
    }
}

// Makes the folder and any missing folders above it; the error number of the
// first that fails, 0 when the folder is there.
int make_folder(const QString &folder)
{
    const QFileInfo info(folder);
    if (info.isDir())
        return 0;
    if (info.exists())
        return ENOTDIR;
    const QString parent = info.absolutePath();
    if (parent != info.absoluteFilePath()) {
        if (const int error = make_folder(parent))
            return error;
    }
    if (::mkdir(QFile::encodeName(folder).constData(), 0777) == 0 || errno == EEXIST)
        return QFileInfo(folder).isDir() ? 0 : ENOTDIR;
    return errno;
}

int write_all(int fd, const QByteArray &data)
{
    qsizetype written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + written, size_t(data.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        written += n;
    }
    return 0;
}

} // namespace

QString picture_file_name(const QDateTime &taken, int number)
{
    const QString stem = QLatin1String(APP_NAME) + QLatin1Char('_') +
                         taken.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    if (number <= 1)
        return stem + QStringLiteral(".png");
    return stem + QStringLiteral("_%1.png").arg(number);
}

PictureFileResult write_picture_file(const QString &folder, const QDateTime &taken,
                                     const QByteArray &png)
{
    if (const int error = make_folder(folder))
        return {QString(), reason(error)};
    for (int number = 1; number <= MOST_NUMBERS; ++number) {
        const QString path = QDir(folder).filePath(picture_file_name(taken, number));
        const QByteArray native = QFile::encodeName(path);
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return {QString(), reason(errno)};
        int error = write_all(fd, png);
        if (::close(fd) != 0 && !error)
            error = errno;
        if (error) {
            ::unlink(native.constData());
            return {QString(), reason(error)};
        }
        return {path, QString()};
    }
    return {QString(), QStringLiteral("zu viele Bilder in einer Sekunde")};
}
