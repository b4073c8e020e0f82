// The toolbar's interface zoom: scaled sizes and sheets, wrapping within the
// screen, stepping down when too tall, and the mode border.

#include "config/settings.h"
#include "controls/flowlayout.h"
#include "controls/palettebutton.h"
#include "controls/toggleswitch.h"
#include "controls/toolbar.h"
#include "shell/overlay.h"
#include "toolbarfixture.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

// Checks how Toolbar::apply_zoom turns a zoom percentage into widget sizes and style sheets, and
// how the free area of the screen limits the result. The tests set the fixture's available area
// before start(), since the toolbar is fitted to it there, and then compare the live widgets. With
// false as its second argument apply_zoom leaves the settings alone; called without it, it stores
// the zoom actually reached. QMargins is declared as a metatype so that it can travel through a
// test data column.
Q_DECLARE_METATYPE(QMargins)

namespace {

using Fixture = ToolbarFixture;

} // namespace

class TestToolbarZoom : public QObject
{
    Q_OBJECT

private slots:
    void zoom_scales_sizes_data();
    void zoom_scales_sizes();
    void same_zoom_twice_gives_identical_sheets();
    void wrap_width_follows_the_screen_data();
    void wrap_width_follows_the_screen();
    void too_tall_toolbar_steps_the_zoom_down();
    void mode_border_follows_click_through();
};

void TestToolbarZoom::zoom_scales_sizes_data()
{
    // The scale is 1.35 * zoom / 100, so 2.025 at 150 %. The preset column agrees with 34 pixels
    // times the scale, rounded: 68.85 gives 69. The switch heights agree with 20 pixels where a
    // half goes to the even number: 13.5 gives 14 at 50 %, 40.5 gives 40 at 150 %.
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
    // Cut to 99, the scale is 1.3365 and 34 * 1.3365 = 45.4 gives 45; rounding up to 100 would
    // give 46.
    QTest::newRow("99.9 drops the fraction")
        << 99.9 << 99 << 45 << QSize(51, 27) << QMargins(13, 11, 13, 11) << 13;
}

void TestToolbarZoom::zoom_scales_sizes()
{
    QFETCH(double, asked);
    QFETCH(int, zoom);
    QFETCH(int, preset);
    QFETCH(QSize, fade_switch);
    QFETCH(QMargins, margins);
    QFETCH(int, spacing);
    Fixture f;
    // Large enough that the screen does not reduce even 200 %.
    f.available = QRect(0, 0, 4000, 3000);
    Toolbar &toolbar = f.start();
    toolbar.apply_zoom(asked, false);
    QCOMPARE(toolbar.zoom_percent, zoom);
    QCOMPARE(toolbar.ui_scale, 1.35 * zoom / 100);
    for (int slot = 0; slot < COLORS.size(); ++slot) {
        PaletteButton *button = f.preset(slot);
        QCOMPARE(button->size(), QSize(preset, preset));
        QCOMPARE(button->ui_scale, toolbar.ui_scale);
    }
    QCOMPARE(toolbar.fade_toggle->size(), fade_switch);
    QCOMPARE(toolbar.flow->contentsMargins(), margins);
    QCOMPARE(toolbar.flow->spacing(), spacing);
    QCOMPARE(toolbar.size(), toolbar.flow->sizeHint());
    QVERIFY(!QFile::exists(f.ini()));
}

void TestToolbarZoom::same_zoom_twice_gives_identical_sheets()
{
    Fixture f;
    Toolbar &toolbar = f.start();
    toolbar.apply_zoom(150, false);
    QStringList first;
    for (QWidget *w : toolbar.findChildren<QWidget *>())
        first << w->styleSheet();
    // findChildren() leaves out the toolbar itself, so its own sheet is compared separately.
    const QString own = toolbar.styleSheet();
    toolbar.apply_zoom(150, false);
    QStringList second;
    for (QWidget *w : toolbar.findChildren<QWidget *>())
        second << w->styleSheet();
    // A second call that appended to the sheets, or scaled sizes already scaled, would differ
    // here.
    QCOMPARE(second, first);
    QCOMPARE(toolbar.styleSheet(), own);
    QVERIFY(toolbar.undo_btn->styleSheet().contains("font-size: 38px")); // 19 * 2.025 = 38.475
}

void TestToolbarZoom::wrap_width_follows_the_screen_data()
{
    QTest::addColumn<int>("screen_width");
    QTest::addColumn<int>("wrap_width");
    QTest::addColumn<bool>("wraps");
    // The toolbar keeps 32 pixels free: 1920 - 32 = 1888. For 320 that leaves 288, which the lower
    // bound raises to 300.
    QTest::newRow("wide screen, one row") << 1920 << 1888 << false;
    QTest::newRow("320 pixels give at least 300, several rows") << 320 << 300 << true;
}

void TestToolbarZoom::wrap_width_follows_the_screen()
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
    // A default QRect has top 0 and bottom -1, so without this check two rectangles never laid out
    // would pass as wrapped.
    QVERIFY(first.isValid() && last.isValid());
    QCOMPARE(last.top() > first.bottom(), wraps);
}

void TestToolbarZoom::too_tall_toolbar_steps_the_zoom_down()
{
    Fixture f;
    f.available = QRect(0, 0, 700, 4000);
    Toolbar &toolbar = f.start();
    toolbar.apply_zoom(170, false);
    const int height_at_170 = toolbar.height();
    toolbar.apply_zoom(180, false);
    // The second half needs this: only if 180 % is taller can a screen be cut to fit 170 % and not
    // 180 %.
    QVERIFY(toolbar.height() > height_at_170);

    // Restarted on a screen on which 170 % fits and 180 % does not.
    f.overlay.reset();
    f.available = QRect(0, 0, 700, height_at_170 + 32);
    f.store("ui_zoom=200\n");
    Toolbar &restarted = f.start();
    QCOMPARE(restarted.zoom_percent, 170);
    QCOMPARE(f.stored("ui_zoom").toInt(), 200); // start-up stores nothing

    // Moved away first, so that the last comparison shows the toolbar being put back in its home
    // position.
    restarted.move(300, 300);
    restarted.apply_zoom(200);
    // The request for 200 is reduced again, and this time the reduced value replaces the stored
    // 200.
    QCOMPARE(restarted.zoom_percent, 170);
    QCOMPARE(f.stored("ui_zoom").toInt(), 170);
    QCOMPARE(restarted.pos(), Overlay::toolbar_home(f.available, {0, 0}, restarted.width()));
}

void TestToolbarZoom::mode_border_follows_click_through()
{
    Fixture f;
    Toolbar &toolbar = f.start();
    // The border rule has to come last in the sheet, where it wins over an earlier rule of equal
    // weight.
    QVERIFY(toolbar.styleSheet().endsWith("QWidget#toolbar { border: 5px solid #ff3b30; }"));
    QVERIFY(toolbar.styleSheet().contains("border-radius: 19px;"));
    QTest::mouseClick(toolbar.power_btn, Qt::LeftButton);
    QVERIFY(f.overlay->click_through);
    QVERIFY(toolbar.styleSheet().endsWith(
        "QWidget#toolbar { border: 1px solid rgba(255, 255, 255, 40); }"));
    toolbar.apply_zoom(200, false);
    // The thin border scales too: 1.35 gives 1 pixel at 100 %, 2.7 gives 3 at 200 %.
    QVERIFY(toolbar.styleSheet().endsWith(
        "QWidget#toolbar { border: 3px solid rgba(255, 255, 255, 40); }"));
}

QTEST_MAIN(TestToolbarZoom)
#include "tst_toolbarzoom.moc"
