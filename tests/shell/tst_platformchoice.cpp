// The platform chosen from the displays a machine offers, and the arguments
// that name it to the application object.
#include "shell/platformchoice.h"

#include <QtTest>

#include <map>

namespace {

using Environment = std::map<std::string, std::string>;

// A machine with the given environment, X servers that answer and sockets.
DisplayProbe machine(Environment environment, QStringList x_servers, QStringList sockets)
{
    DisplayProbe probe;
    // The lambdas capture their lists by value, so the probe stays usable after the arguments of
    // machine() are gone.
    probe.environment = [environment](const char *name) -> std::optional<std::string> {
        const auto found = environment.find(name);
        // A missing variable gives nullopt, while one that is set but empty gives an empty string,
        // so the code under test can tell the two apart.
        if (found == environment.end())
            return std::nullopt;
        return found->second;
    };
    // The display must match an entry exactly: with ":0" in the list, ":0" answers and ":9" does
    // not.
    probe.x_server_answers = [x_servers](const std::string &display) {
        return x_servers.contains(QString::fromStdString(display));
    };
    probe.is_socket = [sockets](const std::string &path) {
        return sockets.contains(QString::fromStdString(path));
    };
    return probe;
}

// The rows hold QStringList, while the functions under test are compared and called with vectors
// of std::string.
std::vector<std::string> texts(const QStringList &list)
{
    std::vector<std::string> result;
    for (const QString &text : list)
        result.push_back(text.toStdString());
    return result;
}

} // namespace

// addColumn and QFETCH need both types known to the meta-type system. The alias also keeps the
// comma of the map's template arguments out of the macro, which would split there.
Q_DECLARE_METATYPE(Environment)
Q_DECLARE_METATYPE(Platform)

class TestPlatformChoice : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each
    // row, so the two must be renamed together.
    void chooses_from_the_displays_data();
    void chooses_from_the_displays();
    void names_the_platform_after_the_program_name_data();
    void names_the_platform_after_the_program_name();
};

void TestPlatformChoice::chooses_from_the_displays_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Environment>("environment");
    QTest::addColumn<QStringList>("x_servers");
    QTest::addColumn<QStringList>("sockets");
    QTest::addColumn<Platform>("platform");

    const QStringList program{"vellimark"};
    const Environment runtime{{"XDG_RUNTIME_DIR", "/run/user/1000"}};
    const QStringList wayland0{"/run/user/1000/wayland-0"};
    // This environment names an X display and a Wayland socket at once. The rows using it differ
    // only in which of the two really exists.
    Environment both = runtime;
    both["DISPLAY"] = ":0";
    both["WAYLAND_DISPLAY"] = "wayland-1";

    QTest::newRow("nothing at all")
        << program << Environment{} << QStringList{} << QStringList{} << Platform::None;
    QTest::newRow("X server") << program << Environment{{"DISPLAY", ":0"}} << QStringList{":0"}
                              << QStringList{} << Platform::X11;
    QTest::newRow("X and Wayland: X, through XWayland")
        << program << both << QStringList{":0"} << QStringList{"/run/user/1000/wayland-1"}
        << Platform::X11;
    // A set DISPLAY is not enough: ":9" is not among the answering servers, and ":0", which does
    // answer, is not tried in its place.
    QTest::newRow("DISPLAY names a server that does not answer")
        << program << Environment{{"DISPLAY", ":9"}} << QStringList{":0"} << QStringList{}
        << Platform::None;
    QTest::newRow("empty DISPLAY") << program << Environment{{"DISPLAY", ""}} << QStringList{""}
                                   << QStringList{} << Platform::None;
    // DISPLAY names ":9", which does not answer, so X11 can only result if the argument's ":3"
    // takes precedence over the variable.
    QTest::newRow("-display names the server")
        << QStringList{"vellimark", "-display", ":3"} << Environment{{"DISPLAY", ":9"}}
        << QStringList{":3"} << QStringList{} << Platform::X11;
    // DISPLAY is set to ":0" but no server answers, so the choice moves on to Wayland. The
    // relative name "wayland-1" is looked up in XDG_RUNTIME_DIR, giving /run/user/1000/wayland-1.
    QTest::newRow("Wayland without X")
        << program << both << QStringList{} << QStringList{"/run/user/1000/wayland-1"}
        << Platform::Wayland;
    // WAYLAND_DISPLAY is unset here, so the name falls back to wayland-0 in the runtime folder.
    QTest::newRow("Wayland's default socket")
        << program << runtime << QStringList{} << wayland0 << Platform::Wayland;
    // An absolute path is taken as it is and needs no XDG_RUNTIME_DIR.
    QTest::newRow("Wayland socket by full path")
        << program << Environment{{"WAYLAND_DISPLAY", "/tmp/w"}} << QStringList{}
        << QStringList{"/tmp/w"} << Platform::Wayland;
    QTest::newRow("WAYLAND_DISPLAY without its socket")
        << program << both << QStringList{} << QStringList{} << Platform::None;
    // The socket exists, but without XDG_RUNTIME_DIR the relative name cannot be turned into its
    // path.
    QTest::newRow("no runtime folder") << program << Environment{{"WAYLAND_DISPLAY", "wayland-0"}}
                                       << QStringList{} << wayland0 << Platform::None;
    // No display is on offer at all, yet the result is not None: a platform named by the user
    // counts whatever the probe finds.
    QTest::newRow("QT_QPA_PLATFORM is the user's choice")
        << program << Environment{{"QT_QPA_PLATFORM", "offscreen"}} << QStringList{}
        << QStringList{} << Platform::UserChoice;
    QTest::newRow("-platform is the user's choice")
        << QStringList{"vellimark", "-platform", "offscreen"} << Environment{} << QStringList{}
        << QStringList{} << Platform::UserChoice;
    // The answering X server would give X11 by itself, so this row also shows that the argument
    // goes before a display that works.
    QTest::newRow("--platform as well")
        << QStringList{"vellimark", "--platform", "wayland"} << Environment{{"DISPLAY", ":0"}}
        << QStringList{":0"} << QStringList{} << Platform::UserChoice;
}

void TestPlatformChoice::chooses_from_the_displays()
{
    QFETCH(QStringList, arguments);
    QFETCH(Environment, environment);
    QFETCH(QStringList, x_servers);
    QFETCH(QStringList, sockets);
    QFETCH(Platform, platform);
    QCOMPARE(choose_platform(texts(arguments), machine(environment, x_servers, sockets)), platform);
}

void TestPlatformChoice::names_the_platform_after_the_program_name_data()
{
    QTest::addColumn<Platform>("platform");
    QTest::addColumn<QStringList>("arguments");
    // The new pair goes directly behind the program name and the user's own arguments follow
    // unchanged. Qt's platform plugin for X11 is called xcb.
    QTest::newRow("X11") << Platform::X11
                         << QStringList{"vellimark", "-platform", "xcb", "-display", ":1"};
    QTest::newRow("Wayland") << Platform::Wayland
                             << QStringList{"vellimark", "-platform", "wayland", "-display", ":1"};
    // Nothing is inserted, since a platform argument added here would compete with what the user
    // asked for.
    QTest::newRow("the user's choice")
        << Platform::UserChoice << QStringList{"vellimark", "-display", ":1"};
}

void TestPlatformChoice::names_the_platform_after_the_program_name()
{
    QFETCH(Platform, platform);
    QFETCH(QStringList, arguments);
    QCOMPARE(arguments_for(texts({"vellimark", "-display", ":1"}), platform), texts(arguments));
}

// The displays are simulated, so a QCoreApplication is enough and the test runs on a machine
// without any.
QTEST_GUILESS_MAIN(TestPlatformChoice)
#include "tst_platformchoice.moc"
