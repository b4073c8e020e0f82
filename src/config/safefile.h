#pragma once

// Reading and writing the settings file so that only a regular file is ever
// read or replaced: a FIFO, a device, a folder or a link to one of them is
// left alone, and a rewritten file keeps its owner, its mode and the link
// that leads to it.

#include <QByteArray>
#include <QString>

// The content of the regular file at `path`, or behind a link there. False,
// without blocking, for a missing file, an unreadable one or anything that
// is not a regular file.
bool read_regular_file(const QString &path, QByteArray &content);

// Replaces the content of the regular file at `path`, or behind a link
// there, with `content`: a new file beside it is renamed over it, with the
// old file's owner and mode. Where that cannot be done, the file is
// rewritten in place. A missing file is created, with its missing folders
// (only the user may enter those). False, changing nothing, when the path
// holds anything but a regular file, the file is not writable, or it is
// larger than any settings file grows (256 MiB; such a file is not read
// either).
bool write_regular_file(const QString &path, const QByteArray &content);
