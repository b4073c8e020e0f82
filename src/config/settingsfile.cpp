#include "config/settingsfile.h"

#include "config/iniformat.h"
#include "config/printable.h"
#include "config/safefile.h"

#include <QDir>

#include <iostream>

SettingsFile::SettingsFile(const QString &path, const QString &read_from, Writer writer)
    : _path(path)
    , _writer(writer ? std::move(writer) : Writer(write_regular_file))
{
    QByteArray text;
    if (read_regular_file(read_from.isEmpty() ? path : read_from, text))
        parse_ini(text, _read);
    // Shares the map's data until the writer first changes its copy, so
    // that the deep copy happens on the writer thread.
    _on_disk = _read;
}

SettingsFile::~SettingsFile()
{
    if (!_thread.joinable())
        return;
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
    }
    _wake.notify_one();
    _thread.join();
}

QString SettingsFile::fileName() const
{
    return _path;
}

QVariant SettingsFile::value(const QString &key, const QVariant &fallback) const
{
    auto changed = _changed.constFind(key);
    if (changed != _changed.constEnd())
        return *changed;
    auto read = _read.constFind(key);
    if (read == _read.constEnd() || read->userType() == qMetaTypeId<SerialisedValue>())
        return fallback;
    return *read;
}

void SettingsFile::setValue(const QString &key, const QVariant &value)
{
    _changed.insert(key, value);
    _unsynced.insert(key, value);
}

void SettingsFile::sync()
{
    if (_unsynced.isEmpty())
        return;
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        for (auto it = _unsynced.cbegin(); it != _unsynced.cend(); ++it)
            _handed_over.insert(it.key(), it.value());
    }
    _unsynced.clear();
    if (!_thread.joinable())
        _thread = std::thread(&SettingsFile::_write_changes, this);
    _wake.notify_one();
}

void SettingsFile::wait_until_written()
{
    std::unique_lock<std::mutex> lock(_mutex);
    _idle.wait(lock, [this] { return _handed_over.isEmpty() && !_writing; });
}

// The writer thread: takes whatever was handed over since its last write,
// so that a burst of changes costs one write with the newest values.
void SettingsFile::_write_changes()
{
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return !_handed_over.isEmpty() || _stopping; });
        if (_handed_over.isEmpty())
            return;
        QSettings::SettingsMap changes;
        changes.swap(_handed_over);
        _writing = true;
        lock.unlock();

        for (auto it = changes.cbegin(); it != changes.cend(); ++it)
            _on_disk.insert(it.key(), it.value());
        if (!_writer(_path, serialise_ini(_on_disk)))
            _report_failed_write();

        lock.lock();
        _writing = false;
        if (_handed_over.isEmpty())
            _idle.notify_all();
    }
}

// The new value stays in effect for this run; the user hears once that it
// will not survive a restart.
void SettingsFile::_report_failed_write()
{
    if (_failure_reported)
        return;
    _failure_reported = true;
    const QString notice =
        QStringLiteral("Hinweis: Einstellungen konnten nicht in '%1' gespeichert "
                       "werden – Änderungen gelten nur bis zum Programmende.")
            .arg(printable(QDir::toNativeSeparators(_path)));
    std::cout << notice.toStdString() << std::endl;
}
