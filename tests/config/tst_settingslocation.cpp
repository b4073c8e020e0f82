/*
 * Checks where the settings file is placed and which values a new one starts from.
 * choose_settings_location gets the program folder and the config home: a writable program folder
 * keeps the file there, otherwise it goes below the config home, with the file beside the program
 * named as the source of starting values until the user's own exists. user_config_home is checked
 * against XDG_CONFIG_HOME. The last test hands both paths to SettingsFile and follows the values
 * from the shared file into the user's own.
 */
#include "config/settingsfile.h"
#include "config/settingslocation.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

void write_file(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray read_file(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestSettingsLocation : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void writable_program_folder_keeps_the_file_beside_it();
    void otherwise_the_users_own_file();
    void config_home_data();
    void config_home();
    void starting_values_come_from_beside_the_program();

private:
    QString path(const QString &name) const { return dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> dir;
};

void TestSettingsLocation::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TestSettingsLocation::writable_program_folder_keeps_the_file_beside_it()
{
    QVERIFY(QDir().mkdir(path("bin")));
    SettingsLocation location = choose_settings_location(path("bin"), path("config"));
    QCOMPARE(location.path, path("bin/Vellimark_einstellungen.ini"));
    // Empty, since the file beside the program is itself the one in use.
    QCOMPARE(location.starting_values, QString());

    write_file(path("bin/Vellimark_einstellungen.ini"), "width=5\n");
    location = choose_settings_location(path("bin"), path("config"));
    QCOMPARE(location.path, path("bin/Vellimark_einstellungen.ini"));
}

// A program folder the user cannot write to (here one that cannot be
// entered, since it is not there) sends the file to the user's own folder.
void TestSettingsLocation::otherwise_the_users_own_file()
{
    const QString program = path("not there");
    const QString own = path("config/Vellimark/Vellimark_einstellungen.ini");
    SettingsLocation location = choose_settings_location(program, path("config"));
    QCOMPARE(location.path, own);
    // The path is given even though no such file exists here.
    QCOMPARE(location.starting_values, program + "/Vellimark_einstellungen.ini");

    QVERIFY(QDir().mkpath(path("config/Vellimark")));
    // Once the user has a file of their own, the one beside the program no longer supplies values.
    write_file(own, "width=5\n");
    location = choose_settings_location(program, path("config"));
    QCOMPARE(location.path, own);
    QCOMPARE(location.starting_values, QString());
}

// A null array stands for an unset variable, an empty one for a variable set to nothing.
void TestSettingsLocation::config_home_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QString>("expected");
    const QString fallback = QDir::home().filePath(".config");
    QTest::newRow("absolute path") << QByteArray("/srv/conf") << "/srv/conf";
    QTest::newRow("empty gives ~/.config") << QByteArray("") << fallback;
    QTest::newRow("unset gives ~/.config") << QByteArray() << fallback;
    QTest::newRow("relative path is ignored") << QByteArray("conf") << fallback;
}

void TestSettingsLocation::config_home()
{
    QFETCH(QByteArray, variable);
    QFETCH(QString, expected);
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    const bool was_set = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    if (variable.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", variable);
    const QString home = user_config_home();
    // The environment belongs to the whole process, and a failed QCOMPARE leaves the function at
    // once, so the variable is put back before comparing.
    if (was_set)
        qputenv("XDG_CONFIG_HOME", saved);
    else
        qunsetenv("XDG_CONFIG_HOME");
    QCOMPARE(home, expected);
}

// An administrator's file beside the program gives a new user's starting
// values; the first change goes to the user's own file (and its folders),
// the administrator's stays as it was.
void TestSettingsLocation::starting_values_come_from_beside_the_program()
{
    const QString shared = path("Vellimark_einstellungen.ini");
    const QByteArray admin = "[General]\ntool=arrow\nwidth=9\n";
    write_file(shared, admin);
    const QString own = path("home/.config/Vellimark/Vellimark_einstellungen.ini");
    {
        // The scope matters: the destructor waits for the last write, so the file is complete when
        // it is read below.
        SettingsFile file(own, shared);
        QCOMPARE(file.value("tool"), QVariant("arrow"));
        QVERIFY(!QFile::exists(own));
        file.setValue("tool", "laser");
        file.sync();
    }
    // The whole set is written, not the change alone: width=9 comes along from the shared file.
    QCOMPARE(read_file(own), QByteArray("[General]\ntool=laser\nwidth=9\n"));
    QCOMPARE(read_file(shared), admin);
}

QTEST_GUILESS_MAIN(TestSettingsLocation)
#include "tst_settingslocation.moc"
