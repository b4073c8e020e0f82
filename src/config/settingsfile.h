#pragma once

// The settings file held in memory, in place of the toolkit's settings
// object: values are read once, at construction, as text; changes are
// written by a thread of their own, so that no file, however large, holds
// up the interface. Each write reads the file again and changes only the
// keys set here since they were last written: whatever else the file holds
// by then (a line added by hand, another copy's change) stays.

#include "config/safefile.h"

#include <QSettings>
#include <QString>
#include <QVariant>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class SettingsFile
{
public:
    // How the writer replaces the file; tests stand in their own.
    using Writer = std::function<FileError(const QString &path, const FileUpdate &update)>;

    // Reads `read_from` (the file itself when empty) and writes to `path`.
    // While `path` does not exist, a write starts from what `read_from`
    // holds. New files that an earlier run left half-made beside `path`
    // are removed.
    explicit SettingsFile(const QString &path, const QString &read_from = QString(),
                          Writer writer = Writer());
    // Waits until the last change is on disk.
    ~SettingsFile();
    SettingsFile(const SettingsFile &) = delete;
    SettingsFile &operator=(const SettingsFile &) = delete;

    // The names follow the toolkit's settings object, which this replaces.
    QString fileName() const;
    // The value set here, else the one read at construction; `fallback`
    // when the key is missing or holds a serialised value that is not
    // decoded.
    QVariant value(const QString &key, const QVariant &fallback = QVariant()) const;
    void setValue(const QString &key, const QVariant &value);
    // Hands the changes so far to the writer and returns at once. Changes
    // that pile up while a write runs go into one later write, newest value
    // first. A failed write prints a notice, unless the write before it
    // failed for the same reason; its changes go into the next write.
    void sync();

    // Returns when every change handed over has been written (or failed).
    void wait_until_written();

private:
    void _write_changes();
    QByteArray _merged(const QByteArray *current, const QSettings::SettingsMap &changes) const;
    void _report(FileError error);

    const QString _path;
    const QString _read_from;
    const Writer _writer;
    QSettings::SettingsMap _read;    // as read at start; never changed
    QSettings::SettingsMap _changed; // set since start, newest values
    QSettings::SettingsMap _unsynced;

    // Shared with the writer thread, under _mutex.
    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    QSettings::SettingsMap _handed_over;
    bool _writing = false;
    bool _stopping = false;

    // Writer thread only.
    QSettings::SettingsMap _unwritten; // changes of failed writes
    FileError _last_error = FileError::None;

    std::thread _thread;
};
