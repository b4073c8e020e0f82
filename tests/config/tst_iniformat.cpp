#include "config/iniformat.h"
#include "filehelpers.h"

#include <QColor>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QRect>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

namespace {

// The text of a value as the toolkit escapes bytes: \xNN for each byte.
QByteArray escaped_bytes(const QByteArray &bytes)
{
    QByteArray out;
    for (const char c : bytes)
        out += "\\x" + QByteArray::number(uchar(c), 16);
    return out;
}

// A serialised pen whose dash pattern claims two billion entries: decoding
// it takes the toolkit's INI reader down at once.
QByteArray crashing_pen()
{
    const QByteArray pen =
        QByteArray("\0\0\0\x4d\x01", 5) + QByteArray(28, '\0') + QByteArray("\x7f\xff\xff\xff", 4);
    return "@Variant(" + escaped_bytes(pen) + ")";
}

QSettings::SettingsMap parsed(const QByteArray &text, bool *well_formed = nullptr)
{
    QSettings::SettingsMap map;
    const bool ok = parse_ini(text, map);
    if (well_formed)
        *well_formed = ok;
    return map;
}

// What the toolkit's own INI reader makes of a file: every key and value.
// Read from a copy under a new name, since the toolkit keeps the files it
// has written in a cache of its own.
QSettings::SettingsMap toolkit_reading(const QString &path, QSettings::Status *status = nullptr)
{
    static int copies = 0;
    const QString copy = path + QString::number(++copies);
    QFile::copy(path, copy);
    QSettings settings(copy, QSettings::IniFormat);
    QSettings::SettingsMap map;
    for (const QString &key : settings.allKeys())
        map.insert(key, settings.value(key));
    if (status)
        *status = settings.status();
    return map;
}

bool is_serialised(const QVariant &value)
{
    return value.userType() == qMetaTypeId<SerialisedValue>();
}

} // namespace

class TestIniFormat : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void written_by_toolkit_data();
    void written_by_toolkit();
    void hand_written_reads_as_toolkit_reads_it_data();
    void hand_written_reads_as_toolkit_reads_it();
    void hostile_content_neither_crashes_nor_hangs_data();
    void hostile_content_neither_crashes_nor_hangs();
    void unknown_keys_survive_a_rewrite();
    void unsafe_serialised_value_is_dropped();
    void registered_format_reads_crafted_file();

private:
    QString path(const char *name) const { return dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> dir;
};

void TestIniFormat::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

// The settings file keeps the form that Qt 5's QSettings gave it: bytes
// beyond ASCII without a byte order mark are Latin-1, and the writer escapes
// every character beyond ASCII. Qt 6's QSettings takes such bytes as UTF-8 and
// writes them unescaped, so the rows with them compare with Qt 5's alone.
constexpr bool TOOLKIT_KEEPS_LATIN1 = QT_VERSION < QT_VERSION_CHECK(6, 0, 0);

void TestIniFormat::written_by_toolkit_data()
{
    QTest::addColumn<QVariantMap>("values");
    auto row = [](const char *name, const QVariantMap &values) { QTest::newRow(name) << values; };
    row("the program's keys", {{"color", "#4f8cff"},
                               {"width", 7},
                               {"fade", 9},
                               {"radius", 30},
                               {"fade_enabled", false},
                               {"tool", "arrow"},
                               {"palette", "#111111,#222222,#333333,#444444,#555555"},
                               {"ui_zoom", 150}});
    row("texts that need quotes", {{"a", "x;y"}, {"b", "k=v"}, {"c", " lead"}, {"d", "trail "}});
    row("quotes, backslashes, control characters", {{"a", "say \"hi\""},
                                                    {"b", "back\\slash"},
                                                    {"c", "tab\tnew\nline\r\a\b\f\v"},
                                                    {"d", QString("esc\x1b[31m")},
                                                    {"e", QString::fromLatin1("nul\0"
                                                                              "1f",
                                                                              6)}});
    if (TOOLKIT_KEEPS_LATIN1)
        row("beyond ASCII", {{"a", QString::fromUtf8("Grüße €")}, {"b", QString::fromUtf8("😀")}});
    row("leading @ and empty", {{"a", "@x"}, {"b", "@@y"}, {"c", ""}, {"d", "@Variant(no)"}});
    row("lists", {{"a", QStringList{"p", "q r", " s", "t,u"}},
                  {"b", QStringList{}},
                  {"c", QStringList{"one"}},
                  {"d", QStringList{"", ""}},
                  {"e", QStringList{"@x", "y"}}});
    row("sections and escaped keys", {{"plain", 1},
                                      {"Group/key", "v"},
                                      {"Group/sub/key", "w"},
                                      {"a key/with space", 2},
                                      {QString::fromUtf8("schlüssel/€"), 3},
                                      {"per%cent", 4}});
    row("byte arrays", {{"a", QByteArray("\x80z\0", 3)}, {"b", QByteArray()}});
}

// The toolkit writes a file; our reader must read what the toolkit reads,
// and our writer must write the same bytes back.
void TestIniFormat::written_by_toolkit()
{
    QFETCH(QVariantMap, values);
    const QString file = path("written.ini");
    {
        QSettings settings(file, QSettings::IniFormat);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            settings.setValue(it.key(), it.value());
    }
    const QByteArray text = read_file(file);

    const QSettings::SettingsMap ours = parsed(text);
    const QSettings::SettingsMap toolkit = toolkit_reading(file);
    QCOMPARE(ours.keys(), toolkit.keys());
    for (const QString &key : toolkit.keys())
        QCOMPARE(ours[key], toolkit[key]);
    QCOMPARE(serialise_ini(ours), text);
}

void TestIniFormat::hand_written_reads_as_toolkit_reads_it_data()
{
    QTest::addColumn<QByteArray>("text");
    auto row = [](const char *name, const QByteArray &text) { QTest::newRow(name) << text; };
    row("keys before any section", "width=5\ntool=rect\n");
    row("blanks around keys and values", "  width \t=   7  \n tool=\t rect\t\n");
    row("comments", "; a comment\n[General]\nwidth=5 ; trailing\n;tool=laser\ncolor=\"#a;b\"\n");
    row("CRLF line ends", "[General]\r\nwidth=5\r\ntool=arrow\r\n");
    row("quoted text across lines", "a=\"one\ntwo\"\nb=x\n");
    row("backslash continues a line", "a=one\\\ntwo\nb=x\n");
    row("escapes", "a=\\x41\\x4a\\101\\q\\?\\'\nb=\\x\nc=trail \\t \nd=end\\");
    row("quotes mixed with text", "a=x \"y \" z \nb=\"p\",q , \" r \"\nc=\"unclosed");
    row("lists and doubled commas", "palette=#a1, #a2,#a3,,#a4,#a5\nb=,\nc=a,\n");
    row("duplicates and repeated sections",
        "[G]\na=1\n[General]\nw=1\n[G]\na=2\nb=3\n[General]\nw=2\n");
    row("odd section names",
        "[%General]\na=1\n[  spaced  ]\nb=2\n[a%20b\\c]\nc=3\n[GENERAL]\nd=4\n");
    row("malformed lines", "[General]\nno equals\nwidth=5\n[unclosed\nx=1\n");
    row("escaped keys", "a%20b=1\nc\\d=2\n%U00e4=3\n%zz=4\n%4=5\n");
    row("marked values", "a=@@x\nb=@String(s)\nc=@ByteArray(b)\nd=@Invalid()\ne=@foo\n"
                         "f=@Rect(1 2)\ng=@Size(1)\n");
    row("byte order mark", "\xef\xbb\xbf[General]\na=Gr\xc3\xbc\xc3\x9f"
                           "e\n");
    if (TOOLKIT_KEEPS_LATIN1)
        row("Latin-1 without a mark", "a=Gr\xfc\xdf"
                                      "e\n");
}

void TestIniFormat::hand_written_reads_as_toolkit_reads_it()
{
    QFETCH(QByteArray, text);
    const QString file = path("hand.ini");
    write_file(file, text);

    bool well_formed = true;
    const QSettings::SettingsMap ours = parsed(text, &well_formed);
    QSettings::Status status = QSettings::NoError;
    const QSettings::SettingsMap toolkit = toolkit_reading(file, &status);
    QCOMPARE(ours.keys(), toolkit.keys());
    for (const QString &key : toolkit.keys())
        QCOMPARE(ours[key], toolkit[key]);
    // The toolkit counts a byte order mark before the first section as a
    // line it cannot read.
    if (!text.startsWith("\xef\xbb\xbf"))
        QCOMPARE(well_formed, status == QSettings::NoError);
    // What we write, the toolkit reads back the same.
    const QString rewritten = path("rewritten.ini");
    write_file(rewritten, serialise_ini(ours));
    QCOMPARE(toolkit_reading(rewritten), ours);
}

void TestIniFormat::hostile_content_neither_crashes_nor_hangs_data()
{
    QTest::addColumn<QByteArray>("text");
    auto row = [](const char *name, const QByteArray &text) { QTest::newRow(name) << text; };
    const QByteArray huge(4 << 20, 'x');
    row("serialised pen with a huge dash pattern", "[General]\npen=" + crashing_pen() + "\n");
    row("serialised variants of every kind",
        "a=@Variant(\\xff\\xff\\xff\\xff)\nb=@DateTime(\\0)\nc=@Variant()\nd=@Rect(1 2 3 4)\n"
        "e=@Variant(" +
            escaped_bytes(QByteArray("\0\0\0\n\xff\xff\xff\xf0", 8)) +
            ")\n"
            "f=a, @Variant(\\0\\0\\0\\x2), b\n");
    static const char nuls[] = "[Gen\0eral]\nwi\0dth=5\0\n\0=\0\n[\0]\nx=\"\0\"\n";
    row("NUL bytes everywhere", QByteArray(nuls, sizeof nuls - 1));
    row("one huge line", "a=" + huge + "\n");
    row("huge quoted value never closed", "a=\"" + huge);
    row("huge key", huge + "=1\n");
    row("many section openers", QByteArray(1 << 20, '['));
    row("many line continuations", QByteArray(1 << 20, '\\') + "\n");
    row("endless hex escape", "a=\\x" + QByteArray(1 << 20, 'f') + "\n");
    row("endless octal escape", "a=\\" + QByteArray(1 << 20, '7') + "\n");
    row("many percent signs in a key", QByteArray(1 << 20, '%') + "=1\n");
    row("many commas", "a=" + QByteArray(1 << 20, ',') + "\n");
    row("invalid UTF-8 after a byte order mark", "\xef\xbb\xbf"
                                                 "a=\xff\xfe\xc3(\xed\xa0\x80\n");
    row("invalid UTF-8 without a mark", "a=\xc0\xaf\xf8\x88\x80\x80\x80\n");
}

// No content may take the reader or the writer down, or keep it busy for
// long: each line is read in one pass. Every value written back reads the same.
void TestIniFormat::hostile_content_neither_crashes_nor_hangs()
{
    QFETCH(QByteArray, text);
    const QSettings::SettingsMap map = parsed("width=7\n" + text);
    QCOMPARE(map.value("width"), QVariant("7"));
    const QSettings::SettingsMap again = parsed(serialise_ini(map));
    QCOMPARE(again.keys(), map.keys());
    for (const QString &key : map.keys()) {
        if (is_serialised(map[key]))
            QCOMPARE(again[key].value<SerialisedValue>().text,
                     map[key].value<SerialisedValue>().text);
        else
            QCOMPARE(again[key], map[key]);
    }
}

// Keys the program does not know keep what the toolkit wrote, decoded by
// nobody until the toolkit reads them again.
void TestIniFormat::unknown_keys_survive_a_rewrite()
{
    const QVariantMap unknown = {
        {"rect", QRect(1, 2, 3, 4)},
        {"colour", QColor(1, 2, 3)},
        {"bytes", QByteArray("\x01\xff", 2)},
        {"when", QDateTime(QDate(2024, 2, 29), QTime(12, 0), QTimeZone::utc())},
        {"mixed", QVariantList{1, QRect(0, 0, 1, 1), "x"}},
        {"strings", QStringList{"a", "b"}},
        {"other/nested", "@keep"},
        {"nothing", QVariant()}};
    const QString file = path("unknown.ini");
    {
        QSettings settings(file, QSettings::IniFormat);
        for (auto it = unknown.cbegin(); it != unknown.cend(); ++it)
            settings.setValue(it.key(), it.value());
    }
    QSettings::SettingsMap map = parsed(read_file(file));
    QVERIFY(is_serialised(map["rect"]));
    QVERIFY(is_serialised(map["colour"]));
    map.insert("width", 9);
    write_file(file, serialise_ini(map));

    QSettings settings(file, QSettings::IniFormat);
    for (auto it = unknown.cbegin(); it != unknown.cend(); ++it)
        QCOMPARE(settings.value(it.key()), it.value());
    QCOMPARE(settings.value("width"), QVariant("9"));
}

// A kept value written back must not swallow the line after it.
void TestIniFormat::unsafe_serialised_value_is_dropped()
{
    QSettings::SettingsMap map = parsed("a=@Variant(\\0)\\");
    QVERIFY(!map.contains("a"));
    map = parsed("a=\"@Variant(\\0)");
    QVERIFY(map.isEmpty());
    map = parsed("b=1\na=@Variant(\\0)\\");
    map.insert("c", "after");
    QCOMPARE(parsed(serialise_ini(map)), map);
}

void TestIniFormat::registered_format_reads_crafted_file()
{
    const QString file = path("crafted.ini");
    write_file(file, "[General]\npen=" + crashing_pen() + "\nwidth=6\n");
    {
        QSettings settings(file, safe_ini_format());
        QCOMPARE(settings.value("width").toInt(), 6);
        settings.setValue("tool", "laser");
    }
    const QByteArray text = read_file(file);
    QVERIFY2(text.contains("pen=" + crashing_pen() + "\n"), text);
    QVERIFY2(text.contains("tool=laser\n"), text);
}

QTEST_GUILESS_MAIN(TestIniFormat)
#include "tst_iniformat.moc"
