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

// A link in the way of a folder that leads nowhere; no error number says so.
constexpr int DANGLING_LINK = -1;

QString reason(int error_number)
{
    switch (error_number) {
    case DANGLING_LINK:
        return QStringLiteral("ein Teil des Pfades ist ein symbolischer Link, dessen Ziel fehlt");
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
    case ENAMETOOLONG:
        return QStringLiteral("der Pfad ist zu lang");
    default:
        return QString::fromLocal8Bit(std::strerror(error_number));
    }
}

// Why something that is not a folder stands at the path.
int in_the_way(const QByteArray &native)
{
    struct stat link;
    struct stat target;
    if (::lstat(native.constData(), &link) == 0 && S_ISLNK(link.st_mode) &&
        ::stat(native.constData(), &target) != 0 && errno == ENOENT)
        return DANGLING_LINK;
    return ENOTDIR;
}

// Makes the folder and any missing folders above it, and adds those it made
// to `made`, the highest first; the error number of the first that fails, 0
// when the folder is there.
int make_folder(const QString &folder, QStringList &made)
{
    const QFileInfo info(folder);
    const QByteArray native = QFile::encodeName(folder);
    if (info.isDir())
        return 0;
    struct stat present;
    if (::lstat(native.constData(), &present) == 0)
        return in_the_way(native);
    const QString parent = info.absolutePath();
    if (parent != info.absoluteFilePath()) {
        if (const int error = make_folder(parent, made))
            return error;
    }
    if (::mkdir(native.constData(), 0777) == 0) {
        made.append(folder);
        return 0;
    }
    if (errno != EEXIST)
        return errno;
    return QFileInfo(folder).isDir() ? 0 : in_the_way(native);
}

// Takes away the folders a failed save made, the deepest first.
void remove_folders(const QStringList &made)
{
    for (auto folder = made.crbegin(); folder != made.crend(); ++folder)
        ::rmdir(QFile::encodeName(*folder).constData());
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

namespace {

PictureFileResult write_into(const QString &folder, const QDateTime &taken, const QByteArray &png)
{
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

} // namespace

PictureFileResult write_picture_file(const QString &folder, const QDateTime &taken,
                                     const QByteArray &png)
{
    QStringList made;
    PictureFileResult result;
    if (const int error = make_folder(folder, made))
        result.error = reason(error);
    else
        result = write_into(folder, taken, png);
    if (result.path.isEmpty())
        remove_folders(made);
    return result;
}
