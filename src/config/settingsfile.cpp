/*
 * Keeps settings in memory for the calling thread and lets a second thread write them out. A value
 * set by setValue goes into _changed, which serves later reads, and into _unsynced, which sync()
 * moves to _handed_over under _mutex. The writer thread takes that map, merges it into the file's
 * current content and keeps the changes of a failed write for its next round. Only the handed-over
 * map and the two flags are shared; the other maps each stay with one thread once it runs.
 */
#include "config/settingsfile.h"

#include "common/noticewriter.h"
#include "config/iniformat.h"
#include "config/safefile.h"

#include <QDir>

namespace {

// What the notice of a failed write says happened.
QString reason(FileError error)
{
    switch (error) {
    case FileError::NotRegularFile:
        return QStringLiteral("keine gewöhnliche Datei");
    case FileError::TooLarge:
        return QStringLiteral("die Datei ist zu groß");
    case FileError::Unreadable:
        return QStringLiteral("die Datei ist nicht lesbar");
    case FileError::FileNotWritable:
        return QStringLiteral("die Datei ist schreibgeschützt");
    case FileError::FolderNotWritable:
        return QStringLiteral("der Ordner ist schreibgeschützt");
    case FileError::ReadOnlyFileSystem:
        return QStringLiteral("das Dateisystem ist schreibgeschützt");
    case FileError::NoSpace:
        return QStringLiteral("kein Platz auf dem Datenträger");
    case FileError::None:
    case FileError::Failed:
        break;
    }
    return QStringLiteral("Schreibfehler");
}

} // namespace

SettingsFile::SettingsFile(const QString &path, const QString &read_from, Writer writer)
    : _path(path)
    , _read_from(read_from == path ? QString() : read_from)
    , _writer(writer ? std::move(writer) : Writer(update_regular_file))
{
    remove_abandoned_files(path);
    QByteArray text;
    // When nothing can be read, _read stays empty and value() answers with the caller's fallback.
    if (read_regular_file(_read_from.isEmpty() ? path : _read_from, text))
        parse_ini(text, _read);
}

SettingsFile::~SettingsFile()
{
    // The thread exists only once sync() has handed something over; values set without a sync()
    // are not written here.
    if (!_thread.joinable())
        return;
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        // Set under the lock, so the writer cannot miss the wake-up between testing its condition
        // and going to sleep.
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
        // insert replaces an older value still waiting: width 5 and then 6, both synced before the
        // writer wakes, leaves only 6 to write.
        for (auto it = _unsynced.cbegin(); it != _unsynced.cend(); ++it)
            _handed_over.insert(it.key(), it.value());
    }
    _unsynced.clear();
    // Started after the map is filled: the new thread tests its condition before it sleeps, so it
    // finds the work even if the notification comes too early.
    if (!_thread.joinable())
        _thread = std::thread(&SettingsFile::_write_changes, this);
    _wake.notify_one();
}

void SettingsFile::wait_until_written()
{
    std::unique_lock<std::mutex> lock(_mutex);
    // An empty map is not enough, since the writer empties it before it starts writing; _writing
    // covers that time.
    _idle.wait(lock, [this] { return _handed_over.isEmpty() && !_writing; });
}

// The writer thread: takes whatever was handed over since its last write,
// so that a burst of changes costs one write with the newest values.
void SettingsFile::_write_changes()
{
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return !_handed_over.isEmpty() || _stopping; });
        // Reached with an empty map only when stopping, so changes handed over before the
        // destructor ran still get their write.
        if (_handed_over.isEmpty())
            return;
        QSettings::SettingsMap changes;
        changes.swap(_handed_over);
        // Set in the same locked stretch as the swap, so a waiting thread never sees an empty map
        // while its changes are unwritten. The lock is then released, so that sync() need not wait
        // for the disk.
        _writing = true;
        lock.unlock();

        // Adds what earlier writes failed to store, but newer values win: failed width 6 and fade
        // 3 with a new width 8 give width 8 and fade 3.
        for (auto it = _unwritten.cbegin(); it != _unwritten.cend(); ++it) {
            if (!changes.contains(it.key()))
                changes.insert(it.key(), it.value());
        }
        const FileError error =
            _writer(_path, [&](const QByteArray *current) { return _merged(current, changes); });
        _report(error);
        if (error == FileError::None)
            _unwritten.clear();
        else
            _unwritten.swap(changes);

        lock.lock();
        _writing = false;
        if (_handed_over.isEmpty())
            _idle.notify_all();
    }
}

// The file as it is now with this run's changes; a file that is not there
// yet starts from the starting values.
QByteArray SettingsFile::_merged(const QByteArray *current,
                                 const QSettings::SettingsMap &changes) const
{
    QSettings::SettingsMap map;
    QByteArray starting_values;
    // An existing but empty file is not null, so it does not bring the starting values back.
    if (current)
        parse_ini(*current, map);
    else if (!_read_from.isEmpty() && read_regular_file(_read_from, starting_values))
        parse_ini(starting_values, map);
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        map.insert(it.key(), it.value());
    return serialise_ini(map);
}

// The new values stay in effect for this run, and the next write tries
// again with them; the user hears once for each run of failures alike.
void SettingsFile::_report(FileError error)
{
    const FileError last = _last_error;
    // Stored before the early return, so a success resets it: no space, no space, success, no
    // space prints two notices.
    _last_error = error;
    if (error == FileError::None || error == last)
        return;
    const QString notice =
        QStringLiteral("Hinweis: Einstellungen konnten nicht in '%1' gespeichert werden (%2) – "
                       "die Datei bleibt, wie sie war. Die Änderungen gelten vorerst nur bis "
                       "zum Programmende; bei der nächsten Änderung wird erneut gespeichert.")
            .arg(QDir::toNativeSeparators(_path), reason(error));
    NoticeWriter::standard_output().print(notice);
}
