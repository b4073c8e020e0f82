/*
 * Reads a regular file whole into memory, and replaces one through a temporary sibling. A write
 * first resolves the path to a target, then fills the sibling, gives it the old owner and mode,
 * syncs it and renames it over the target. If one of the steps after resolving fails, an existing
 * target is rewritten in place, while a missing one stays uncreated.
 */
#include "config/safefile.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Larger files are neither read nor replaced: no settings file grows so far,
// and holding one in memory must stay possible.
constexpr qint64 SIZE_LIMIT = qint64(256) << 20;

// Closes a descriptor when it goes out of scope.
class Descriptor
{
public:
    explicit Descriptor(int fd)
        : _fd(fd)
    {}
    ~Descriptor()
    {
        if (_fd >= 0)
            ::close(_fd);
    }
    // A copy would close the same descriptor number twice, perhaps after another open had reused
    // it.
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return _fd; }

private:
    int _fd;
};

bool write_all(int fd, const QByteArray &content)
{
    const char *data = content.constData();
    qint64 left = content.size();
    while (left > 0) {
        // A write may take only part of the data, so the loop advances by what was taken; an
        // interrupted call is repeated.
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

QByteArray folder_of(const QByteArray &path)
{
    // "/a/b" gives "/a", "/a" gives "/", and a bare "a" gives ".".
    const int slash = path.lastIndexOf('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

bool make_folders(const QByteArray &folder)
{
    // The deepest folder is tried first; only ENOENT, a missing parent, makes the function climb
    // and create the parents before trying again.
    if (::mkdir(folder.constData(), 0700) == 0 || errno == EEXIST)
        return true;
    if (errno != ENOENT)
        return false;
    const QByteArray parent = folder_of(folder);
    // folder_of returns "/" and "." unchanged, so this comparison ends the recursion.
    if (parent == folder || !make_folders(parent))
        return false;
    return ::mkdir(folder.constData(), 0700) == 0 || errno == EEXIST;
}

// The regular file a path names, following links; the path itself when
// nothing is there yet.
struct Target
{
    QByteArray path;
    bool exists = false;
    struct stat info = {};
};

bool resolve(const QByteArray &path, Target &target)
{
    struct stat link_info = {};
    // lstat looks at the link itself: a link that leads nowhere counts as present, then fails at
    // stat below, and so is not replaced by a new file.
    if (::lstat(path.constData(), &link_info) != 0) {
        target.path = path;
        return errno == ENOENT && make_folders(folder_of(path));
    }
    if (::stat(path.constData(), &target.info) != 0 || !S_ISREG(target.info.st_mode) ||
        target.info.st_size > SIZE_LIMIT)
        return false;
    target.exists = true;
    target.path = path;
    if (S_ISLNK(link_info.st_mode)) {
        char real[PATH_MAX];
        if (!::realpath(path.constData(), real))
            return false;
        // The rename must land on the file behind the link; aimed at the link, it would replace
        // the link itself.
        target.path = real;
    }
    // Renaming needs write permission on the folder, not on the file, so a read-only file has to
    // be refused here.
    return ::access(target.path.constData(), W_OK) == 0;
}

bool write_in_place(const Target &target, const QByteArray &content)
{
    // O_NONBLOCK keeps the open from waiting if a FIFO has taken the path since resolve looked.
    const Descriptor fd(
        ::open(target.path.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info = {};
    // Inode and device must match what resolve saw, and this is checked before ftruncate, so a
    // file swapped in meanwhile is not emptied.
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_ino != target.info.st_ino || info.st_dev != target.info.st_dev)
        return false;
    return ::ftruncate(fd.get(), 0) == 0 && write_all(fd.get(), content) && ::fsync(fd.get()) == 0;
}

// A file of our own beside the target, with a name nobody else uses.
int create_sibling(const Target &target, QByteArray &name)
{
    const QByteArray base = target.path.mid(target.path.lastIndexOf('/') + 1);
    for (int attempt = 0; attempt < 16; ++attempt) {
        // The sibling shares the target's folder because rename does not work across file systems.
        name = folder_of(target.path) + "/." + base + '.' +
               QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        const int fd =
            ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        // O_EXCL refuses a name that exists, and only that failure is worth another random name;
        // other errors would repeat.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// A new file takes the old one's owner first (which clears set-id bits),
// then its mode.
bool take_owner_and_mode(int fd, const struct stat &old)
{
    struct stat mine = {};
    if (::fstat(fd, &mine) != 0)
        return false;
    if ((mine.st_uid != old.st_uid || mine.st_gid != old.st_gid) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return false;
    // The mask keeps the permission, set-id and sticky bits and drops the file type. It follows
    // fchown, which could clear the set-id bits again.
    return ::fchmod(fd, old.st_mode & 07777) == 0;
}

} // namespace

bool read_regular_file(const QString &path, QByteArray &content)
{
    content.clear();
    const Descriptor fd(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info = {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size > SIZE_LIMIT)
        return false;
    content.reserve(int(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // The size is checked again while reading, since the file may have grown after fstat.
        if (got < 0 || content.size() + got > SIZE_LIMIT) {
            content.clear();
            return false;
        }
        if (got == 0)
            return true;
        content.append(buffer, int(got));
    }
}

bool write_regular_file(const QString &path, const QByteArray &content)
{
    Target target;
    if (!resolve(QFile::encodeName(path), target))
        return false;
    QByteArray sibling;
    const Descriptor fd(create_sibling(target, sibling));
    if (fd.get() < 0)
        return target.exists && write_in_place(target, content);
    // fsync comes before the rename, so that the target's name does not lead to content that has
    // yet to reach the disk.
    const bool ready = write_all(fd.get(), content) &&
                       (!target.exists || take_owner_and_mode(fd.get(), target.info)) &&
                       ::fsync(fd.get()) == 0;
    if (ready && ::rename(sibling.constData(), target.path.constData()) == 0)
        return true;
    ::unlink(sibling.constData());
    return target.exists && write_in_place(target, content);
}
