/*
 * Checks that SettingsFile keeps changes in memory, writes them behind the caller's back and
 * merges them into whatever the file holds at that moment. Most tests follow one path: prepare
 * settings.ini in a fresh temporary folder, make changes with setValue, sync, wait until written,
 * then compare the file's exact bytes. Where timing or failure matters, a writer passed to the
 * constructor replaces the real one: HeldWriter stops a write midway, failing_writer returns
 * chosen errors. Expected texts list the keys of a section alphabetically, so a key's place does
 * not tell when it was set.
 */
#include "config/settingsfile.h"
#include "filehelpers.h"

#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QtTest>

#include <mutex>

namespace {

// A writer that records each text it makes from the file on disk and, while
// held, does not return: a write that takes as long as the test wants. It
// leaves the file as it is.
struct HeldWriter
{
    // Gains one permit as each write enters the writer, so a test can wait until a write is really
    // under way.
    QSemaphore started;
    // Each write takes one permit before it goes on; the test hands them out, in advance if it
    // likes.
    QSemaphore release;
    // Guards `texts` while a write appends to it. Tests read the list without the lock, so they
    // call wait_until_written first.
    std::mutex mutex;
    QList<QByteArray> texts;

    // The returned function keeps `this`, so the HeldWriter must outlive the SettingsFile that
    // uses it; the tests declare it first for that reason.
    SettingsFile::Writer writer()
    {
        return [this](const QString &path, const FileUpdate &update) {
            started.release();
            // After ten seconds without a permit the write goes on and reports a failure, so a
            // test that stops early does not hang. Its text is recorded all the same.
            const bool released = release.tryAcquire(1, 10000);
            QByteArray current;
            const bool exists = read_regular_file(path, current);
            const std::lock_guard<std::mutex> lock(mutex);
            // A null pointer tells `update` that there is no file, which differs from a file that
            // is empty.
            texts.append(update(exists ? &current : nullptr));
            return released ? FileError::None : FileError::Failed;
        };
    }
};

// A writer that fails with the given errors, one a write, and then writes.
SettingsFile::Writer failing_writer(QList<FileError> errors)
{
    // `mutable` lets the function shorten its own copy of the list, which is how it remembers
    // between calls which error comes next.
    return [errors](const QString &path, const FileUpdate &update) mutable {
        if (errors.isEmpty())
            return update_regular_file(path, update);
        // FileError::None in the list stands for a write that succeeds, so {full, written, full}
        // fails, writes, then fails again.
        const FileError error = errors.takeFirst();
        return error == FileError::None ? update_regular_file(path, update) : error;
    };
}

// Makes the whole map one batch: sync comes after the last setValue, and the wait lets the caller
// look at the file straight away. The wait also ends when the write fails.
void set_values(SettingsFile &file, const QVariantMap &values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        file.setValue(it.key(), it.value());
    file.sync();
    file.wait_until_written();
}

} // namespace

// Lets the test table carry a list of FileError as a column.
Q_DECLARE_METATYPE(QList<FileError>)

class TestSettingsFile : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before every test function and every data row, so no row sees the files of
    // another.
    void init();
    void changes_during_a_write_go_into_one_later_write();
    void values_read_back_at_once();
    void destruction_waits_for_the_last_write();
    void write_keeps_what_others_wrote_data();
    void write_keeps_what_others_wrote();
    void missing_file_starts_from_the_starting_values();
    void changes_of_a_failed_write_go_into_the_next();
    void failed_writes_are_reported_once_in_a_row_data();
    void failed_writes_are_reported_once_in_a_row();
    void abandoned_new_files_go_at_start();

private:
    QString ini() const { return dir->filePath("settings.ini"); }
    // Replacing the pointer in init destroys the previous QTemporaryDir, which removes its folder.
    std::unique_ptr<QTemporaryDir> dir;
};

void TestSettingsFile::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

// The caller never waits for the disk: while one write is under way, every
// further change returns at once, and the changes made meanwhile reach the
// file together, in one write with the newest values.
void TestSettingsFile::changes_during_a_write_go_into_one_later_write()
{
    HeldWriter held;
    SettingsFile file(ini(), QString(), held.writer());
    file.setValue("width", 3);
    file.sync();
    // Without this wait the later widths could slip into the first write, and the count of two
    // would depend on timing.
    QVERIFY(held.started.tryAcquire(1, 5000));

    for (int width = 4; width <= 12; ++width) {
        file.setValue("width", width);
        file.sync();
    }
    file.setValue("tool", "arrow");
    file.sync();

    // One permit for the held write and one for the write that gathers the rest.
    held.release.release(2);
    file.wait_until_written();
    QCOMPARE(held.texts.size(), 2);
    // Still 3, although `update` runs after width reached 12: a write's changes are settled before
    // its writer is called.
    QCOMPARE(held.texts[0], QByteArray("[General]\nwidth=3\n"));
    QCOMPARE(held.texts[1], QByteArray("[General]\ntool=arrow\nwidth=12\n"));
}

void TestSettingsFile::values_read_back_at_once()
{
    write_file(ini(), "[General]\nwidth=5\nkept=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\nother=x\n");

    HeldWriter held;
    SettingsFile file(ini(), QString(), held.writer());
    QCOMPARE(file.value("width"), QVariant("5"));
    // The default 9 comes back although the key is in the file, so this entry counts as
    // unreadable. Its text must still pass through the write below unchanged.
    QCOMPARE(file.value("kept", 9), QVariant(9));
    file.setValue("width", 6);
    file.sync();
    // The writer has no permit yet, so the 6 can only come from memory.
    QCOMPARE(file.value("width"), QVariant(6));
    held.release.release();
    file.wait_until_written();
    // value(0) gives an empty array if no write was made, so the comparison fails instead of
    // reading past the end.
    QCOMPARE(
        held.texts.value(0),
        QByteArray("[General]\nkept=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\nother=x\nwidth=6\n"));
}

void TestSettingsFile::destruction_waits_for_the_last_write()
{
    {
        // No wait_until_written here: leaving the scope is what must bring the last of the eleven
        // widths to disk.
        SettingsFile file(ini());
        for (int width = 2; width <= 12; ++width) {
            file.setValue("width", width);
            file.sync();
        }
    }
    QCOMPARE(read_file(ini()), QByteArray("[General]\nwidth=12\n"));
}

void TestSettingsFile::write_keeps_what_others_wrote_data()
{
    QTest::addColumn<QVariantMap>("written_before");
    QTest::addColumn<QByteArray>("edit");
    QTest::addColumn<QVariantMap>("changes");
    QTest::addColumn<QByteArray>("expected");

    // Each row starts from this file; `edit` (when not null) replaces it
    // before `changes` are made.
    const QByteArray none;
    QTest::newRow("key changed here") << QVariantMap() << none << QVariantMap{{"width", 6}}
                                      << QByteArray("[General]\nradius=30\nwidth=6\n");
    QTest::newRow("key changed on disk")
        << QVariantMap() << QByteArray("[General]\nradius=40\nwidth=5\n")
        << QVariantMap{{"tool", "arrow"}}
        << QByteArray("[General]\nradius=40\ntool=arrow\nwidth=5\n");
    QTest::newRow("key changed on both: this change wins")
        << QVariantMap() << QByteArray("[General]\nradius=40\nwidth=9\n")
        << QVariantMap{{"width", 6}} << QByteArray("[General]\nradius=40\nwidth=6\n");
    // The expected text has a blank line before [extra] that the edit lacks: the layout may
    // change, the entries may not.
    QTest::newRow("key changed on neither: unknown keys, sections and kept values stay")
        << QVariantMap()
        << QByteArray("[General]\nkept=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\nradius=30\nwidth=5\n"
                      "[extra]\nnote=\"a, b\"\n")
        << QVariantMap{{"tool", "arrow"}}
        << QByteArray("[General]\nkept=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\nradius=30\n"
                      "tool=arrow\nwidth=5\n\n[extra]\nnote=\"a, b\"\n");
    QTest::newRow("key removed on disk stays removed")
        << QVariantMap() << QByteArray("[General]\nwidth=5\n") << QVariantMap{{"tool", "arrow"}}
        << QByteArray("[General]\ntool=arrow\nwidth=5\n");
    QTest::newRow("key removed on disk and changed here")
        << QVariantMap() << QByteArray("[General]\nradius=30\n") << QVariantMap{{"width", 6}}
        << QByteArray("[General]\nradius=30\nwidth=6\n");
    QTest::newRow("line added by hand")
        << QVariantMap() << QByteArray("[General]\nradius=30\nwidth=5\nfade=9\n")
        << QVariantMap{{"width", 6}} << QByteArray("[General]\nfade=9\nradius=30\nwidth=6\n");
    // Once written, the 7 is no longer a pending change, so the later 9 on disk stays when only
    // `tool` is set.
    QTest::newRow("key written here before, changed on disk since")
        << QVariantMap{{"width", 7}} << QByteArray("[General]\nradius=30\nwidth=9\n")
        << QVariantMap{{"tool", "arrow"}}
        << QByteArray("[General]\nradius=30\ntool=arrow\nwidth=9\n");
}

void TestSettingsFile::write_keeps_what_others_wrote()
{
    QFETCH(QVariantMap, written_before);
    QFETCH(QByteArray, edit);
    QFETCH(QVariantMap, changes);
    QFETCH(QByteArray, expected);
    write_file(ini(), "[General]\nradius=30\nwidth=5\n");
    SettingsFile file(ini());
    // set_values returns after the write is done, so it cannot land on top of the edit that
    // follows.
    if (!written_before.isEmpty())
        set_values(file, written_before);
    // Tests for null, not for empty: a default QByteArray means no edit.
    if (!edit.isNull())
        write_file(ini(), edit);

    set_values(file, changes);

    QCOMPARE(read_file(ini()), expected);
}

// While the user's own file does not exist, the values it started from are
// what the first write builds on; once it exists, they no longer count.
void TestSettingsFile::missing_file_starts_from_the_starting_values()
{
    const QString starting = dir->filePath("starting.ini");
    write_file(starting, "[General]\ntool=circle\nwidth=5\n");
    SettingsFile file(ini(), starting);
    set_values(file, {{"width", 6}});
    QCOMPARE(read_file(ini()), QByteArray("[General]\ntool=circle\nwidth=6\n"));

    // Leaves out `tool`, so a circle in the next result could only come from the starting values.
    write_file(ini(), "[General]\nwidth=6\n");
    set_values(file, {{"radius", 20}});
    QCOMPARE(read_file(ini()), QByteArray("[General]\nradius=20\nwidth=6\n"));
}

// A change that could not be written is not lost for the run: the next write
// carries it, under any newer value of the same key.
void TestSettingsFile::changes_of_a_failed_write_go_into_the_next()
{
    write_file(ini(), "[General]\nradius=30\n");
    // The failed write prints a notice; capturing it keeps it out of the test's own output.
    capture_stdout([&] {
        SettingsFile file(ini(), QString(), failing_writer({FileError::NoSpace}));
        set_values(file, {{"width", 6}, {"tool", "arrow"}});
        QCOMPARE(read_file(ini()), QByteArray("[General]\nradius=30\n"));
        set_values(file, {{"tool", "circle"}});
    });
    // The failed write left width=6 and tool=arrow pending; the second adds tool=circle, which
    // replaces arrow, while width goes along unchanged.
    QCOMPARE(read_file(ini()), QByteArray("[General]\nradius=30\ntool=circle\nwidth=6\n"));
}

void TestSettingsFile::failed_writes_are_reported_once_in_a_row_data()
{
    // One outcome for each write, in order, against the reasons of the notices expected from the
    // whole run.
    QTest::addColumn<QList<FileError>>("outcomes");
    QTest::addColumn<QStringList>("reasons");
    const FileError full = FileError::NoSpace;
    const FileError folder = FileError::FolderNotWritable;
    const FileError written = FileError::None;
    QTest::newRow("the same failure again: one notice")
        << QList<FileError>{full, full, full} << QStringList{"kein Platz auf dem Datenträger"};
    QTest::newRow("a failure after a write: a notice again")
        << QList<FileError>{full, written, full}
        << QStringList{"kein Platz auf dem Datenträger", "kein Platz auf dem Datenträger"};
    QTest::newRow("another failure: its own notice")
        << QList<FileError>{full, folder}
        << QStringList{"kein Platz auf dem Datenträger", "der Ordner ist schreibgeschützt"};
}

void TestSettingsFile::failed_writes_are_reported_once_in_a_row()
{
    QFETCH(QList<FileError>, outcomes);
    QFETCH(QStringList, reasons);
    const QString printed = QString::fromUtf8(capture_stdout([&] {
        SettingsFile file(ini(), QString(), failing_writer(outcomes));
        // Each outcome gets a width of its own, 2, 3, 4, so each round has a new change to write.
        for (int width = 2; width < 2 + outcomes.size(); ++width)
            set_values(file, {{"width", width}});
    }));

    const QStringList notices = printed.split('\n', Qt::SkipEmptyParts);
    // Must come before the loop, which uses the index of a notice for `reasons` too.
    QCOMPARE(notices.size(), reasons.size());
    for (int i = 0; i < notices.size(); ++i) {
        QVERIFY2(notices[i].startsWith("Hinweis: Einstellungen konnten nicht in '" + ini() +
                                       "' gespeichert werden (" + reasons[i] + ")"),
                 qPrintable(notices[i]));
        QVERIFY2(notices[i].contains("die Datei bleibt, wie sie war"), qPrintable(notices[i]));
    }
}

// A run ended outright while writing leaves its new file; the next start
// clears it away.
void TestSettingsFile::abandoned_new_files_go_at_start()
{
    write_file(dir->filePath(".settings.ini.3k9x.tmp"), "[General]\nwidth=");
    write_file(ini(), "[General]\nwidth=5\n");
    const SettingsFile file(ini());
    // The leftover's name starts with a dot; without QDir::Hidden it would not be listed and the
    // check could not notice it.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"settings.ini"});
    QCOMPARE(file.value("width"), QVariant("5"));
}

// Runs with a QCoreApplication, as nothing here needs a window.
QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
