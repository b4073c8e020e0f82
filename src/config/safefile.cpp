#include "config/safefile.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Larger files are neither read nor replaced: no settings file grows so far,
// and holding one in memory must stay possible.
constexpr qint64 SIZE_LIMIT = qint64(256) << 20;

// How long an update waits for another copy's update in the same folder. A
// copy that is stopped while it holds the folder must not stop the others
// for good: after this they go on without it.
constexpr auto LOCK_PATIENCE = std::chrono::seconds(2);
constexpr auto LOCK_POLL = std::chrono::milliseconds(5);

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

FileError error_from(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return FileError::NoSpace;
    case EACCES:
    case EPERM:
        return FileError::FolderNotWritable;
    case EROFS:
        return FileError::ReadOnlyFileSystem;
    default:
        return FileError::Failed;
    }
}

// False with errno set when the content could not all be written.
bool write_all(int fd, const QByteArray &content)
{
    const char *data = content.constData();
    qint64 left = content.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written == 0)
            errno = EIO;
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

QByteArray file_name_of(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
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

FileError resolve(const QByteArray &path, Target &target)
{
    target = Target();
    target.path = path;
    struct stat link_info = {};
    if (::lstat(path.constData(), &link_info) != 0) {
        if (errno != ENOENT)
            return error_from(errno);
        return make_folders(folder_of(path)) ? FileError::None : error_from(errno);
    }
    if (::stat(path.constData(), &target.info) != 0 || !S_ISREG(target.info.st_mode))
        return FileError::NotRegularFile;
    if (target.info.st_size > SIZE_LIMIT)
        return FileError::TooLarge;
    target.exists = true;
    if (S_ISLNK(link_info.st_mode)) {
        char real[PATH_MAX];
        if (!::realpath(path.constData(), real))
            return FileError::NotRegularFile;
        target.path = real;
    }
    if (::access(target.path.constData(), W_OK) != 0)
        return errno == EROFS ? FileError::ReadOnlyFileSystem : FileError::FileNotWritable;
    return FileError::None;
}

// The folder that holds the files being written. Copies of the program take
// turns through an advisory lock on it, which needs no file of its own.
class Folder
{
public:
    enum class Lock
    {
        Held,
        Busy,       // another copy holds it
        Unsupported // the file system has no such locks; nobody can hold it
    };

    explicit Folder(const QByteArray &path)
        : _fd(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {}

    // Waits up to `patience` for the lock; it is released with the object.
    Lock lock(std::chrono::milliseconds patience)
    {
        const auto give_up = std::chrono::steady_clock::now() + patience;
        for (;;) {
            if (_fd.get() < 0)
                return Lock::Unsupported;
            if (::flock(_fd.get(), LOCK_EX | LOCK_NB) == 0)
                return Lock::Held;
            if (errno != EWOULDBLOCK && errno != EINTR)
                return Lock::Unsupported;
            if (std::chrono::steady_clock::now() >= give_up)
                return Lock::Busy;
            std::this_thread::sleep_for(LOCK_POLL);
        }
    }

    // Makes a rename in the folder last through a power cut.
    void sync() const
    {
        if (_fd.get() >= 0)
            ::fsync(_fd.get());
    }

private:
    Descriptor _fd;
};

// The name of a new file beside `target`; remove_abandoned_files knows it.
QByteArray sibling_name(const QByteArray &target)
{
    return folder_of(target) + "/." + file_name_of(target) + '.' +
           QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
}

bool is_sibling_name(const QByteArray &name, const QByteArray &target_name)
{
    const QByteArray prefix = '.' + target_name + '.';
    const int random_size = name.size() - prefix.size() - 4;
    if (random_size <= 0 || !name.startsWith(prefix) || !name.endsWith(".tmp"))
        return false;
    const QByteArray random = name.mid(prefix.size(), random_size);
    // Ours are base 36; other makers of such names add capitals, '_' and '-'.
    for (const char c : random) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && !(c >= '0' && c <= '9') && c != '_' && c != '-')
            return false;
    }
    return true;
}

// A file of our own beside the target, with a name nobody else uses; -1,
// with errno set, when none can be made.
int create_sibling(const Target &target, QByteArray &name)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        name = sibling_name(target.path);
        const int fd =
            ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// The new file takes the old one's owner, or where we may not give it away
// (a file of another user that we may write), at least its group, so that
// whoever could write the old file can write the new one; then its mode,
// without set-id bits.
bool take_owner_and_mode(int fd, const struct stat &old)
{
    struct stat mine = {};
    if (::fstat(fd, &mine) != 0)
        return false;
    if ((mine.st_uid != old.st_uid || mine.st_gid != old.st_gid) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0 && errno == EPERM && mine.st_gid != old.st_gid)
        ::fchown(fd, uid_t(-1), old.st_gid);
    return ::fchmod(fd, old.st_mode & 0777) == 0;
}

// The new content goes into a new file, which replaces the old one only once
// it is whole on disk.
FileError replace(const Target &target, const QByteArray &content, const Folder &folder)
{
    QByteArray sibling;
    const Descriptor fd(create_sibling(target, sibling));
    if (fd.get() < 0)
        return error_from(errno);
    const bool replaced = write_all(fd.get(), content) &&
                          (!target.exists || take_owner_and_mode(fd.get(), target.info)) &&
                          ::fsync(fd.get()) == 0 &&
                          ::rename(sibling.constData(), target.path.constData()) == 0;
    if (!replaced) {
        const int error = errno;
        ::unlink(sibling.constData());
        return error_from(error);
    }
    folder.sync();
    return FileError::None;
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

FileError update_regular_file(const QString &path, const FileUpdate &update)
{
    const QByteArray name = QFile::encodeName(path);
    Target target;
    FileError error = resolve(name, target);
    if (error != FileError::None)
        return error;
    Folder folder(folder_of(target.path));
    folder.lock(LOCK_PATIENCE);
    // Another copy may have replaced or made the file while we waited.
    error = resolve(name, target);
    if (error != FileError::None)
        return error;
    QByteArray current;
    if (target.exists && !read_regular_file(QFile::decodeName(target.path), current))
        return FileError::Unreadable;
    return replace(target, update(target.exists ? &current : nullptr), folder);
}

FileError write_regular_file(const QString &path, const QByteArray &content)
{
    return update_regular_file(path, [&content](const QByteArray *) { return content; });
}

void remove_abandoned_files(const QString &path)
{
    QByteArray target = QFile::encodeName(path);
    struct stat info = {};
    if (::lstat(target.constData(), &info) == 0 && S_ISLNK(info.st_mode)) {
        char real[PATH_MAX];
        if (!::realpath(target.constData(), real))
            return;
        target = real;
    }
    const QByteArray folder_path = folder_of(target);
    Folder folder(folder_path);
    // A copy that holds the folder is writing; the next start clears up.
    if (folder.lock(std::chrono::milliseconds(0)) == Folder::Lock::Busy)
        return;
    DIR *listing = ::opendir(folder_path.constData());
    if (!listing)
        return;
    const QByteArray target_name = file_name_of(target);
    while (const dirent *entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (!is_sibling_name(name, target_name))
            continue;
        const QByteArray sibling = folder_path + '/' + name;
        if (::lstat(sibling.constData(), &info) == 0 && S_ISREG(info.st_mode))
            ::unlink(sibling.constData());
    }
    ::closedir(listing);
}
