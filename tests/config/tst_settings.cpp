/*
 * Checks how settings are read from an ini file, corrected, written back, and reported when a
 * write fails. A table drives the reading cases: a row's text becomes the ini file, a new Settings
 * object reads it, and the result is compared field by field with the defaults plus that row's
 * change. The other tests alter settings or the files under them, then look at the ini file or at
 * captured standard output. Where destruction of a Settings object must come before a check, the
 * object lives in an inner scope or lambda.
 */
#include "config/settings.h"
#include "filehelpers.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The values the program starts with.
struct InUse
{
    // The order of members matters: the row with every key fills this struct by position.
    QString color = "#ff3b30";
    int width = 4;
    int fade = 5;
    int radius = 12;
    bool fade_enabled = true;
    QString tool = "rect";
    QStringList palette = COLORS;
    int ui_zoom = 100;
};

InUse read_all(const Settings &settings)
{
    InUse v;
    v.color = settings.color();
    v.width = settings.width();
    v.fade = settings.fade();
    v.radius = settings.radius();
    v.fade_enabled = settings.fade_enabled();
    v.tool = settings.tool();
    v.palette = settings.load_palette();
    v.ui_zoom = settings.ui_zoom();
    return v;
}

} // namespace

// addColumn and QFETCH need InUse as a metatype. The macro must stand outside the unnamed
// namespace and ahead of their use.
Q_DECLARE_METATYPE(InUse)

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void stored_values_in_use_data();
    void stored_values_in_use();
    void missing_file_is_not_created_by_reading();
    void corrections_are_not_written_back();
    void written_values_survive_restart();
    void unchanged_value_is_written_again();
    void failed_write_prints_one_notice();
    void failed_write_after_format_error_prints_notice();
    void notice_escapes_control_characters_of_the_path();
    void ini_path_lies_beside_executable();

private:
    QString ini() const { return dir->filePath("Vellimark_einstellungen.ini"); }
    std::unique_ptr<QTemporaryDir> dir;
};

void TestSettings::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TestSettings::stored_values_in_use_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<InUse>("expected");

    const InUse defaults;
    // Starts from the defaults and applies change, so a row states only what its text makes
    // different.
    auto row = [&](const char *name, const QByteArray &stored, auto change) {
        InUse expected = defaults;
        change(expected);
        QTest::newRow(name) << stored << expected;
    };
    auto same = [](InUse &) {};

    // A null array stands for no file at all, which the test recognises by isNull(). The next row
    // does write a file, holding a single newline.
    QTest::newRow("missing file gives all defaults") << QByteArray() << defaults;
    row("empty file gives all defaults", "\n", same);
    row("every key read",
        "[General]\ncolor=#4f8cff\nwidth=7\nfade=9\nradius=30\n"
        "fade_enabled=false\ntool=arrow\npalette=\"#111111,#222222,#333333,"
        "#444444,#555555\"\nui_zoom=150\n",
        [](InUse &v) {
            v = {"#4f8cff",
                 7,
                 9,
                 30,
                 false,
                 "arrow",
                 {"#111111", "#222222", "#333333", "#444444", "#555555"},
                 150};
        });
    // A whole number outside its range moves to the nearer limit: 40 becomes 12 and 1 becomes 2.
    // Text that is not a whole number gives the default instead, so ui_zoom=abc yields 100 and not
    // a limit.
    row("width 40 clamps to 12", "width=40\n", [](InUse &v) { v.width = 12; });
    row("width 1 clamps to 2", "width=1\n", [](InUse &v) { v.width = 2; });
    row("fade 0 clamps to 1", "fade=0\n", [](InUse &v) { v.fade = 1; });
    row("fade 99 clamps to 15", "fade=99\n", [](InUse &v) { v.fade = 15; });
    row("radius -5 clamps to 0", "radius=-5\n", [](InUse &v) { v.radius = 0; });
    row("radius 100 clamps to 60", "radius=100\n", [](InUse &v) { v.radius = 60; });
    row("ui_zoom 500 clamps to 200", "ui_zoom=500\n", [](InUse &v) { v.ui_zoom = 200; });
    row("ui_zoom 30 clamps to 50", "ui_zoom=30\n", [](InUse &v) { v.ui_zoom = 50; });
    row("ui_zoom abc gives 100", "ui_zoom=abc\n", same);
    row("width 4.5 is not whole: default", "width=4.5\n", same);
    row("fade abc is not whole: default", "fade=abc\n", same);
    row("radius empty: default", "radius=\n", same);
    row("width as a list: default", "width=4,5\n", same);
    row("tool Laser with capital gives rect", "tool=Laser\n", same);
    row("tool laser kept", "tool=laser\n", [](InUse &v) { v.tool = "laser"; });
    row("tool freehand kept", "tool=freehand\n", [](InUse &v) { v.tool = "freehand"; });
    row("tool unknown gives rect", "tool=pen\n", same);
    row("tool text kept", "tool=text\n", [](InUse &v) { v.tool = "text"; });
    row("tool highlighter kept", "tool=highlighter\n", [](InUse &v) { v.tool = "highlighter"; });
    row("tool line kept", "tool=line\n", [](InUse &v) { v.tool = "line"; });
    row("tool marker kept", "tool=marker\n", [](InUse &v) { v.tool = "marker"; });
    row("fade_enabled false", "fade_enabled=false\n", [](InUse &v) { v.fade_enabled = false; });
    // Off is 0, an empty value, or false in small or capital letters. Other text, such as maybe,
    // leaves the setting on.
    row("fade_enabled 0 is false", "fade_enabled=0\n", [](InUse &v) { v.fade_enabled = false; });
    row("fade_enabled nonsense gives true", "fade_enabled=maybe\n", same);
    row("color upper case kept", "color=#FF3B30\n", [](InUse &v) { v.color = "#FF3B30"; });
    row("color not a colour kept as text", "color=banana\n", [](InUse &v) { v.color = "banana"; });
    // The text is split at commas, blanks around pieces and empty pieces are dropped, and exactly
    // five must remain. Here six pieces, one of them empty, give five. Four or six colours give
    // the default palette as a whole, with nothing filled up or cut off.
    row("palette with doubled comma gives five", "palette=\"#a1,#a2,,#a3,#a4,#a5\"\n",
        [](InUse &v) {
            v.palette = QStringList{"#a1", "#a2", "#a3", "#a4", "#a5"};
        });
    row("palette of four gives defaults", "palette=\"#a1,#a2,#a3,#a4\"\n", same);
    row("palette of six gives defaults", "palette=\"#a1,#a2,#a3,#a4,#a5,#a6\"\n", same);
    row("palette blanks stripped, case kept", "palette=\" #A1 , #a2,#a3 ,  #a4,#A5  \"\n",
        [](InUse &v) {
            v.palette = QStringList{"#A1", "#a2", "#a3", "#a4", "#A5"};
        });
    row("palette of blanks only gives defaults", "palette=\" , , \"\n", same);
    // Without quotes the ini reader takes commas as list separators, so the value arrives as a
    // list and must still lead to the same five colours.
    row("palette without quotes read as list", "palette=#a1, #a2,#a3,,#a4,#a5\n", [](InUse &v) {
        v.palette = QStringList{"#a1", "#a2", "#a3", "#a4", "#a5"};
    });
    row("palette without quotes, four pieces", "palette=#a1,#a2,#a3,#a4\n", same);
    // 4294967246 is 2^32 - 50. Cut to 32 bits it would be -50 and clamp to 50, so the expected 200
    // shows that the limits apply to the full number. Likewise 4294967300 is 2^32 + 4 and would
    // pass as width 4.
    row("ui_zoom above 32 bits clamps to 200", "ui_zoom=4294967246\n",
        [](InUse &v) { v.ui_zoom = 200; });
    row("width above 32 bits clamps to 12", "width=4294967300\n", [](InUse &v) { v.width = 12; });
    // Thirty digits do not fit into 64 bits either, yet this must count as a number that is too
    // large, giving 15, and not as unreadable text, giving 5. The minus sign in the next row leads
    // to the lower limit.
    row("fade above 64 bits clamps to 15", "fade=+123456789012345678901234567890\n",
        [](InUse &v) { v.fade = 15; });
    row("radius below -64 bits clamps to 0", "radius=-123456789012345678901234567890\n",
        [](InUse &v) { v.radius = 0; });
    row("width with blanks is a number", "width=\" 7 \"\n", [](InUse &v) { v.width = 7; });
    row("fade_enabled empty is off", "fade_enabled=\n", [](InUse &v) { v.fade_enabled = false; });
    row("fade_enabled FALSE is off", "fade_enabled=FALSE\n",
        [](InUse &v) { v.fade_enabled = false; });
    // Unlike with numbers, blanks are not stripped here, so this is not the word false and counts
    // as on.
    row("fade_enabled quoted with a leading blank is on", "fade_enabled=\" false\"\n", same);
    // QSettings stores values without a plain text form as @Variant(...). Such entries count as
    // absent keys, so width is 4 and tool is rect. The doubled backslashes leave single ones in
    // the file.
    row("serialised values read as missing",
        "[General]\nwidth=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\n"
        "tool=@Variant(\\0\\0\\0\\n\\0\\0\\0\\0\\b\\0l\\0\\x61\\0s)\n",
        same);
}

void TestSettings::stored_values_in_use()
{
    QFETCH(QByteArray, stored);
    QFETCH(InUse, expected);
    if (!stored.isNull())
        write_file(ini(), stored);

    const InUse v = read_all(Settings(ini()));

    QCOMPARE(v.color, expected.color);
    QCOMPARE(v.width, expected.width);
    QCOMPARE(v.fade, expected.fade);
    QCOMPARE(v.radius, expected.radius);
    QCOMPARE(v.fade_enabled, expected.fade_enabled);
    QCOMPARE(v.tool, expected.tool);
    QCOMPARE(v.palette, expected.palette);
    QCOMPARE(v.ui_zoom, expected.ui_zoom);
}

void TestSettings::missing_file_is_not_created_by_reading()
{
    {
        // The inner scope ends the object first, so a file written on destruction would be noticed
        // too.
        Settings settings(ini());
        read_all(settings);
    }
    QVERIFY(!QFileInfo::exists(ini()));
    QCOMPARE(QDir(dir->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

void TestSettings::corrections_are_not_written_back()
{
    // Reading corrects all four values: 40 to 12, abc to 100, Laser to rect and the palette of two
    // to the defaults. The file must keep its old bytes all the same.
    const QByteArray stored = "[General]\nwidth=40\nui_zoom=abc\ntool=Laser\npalette=\"#a,#b\"\n";
    write_file(ini(), stored);
    {
        Settings settings(ini());
        QCOMPARE(settings.width(), 12);
        read_all(settings);
    }
    QCOMPARE(read_file(ini()), stored);
}

void TestSettings::written_values_survive_restart()
{
    const QStringList palette = {"#ff3b30", "#abcdef", "#34c759", "#4f8cff", "#ffffff"};
    {
        Settings settings(ini());
        settings.write(Setting::Color, "#abcdef");
        settings.write(Setting::Width, 11);
        settings.write(Setting::Fade, 15);
        settings.write(Setting::Radius, 0);
        settings.write(Setting::FadeEnabled, false);
        settings.write(Setting::Tool, "circle");
        settings.save_palette(palette);
        settings.write(Setting::UiZoom, 170);
        // Written promptly: the file holds the values before the object goes away.
        QTRY_VERIFY2(read_file(ini()).contains("ui_zoom=170\n"), read_file(ini()));
        const QByteArray text = read_file(ini());
        // The quotes keep the commas of the palette from being read as list separators.
        QVERIFY2(text.contains("palette=\"#ff3b30,#abcdef,#34c759,#4f8cff,#ffffff\"\n"), text);
        QVERIFY2(text.contains("fade_enabled=false\n"), text);
        QVERIFY2(text.contains("width=11\n"), text);
    }
    // A second object has just the file to go by, as after a restart.
    const InUse v = read_all(Settings(ini()));
    QCOMPARE(v.color, QString("#abcdef"));
    QCOMPARE(v.width, 11);
    QCOMPARE(v.fade, 15);
    QCOMPARE(v.radius, 0);
    QCOMPARE(v.fade_enabled, false);
    QCOMPARE(v.tool, QString("circle"));
    QCOMPARE(v.palette, palette);
    QCOMPARE(v.ui_zoom, 170);
}

void TestSettings::unchanged_value_is_written_again()
{
    write_file(ini(), "[General]\ntool=rect\n");
    Settings settings(ini());
    // Removed after loading, when the object has already seen rect. Skipping the write because the
    // value is unchanged would leave no file.
    QFile::remove(ini());
    settings.write(Setting::Tool, "rect");
    QTRY_VERIFY2(read_file(ini()).contains("tool=rect\n"), read_file(ini()));
}

void TestSettings::failed_write_prints_one_notice()
{
    // A regular file where the directory should be: unwritable even for root.
    const QString blocker = dir->filePath("not_a_directory");
    write_file(blocker, "x");
    const QString path = blocker + "/Vellimark_einstellungen.ini";

    // A write that works prints nothing, so the text captured next comes from the failure. The
    // object is made inside the lambda so that output from its destructor is captured too.
    const QByteArray good = capture_stdout([&] {
        Settings settings(ini());
        settings.write(Setting::Width, 6);
    });
    QCOMPARE(good, QByteArray());

    const QByteArray printed = capture_stdout([&] {
        Settings settings(path);
        settings.write(Setting::Width, 6);
        // Three changes fail on one object, and together they may print a single notice.
        settings.write(Setting::Tool, "arrow");
        settings.save_palette(COLORS);
    });
    const QString text = QString::fromUtf8(printed);
    QVERIFY2(text.startsWith("Hinweis: "), printed);
    QVERIFY2(text.contains(QDir::toNativeSeparators(path)), printed);
    QVERIFY2(text.contains("nicht"), printed);
    QCOMPARE(text.count("Hinweis: "), 1);
    QVERIFY(text.endsWith('\n'));
}

// The first error of the file must not hide a later failed write.
void TestSettings::failed_write_after_format_error_prints_notice()
{
    // The lines after width are malformed, yet width must still be read as 6.
    write_file(ini(), "[General]\nwidth=6\nno equals sign here\n[unclosed\n");
    const QByteArray printed = capture_stdout([&] {
        Settings settings(ini());
        QCOMPARE(settings.width(), 6);
        // A folder takes the place of the file after loading, so writing 7 fails even for root.
        QVERIFY(QFile::remove(ini()));
        QVERIFY(QDir().mkdir(ini()));
        settings.write(Setting::Width, 7);
    });
    QVERIFY2(printed.startsWith("Hinweis: "), printed);
    QCOMPARE(printed.count("Hinweis: "), 1);
}

// A folder name may carry a terminal escape sequence.
void TestSettings::notice_escapes_control_characters_of_the_path()
{
    // The literal is split after \x9b because a hex escape takes in all hex digits that follow,
    // and 31 would become part of it. fromLatin1 turns that byte into the control character
    // U+009B.
    const QString folder = dir->filePath(QString::fromLatin1("evil\x1b]0;title\x07\x9b"
                                                             "31m"));
    write_file(folder, "a regular file where a folder should be");
    const QByteArray printed = capture_stdout([&] {
        Settings settings(folder + "/Vellimark_einstellungen.ini");
        settings.write(Setting::Width, 6);
    });
    QVERIFY2(printed.startsWith("Hinweis: "), printed);
    QVERIFY2(printed.contains("evil\\x1b]0;title\\x07\\x9b31m/Vellimark_einstellungen.ini"),
             printed);
    QVERIFY2(!printed.contains('\x1b') && !printed.contains('\x07'), printed);
    // U+009B takes the two bytes C2 9B in UTF-8; a search for 9B alone could match part of another
    // character.
    QVERIFY2(!printed.contains("\xc2\x9b"), printed);
}

void TestSettings::ini_path_lies_beside_executable()
{
    const QFileInfo info(ini_path());
    QCOMPARE(info.fileName(), QString("Vellimark_einstellungen.ini"));
    QCOMPARE(info.absolutePath(), QCoreApplication::applicationDirPath());
}

// Creates the QCoreApplication that applicationDirPath() needs, without requiring a display.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
