// Where saved pictures go and what their files are called, and the saves
// that cannot be made.
#include "picture/picturefile.h"
#include "picture/picturefolder.h"

#include <QtTest>

#include <unistd.h>

namespace {

const QDateTime TAKEN(QDate(2026, 3, 1), QTime(9, 5, 7));

void write_text(const QString &path, const QByteArray &text)
{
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
    QTest::addColumn<QByteArray>("user_dirs"); // the user-dirs file; none when empty
    QTest::addColumn<QString>("environment");  // XDG_PICTURES_DIR
    QTest::addColumn<QString>("expected");     // under HOME
    QTest::newRow("user-dirs entry") << QByteArray("XDG_PICTURES_DIR=\"$HOME/Bilder\"\n") << ""
                                     << "Bilder/Vellimark";
    QTest::newRow("no user-dirs file: ~/Pictures") << QByteArray() << ""
                                                   << "Pictures/Vellimark";
    QTest::newRow("user-dirs without a pictures entry")
        << QByteArray("XDG_MUSIC_DIR=\"$HOME/Musik\"\n") << ""
        << "Pictures/Vellimark";
    QTest::newRow("environment without a user-dirs entry") << QByteArray() << "@/Fotos"
                                                           << "Fotos/Vellimark";
    QTest::newRow("user-dirs entry before the environment")
        << QByteArray("XDG_PICTURES_DIR=\"$HOME/Bilder\"\n") << "@/Fotos"
        << "Bilder/Vellimark";
}

void TestPictureFile::folder()
{
    QFETCH(QByteArray, user_dirs);
    QFETCH(QString, environment);
    QFETCH(QString, expected);
    QTemporaryDir home;
    const QString config = home.filePath(".config");
    QDir().mkpath(config);
    if (!user_dirs.isEmpty())
        write_text(config + "/user-dirs.dirs", user_dirs);
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
    if (environment.isEmpty())
        qunsetenv("XDG_PICTURES_DIR");
    else
        qputenv("XDG_PICTURES_DIR", environment.replace('@', home.path()).toLocal8Bit());
    QCOMPARE(picture_folder(), home.filePath(expected));
}

void TestPictureFile::names_data()
{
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
    const QString folder = root.filePath("Bilder/Vellimark");
    for (const QString &name : present) {
        if (name.endsWith('/'))
            QVERIFY(QDir().mkpath(folder + '/' + name));
        else
            write_text(folder + '/' + name, "old");
    }
    const PictureFileResult result = write_picture_file(folder, TAKEN, "PNG data");
    QCOMPARE(result.error, QString());
    QCOMPARE(result.path, folder + '/' + expected);
    QFile written(result.path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("PNG data"));
    for (const QString &name : present) {
        QFile old(folder + '/' + name);
        if (!name.endsWith('/') && old.open(QIODevice::ReadOnly))
            QCOMPARE(old.readAll(), QByteArray("old"));
    }
}

void TestPictureFile::save_failures_data()
{
    QTest::addColumn<QString>("folder"); // under the test's folder
    QTest::addColumn<bool>("read_only"); // the test's folder may not be written
    QTest::addColumn<QString>("reason");
    QTest::newRow("the folder is a file")
        << "file" << false << "ein Teil des Pfades ist eine Datei, kein Ordner";
    QTest::newRow("a folder above is a file")
        << "file/Bilder/Vellimark" << false << "ein Teil des Pfades ist eine Datei, kein Ordner";
    QTest::newRow("no permission") << "Vellimark" << true << "keine Schreibrechte im Ordner";
}

void TestPictureFile::save_failures()
{
    QFETCH(QString, folder);
    QFETCH(bool, read_only);
    QFETCH(QString, reason);
    if (read_only && geteuid() == 0)
        QSKIP("permissions do not bind the superuser");
    QTemporaryDir root;
    write_text(root.filePath("file"), "a file");
    if (read_only)
        QVERIFY(QFile::setPermissions(root.path(), QFile::ReadOwner | QFile::ExeOwner));
    const PictureFileResult result = write_picture_file(root.filePath(folder), TAKEN, "PNG data");
    QFile::setPermissions(root.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(result.path, QString());
    QCOMPARE(result.error, reason);
    QCOMPARE(QDir(root.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{"file"});
}

QTEST_GUILESS_MAIN(TestPictureFile)
#include "tst_picturefile.moc"
