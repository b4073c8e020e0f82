#pragma once

// Reading and writing the settings file so that only a regular file is ever
// read or replaced: a FIFO, a device, a folder or a link to one of them is
// left alone, and a rewritten file keeps its owner, its mode and the link
// that leads to it. A file is never written in place: its new content goes
// into a new file beside it, which takes its name once it is on disk, so a
// failed write (a full disk, a read-only folder) leaves the old file whole.
// A save therefore gives the file a new inode: a hard link to the old one
// keeps the old content.

#include <QByteArray>
#include <QString>

#include <functional>

// Why a file was not written.
enum class FileError
{
    None,
    NotRegularFile,
    TooLarge,
    Unreadable,
    FileNotWritable,
    FolderNotWritable,
    ReadOnlyFileSystem,
    NoSpace,
    Failed
};

// The new content of a file, made from its current content; `current` is
// null when there is no file yet.
using FileUpdate = std::function<QByteArray(const QByteArray *current)>;

// The content of the regular file at `path`, or behind a link there. False,
// without blocking, for a missing file, an unreadable one or anything that
// is not a regular file.
bool read_regular_file(const QString &path, QByteArray &content);

// Replaces the content of the regular file at `path`, or behind a link
// there, with what `update` makes of the content it has now. Copies of this
// program that update files in the same folder take turns, so none works
// from content that another is replacing. A missing file is created, with
// its missing folders (only the user may enter those). Changes nothing when
// the path holds anything but a regular file, the file is not writable or
// not readable, or it is larger than any settings file grows (256 MiB; such
// a file is not read either), or the new file cannot be made, filled or
// renamed.
FileError update_regular_file(const QString &path, const FileUpdate &update);

// update_regular_file with content that does not depend on the old one.
FileError write_regular_file(const QString &path, const QByteArray &content);

// Removes the half-made new files that a run ended outright while writing
// left beside the file at `path` (or beside the file a link there leads to).
// Files that a running copy is writing are left alone.
void remove_abandoned_files(const QString &path);
