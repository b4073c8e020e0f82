/*
 * Exercises reading, writing, updating and clean-up of a settings file on a real file system, and
 * looks at modes, owners, inode numbers and folder listings as well as content. Each case gets its
 * own temporary folder and compares what lies on disk after a call with what it set up before.
 * Writes that must run without root's rights go through a child process, whose exit status carries
 * the result back. Full folder listings reveal temporary files left beside the target.
 */
#include "config/safefile.h"
#include "filehelpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

QByteArray name(const QString &path)
{
    return QFile::encodeName(path);
}

struct stat status_of(const QString &path)
{
    // lstat describes a link itself, not what it points to. If nothing is there the struct stays
    // zeroed, so a file that appears later shows up as a changed type.
    struct stat info = {};
    ::lstat(name(path).constData(), &info);
    return info;
}

QStringList entries(const QString &folder)
{
    // Names of temporary files begin with a dot, so without Hidden a leftover would go unnoticed.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                  QDir::Name);
}

// A user who owns nothing here.
constexpr uid_t NOBODY = 65534;

// Runs `action` with the rights of an ordinary user: root runs it in a child
// process as nobody. Its result, or -1 when the rights could not be dropped.
template <typename Action> int as_ordinary_user(Action action)
{
    if (::getuid() != 0)
        return int(action());
    const pid_t child = ::fork();
    if (child == 0) {
        // setuid comes last because the process may not change its groups once it has given up
        // root. _exit skips the exit handlers and output buffers copied from the parent. 255 marks
        // failed dropping, so an action must return 0 to 254.
        const bool dropped =
            ::setgroups(0, nullptr) == 0 && ::setgid(NOBODY) == 0 && ::setuid(NOBODY) == 0;
        ::_exit(dropped ? int(action()) : 255);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal also gives -1, so a crash cannot pass for a result.
    return WIFEXITED(status) && WEXITSTATUS(status) != 255 ? WEXITSTATUS(status) : -1;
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
    void read_only_folder_leaves_the_file_whole();
    void file_of_another_user_stays_writable_for_its_group();
    void updates_of_two_copies_take_turns();
    void abandoned_new_files_are_removed();
    void new_file_of_a_running_write_stays();

private:
    QString path(const QString &file) const { return dir->filePath(file); }
    std::unique_ptr<QTemporaryDir> dir;
};

void TestSafeFile::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

// The ending of kind picks what is created as target, its beginning whether settings.ini is that
// thing or a link to it. New rows must keep to this wording: "link to fifo" makes a FIFO and a
// link, while "dangling link" matches no ending and gets no target.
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
    // Link rows leave target in place. The others move it to settings.ini, and a false result from
    // rename is accepted as long as nothing is left at target.
    if (kind.startsWith("link") || kind.startsWith("dangling"))
        QVERIFY(QFile::link(target, settings));
    else
        QVERIFY(QFile::rename(target, settings) || !QFileInfo::exists(target));
    const struct stat before = status_of(settings);
    // Where target does not exist the struct is zero, so the later comparison also notices a write
    // that creates it.
    const struct stat target_before = status_of(target);

    QByteArray content;
    QCOMPARE(read_regular_file(settings, content), regular);
    QCOMPARE(content, regular ? QByteArray("a=1\n") : QByteArray());
    QCOMPARE(write_regular_file(settings, "b=2\n") == FileError::None, regular);

    const struct stat after = status_of(settings);
    QCOMPARE(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
    QCOMPARE(status_of(target).st_mode & S_IFMT, target_before.st_mode & S_IFMT);
    // An equal inode number shows that the entry was not swapped for another of the same type.
    // Regular rows are exempt, since a write may put a new file in place of the old one.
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
    QVERIFY(QFile::link("elsewhere/real.ini", settings));

    QCOMPARE(write_regular_file(settings, "b=2\n"), FileError::None);

    QVERIFY(S_ISLNK(status_of(settings).st_mode));
    QCOMPARE(QFile::symLinkTarget(settings), target);
    QCOMPARE(read_file(target), QByteArray("b=2\n"));
    QCOMPARE(status_of(target).st_mode & 07777, mode_t(0640));
    // A leftover of the write would lie beside the real file, not beside the link.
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
    // As root the file goes to an id other than root's; otherwise a file newly made by root would
    // have the right owner by chance.
    const uid_t owner = root ? 4321 : ::getuid();
    const gid_t group = root ? 4321 : ::getgid();
    if (root)
        QCOMPARE(::chown(name(settings).constData(), owner, group), 0);

    // The second write starts from the file the first one left, so an owner or mode lost in either
    // step shows.
    QCOMPARE(write_regular_file(settings, "b=2\n"), FileError::None);
    QCOMPARE(write_regular_file(settings, "c=3\n"), FileError::None);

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
    QCOMPARE(write_regular_file(settings, "a=1\n"), FileError::None);
    QCOMPARE(read_file(settings), QByteArray("a=1\n"));
    QCOMPARE(status_of(path("config")).st_mode & 0777, mode_t(0700));
    QCOMPARE(status_of(path("config/Vellimark")).st_mode & 0777, mode_t(0700));

    // A file where a folder should be: nothing to do.
    write_file(path("blocker"), "x");
    QVERIFY(write_regular_file(path("blocker/settings.ini"), "a=1\n") != FileError::None);
}

// The file itself may be written, but no new file can be made beside it:
// nothing is written, rather than the file being cut and rewritten in place.
void TestSafeFile::read_only_folder_leaves_the_file_whole()
{
    const QString folder = path("folder");
    const QString settings = folder + "/settings.ini";
    QVERIFY(QDir().mkdir(folder));
    write_file(settings, "a=1\n");
    // The child must own the file, so that the folder alone stands in its way.
    if (::getuid() == 0)
        QCOMPARE(::chown(name(settings).constData(), NOBODY, NOBODY), 0);
    // QTemporaryDir makes its folder accessible to its owner alone; the child needs search
    // permission to reach the inner folder.
    QCOMPARE(::chmod(name(dir->path()).constData(), 0755), 0);
    QCOMPARE(::chmod(name(folder).constData(), 0555), 0);

    const int result = as_ordinary_user([&] { return write_regular_file(settings, "b=2\n"); });

    // Restored before the checks: a failing QCOMPARE leaves the function, and an ordinary user
    // could then not delete the file from the read-only folder.
    QCOMPARE(::chmod(name(folder).constData(), 0755), 0);
    QCOMPARE(result, int(FileError::FolderNotWritable));
    QCOMPARE(read_file(settings), QByteArray("a=1\n"));
    QCOMPARE(entries(folder), QStringList{"settings.ini"});
}

// A file shared through its group: a member who may not give the new file
// to the old owner gives it the old group and mode, so the others can still
// write it.
void TestSafeFile::file_of_another_user_stays_writable_for_its_group()
{
    if (::getuid() != 0)
        QSKIP("making another user's file takes root");
    const QString settings = path("settings.ini");
    write_file(settings, "a=1\n");
    // The child takes NOBODY as its group id too, so it can write file and folder through the
    // group bits of 0664 and 0775.
    QCOMPARE(::chown(name(settings).constData(), 0, NOBODY), 0);
    QCOMPARE(::chmod(name(settings).constData(), 0664), 0);
    QCOMPARE(::chown(name(dir->path()).constData(), 0, NOBODY), 0);
    QCOMPARE(::chmod(name(dir->path()).constData(), 0775), 0);

    QCOMPARE(as_ordinary_user([&] { return write_regular_file(settings, "b=2\n"); }),
             int(FileError::None));

    QCOMPARE(read_file(settings), QByteArray("b=2\n"));
    // The owner is not compared, because the child has no right to give a file to root.
    QCOMPARE(status_of(settings).st_gid, gid_t(NOBODY));
    QCOMPARE(status_of(settings).st_mode & 07777, mode_t(0664));
    QCOMPARE(entries(dir->path()), QStringList{"settings.ini"});
}

// Two copies that add to one file at the same time lose none of each
// other's additions.
void TestSafeFile::updates_of_two_copies_take_turns()
{
    const QString settings = path("settings.ini");
    // The callback gets the current content, or null while there is no file, and returns the whole
    // new content. Reading and writing must be one step: if both threads read the same 10 lines,
    // each would write back 11 and one line would be lost.
    const auto add_lines = [&settings](char line) {
        for (int i = 0; i < 40; ++i) {
            update_regular_file(settings, [line](const QByteArray *current) {
                return (current ? *current : QByteArray()) + line + '\n';
            });
        }
    };
    std::thread first(add_lines, 'a');
    std::thread second(add_lines, 'b');
    first.join();
    second.join();

    const QByteArray text = read_file(settings);
    QCOMPARE(text.count('a'), 40);
    QCOMPARE(text.count('b'), 40);
    QCOMPARE(entries(dir->path()), QStringList{"settings.ini"});
}

// What a run ended outright in the middle of a write leaves beside the file
// goes at the next start; everything else stays.
void TestSafeFile::abandoned_new_files_are_removed()
{
    QVERIFY(QDir().mkdir(path("elsewhere")));
    write_file(path("elsewhere/real.ini"), "a=1\n");
    QVERIFY(QFile::link("elsewhere/real.ini", path("settings.ini")));
    // Names that go consist of a dot, the real file's name, a dot, a part of letters, digits,
    // underscores or hyphens, and .tmp. Each name in others breaks this in one place, such as a
    // blank in that part or no leading dot.
    const QStringList abandoned = {".real.ini.k3j9x.tmp", ".real.ini.0.tmp",
                                   ".real.ini.K3J_9-x.tmp"};
    const QStringList others = {".real.ini.tmp", ".real.ini.a b.tmp", ".real.ini.k3j9x.tmp.1",
                                "real.ini.k3j9x.tmp", ".other.ini.k3j9x.tmp"};
    for (const QString &file : abandoned + others)
        write_file(path("elsewhere/" + file), "x");
    // A folder stays even though its name fits the pattern.
    QVERIFY(QDir().mkdir(path("elsewhere/.real.ini.folder.tmp")));

    // The path given is the link, while the leftovers lie beside the file it points to.
    remove_abandoned_files(path("settings.ini"));

    QStringList left = others + QStringList{".real.ini.folder.tmp", "real.ini"};
    left.sort();
    QCOMPARE(entries(path("elsewhere")), left);
    QCOMPARE(read_file(path("settings.ini")), QByteArray("a=1\n"));
}

// Another copy that is writing holds the folder; its new file is not
// abandoned.
void TestSafeFile::new_file_of_a_running_write_stays()
{
    write_file(path(".settings.ini.k3j9x.tmp"), "x");
    const int folder = ::open(name(dir->path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(folder >= 0);
    // A flock lock belongs to the open file description, so it conflicts with a lock taken through
    // another open even within this process. The clean-up must give up at once: waiting would
    // never end, as this same thread holds the lock.
    QCOMPARE(::flock(folder, LOCK_EX), 0);
    remove_abandoned_files(path("settings.ini"));
    ::close(folder);
    QCOMPARE(entries(dir->path()), QStringList{".settings.ini.k3j9x.tmp"});

    // Closing the only descriptor released the lock, so the same file now counts as abandoned.
    remove_abandoned_files(path("settings.ini"));
    QCOMPARE(entries(dir->path()), QStringList());
}

QTEST_GUILESS_MAIN(TestSafeFile)
#include "tst_safefile.moc"
