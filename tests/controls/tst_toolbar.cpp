#include "annotation/canvas.h"
#include "controls/flowlayout.h"
#include "controls/palettebutton.h"
#include "controls/toggleswitch.h"
#include "controls/toolbar.h"
#include "shell/overlay.h"
#include "toolbarfixture.h"

#include <QButtonGroup>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(QMargins)

namespace {

using Fixture = ToolbarFixture;

QStringList tool_names()
{
    return {"freehand", "rect", "circle", "arrow", "laser"};
}

// Counts the events of one type that reach the watched object.
struct EventCounter : QObject
{
    explicit EventCounter(QEvent::Type counted_type)
        : type(counted_type)
    {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == type;
        return false;
    }
    QEvent::Type type;
    int count = 0;
};

// The union of the areas painted on the watched widget.
struct PaintedArea : QObject
{
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            region += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
    QRegion region;
};

} // namespace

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
    void canvas_repaints_after_each_change_data();
    void canvas_repaints_after_each_change();

    void scaled_style_data();
    void scaled_style();
    void zoom_scales_sizes_data();
    void zoom_scales_sizes();
    void same_zoom_twice_gives_identical_sheets();
    void wrap_width_follows_the_screen_data();
    void wrap_width_follows_the_screen();
    void too_tall_toolbar_steps_the_zoom_down();
    void mode_border_follows_click_through();
    void placed_at_top_centre_and_dragged_with_any_button();
    void click_then_drag_moves_the_toolbar();
};

void TestToolbar::restores_stored_state_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("tool");
    QTest::addColumn<int>("checked_preset");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<bool>("fade_enabled");
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("fade");
    QTest::addColumn<int>("radius");

    QTest::newRow("no file") << QByteArray() << "rect" << 0 << QColor("#ff3b30") << true << 4 << 5.0
                             << 12;
    QTest::newRow("stored choices") << QByteArray("tool=arrow\ncolor=#34c759\nfade_enabled=false\n"
                                                  "width=7\nfade=9\nradius=30\n")
                                    << "arrow" << 2 << QColor("#34c759") << false << 7 << 9.0 << 30;
    QTest::newRow("colour in no slot checks preset 1 but draws the stored colour")
        << QByteArray("color=#123456\n") << "rect" << 0 << QColor("#123456") << true << 4 << 5.0
        << 12;
    QTest::newRow("colour in two slots checks the later one")
        << QByteArray("palette=\"#111111,#222222,#111111,#333333,#444444\"\ncolor=#111111\n")
        << "rect" << 2 << QColor("#111111") << true << 4 << 5.0 << 12;
    QTest::newRow("upper-case colour matches its slot")
        << QByteArray("color=#FFCC00\n") << "rect" << 1 << QColor("#ffcc00") << true << 4 << 5.0
        << 12;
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
    const QByteArray before = file.isEmpty() ? QByteArray() : QByteArray("[General]\n") + file;

    Toolbar &toolbar = f.start();
    QCOMPARE(toolbar._tool_buttons.value(tool)->isChecked(), true);
    QCOMPARE(toolbar.tool_group->checkedButton(), toolbar._tool_buttons.value(tool));
    QCOMPARE(toolbar.color_group->checkedButton(), toolbar._preset_buttons[checked_preset]);
    QCOMPARE(toolbar.fade_toggle->isChecked(), fade_enabled);
    QCOMPARE(f.canvas().current_tool, tool);
    QCOMPARE(f.canvas().current_color, color);
    QCOMPARE(f.canvas().fade_enabled, fade_enabled);
    QCOMPARE(f.canvas().current_width, width);
    QCOMPARE(f.canvas().fade_seconds, fade);
    QCOMPARE(f.canvas().current_radius, radius);

    // Starting only reads.
    QFile stored(f.ini());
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
    QCOMPARE(toolbar._preset_buttons[2]->text(), QString("3"));
    QCOMPARE(toolbar.close_btn->text(), QString("\u2715"));
    QCOMPARE(toolbar._tool_buttons["laser"]->text(), QString("\U0001F534"));
}

void TestToolbar::tool_and_preset_clicks_write_their_keys()
{
    Fixture f;
    Toolbar &toolbar = f.start();
    QTest::mouseClick(toolbar._tool_buttons["circle"], Qt::LeftButton);
    QCOMPARE(f.canvas().current_tool, QString("circle"));
    QCOMPARE(f.stored("tool").toString(), QString("circle"));
    QVERIFY(toolbar._tool_buttons["circle"]->isChecked());
    QVERIFY(!toolbar._tool_buttons["rect"]->isChecked());

    QTest::mouseClick(toolbar._preset_buttons[3], Qt::LeftButton);
    QCOMPARE(f.canvas().current_color, QColor("#4f8cff"));
    QCOMPARE(f.stored("color").toString(), QString("#4f8cff"));

    // Clicking the checked button keeps it checked and writes again.
    f.forget_file();
    QTest::mouseClick(toolbar._tool_buttons["circle"], Qt::LeftButton);
    QVERIFY(toolbar._tool_buttons["circle"]->isChecked());
    QCOMPARE(f.stored("tool").toString(), QString("circle"));
}

void TestToolbar::triggers_write_even_unchanged_values()
{
    Fixture f;
    Toolbar &toolbar = f.start();
    for (const QString &tool : tool_names()) {
        toolbar.trigger_tool(tool);
        QCOMPARE(f.canvas().current_tool, tool);
        QCOMPARE(f.stored("tool").toString(), tool);
    }
    toolbar.trigger_color_slot(4);
    QCOMPARE(f.stored("color").toString(), QString("#ffffff"));
    QVERIFY(toolbar._preset_buttons[4]->isChecked());

    f.forget_file();
    toolbar.trigger_color_slot(4);
    QCOMPARE(f.stored("color").toString(), QString("#ffffff"));
    f.forget_file();
    toolbar._set_radius(12);
    QCOMPARE(f.stored("radius").toInt(), 12);
    toolbar._set_fade(7.9);
    QCOMPARE(f.stored("fade").toInt(), 7);
    QCOMPARE(f.canvas().fade_seconds, 7.0);
    toolbar._set_fade(40);
    QCOMPARE(f.stored("fade").toInt(), 15);
}

void TestToolbar::width_stops_at_its_bounds()
{
    Fixture f;
    f.store("width=40\n");
    Toolbar &toolbar = f.start();
    QCOMPARE(f.canvas().current_width, 12);
    toolbar.trigger_width_increase();
    QCOMPARE(f.stored("width").toInt(), 12);
    toolbar.trigger_width_decrease();
    QCOMPARE(f.stored("width").toInt(), 11);
    for (int i = 0; i < 20; ++i)
        toolbar.trigger_width_decrease();
    QCOMPARE(f.canvas().current_width, 2);
    QCOMPARE(f.stored("width").toInt(), 2);
}

void TestToolbar::out_of_range_triggers_do_nothing()
{
    Fixture f;
    Toolbar &toolbar = f.start();
    toolbar.trigger_color_slot(5);
    toolbar.trigger_color_slot(-1);
    toolbar.trigger_tool("Laser");
    toolbar.trigger_tool("eraser");
    QVERIFY(!QFile::exists(f.ini()));
    QCOMPARE(f.canvas().current_tool, QString("rect"));
    QVERIFY(toolbar._preset_buttons[0]->isChecked());
}

void TestToolbar::undo_and_clear_touch_only_finished_shapes()
{
    Fixture f;
    Toolbar &toolbar = f.start();
    Canvas &canvas = f.canvas();
    Shape first, second;
    first.type = second.type = "rect";
    second.width = 9;
    canvas.shapes = {first, second};
    canvas.drawing = true;
    canvas.live_shape = first;
    canvas.laser_trail = {{QPointF(1, 1), 0.0}};

    toolbar.trigger_undo();
    QCOMPARE(canvas.shapes.size(), 1);
    QCOMPARE(canvas.shapes[0].width, first.width);
    toolbar.trigger_undo();
    toolbar.trigger_undo();
    QVERIFY(canvas.shapes.isEmpty());

    canvas.shapes = {first, second};
    QTest::mouseClick(toolbar.clear_btn, Qt::LeftButton);
    QVERIFY(canvas.shapes.isEmpty());
    QVERIFY(canvas.live_shape.has_value());
    QVERIFY(canvas.drawing);
    QCOMPARE(canvas.laser_trail.size(), 1);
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
    QCOMPARE(toggled.count(), 0);
    QCOMPARE(f.stored("fade_enabled").toString(), QString("false"));

    QTest::mousePress(toolbar.fade_toggle, Qt::LeftButton);
    QVERIFY(f.canvas().fade_enabled);
    QCOMPARE(f.stored("fade_enabled").toString(), QString("true"));
}

using ToolbarAction = void (*)(Toolbar &);
Q_DECLARE_METATYPE(ToolbarAction)

void TestToolbar::canvas_repaints_after_each_change_data()
{
    QTest::addColumn<ToolbarAction>("action");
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
    f.screen = f.available = QRect(0, 0, 900, 300);
    Toolbar &toolbar = f.start();
    Canvas &canvas = f.canvas();
    for (QTimer *timer : canvas.findChildren<QTimer *>())
        timer->stop();
    Shape shape;
    shape.type = "rect";
    shape.p1 = QPointF(50, 50);
    canvas.shapes = {shape, shape};
    f.overlay->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.overlay.get()));
    QCoreApplication::processEvents();

    // Repaints of the toolbar's own area reach the canvas beneath it too.
    PaintedArea painted;
    canvas.installEventFilter(&painted);
    action(toolbar);
    QTRY_VERIFY(painted.region.contains(QPoint(0, canvas.height() - 1)));
}

void TestToolbar::scaled_style_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("scaled");
    QTest::newRow("100 %")
        << 100 << "a: 1px; b: 2px; c: 4px; d: 9px; e: 10px; f: 12px; g: 15px; h: 34px;"
        << "a: 1px; b: 3px; c: 5px; d: 12px; e: 14px; f: 16px; g: 20px; h: 46px;";
    QTest::newRow("50 % keeps at least one pixel") << 50 << "1px 2px 9px 15px 20px 34px"
                                                   << "1px 1px 6px 10px 14px 23px";
    QTest::newRow("200 % rounds the tie to even") << 200 << "15px 34px 1.5px"
                                                  << "40px 92px 4px";
    QTest::newRow("numbers without px stay")
        << 100 << "padding: 0; background: rgba(255,255,255,0.12); margin: 3 px;"
        << "padding: 0; background: rgba(255,255,255,0.12); margin: 3 px;";
}

void TestToolbar::scaled_style()
{
    QFETCH(int, zoom);
    QFETCH(QString, sheet);
    QFETCH(QString, scaled);
    Fixture f;
    Toolbar &toolbar = f.start();
    toolbar.apply_zoom(zoom, false);
    QCOMPARE(toolbar._scaled_style(sheet), scaled);
}

void TestToolbar::zoom_scales_sizes_data()
{
    QTest::addColumn<double>("asked");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("preset");
    QTest::addColumn<QSize>("fade_switch");
    QTest::addColumn<QMargins>("margins");
    QTest::addColumn<int>("spacing");
    QTest::newRow("50 %") << 50.0 << 50 << 23 << QSize(26, 14) << QMargins(7, 5, 7, 5) << 7;
    QTest::newRow("100 %") << 100.0 << 100 << 46 << QSize(51, 27) << QMargins(14, 11, 14, 11) << 14;
    QTest::newRow("150 %") << 150.0 << 150 << 69 << QSize(77, 40) << QMargins(20, 16, 20, 16) << 20;
    QTest::newRow("200 %") << 200.0 << 200 << 92 << QSize(103, 54) << QMargins(27, 22, 27, 22)
                           << 27;
    QTest::newRow("250 clamps to 200")
        << 250.0 << 200 << 92 << QSize(103, 54) << QMargins(27, 22, 27, 22) << 27;
    QTest::newRow("10 clamps to 50")
        << 10.0 << 50 << 23 << QSize(26, 14) << QMargins(7, 5, 7, 5) << 7;
    QTest::newRow("99.9 drops the fraction")
        << 99.9 << 99 << 45 << QSize(51, 27) << QMargins(13, 11, 13, 11) << 13;
}

void TestToolbar::zoom_scales_sizes()
{
    QFETCH(double, asked);
    QFETCH(int, zoom);
    QFETCH(int, preset);
    QFETCH(QSize, fade_switch);
    QFETCH(QMargins, margins);
    QFETCH(int, spacing);
    Fixture f;
    f.available = QRect(0, 0, 4000, 3000);
    Toolbar &toolbar = f.start();
    toolbar.apply_zoom(asked, false);
    QCOMPARE(toolbar.zoom_percent, zoom);
    QCOMPARE(toolbar.ui_scale, 1.35 * zoom / 100);
    for (PaletteButton *button : toolbar._preset_buttons) {
        QCOMPARE(button->size(), QSize(preset, preset));
        QCOMPARE(button->ui_scale, toolbar.ui_scale);
    }
    QCOMPARE(toolbar.fade_toggle->size(), fade_switch);
    QCOMPARE(toolbar.flow->contentsMargins(), margins);
    QCOMPARE(toolbar.flow->spacing(), spacing);
    QCOMPARE(toolbar.size(), toolbar.flow->sizeHint());
    QVERIFY(!QFile::exists(f.ini()));
}

void TestToolbar::same_zoom_twice_gives_identical_sheets()
{
    Fixture f;
    Toolbar &toolbar = f.start();
    toolbar.apply_zoom(150, false);
    QStringList first;
    for (QWidget *w : toolbar.findChildren<QWidget *>())
        first << w->styleSheet();
    const QString own = toolbar.styleSheet();
    toolbar.apply_zoom(150, false);
    QStringList second;
    for (QWidget *w : toolbar.findChildren<QWidget *>())
        second << w->styleSheet();
    QCOMPARE(second, first);
    QCOMPARE(toolbar.styleSheet(), own);
    QVERIFY(toolbar.undo_btn->styleSheet().contains("font-size: 38px")); // 19 * 2.025 = 38.475
}

void TestToolbar::wrap_width_follows_the_screen_data()
{
    QTest::addColumn<int>("screen_width");
    QTest::addColumn<int>("wrap_width");
    QTest::addColumn<bool>("wraps");
    QTest::newRow("wide screen, one row") << 1920 << 1888 << false;
    QTest::newRow("320 pixels give at least 300, several rows") << 320 << 300 << true;
}

void TestToolbar::wrap_width_follows_the_screen()
{
    QFETCH(int, screen_width);
    QFETCH(int, wrap_width);
    QFETCH(bool, wraps);
    Fixture f;
    f.available = QRect(0, 0, screen_width, 4000);
    Toolbar &toolbar = f.start();
    QCOMPARE(toolbar.flow->available_width, wrap_width);
    QVERIFY(toolbar.width() <= wrap_width);
    // The close button ends the strip: below the drag handle's row once it wraps.
    const QRect first = toolbar.drag_label->geometry();
    const QRect last = toolbar.close_btn->geometry();
    QVERIFY(first.isValid() && last.isValid());
    QCOMPARE(last.top() > first.bottom(), wraps);
}

void TestToolbar::too_tall_toolbar_steps_the_zoom_down()
{
    Fixture f;
    f.available = QRect(0, 0, 700, 4000);
    Toolbar &toolbar = f.start();
    toolbar.apply_zoom(170, false);
    const int height_at_170 = toolbar.height();
    toolbar.apply_zoom(180, false);
    QVERIFY(toolbar.height() > height_at_170);

    // Restarted on a screen on which 170 % fits and 180 % does not.
    f.overlay.reset();
    f.available = QRect(0, 0, 700, height_at_170 + 32);
    f.store("ui_zoom=200\n");
    Toolbar &restarted = f.start();
    QCOMPARE(restarted.zoom_percent, 170);
    QCOMPARE(f.stored("ui_zoom").toInt(), 200); // start-up stores nothing

    restarted.move(300, 300);
    restarted.apply_zoom(200);
    QCOMPARE(restarted.zoom_percent, 170);
    QCOMPARE(f.stored("ui_zoom").toInt(), 170);
    QCOMPARE(restarted.pos(), Overlay::_toolbar_home(f.available, {0, 0}, restarted.width()));
}

void TestToolbar::mode_border_follows_click_through()
{
    Fixture f;
    Toolbar &toolbar = f.start();
    QVERIFY(toolbar.styleSheet().endsWith("QWidget#toolbar { border: 5px solid #ff3b30; }"));
    QVERIFY(toolbar.styleSheet().contains("border-radius: 19px;"));
    QTest::mouseClick(toolbar.power_btn, Qt::LeftButton);
    QVERIFY(f.overlay->click_through);
    QVERIFY(toolbar.styleSheet().endsWith(
        "QWidget#toolbar { border: 1px solid rgba(255, 255, 255, 40); }"));
    toolbar.apply_zoom(200, false);
    QVERIFY(toolbar.styleSheet().endsWith(
        "QWidget#toolbar { border: 3px solid rgba(255, 255, 255, 40); }"));
}

void TestToolbar::placed_at_top_centre_and_dragged_with_any_button()
{
    Fixture f;
    f.available = QRect(0, 40, 1920, 1040);
    Toolbar &toolbar = f.start();
    QCOMPARE(toolbar.pos(), QPoint((1920 - toolbar.width()) / 2, 56));

    const QPoint start = toolbar.pos();
    QMouseEvent press(QEvent::MouseButtonPress, {5, 5}, Qt::RightButton, Qt::RightButton, {});
    QCoreApplication::sendEvent(toolbar.drag_label, &press);
    QMouseEvent move(QEvent::MouseMove, {25, 45}, Qt::NoButton, Qt::RightButton, {});
    QCoreApplication::sendEvent(toolbar.drag_label, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, {25, 45}, Qt::RightButton, {}, {});
    QCoreApplication::sendEvent(toolbar.drag_label, &release);
    QCOMPARE(toolbar.pos(), start + QPoint(20, 40));
    QMouseEvent stray(QEvent::MouseMove, {100, 100}, Qt::NoButton, {}, {});
    QCoreApplication::sendEvent(toolbar.drag_label, &stray);
    QCOMPARE(toolbar.pos(), start + QPoint(20, 40));
}

// The second press of a quick click-then-press arrives at the handle as a
// double click, through the window system's own double-click detection.
void TestToolbar::click_then_drag_moves_the_toolbar()
{
    Fixture f;
    Toolbar &toolbar = f.start();
    f.overlay->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.overlay.get()));
    QWindow *window = f.overlay->windowHandle();
    const QPoint grip = toolbar.drag_label->mapTo(f.overlay.get(), QPoint(4, 4));
    const QPoint start = toolbar.pos();

    int time = QTest::lastMouseTimestamp + QTest::mouseDoubleClickInterval;
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        qt_handleMouseEvent(window, at, window->mapToGlobal(at), held, Qt::LeftButton, type, {},
                            ++time);
        QCoreApplication::processEvents();
    };
    EventCounter double_clicks(QEvent::MouseButtonDblClick);
    toolbar.drag_label->installEventFilter(&double_clicks);
    send(QEvent::MouseButtonPress, grip, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, grip, Qt::NoButton);
    send(QEvent::MouseButtonPress, grip, Qt::LeftButton);
    send(QEvent::MouseMove, grip + QPoint(30, 50), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, grip + QPoint(30, 50), Qt::NoButton);
    QTest::lastMouseTimestamp = time + QTest::mouseDoubleClickInterval;
    QCOMPARE(double_clicks.count, 1);
    QCOMPARE(toolbar.pos(), start + QPoint(30, 50));
}

QTEST_MAIN(TestToolbar)
#include "tst_toolbar.moc"
