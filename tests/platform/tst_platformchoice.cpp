// The platform chosen from the displays a machine offers, and the arguments
// that name it to the application object.
#include "platform/platformchoice.h"

#include <QtTest>

#include <map>

namespace {

using Environment = std::map<std::string, std::string>;
// The compositors that answer, by socket path, and whether each offers the layer shell.
using Compositors = std::map<std::string, bool>;

// Builds a probe that answers from the given tables instead of asking the machine, so the rows do
// not depend on the displays where the test runs. The functions hold copies of the tables and stay
// usable after this call.
DisplayProbe machine(Environment environment, QStringList x_servers, Compositors compositors)
{
    DisplayProbe probe;
    // A variable missing from the table gives nullopt, while one that is set but empty gives an
    // empty text. The row "empty DISPLAY" depends on that difference.
    probe.environment = [environment](const char *name) -> std::optional<std::string> {
        const auto found = environment.find(name);
        if (found == environment.end())
            return std::nullopt;
        return found->second;
    };
    // Compares the whole name, so a server listed as ":0" does not answer for ":9".
    probe.x_server_answers = [x_servers](const std::string &display) {
        return x_servers.contains(QString::fromStdString(display));
    };
    // No value means that nobody answers at this socket. A compositor without the layer shell does
    // answer, with false inside.
    probe.wayland_compositor =
        [compositors](const std::string &path) -> std::optional<WaylandCompositor> {
        const auto found = compositors.find(path);
        if (found == compositors.end())
            return std::nullopt;
        return WaylandCompositor{found->second};
    };
    return probe;
}

// The tables hold QStringList, which QtTest can print when a comparison fails, while the tested
// functions work with standard strings.
std::vector<std::string> texts(const QStringList &list)
{
    std::vector<std::string> result;
    for (const QString &text : list)
        result.push_back(text.toStdString());
    return result;
}

} // namespace

// The short names are needed here: the macro would take the comma inside std::map<...> for the end
// of its argument.
Q_DECLARE_METATYPE(Environment)
Q_DECLARE_METATYPE(Compositors)
Q_DECLARE_METATYPE(Platform)

class TestPlatformChoice : public QObject
{
    Q_OBJECT

private slots:
    void chooses_from_the_displays_data();
    void chooses_from_the_displays();
    void start_notice_names_the_named_platform_data();
    void start_notice_names_the_named_platform();
    void recognises_gnome_on_wayland_data();
    void recognises_gnome_on_wayland();
    void settles_a_named_platform_data();
    void settles_a_named_platform();
    void names_the_platform_after_the_program_name_data();
    void names_the_platform_after_the_program_name();
};

void TestPlatformChoice::chooses_from_the_displays_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Environment>("environment");
    QTest::addColumn<QStringList>("x_servers");
    QTest::addColumn<Compositors>("compositors");
    QTest::addColumn<Platform>("platform");
    // Whether the session itself is a Wayland one. This can be true although the program runs on
    // X11 through XWayland.
    QTest::addColumn<bool>("wayland_session");
    QTest::addColumn<bool>("named_by_user");

    const QStringList program{"vellimark"};
    // The folder in which a WAYLAND_DISPLAY without a slash is looked up: wayland-1 becomes
    // /run/user/1000/wayland-1.
    const Environment runtime{{"XDG_RUNTIME_DIR", "/run/user/1000"}};
    // The flag says whether the layer shell is offered, so this compositor answers without it.
    const Compositors wayland0{{"/run/user/1000/wayland-0", false}};
    const Compositors plain1{{"/run/user/1000/wayland-1", false}};
    const Compositors layer_shell1{{"/run/user/1000/wayland-1", true}};
    // Names an X server and a Wayland socket. Which of them answers is decided in each row by the
    // two tables.
    Environment both = runtime;
    both["DISPLAY"] = ":0";
    both["WAYLAND_DISPLAY"] = "wayland-1";

    QTest::newRow("nothing at all") << program << Environment{} << QStringList{} << Compositors{}
                                    << Platform::None << false << false;
    QTest::newRow("X server") << program << Environment{{"DISPLAY", ":0"}} << QStringList{":0"}
                              << Compositors{} << Platform::X11 << false << false;
    QTest::newRow("X and Wayland: X, through XWayland")
        << program << both << QStringList{":0"} << plain1 << Platform::X11 << true << false;
    // The same environment as in the row before; the compositor's flag alone turns the choice from
    // X11 to the layer shell.
    QTest::newRow("X and Wayland with the layer shell: the layer shell")
        << program << both << QStringList{":0"} << layer_shell1 << Platform::LayerShell << true
        << false;
    QTest::newRow("layer shell without X") << program << both << QStringList{} << layer_shell1
                                           << Platform::LayerShell << true << false;
    // A server does answer at :0, but it is not the one that DISPLAY names and must not be tried
    // in its place.
    QTest::newRow("DISPLAY names a server that does not answer")
        << program << Environment{{"DISPLAY", ":9"}} << QStringList{":0"} << Compositors{}
        << Platform::None << false << false;
    // The table even lets a server with an empty name answer, so the row fails if the empty text
    // is passed on as a display.
    QTest::newRow("empty DISPLAY") << program << Environment{{"DISPLAY", ""}} << QStringList{""}
                                   << Compositors{} << Platform::None << false << false;
    // The argument goes before the variable: :3 answers, while :9 from the environment would not.
    QTest::newRow("-display names the server")
        << QStringList{"vellimark", "-display", ":3"} << Environment{{"DISPLAY", ":9"}}
        << QStringList{":3"} << Compositors{} << Platform::X11 << false << false;
    QTest::newRow("Wayland without X")
        << program << both << QStringList{} << plain1 << Platform::Wayland << true << false;
    // Without WAYLAND_DISPLAY the socket wayland-0 is still tried. Its compositor offers the layer
    // shell here, yet plain Wayland is expected and no Wayland session is reported.
    QTest::newRow("Wayland's default socket: no session named, no layer shell looked for")
        << program << runtime << QStringList{} << Compositors{{"/run/user/1000/wayland-0", true}}
        << Platform::Wayland << false << false;
    // A full path is used as it stands, so the row does without XDG_RUNTIME_DIR.
    QTest::newRow("Wayland socket by full path")
        << program << Environment{{"WAYLAND_DISPLAY", "/tmp/w"}} << QStringList{}
        << Compositors{{"/tmp/w", false}} << Platform::Wayland << true << false;
    QTest::newRow("WAYLAND_DISPLAY without a compositor")
        << program << both << QStringList{} << Compositors{} << Platform::None << false << false;
    // The variable alone does not make a Wayland session; a compositor has to answer at its
    // socket.
    QTest::newRow("X session with a dead WAYLAND_DISPLAY: no Wayland session")
        << program << both << QStringList{":0"} << Compositors{} << Platform::X11 << false << false;
    // The compositor would answer, but without XDG_RUNTIME_DIR the name wayland-0 cannot be turned
    // into the path of its socket.
    QTest::newRow("no runtime folder")
        << program << Environment{{"WAYLAND_DISPLAY", "wayland-0"}} << QStringList{} << wayland0
        << Platform::None << false << false;
    // A named platform is reported as Other, whatever its name. settle_named_platform() is what
    // turns a platform's name into one of the other values.
    QTest::newRow("QT_QPA_PLATFORM is the user's choice")
        << program << Environment{{"QT_QPA_PLATFORM", "offscreen"}} << QStringList{}
        << Compositors{} << Platform::Other << false << true;
    QTest::newRow("-platform is the user's choice")
        << QStringList{"vellimark", "-platform", "offscreen"} << Environment{} << QStringList{}
        << Compositors{} << Platform::Other << false << true;
    // The displays are still looked at when the user has named a platform, since the Wayland
    // session is reported. The layer shell on offer does not override the name.
    QTest::newRow("--platform as well, on a Wayland session")
        << QStringList{"vellimark", "--platform", "wayland"} << both << QStringList{":0"}
        << layer_shell1 << Platform::Other << true << true;
}

void TestPlatformChoice::chooses_from_the_displays()
{
    QFETCH(QStringList, arguments);
    QFETCH(Environment, environment);
    QFETCH(QStringList, x_servers);
    QFETCH(Compositors, compositors);
    QFETCH(Platform, platform);
    QFETCH(bool, wayland_session);
    QFETCH(bool, named_by_user);
    const PlatformChoice choice =
        choose_platform(texts(arguments), machine(environment, x_servers, compositors));
    QCOMPARE(choice.platform, platform);
    QCOMPARE(choice.wayland_session, wayland_session);
    QCOMPARE(choice.named_by_user, named_by_user);
}

void TestPlatformChoice::start_notice_names_the_named_platform_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Environment>("environment");
    // Written with the quotes that surround it in the notice. Empty means that no platform was
    // named and the general notice is expected.
    QTest::addColumn<QString>("named");

    const QStringList program{"vellimark"};
    QTest::newRow("nothing named: no display") << program << Environment{} << QString();
    QTest::newRow("QT_QPA_PLATFORM")
        << program << Environment{{"QT_QPA_PLATFORM", "xcb"}} << "'xcb'";
    // Both ways of naming are used at once, and the argument has to win.
    QTest::newRow("-platform before QT_QPA_PLATFORM, as in the toolkit")
        << QStringList{"vellimark", "-platform", "wayland"}
        << Environment{{"QT_QPA_PLATFORM", "xcb"}} << "'wayland'";
}

void TestPlatformChoice::start_notice_names_the_named_platform()
{
    QFETCH(QStringList, arguments);
    QFETCH(Environment, environment);
    QFETCH(QString, named);
    // The X server in the table plays no part, since no row sets DISPLAY or passes -display.
    const QString notice =
        platform_start_notice(choose_platform(texts(arguments), machine(environment, {":0"}, {})));
    // Without a named platform the fixed text is expected whole. Otherwise the beginning with the
    // name and the end are compared, and the wording between them is left free.
    if (named.isEmpty()) {
        QCOMPARE(notice, QString::fromUtf8(NO_DISPLAY_NOTICE));
        return;
    }
    QVERIFY2(notice.startsWith("Hinweis: Keine Anzeige gefunden (die Plattform " + named),
             qPrintable(notice));
    QVERIFY2(notice.endsWith("wird beendet."), qPrintable(notice));
}

void TestPlatformChoice::recognises_gnome_on_wayland_data()
{
    QTest::addColumn<QString>("desktops");
    QTest::addColumn<bool>("wayland");
    QTest::addColumn<bool>("gnome_shell");
    QTest::newRow("GNOME on Wayland") << "GNOME" << true << true;
    // XDG_CURRENT_DESKTOP is a list separated by colons, and one matching entry is enough.
    QTest::newRow("a distribution's GNOME") << "ubuntu:GNOME" << true << true;
    QTest::newRow("any case") << "gnome" << true << true;
    // The name alone does not suffice: without a Wayland session the flag stays false.
    QTest::newRow("GNOME on X11") << "GNOME" << false << false;
    QTest::newRow("Plasma") << "KDE" << true << false;
    // Entries are compared as a whole, so a longer name that begins with GNOME is a different
    // desktop.
    QTest::newRow("a name that only contains it") << "GNOME-Flashback-like" << true << false;
    QTest::newRow("no desktop named") << "" << true << false;
}

void TestPlatformChoice::recognises_gnome_on_wayland()
{
    QFETCH(QString, desktops);
    QFETCH(bool, wayland);
    QFETCH(bool, gnome_shell);
    // X answers in every row and the compositor has no layer shell, so the platform stays X11 and
    // the gnome_shell flag is what varies.
    Environment environment{{"XDG_RUNTIME_DIR", "/run/user/1000"}, {"DISPLAY", ":0"}};
    // For the empty row the variable is left out altogether and not set to an empty text.
    if (!desktops.isEmpty())
        environment["XDG_CURRENT_DESKTOP"] = desktops.toStdString();
    // Without this variable the compositor in the table still answers at wayland-0, but X is
    // chosen and the session does not count as Wayland.
    if (wayland)
        environment["WAYLAND_DISPLAY"] = "wayland-0";
    const PlatformChoice choice = choose_platform(
        {"vellimark"}, machine(environment, {":0"}, {{"/run/user/1000/wayland-0", false}}));
    QCOMPARE(choice.platform, Platform::X11);
    QCOMPARE(choice.gnome_shell, gnome_shell);
}

void TestPlatformChoice::settles_a_named_platform_data()
{
    QTest::addColumn<QString>("toolkit_platform");
    // Tells the two uses of "wayland" apart, because the toolkit has the same platform name for
    // both.
    QTest::addColumn<bool>("layer_shell_requested");
    QTest::addColumn<Platform>("platform");
    QTest::newRow("xcb") << "xcb" << false << Platform::X11;
    QTest::newRow("wayland") << "wayland" << false << Platform::Wayland;
    QTest::newRow("wayland with the layer shell") << "wayland" << true << Platform::LayerShell;
    QTest::newRow("offscreen") << "offscreen" << false << Platform::Other;
}

void TestPlatformChoice::settles_a_named_platform()
{
    QFETCH(QString, toolkit_platform);
    QFETCH(bool, layer_shell_requested);
    QFETCH(Platform, platform);
    QCOMPARE(settle_named_platform(toolkit_platform, layer_shell_requested), platform);
}

void TestPlatformChoice::names_the_platform_after_the_program_name_data()
{
    QTest::addColumn<Platform>("platform");
    QTest::addColumn<bool>("named_by_user");
    QTest::addColumn<QStringList>("arguments");
    // The platform is put directly behind the program's name, and the user's own arguments follow
    // in their order.
    QTest::newRow("X11") << Platform::X11 << false
                         << QStringList{"vellimark", "-platform", "xcb", "-display", ":1"};
    QTest::newRow("Wayland") << Platform::Wayland << false
                             << QStringList{"vellimark", "-platform", "wayland", "-display", ":1"};
    // The same arguments as for plain Wayland: the layer shell cannot be seen in them.
    QTest::newRow("layer shell") << Platform::LayerShell << false
                                 << QStringList{"vellimark", "-platform", "wayland", "-display",
                                                ":1"};
    // The user has already named a platform, so nothing is added that could contradict it.
    QTest::newRow("the user's choice")
        << Platform::Other << true << QStringList{"vellimark", "-display", ":1"};
}

void TestPlatformChoice::names_the_platform_after_the_program_name()
{
    QFETCH(Platform, platform);
    QFETCH(bool, named_by_user);
    QFETCH(QStringList, arguments);
    PlatformChoice choice;
    choice.platform = platform;
    choice.named_by_user = named_by_user;
    // The input is the same in each row, "vellimark -display :1", so any difference in the result
    // comes from the choice alone.
    QCOMPARE(arguments_for(texts({"vellimark", "-display", ":1"}), choice), texts(arguments));
}

QTEST_GUILESS_MAIN(TestPlatformChoice)
#include "tst_platformchoice.moc"
