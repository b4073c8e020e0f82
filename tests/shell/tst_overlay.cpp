/*
 * Drives the overlay window through its public calls, the signals of a shared Actions object and a
 * screen source that the test controls. Geometry tests compare the window, canvas and toolbar
 * positions with worked layouts. Mode tests toggle click-through, boards and visibility, then look
 * at the canvas or at the record a fake desktop keeps of the overlay's requests. The overlay takes
 * ownership of that desktop, so a test copies the shared record pointer before moving the desktop
 * in. Settings live in a temporary folder that is declared before the overlay and so outlives it.
 */
#include "actions/actions.h"
#include "annotation/canvas.h"
#include "controls/toolbar.h"
#include "platform/qtdesktop.h"
#include "shell/overlay.h"

#include <QtTest>

namespace {

ScreenSource screens_of(QVector<QRect> geometries, QRect primary_available)
{
    // Captures by value, so the source stays valid after the arguments are gone and reports the
    // same layout on every call.
    return [=] { return ScreenLayout{geometries, primary_available}; };
}

const QRect PRIMARY(0, 0, 1920, 1080);

// Each overlay keeps its settings in a folder of its own.
struct SettingsFolder
{
    // Removes the folder and its contents when the test's local goes out of scope.
    QTemporaryDir dir;
    QString ini() const { return dir.filePath(QStringLiteral("settings.ini")); }
};

// What the overlay asked of the window system, kept where the test can read it
// after the overlay has taken the desktop over.
struct DesktopRecord
{
    // The latest request only. No value means the whole window takes input, and it is also the
    // state before the first request.
    std::optional<QRect> region;
    // Every request in order, so a test can detect a missing or an extra one.
    QVector<bool> pass_through;
};

// A desktop whose transparent pixels let input pass by themselves: it records
// requests and leaves the widgets alone.
struct FakeDesktop : QtDesktop
{
    std::shared_ptr<DesktopRecord> record = std::make_shared<DesktopRecord>();

    void set_input_region(QWidget *, std::optional<QRect> region) override
    {
        record->region = region;
    }
    void set_pass_through(QWidget *, bool pass_through) override
    {
        record->pass_through.append(pass_through);
    }
    bool compositor_missing() const override { return false; }
};

// Keeps the area of the paints a widget receives.
struct PaintWatcher : QObject
{
    // The union over all paints, so several partial repaints add up to the area they cover
    // together.
    QRegion painted;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        // Lets the event go on to the widget, which still paints as usual.
        return false;
    }
};

} // namespace

class TestOverlay : public QObject
{
    Q_OBJECT

private slots:
    void covers_the_virtual_desktop_data();
    void covers_the_virtual_desktop();
    void toolbar_home_data();
    void toolbar_home();
    void click_through_switches_the_canvas();
    void pointer_shows_the_tool_data();
    void pointer_shows_the_tool();
    void mode_switch_repaints_a_sleeping_canvas();
    void pass_through_is_left_to_the_desktop();
    void hiding_keeps_mode_and_shapes();
    void boards_switch_and_take_clicks_data();
    void boards_switch_and_take_clicks();
    void input_region_follows_the_toolbar();
    void annotations_and_toolbar_follow_their_monitor();
    void closing_the_window_ends_the_loop_with_zero();

private:
    // Shared by the tests. Each overlay is a local of its test, so no two are alive at once.
    Actions actions;
};

void TestOverlay::covers_the_virtual_desktop_data()
{
    QTest::addColumn<QVector<QRect>>("screens");
    QTest::addColumn<QRect>("desktop");
    QTest::newRow("one screen") << QVector<QRect>{PRIMARY} << PRIMARY;
    // Spans x from -1280 to 1920, which is 3200 wide; the taller screen gives the height of 1080.
    QTest::newRow("second screen on the left")
        << QVector<QRect>{PRIMARY, {-1280, 0, 1280, 1024}} << QRect(-1280, 0, 3200, 1080);
    QTest::newRow("second screen above")
        << QVector<QRect>{PRIMARY, {0, -1080, 1920, 1080}} << QRect(0, -1080, 1920, 2160);
    // A union that began with the point (0, 0) would give 900 x 650 at the origin instead.
    QTest::newRow("origin not forced in")
        << QVector<QRect>{{100, 50, 800, 600}} << QRect(100, 50, 800, 600);
}

void TestOverlay::covers_the_virtual_desktop()
{
    QFETCH(QVector<QRect>, screens);
    QFETCH(QRect, desktop);
    SettingsFolder folder;
    Overlay overlay(folder.ini(), actions, screens_of(screens, PRIMARY));
    QCOMPARE(overlay.geometry(), desktop);
    // The canvas is a child in window coordinates, so it starts at (0, 0) even when the desktop
    // starts at -1280.
    QCOMPARE(overlay.canvas->geometry(), QRect(QPoint(0, 0), desktop.size()));
    QVERIFY(overlay.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(overlay.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(overlay.windowType(), Qt::Tool);
    QVERIFY(overlay.testAttribute(Qt::WA_TranslucentBackground));
}

void TestOverlay::toolbar_home_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("origin");
    QTest::addColumn<int>("toolbar_width");
    QTest::addColumn<QPoint>("home");
    // Centred: (1920 - 800) / 2 = 560, and 16 below the top of the available area.
    QTest::newRow("task bar at the bottom")
        << QRect(0, 0, 1920, 1040) << QPoint(0, 0) << 800 << QPoint(560, 16);
    // The result is relative to the window's origin: 560 - (-1280) = 1840.
    QTest::newRow("screen on the left")
        << QRect(0, 0, 1920, 1040) << QPoint(-1280, 0) << 800 << QPoint(1840, 16);
    QTest::newRow("screen above") << QRect(0, 0, 1920, 1040) << QPoint(0, -1080) << 800
                                  << QPoint(560, 1096);
    // (1921 - 800) / 2 = 560.5 becomes 560.
    QTest::newRow("odd width rounds down")
        << QRect(0, 0, 1921, 1040) << QPoint(0, 0) << 800 << QPoint(560, 16);
    // Centring would give (1920 - 2000) / 2 = -40; the left edge is the limit, so the overflow is
    // all on the right.
    QTest::newRow("too wide starts at the left edge")
        << QRect(0, 0, 1920, 1040) << QPoint(0, 0) << 2000 << QPoint(0, 16);
    // The available area starts at y 40, so the toolbar lands at 40 + 16 = 56, clear of the bar.
    QTest::newRow("task bar at the top")
        << QRect(0, 40, 1920, 1040) << QPoint(0, 0) << 800 << QPoint(560, 56);
}

void TestOverlay::toolbar_home()
{
    QFETCH(QRect, available);
    QFETCH(QPoint, origin);
    QFETCH(int, toolbar_width);
    QFETCH(QPoint, home);
    QCOMPARE(Overlay::toolbar_home(available, origin, toolbar_width), home);
}

void TestOverlay::click_through_switches_the_canvas()
{
    SettingsFolder folder;
    Overlay overlay(folder.ini(), actions, screens_of({PRIMARY}, PRIMARY));
    overlay.toggle_click_through();
    QVERIFY(overlay.click_through);
    QVERIFY(overlay.canvas->click_through);
    // With the desktop the overlay picks by default, the mode also has to reach the widget
    // attribute that makes Qt skip the canvas for mouse events.
    QVERIFY(overlay.canvas->testAttribute(Qt::WA_TransparentForMouseEvents));
    overlay.toggle_click_through();
    QVERIFY(!overlay.click_through);
    QVERIFY(!overlay.canvas->click_through);
    QVERIFY(!overlay.canvas->testAttribute(Qt::WA_TransparentForMouseEvents));
}

void TestOverlay::pointer_shows_the_tool_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<Qt::CursorShape>("shape");
    for (const char *tool : {"freehand", "rect", "circle", "arrow", "highlighter", "line"})
        QTest::newRow(tool) << tool << Qt::CrossCursor;
    QTest::newRow("text") << "text" << Qt::IBeamCursor;
    QTest::newRow("laser: a drawn dot") << "laser" << Qt::BitmapCursor;
}

// The stored tool shows from the start, a tool chosen later at once, and
// click-through mode shows an ordinary arrow.
void TestOverlay::pointer_shows_the_tool()
{
    QFETCH(QString, tool);
    QFETCH(Qt::CursorShape, shape);
    SettingsFolder folder;
    QFile file(folder.ini());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[General]\ntool=" + tool.toLatin1() + "\n");
    // Closing flushes the text to disk, which must happen before the overlay is built and reads
    // the stored tool.
    file.close();
    Overlay overlay(folder.ini(), actions, screens_of({PRIMARY}, PRIMARY));
    // cursor() returns a copy, and the reference keeps that copy alive. It shows the start-up
    // cursor only, so the later checks ask the canvas again.
    const QCursor &cursor = overlay.canvas->cursor();
    QCOMPARE(cursor.shape(), shape);
    // The pixel at the hot spot must have the dot's colour, so the dot is drawn exactly where the
    // pointer points.
    if (shape == Qt::BitmapCursor)
        QCOMPARE(cursor.pixmap().toImage().pixelColor(cursor.hotSpot()), QColor(0xff, 0x3b, 0x30));
    // Picks a tool whose pointer differs from the one under test: the cross for text, the I-beam
    // for the rest.
    const QString other = tool == "text" ? "rect" : "text";
    overlay.toolbar->trigger_tool(other);
    QVERIFY(overlay.canvas->cursor().shape() != shape);
    overlay.toolbar->trigger_tool(tool);
    QCOMPARE(overlay.canvas->cursor().shape(), shape);
    overlay.toggle_click_through();
    QCOMPARE(overlay.canvas->cursor().shape(), Qt::ArrowCursor);
    overlay.toggle_click_through();
    QCOMPARE(overlay.canvas->cursor().shape(), shape);
}

// With nothing moving the canvas's timer sleeps, so the switch asks for the
// repaint that shows the new backdrop.
void TestOverlay::mode_switch_repaints_a_sleeping_canvas()
{
    SettingsFolder folder;
    Overlay overlay(folder.ini(), actions, screens_of({PRIMARY}, PRIMARY));
    overlay.show();
    QVERIFY(QTest::qWaitForWindowExposed(&overlay));
    // Waits until the timer rests; otherwise one of its ticks could cause the repaint and hide a
    // missing request from the switch.
    QTRY_VERIFY(!overlay.canvas->scheduler.timer->isActive());
    PaintWatcher watcher;
    overlay.canvas->installEventFilter(&watcher);
    overlay.toggle_click_through();
    // Delivers the posted update request without running timers, so the paint seen can only come
    // from the switch.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(watcher.painted, QRegion(overlay.canvas->rect()));
}

void TestOverlay::pass_through_is_left_to_the_desktop()
{
    SettingsFolder folder;
    auto desktop = std::make_unique<FakeDesktop>();
    // Taken before the move below, after which the local desktop pointer is null.
    const auto record = desktop->record;
    Overlay overlay(folder.ini(), actions, screens_of({PRIMARY}, PRIMARY), std::move(desktop));
    overlay.toggle_click_through();
    QVERIFY(overlay.canvas->click_through);
    // The fake only records the request, so a set attribute would mean that the overlay had
    // changed the canvas behind the desktop's back.
    QVERIFY(!overlay.canvas->testAttribute(Qt::WA_TransparentForMouseEvents));
    overlay.toggle_click_through();
    // Exactly one request per toggle and none from construction. The extra parentheses keep the
    // macro from splitting the list at its comma.
    QCOMPARE(record->pass_through, (QVector<bool>{true, false}));
    QVERIFY(!overlay.canvas->testAttribute(Qt::WA_TransparentForMouseEvents));
}

void TestOverlay::hiding_keeps_mode_and_shapes()
{
    SettingsFolder folder;
    Overlay overlay(folder.ini(), actions, screens_of({PRIMARY}, PRIMARY));
    overlay.show();
    // Put straight into the history; a default shape is enough because only the count is checked.
    overlay.canvas->history.shapes.append(Shape{});
    overlay.toggle_click_through();
    overlay.toggle_visibility();
    QVERIFY(!overlay.isVisible());
    overlay.toggle_visibility();
    QVERIFY(overlay.isVisible());
    QVERIFY(overlay.click_through);
    QCOMPARE(overlay.canvas->history.shapes.size(), 1);
}

void TestOverlay::boards_switch_and_take_clicks_data()
{
    QTest::addColumn<bool>("click_through");
    QTest::newRow("from drawing mode") << false;
    QTest::newRow("from click-through mode") << true;
}

// A board's key shows it, the other key switches, the same key again returns
// to the transparent overlay; while a board shows, the whole window takes
// clicks, and afterwards the mode from before is back.
void TestOverlay::boards_switch_and_take_clicks()
{
    QFETCH(bool, click_through);
    SettingsFolder folder;
    auto desktop = std::make_unique<FakeDesktop>();
    const auto record = desktop->record;
    Overlay overlay(folder.ini(), actions, screens_of({PRIMARY}, PRIMARY), std::move(desktop));
    overlay.show();
    if (click_through)
        overlay.toggle_click_through();
    // Hides the window, so the board's key also has to bring it back.
    overlay.toggle_visibility();

    emit actions.toggle_whiteboard();
    QCOMPARE(overlay.canvas->board, Board::White);
    QVERIFY(overlay.isVisible());
    QVERIFY(!overlay.click_through);
    // In the click-through row a toolbar rectangle was requested earlier, so the board must have
    // withdrawn it.
    QCOMPARE(record->region, std::nullopt);
    emit actions.toggle_blackboard();
    QCOMPARE(overlay.canvas->board, Board::Black);
    QVERIFY(!overlay.click_through);
    emit actions.toggle_blackboard();
    QCOMPARE(overlay.canvas->board, Board::None);
    // The mode from before the first board must survive the switch from white to black and not be
    // overwritten by the board's own drawing mode.
    QCOMPARE(overlay.click_through, click_through);
    // Click-through mode has a rectangle again, drawing mode has none.
    QCOMPARE(record->region.has_value(), click_through);
}

void TestOverlay::input_region_follows_the_toolbar()
{
    SettingsFolder folder;
    auto desktop = std::make_unique<FakeDesktop>();
    const auto record = desktop->record;
    // Points into the record, so each check below reads the latest request.
    const std::optional<QRect> *region = &record->region;
    Overlay overlay(folder.ini(), actions, screens_of({PRIMARY}, PRIMARY), std::move(desktop));

    // The mode is set while there is no window to apply it to, so showing the overlay has to end
    // with the right region.
    overlay.toggle_click_through(); // before the window exists
    overlay.show();
    QCOMPARE(*region, std::optional<QRect>(overlay.toolbar->geometry()));

    overlay.toolbar->move(300, 400);
    QCOMPARE(*region, std::optional<QRect>(overlay.toolbar->geometry()));
    const QSize before = overlay.toolbar->size();
    overlay.toolbar->apply_zoom(150, false);
    QVERIFY(overlay.toolbar->size() != before);
    // Zooming keeps the top left corner at (300, 400) and changes only the size; the region must
    // follow a resize as well as a move.
    QCOMPARE(*region, std::optional<QRect>(QRect(QPoint(300, 400), overlay.toolbar->size())));

    overlay.toggle_click_through();
    QCOMPARE(*region, std::nullopt);
    // In drawing mode a moving toolbar must not bring the rectangle back, or the canvas would stop
    // taking input outside it.
    overlay.toolbar->move(10, 10);
    QCOMPARE(*region, std::nullopt);
}

// A monitor added on the left moves the first one right: its rectangle and the
// toolbar go along. When the new monitor goes again, so do the annotations and
// the toolbar on it: the toolbar comes home to the primary screen, although its
// old place now lies on that screen.
void TestOverlay::annotations_and_toolbar_follow_their_monitor()
{
    SettingsFolder folder;
    ScreenLayout current;
    current.geometries = {PRIMARY};
    current.primary_available = PRIMARY;
    current.names = QStringList{"A"};
    // Captures by reference: each change to the layout below is what the overlay gets the next
    // time it asks. The layout is declared first, so it outlives the overlay.
    Overlay overlay(folder.ini(), actions, [&current] { return current; });
    Shape rect;
    rect.type = Tool::Rect;
    rect.p0 = {500, 300};
    rect.p1 = {900, 600};
    overlay.canvas->history.shapes = {rect};
    const QRect toolbar_before = overlay.toolbar->geometry();

    const QRect left(0, 0, 1280, 1024);
    current.geometries = {left, PRIMARY.translated(1280, 0)};
    current.primary_available = PRIMARY.translated(1280, 0);
    // Names run parallel to the geometries. Monitor A moves from index 0 to 1, so its name and not
    // its position in the list tells that it is the same one.
    current.names = QStringList{"B", "A"};
    // Applies the changed layout at once, without a real screen change.
    overlay.follow_screens();
    QCOMPARE(overlay.geometry(), QRect(0, 0, 3200, 1080));
    QCOMPARE(overlay.canvas->history.shapes.size(), 1);
    // Monitor A moved by 1280, so the corner goes from 500 to 1780 and y stays.
    QCOMPARE(overlay.canvas->history.shapes[0].p0, QPointF(1780, 300));
    QCOMPARE(overlay.toolbar->geometry(), toolbar_before.translated(1280, 0));

    overlay.canvas->history.shapes.append(rect); // on the left monitor
    // Also on monitor B, whose area is 1280 x 1024.
    overlay.toolbar->move(100, 300);
    current.geometries = {PRIMARY};
    current.primary_available = PRIMARY;
    current.names = QStringList{"A"};
    overlay.follow_screens();
    QCOMPARE(overlay.canvas->history.shapes.size(), 1);
    // The remaining shape moves back with monitor A: 1780 - 1280 = 500.
    QCOMPARE(overlay.canvas->history.shapes[0].p0, QPointF(500, 300));
    QCOMPARE(overlay.toolbar->geometry(), toolbar_before);
}

void TestOverlay::closing_the_window_ends_the_loop_with_zero()
{
    // Keeps Qt from quitting by itself when the last window closes, so the end of the loop has to
    // come from the overlay.
    QApplication::setQuitOnLastWindowClosed(false);
    SettingsFolder folder;
    Overlay overlay(folder.ini(), actions, screens_of({PRIMARY}, PRIMARY));
    overlay.show();
    // Hidden first and closed 10 ms later: hiding must leave the loop running, and closing a
    // window that is already hidden must still end it.
    QTimer::singleShot(0, &overlay, [&overlay] { overlay.hide(); });
    QTimer::singleShot(10, &overlay, [&overlay] { overlay.close(); });
    QCOMPARE(QApplication::exec(), 0);
}

QTEST_MAIN(TestOverlay)
#include "tst_overlay.moc"
