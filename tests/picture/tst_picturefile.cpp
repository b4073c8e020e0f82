// Where saved pictures go and what their files are called, and the saves
// that cannot be made.
#include "picture/picturefile.h"
#include "picture/picturefolder.h"

#include <QtTest>

#include <unistd.h>

namespace {

// The hour, minute, second, month and day have one digit each, so the expected names show the
// padding with zeros: 9:05:07 on 1 March becomes 2026-03-01_09-05-07.
const QDateTime TAKEN(QDate(2026, 3, 1), QTime(9, 5, 7));

// QVERIFY returns from this helper alone: after a failed open the calling test goes on, already
// marked as failed.
void write_text(const QString &path, const QByteArray &text)
{
    // QFile makes the file but no folders, so the missing folders above it have to be made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

class TestPictureFile : public QObject
{
    Q_OBJECT

private slots:
    void folder_data();
    void folder();
    void names_data();
    void names();
    void save_failures_data();
    void save_failures();
};

void TestPictureFile::folder_data()
{
    // '@' stands for the home folder.
    QTest::addColumn<QByteArray>("user_dirs"); // the user-dirs file; none when empty
    // A null string means that the variable is not set at all, see folder().
    QTest::addColumn<QString>("environment");  // XDG_PICTURES_DIR
    QTest::addColumn<QString>("expected");     // under HOME
    // Default-constructed and so null, which folder() tells apart from an empty string by
    // isNull().
    const QString none;
    QTest::newRow("user-dirs entry")
        << QByteArray("XDG_PICTURES_DIR=\"$HOME/Bilder\"\n") << none << "Bilder/Vellimark";
    // The '@' turns into the real path of the temporary home, so this entry is absolute without
    // any $HOME to expand. The desktop entry before it has to be passed over.
    QTest::newRow("absolute user-dirs entry")
        << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"@/Fotos\"\n") << none
        << "Fotos/Vellimark";
    // $HOME with no slash after it is accepted too, and the program's folder then lies directly in
    // the home folder.
    QTest::newRow("the home folder itself")
        << QByteArray("XDG_PICTURES_DIR=\"$HOME\"\n") << none << "Vellimark";
    QTest::newRow("escapes inside the quotes")
        << QByteArray("XDG_PICTURES_DIR=\"$HOME/Meine \\\"Bilder\\\" \\\\ Fotos\"\n") << none
        << "Meine \"Bilder\" \\ Fotos/Vellimark";
    QTest::newRow("no user-dirs file: ~/Pictures") << QByteArray() << none << "Pictures/Vellimark";
    QTest::newRow("user-dirs without a pictures entry")
        << QByteArray("XDG_MUSIC_DIR=\"$HOME/Musik\"\n") << none << "Pictures/Vellimark";
    QTest::newRow("environment without a user-dirs entry") << QByteArray() << "@/Fotos"
                                                           << "Fotos/Vellimark";
    QTest::newRow("user-dirs entry before the environment")
        << QByteArray("XDG_PICTURES_DIR=\"$HOME/Bilder\"\n") << "@/Fotos"
        << "Bilder/Vellimark";
    QTest::newRow("user-dirs entry of ~/Pictures before the environment")
        << QByteArray("XDG_PICTURES_DIR=\"$HOME/Pictures\"\n") << "@/Fotos"
        << "Pictures/Vellimark";
    QTest::newRow("relative entry: as if missing")
        << QByteArray("XDG_PICTURES_DIR=\"relative/dir\"\n") << none << "Pictures/Vellimark";
    QTest::newRow("empty entry: as if missing")
        << QByteArray("XDG_PICTURES_DIR=\"\"\n") << none << "Pictures/Vellimark";
    QTest::newRow("${HOME} entry: as if missing")
        << QByteArray("XDG_PICTURES_DIR=\"${HOME}/x\"\n") << none << "Pictures/Vellimark";
    // A reader that merely replaced the text $HOME would produce the home path with an x stuck to
    // it. The name has to end there or be followed by a slash.
    QTest::newRow("$HOMEx entry: as if missing")
        << QByteArray("XDG_PICTURES_DIR=\"$HOMEx\"\n") << none << "Pictures/Vellimark";
    QTest::newRow("unquoted entry: as if missing")
        << QByteArray("XDG_PICTURES_DIR=$HOME/Bilder\n") << none << "Pictures/Vellimark";
    QTest::newRow("relative entry: the environment's folder")
        << QByteArray("XDG_PICTURES_DIR=\"relative/dir\"\n") << "@/Fotos"
        << "Fotos/Vellimark";
    // A refused line must not clear what an accepted line before it has set.
    QTest::newRow("a later relative entry leaves the earlier one")
        << QByteArray("XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_PICTURES_DIR=\"Fotos\"\n") << none
        << "Bilder/Vellimark";
    QTest::newRow("relative environment: ~/Pictures") << QByteArray() << "Fotos"
                                                      << "Pictures/Vellimark";
}

// Each row builds a home of its own and points the process environment at it before
// picture_folder() is asked. The environment outlives the row, so every variable is set or unset
// anew each time.
void TestPictureFile::folder()
{
    QFETCH(QByteArray, user_dirs);
    QFETCH(QString, environment);
    QFETCH(QString, expected);
    QTemporaryDir home;
    const QString config = home.filePath(".config");
    QDir().mkpath(config);
    // With an empty column no file is written, which is the case of a missing user-dirs file. The
    // replacement changes the fetched copy, not the table.
    if (!user_dirs.isEmpty())
        write_text(config + "/user-dirs.dirs", user_dirs.replace('@', home.path().toLocal8Bit()));
    // Both variables lead into the temporary folder, so that the settings of whoever runs the test
    // have no influence on the result.
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
    // Unset rather than left alone, because the value of an earlier row, or of the user's session,
    // would still be there.
    if (environment.isNull())
        qunsetenv("XDG_PICTURES_DIR");
    else
        qputenv("XDG_PICTURES_DIR", environment.replace('@', home.path()).toLocal8Bit());
    QCOMPARE(picture_folder(), home.filePath(expected));
}

void TestPictureFile::names_data()
{
    // A name ending in '/' is made as a folder, any other as a file with the text "old".
    QTest::addColumn<QStringList>("present"); // files or folders there before
    QTest::addColumn<QString>("expected");
    QTest::newRow("first of its second") << QStringList() << "Vellimark_2026-03-01_09-05-07.png";
    QTest::newRow("second in one second") << QStringList{"Vellimark_2026-03-01_09-05-07.png"}
                                          << "Vellimark_2026-03-01_09-05-07_2.png";
    QTest::newRow("third in one second")
        << QStringList{"Vellimark_2026-03-01_09-05-07.png", "Vellimark_2026-03-01_09-05-07_2.png"}
        << "Vellimark_2026-03-01_09-05-07_3.png";
    QTest::newRow("a folder of that name is passed over")
        << QStringList{"Vellimark_2026-03-01_09-05-07.png/"}
        << "Vellimark_2026-03-01_09-05-07_2.png";
}

// The folder is made, with the folders above it, and no file is replaced.
void TestPictureFile::names()
{
    QFETCH(QStringList, present);
    QFETCH(QString, expected);
    QTemporaryDir root;
    // Two levels that do not exist yet: in the row without present files, write_picture_file() has
    // to make both itself.
    const QString folder = root.filePath("Bilder/Vellimark");
    for (const QString &name : present) {
        if (name.endsWith('/'))
            QVERIFY(QDir().mkpath(folder + '/' + name));
        else
            write_text(folder + '/' + name, "old");
    }
    const PictureFileResult result = write_picture_file(folder, TAKEN, "PNG data");
    // An empty error means success. It is compared before the path so that a failed save shows its
    // reason in the test's output.
    QCOMPARE(result.error, QString());
    QCOMPARE(result.path, folder + '/' + expected);
    QFile written(result.path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("PNG data"));
    // The picture must have gone into a new file, so the files from before still hold their old
    // text. Folders have no content to compare.
    for (const QString &name : present) {
        QFile old(folder + '/' + name);
        if (!name.endsWith('/') && old.open(QIODevice::ReadOnly))
            QCOMPARE(old.readAll(), QByteArray("old"));
    }
}

void TestPictureFile::save_failures_data()
{
    // In the test's folder: "file", a file, and "gone", a link to nothing;
    // "{long N}" stands for folders of 200 characters a name, N characters
    // in all from the test's folder on.
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("read_only"); // the test's folder may not be written
    QTest::addColumn<QString>("reason");
    const QString in_the_way = "ein Teil des Pfades ist eine Datei, kein Ordner";
    const QString dangling = "ein Teil des Pfades ist ein symbolischer Link, dessen Ziel fehlt";
    const QString too_long = "der Pfad ist zu lang";
    QTest::newRow("the folder is a file") << "file" << false << in_the_way;
    QTest::newRow("a folder above is a file") << "file/Bilder/Vellimark" << false << in_the_way;
    QTest::newRow("the folder is a link to nothing") << "gone" << false << dangling;
    QTest::newRow("a folder above is a link to nothing")
        << "gone/Bilder/Vellimark" << false << dangling;
    QTest::newRow("no permission") << "Vellimark" << true << "keine Schreibrechte im Ordner";
    // Even the folder is longer than the 4096 bytes that Linux allows for a path.
    QTest::newRow("a folder of 5,000 characters") << "{long 5000}" << false << too_long;
    // 4080 characters are within the 4096 of Linux, but the slash and the 33 characters of the
    // file name bring the path to 4114.
    QTest::newRow("the folder fits, the file does not") << "{long 4080}" << false << too_long;
}

// No save leaves a file or a folder behind.
void TestPictureFile::save_failures()
{
    QFETCH(QString, folder);
    QFETCH(bool, read_only);
    QFETCH(QString, reason);
    if (read_only && geteuid() == 0)
        QSKIP("permissions do not bind the superuser");
    QTemporaryDir root;
    write_text(root.filePath("file"), "a file");
    // Nothing ever creates "missing", so the link "gone" exists while its target does not.
    QVERIFY(QFile::link(root.filePath("missing"), root.filePath("gone")));
    const QRegularExpressionMatch long_path =
        QRegularExpression("^\\{long (\\d+)\\}$").match(folder);
    if (long_path.hasMatch()) {
        const int length = long_path.captured(1).toInt();
        folder = root.path();
        // The length counts the path of the test's folder as well. If that has 20 characters and
        // 4080 are wanted, twenty rounds of '/' and 200 letters reach 4040, and a last one of '/'
        // and 39 letters ends at 4080 exactly. Names of 200 stay below the usual limit of 255 for
        // one name, so that it is the whole path that is too long.
        while (folder.size() < length)
            folder += '/' + QString(qMin(200, length - int(folder.size()) - 1), 'a');
        // Cut back to the part below the test's folder, because root.filePath() puts that folder
        // in front again.
        folder = folder.mid(root.path().size() + 1);
    }
    // Reading and entering stay allowed, so the save fails at creating something and not at
    // looking into the folder.
    if (read_only)
        QVERIFY(QFile::setPermissions(root.path(), QFile::ReadOwner | QFile::ExeOwner));
    const PictureFileResult result = write_picture_file(root.filePath(folder), TAKEN, "PNG data");
    // Restored before the comparisons, since a failing QCOMPARE leaves the function at once and
    // QTemporaryDir could not empty a folder without write permission.
    QFile::setPermissions(root.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(result.path, QString());
    QCOMPARE(result.error, reason);
    // QDir::System is needed for "gone": Qt lists a link without a target under that filter alone.
    // The names come sorted, so the order in the expected list matters.
    QCOMPARE(QDir(root.path())
                 .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System | QDir::Hidden),
             (QStringList{"file", "gone"}));
}

QTEST_GUILESS_MAIN(TestPictureFile)
#include "tst_picturefile.moc"
