// The toolbar's strip, setters and triggers: what it restores at start, what
// each click and hotkey writes, and that every change reaches the canvas.

#include "annotation/canvas.h"
#include "controls/flowlayout.h"
#include "controls/palettebutton.h"
#include "controls/toggleswitch.h"
#include "controls/toolbar.h"
#include "shell/overlay.h"
#include "toolbarfixture.h"

#include <QFile>
#include <QLabel>
#include <QPaintEvent>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

using Fixture = ToolbarFixture;

// Names in the order of the strip's tool buttons; spelling and case matter, as trigger_tool
// ignores "Laser".
QStringList expected_tools()
{
    return {"freehand", "rect", "circle", "arrow", "laser"};
}

// The union of the areas painted on the watched widget.
struct PaintedArea : QObject
{
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The type is checked first because the cast to QPaintEvent holds for paint events alone.
        if (event->type() == QEvent::Paint)
            region += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
    QRegion region;
};

using ToolbarAction = void (*)(Toolbar &);

} // namespace

// Lets the function pointer travel through a test data column. The macro specialises a Qt template
// and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(ToolbarAction)

class TestToolbar : public QObject
{
    Q_OBJECT

private slots:
    void restores_stored_state_data();
    void restores_stored_state();
    void widgets_in_order_with_tooltips();
    void tool_and_preset_clicks_write_their_keys();
    void triggers_write_even_unchanged_values();
    void width_stops_at_its_bounds();
    void out_of_range_triggers_do_nothing();
    void undo_and_clear_touch_only_finished_shapes();
    void fade_switch_and_hotkey_agree();
    void undo_brings_back_what_the_fade_switch_took();
    void canvas_repaints_after_each_change_data();
    void canvas_repaints_after_each_change();
};

void TestToolbar::restores_stored_state_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("tool");
    // A zero-based slot; -1 stands for no checked preset, where the group's checkedButton() is
    // null.
    QTest::addColumn<int>("checked_preset");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<bool>("fade_enabled");
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("fade");
    QTest::addColumn<int>("radius");

    // An empty byte array means that no settings file is stored, so this row pins the defaults.
    QTest::newRow("no file") << QByteArray() << "rect" << 0 << QColor("#ff3b30") << true << 4 << 5.0
                             << 12;
    // Each value differs from its default in the row above, so a key that was not read would show
    // up.
    QTest::newRow("stored choices") << QByteArray("tool=arrow\ncolor=#34c759\nfade_enabled=false\n"
                                                  "width=7\nfade=9\nradius=30\n")
                                    << "arrow" << 2 << QColor("#34c759") << false << 7 << 9.0 << 30;
    QTest::newRow("colour in no slot checks no preset and draws the stored colour")
        << QByteArray("color=#123456\n") << "rect" << -1 << QColor("#123456") << true << 4 << 5.0
        << 12;
    // The quotes keep the palette one string, since an ini value with bare commas is read back as
    // a list. The colour #111111 sits in slots 0 and 2, and slot 2 wins.
    QTest::newRow("colour in two slots checks the later one")
        << QByteArray("palette=\"#111111,#222222,#111111,#333333,#444444\"\ncolor=#111111\n")
        << "rect" << 2 << QColor("#111111") << true << 4 << 5.0 << 12;
    QTest::newRow("upper-case colour matches its slot")
        << QByteArray("color=#FFCC00\n") << "rect" << 1 << QColor("#ffcc00") << true << 4 << 5.0
        << 12;
    // Each number lies outside its range: 40 comes down to 12, 0 goes up to 1.0 and 100 comes down
    // to 60.
    QTest::newRow("numbers are clamped") << QByteArray("width=40\nfade=0\nradius=100\n") << "rect"
                                         << 0 << QColor("#ff3b30") << true << 12 << 1.0 << 60;
}

void TestToolbar::restores_stored_state()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, tool);
    QFETCH(int, checked_preset);
    QFETCH(QColor, color);
    QFETCH(bool, fade_enabled);
    QFETCH(int, width);
    QFETCH(double, fade);
    QFETCH(int, radius);
    Fixture f;
    if (!file.isEmpty())
        f.store(file);
    // The bytes expected on disk: ini settings keep keys without a group under a [General] header.
    const QByteArray before = file.isEmpty() ? QByteArray() : QByteArray("[General]\n") + file;

    Toolbar &toolbar = f.start();
    QCOMPARE(f.tool_button(tool)->isChecked(), true);
    QCOMPARE(toolbar.tool_group->checkedButton(), f.tool_button(tool));
    QCOMPARE(toolbar.color_group->checkedButton(), f.preset(checked_preset));
    QCOMPARE(toolbar.fade_toggle->isChecked(), fade_enabled);
    QCOMPARE(f.canvas().current_tool, tool);
    QCOMPARE(f.canvas().current_color, color);
    QCOMPARE(f.canvas().fade_enabled, fade_enabled);
    QCOMPARE(f.canvas().current_width, width);
    QCOMPARE(f.canvas().fade_seconds, fade);
    QCOMPARE(f.canvas().current_radius, radius);

    // Starting only reads.
    QFile stored(f.ini());
    // With nothing stored, starting must not create the file. Otherwise the bytes must be the same
    // as before, so even rewriting clamped or lower-cased values would fail here.
    if (before.isEmpty()) {
        QVERIFY(!stored.exists());
    } else {
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(stored.readAll(), before);
    }
}

void TestToolbar::widgets_in_order_with_tooltips()
{
    Fixture f;
    Toolbar &toolbar = f.start();
    QStringList tooltips;
    // Reads the widgets in layout order, so one list comparison fixes their number, their order
    // and their tooltips: the handle, five tools, five presets and six further controls.
    for (int i = 0; i < toolbar.flow->count(); ++i)
        tooltips << toolbar.flow->itemAt(i)->widget()->toolTip();
    QCOMPARE(tooltips, (QStringList{
                           "Leiste verschieben",
                           "Freihand (Strg+Alt+F)",
                           "Rechteck (Strg+Alt+R)",
                           "Kreis (Strg+Alt+K)",
                           "Pfeil (Strg+Alt+P)",
                           "Laserpointer (Strg+Alt+L)",
                           "#ff3b30 (Strg+Alt+1) \u2014 Rechtsklick zum Ändern",
                           "#ffcc00 (Strg+Alt+2) \u2014 Rechtsklick zum Ändern",
                           "#34c759 (Strg+Alt+3) \u2014 Rechtsklick zum Ändern",
                           "#4f8cff (Strg+Alt+4) \u2014 Rechtsklick zum Ändern",
                           "#ffffff (Strg+Alt+5) \u2014 Rechtsklick zum Ändern",
                           "Automatisch ausblenden an/aus (Strg+Alt+V)",
                           "Rückgängig (Strg+Alt+Z)",
                           "Alles löschen (Strg+Alt+X)",
                           "Klick-durch-Modus umschalten (Strg+Alt+D)",
                           "Setup: Größe und Darstellung",
                           "Schließen",
                       }));
    // Presets are indexed from 0 but labelled from 1, in step with their Strg+Alt+1 to Strg+Alt+5
    // hotkeys.
    QCOMPARE(f.preset(2)->text(), QString("3"));
    QCOMPARE(toolbar.close_btn->text(), QString("\u2715"));
    QCOMPARE(f.tool_button("laser")->text(), QString("\U0001F534"));
}

void TestToolbar::tool_and_preset_clicks_write_their_keys()
{
    Fixture f;
    f.start();
    QTest::mouseClick(f.tool_button("circle"), Qt::LeftButton);
    QCOMPARE(f.canvas().current_tool, QString("circle"));
    QCOMPARE(f.stored("tool").toString(), QString("circle"));
    QVERIFY(f.tool_button("circle")->isChecked());
    // Choosing one tool has to release the one checked at the start, as the tool buttons exclude
    // each other.
    QVERIFY(!f.tool_button("rect")->isChecked());

    QTest::mouseClick(f.preset(3), Qt::LeftButton);
    QCOMPARE(f.canvas().current_color, QColor("#4f8cff"));
    QCOMPARE(f.stored("color").toString(), QString("#4f8cff"));

    // Clicking the checked button keeps it checked and writes again.
    f.forget_file();
    QTest::mouseClick(f.tool_button("circle"), Qt::LeftButton);
    QVERIFY(f.tool_button("circle")->isChecked());
    QCOMPARE(f.stored("tool").toString(), QString("circle"));
}

void TestToolbar::triggers_write_even_unchanged_values()
{
    Fixture f;
    Toolbar &toolbar = f.start();
    // The tool starts as rect and the loop begins with freehand, so each step here is a real
    // change. The unchanged case follows below with the colour slot.
    for (const QString &tool : expected_tools()) {
        toolbar.trigger_tool(tool);
        QCOMPARE(f.canvas().current_tool, tool);
        QCOMPARE(f.stored("tool").toString(), tool);
    }
    toolbar.trigger_color_slot(4);
    QCOMPARE(f.stored("color").toString(), QString("#ffffff"));
    QVERIFY(f.preset(4)->isChecked());

    // Slot 4 is already chosen at this point, so finding its colour again proves that the repeated
    // trigger wrote it.
    f.forget_file();
    toolbar.trigger_color_slot(4);
    QCOMPARE(f.stored("color").toString(), QString("#ffffff"));
}

void TestToolbar::width_stops_at_its_bounds()
{
    Fixture f;
    // The file keeps 40 while the canvas starts with the clamped 12. The increase cannot widen the
    // line further, yet it writes, which replaces the 40 by 12.
    f.store("width=40\n");
    Toolbar &toolbar = f.start();
    QCOMPARE(f.canvas().current_width, 12);
    toolbar.trigger_width_increase();
    QCOMPARE(f.stored("width").toInt(), 12);
    toolbar.trigger_width_decrease();
    QCOMPARE(f.stored("width").toInt(), 11);
    // Nine steps bring the width from 11 down to 2; the other eleven must leave it there.
    for (int i = 0; i < 20; ++i)
        toolbar.trigger_width_decrease();
    QCOMPARE(f.canvas().current_width, 2);
    QCOMPARE(f.stored("width").toInt(), 2);
}

void TestToolbar::out_of_range_triggers_do_nothing()
{
    Fixture f;
    Toolbar &toolbar = f.start();
    // Slots run from 0 to 4, so 5 and -1 are the nearest values outside. The tool names below fail
    // by case and by being unknown.
    toolbar.trigger_color_slot(5);
    toolbar.trigger_color_slot(-1);
    toolbar.trigger_tool("Laser");
    toolbar.trigger_tool("eraser");
    // No file means that none of the four calls wrote a setting, not even the value already in
    // use.
    QVERIFY(!QFile::exists(f.ini()));
    QCOMPARE(f.canvas().current_tool, QString("rect"));
    QVERIFY(f.preset(0)->isChecked());
}

void TestToolbar::undo_and_clear_touch_only_finished_shapes()
{
    Fixture f;
    Toolbar &toolbar = f.start();
    Canvas &canvas = f.canvas();
    Shape first, second;
    first.type = second.type = Tool::Rect;
    // Gives the two shapes different widths, so the check after the first undo can tell that the
    // newer one went.
    second.width = 9;
    canvas.history.shapes = {first, second};
    // Sets up a shape still being drawn and a laser trail, neither of which belongs to the
    // finished shapes in the history.
    canvas.drawing = true;
    canvas.live_shape = first;
    canvas.laser_trail = {{QPointF(1, 1), 0.0}};

    toolbar.trigger_undo();
    QCOMPARE(canvas.history.shapes.size(), 1);
    QCOMPARE(canvas.history.shapes[0].width, first.width);
    toolbar.trigger_undo();
    // One undo more than there are shapes: on an empty history it must do nothing.
    toolbar.trigger_undo();
    QVERIFY(canvas.history.shapes.isEmpty());

    canvas.history.shapes = {first, second};
    QTest::mouseClick(toolbar.clear_btn, Qt::LeftButton);
    QVERIFY(canvas.history.shapes.isEmpty());
    QVERIFY(canvas.live_shape.has_value());
    QVERIFY(canvas.drawing);
    QCOMPARE(canvas.laser_trail.size(), 1);
    // Shapes are not settings, so neither undo nor clear writes the file.
    QVERIFY(!QFile::exists(f.ini()));
}

void TestToolbar::fade_switch_and_hotkey_agree()
{
    Fixture f;
    Toolbar &toolbar = f.start();
    QSignalSpy toggled(toolbar.fade_toggle, &ToggleSwitch::toggled);
    toolbar.trigger_toggle_fade();
    QVERIFY(!f.canvas().fade_enabled);
    QVERIFY(!toolbar.fade_toggle->isChecked());
    // The switch follows the trigger without emitting toggled, as setChecked is silent; a press on
    // the switch is what reports.
    QCOMPARE(toggled.count(), 0);
    QCOMPARE(f.stored("fade_enabled").toString(), QString("false"));

    // The press alone is enough, because the switch flips on the press and not on the release.
    QTest::mousePress(toolbar.fade_toggle, Qt::LeftButton);
    QVERIFY(f.canvas().fade_enabled);
    QCOMPARE(f.stored("fade_enabled").toString(), QString("true"));
}

// Switching fading on takes the shapes past their hold time; undo brings them
// back, holding afresh.
void TestToolbar::undo_brings_back_what_the_fade_switch_took()
{
    Fixture f;
    f.store("fade_enabled=false\n");
    Toolbar &toolbar = f.start();
    Canvas &canvas = f.canvas();
    double now = 100.0;
    // Replaces the canvas's time source. The lambda holds now by reference, so raising the
    // variable later moves the clock without waiting.
    canvas.scheduler.clock = [&now] { return now; };
    Shape old, young;
    old.type = young.type = Tool::Rect;
    // With the default hold of 5 seconds this gives 100 - 5 - 1 = 94, one second past its time.
    // The young shape dates from 99 and has four seconds left.
    old.created = now - canvas.fade_seconds - 1.0;
    young.created = now - 1.0;
    canvas.history.shapes = {old, young};

    QTest::mousePress(toolbar.fade_toggle, Qt::LeftButton);
    QVERIFY(canvas.fade_enabled);
    QCOMPARE(canvas.history.shapes.size(), 1);
    QCOMPARE(canvas.history.shapes.first().created, young.created);
    // The clock goes to 110 before the undo. The last shape must then carry 110 as its creation
    // time; with its old 94 it would be due to go again at once.
    now += 10.0;
    toolbar.trigger_undo();
    QCOMPARE(canvas.history.shapes.size(), 2);
    QCOMPARE(canvas.history.shapes.last().created, std::optional<double>(now));
}

void TestToolbar::canvas_repaints_after_each_change_data()
{
    QTest::addColumn<ToolbarAction>("action");
    // The explicit conversion turns the lambda into a plain function pointer. Without it the row
    // would hold the lambda's own type, which does not match the column.
    QTest::newRow("tool") << ToolbarAction([](Toolbar &t) { t.trigger_tool("circle"); });
    QTest::newRow("colour") << ToolbarAction([](Toolbar &t) { t.trigger_color_slot(3); });
    QTest::newRow("width") << ToolbarAction([](Toolbar &t) { t.trigger_width_increase(); });
    QTest::newRow("fading") << ToolbarAction([](Toolbar &t) { t.trigger_toggle_fade(); });
    QTest::newRow("undo") << ToolbarAction([](Toolbar &t) { t.trigger_undo(); });
    QTest::newRow("clear") << ToolbarAction([](Toolbar &t) { t.trigger_clear(); });
}

// The canvas does not repaint by itself when its fields change: every write
// asks it to.
void TestToolbar::canvas_repaints_after_each_change()
{
    QFETCH(ToolbarAction, action);
    Fixture f;
    // A fixed, wide screen leaves room beside and below the toolbar, which the check at the end
    // depends on.
    f.screen = f.available = QRect(0, 0, 900, 300);
    Toolbar &toolbar = f.start();
    Canvas &canvas = f.canvas();
    // Running timers could repaint the canvas by themselves and hide a change that failed to ask
    // for it.
    for (QTimer *timer : canvas.findChildren<QTimer *>())
        timer->stop();
    Shape shape;
    shape.type = Tool::Rect;
    shape.p1 = QPointF(50, 50);
    // Undo and clear need something to remove, or they would have no change to show.
    canvas.history.shapes = {shape, shape};
    f.overlay->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.overlay.get()));
    // Works off the paints caused by showing the window, before the filter starts to collect.
    QCoreApplication::processEvents();

    // Repaints of the toolbar's own area reach the canvas beneath it too.
    PaintedArea painted;
    canvas.installEventFilter(&painted);
    action(toolbar);
    // The bottom left pixel lies away from the toolbar at the top centre, so repainting the
    // toolbar does not cover it. The check waits, since a requested repaint arrives later through
    // the event loop.
    QTRY_VERIFY(painted.region.contains(QPoint(0, canvas.height() - 1)));
}

QTEST_MAIN(TestToolbar)
#include "tst_toolbar.moc"
