/*
 * Checks that read_regular_file and write_regular_file work on regular files, directly or through
 * a link, and refuse the other kinds of object the rows set up. init() gives each test and each
 * data row an empty temporary folder, where the test builds real file system objects. The state
 * before and after a write is compared through status_of, which looks at a link itself and not at
 * what it points to.
 */
#include "config/safefile.h"
#include "filehelpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// The returned bytes are a temporary, so callers use constData() within the same expression; a
// stored pointer would dangle.
QByteArray name(const QString &path)
{
    return QFile::encodeName(path);
}

struct stat status_of(const QString &path)
{
    // Zeroed because the result of lstat is not checked: a missing path gives st_mode 0, so the
    // dangling link row compares 0 with 0 for its target.
    struct stat info = {};
    ::lstat(name(path).constData(), &info);
    return info;
}

} // namespace

class TestSafeFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void only_regular_files_are_touched_data();
    void only_regular_files_are_touched();
    void link_to_regular_file_is_written_through();
    void owner_and_mode_are_kept();
    void missing_folders_are_made_for_the_user_alone();

private:
    QString path(const QString &file) const { return dir->filePath(file); }
    std::unique_ptr<QTemporaryDir> dir;
};

void TestSafeFile::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

// The words of kind steer the test: the ending picks what target becomes, the beginning whether
// settings.ini links to it. "link to fifo" makes a FIFO and a link; "dangling link" matches no
// ending, so the link points to nothing.
void TestSafeFile::only_regular_files_are_touched_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("regular");
    QTest::newRow("regular file") << "file" << true;
    QTest::newRow("link to a regular file") << "link to file" << true;
    QTest::newRow("FIFO") << "fifo" << false;
    QTest::newRow("link to a FIFO") << "link to fifo" << false;
    QTest::newRow("folder") << "folder" << false;
    QTest::newRow("link to a folder") << "link to folder" << false;
    QTest::newRow("dangling link") << "dangling link" << false;
    QTest::newRow("link to a device") << "link to device" << false;
}

// A FIFO, a device, a folder, or a link to one of them, or to nothing: read
// without blocking as no file, never replaced or written through.
void TestSafeFile::only_regular_files_are_touched()
{
    QFETCH(QString, kind);
    QFETCH(bool, regular);
    const QString settings = path("settings.ini");
    const QString target = path("target");
    if (kind.endsWith("file"))
        write_file(target, "a=1\n");
    if (kind.endsWith("fifo"))
        QCOMPARE(::mkfifo(name(target).constData(), 0600), 0);
    if (kind.endsWith("folder"))
        QVERIFY(QDir().mkdir(target));
    if (kind.endsWith("device")) {
        if (::getuid() != 0)
            QSKIP("making a device node takes root");
        QCOMPARE(::mknod(name(target).constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
    }
    if (kind.startsWith("link") || kind.startsWith("dangling"))
        QVERIFY(QFile::link(target, settings));
    else
        QVERIFY(QFile::rename(target, settings) || !QFileInfo::exists(target));
    const struct stat before = status_of(settings);
    const struct stat target_before = status_of(target);

    QByteArray content;
    QCOMPARE(read_regular_file(settings, content), regular);
    QCOMPARE(content, regular ? QByteArray("a=1\n") : QByteArray());
    QCOMPARE(write_regular_file(settings, "b=2\n"), regular);

    const struct stat after = status_of(settings);
    QCOMPARE(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
    QCOMPARE(status_of(target).st_mode & S_IFMT, target_before.st_mode & S_IFMT);
    // The same inode shows that a refused object was not swapped for a new one of the same type.
    // Regular rows are left out, so there a write may replace the file.
    if (!regular)
        QCOMPARE(after.st_ino, before.st_ino);
    if (kind == "dangling link")
        QVERIFY(!QFileInfo::exists(target));
}

void TestSafeFile::link_to_regular_file_is_written_through()
{
    const QString settings = path("settings.ini");
    QVERIFY(QDir().mkdir(path("elsewhere")));
    const QString target = path("elsewhere/real.ini");
    write_file(target, "a=1\n");
    QCOMPARE(::chmod(name(target).constData(), 0640), 0);
    // A relative target counts from the folder of the link, not from the working directory.
    QVERIFY(QFile::link("elsewhere/real.ini", settings));

    QVERIFY(write_regular_file(settings, "b=2\n"));

    QVERIFY(S_ISLNK(status_of(settings).st_mode));
    QCOMPARE(QFile::symLinkTarget(settings), target);
    QCOMPARE(read_file(target), QByteArray("b=2\n"));
    QCOMPARE(status_of(target).st_mode & 07777, mode_t(0640));
    // A temporary file left beside the real one, hidden or not, fails the test.
    QCOMPARE(
        QDir(path("elsewhere")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList{"real.ini"});
}

// A run as root must not take a user's file over.
void TestSafeFile::owner_and_mode_are_kept()
{
    const QString settings = path("settings.ini");
    write_file(settings, "a=1\n");
    QCOMPARE(::chmod(name(settings).constData(), 0604), 0);
    const bool root = ::getuid() == 0;
    // Giving a file away takes root, so other runs check that their own ids are kept.
    const uid_t owner = root ? 4321 : ::getuid();
    const gid_t group = root ? 4321 : ::getgid();
    if (root)
        QCOMPARE(::chown(name(settings).constData(), owner, group), 0);

    QVERIFY(write_regular_file(settings, "b=2\n"));
    // The second write starts from the file the first one left, so an owner or mode lost in
    // between shows too.
    QVERIFY(write_regular_file(settings, "c=3\n"));

    const struct stat after = status_of(settings);
    QCOMPARE(read_file(settings), QByteArray("c=3\n"));
    QCOMPARE(after.st_uid, owner);
    QCOMPARE(after.st_gid, group);
    QCOMPARE(after.st_mode & 07777, mode_t(0604));
    QCOMPARE(QDir(dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"settings.ini"});
}

void TestSafeFile::missing_folders_are_made_for_the_user_alone()
{
    const QString settings = path("config/Vellimark/settings.ini");
    QVERIFY(write_regular_file(settings, "a=1\n"));
    QCOMPARE(read_file(settings), QByteArray("a=1\n"));
    // With a usual umask of 022 a plain mkdir would give 0755, so 0700 has to be asked for on both
    // new levels.
    QCOMPARE(status_of(path("config")).st_mode & 0777, mode_t(0700));
    QCOMPARE(status_of(path("config/Vellimark")).st_mode & 0777, mode_t(0700));

    // A file where a folder should be: nothing to do.
    write_file(path("blocker"), "x");
    QVERIFY(!write_regular_file(path("blocker/settings.ini"), "a=1\n"));
}

QTEST_GUILESS_MAIN(TestSafeFile)
#include "tst_safefile.moc"
