// The layer-shell integration's geometry and input regions: the overlay
// window covers the primary output and shows the canvas of the whole desktop
// shifted into place; in click-through mode only the toolbar's rectangle
// takes the pointer there and nothing does on the other outputs.

#include "annotation/canvas.h"
#include "platform/outputview.h"
#include "platform/screenlayout.h"
#include "platform/waylanddesktop.h"

#include <QWindow>
#include <QtTest>

class TestWaylandDesktop : public QObject
{
    Q_OBJECT

private slots:
    void places_window_and_canvas_data();
    void places_window_and_canvas();
    void input_regions_follow_the_mode();
};

void TestWaylandDesktop::places_window_and_canvas_data()
{
    QTest::addColumn<QVector<QRect>>("screens");
    // The part of the primary output that panels leave free, which is all the layout says about
    // which output is the primary one.
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("window");
    // In window coordinates: the top left of all outputs together minus the top left of the
    // window.
    QTest::addColumn<QRect>("canvas");
    const QRect primary(0, 0, 1920, 1080);
    // A 40 pixel panel at the top. The rows using it still expect the window at y 0 with the full
    // 1080 height, so the free area may select the output but not size the window.
    const QRect panelled(0, 40, 1920, 1040);
    QTest::newRow("one output") << QVector<QRect>{primary} << panelled << primary
                                << QRect(0, 0, 1920, 1080);
    QTest::newRow("second output on the right")
        << QVector<QRect>{primary, QRect(1920, 0, 1920, 1080)} << panelled << primary
        << QRect(0, 0, 3840, 1080);
    QTest::newRow("second output on the left, listed first")
        << QVector<QRect>{QRect(-1280, 0, 1280, 1024), primary} << panelled << primary
        << QRect(-1280, 0, 3200, 1080);
    // The outputs together start at x 0 and the window at 1280, so the canvas sits at 0 - 1280 =
    // -1280.
    QTest::newRow("primary output on the right")
        << QVector<QRect>{QRect(0, 0, 1280, 1024), QRect(1280, 0, 1920, 1080)}
        << QRect(1280, 0, 1920, 1080) << QRect(1280, 0, 1920, 1080) << QRect(-1280, 0, 3200, 1080);
}

void TestWaylandDesktop::places_window_and_canvas()
{
    QFETCH(QVector<QRect>, screens);
    QFETCH(QRect, available);
    QFETCH(QRect, window);
    QFETCH(QRect, canvas);
    const WaylandDesktop desktop;
    const ScreenLayout layout{screens, available};
    QCOMPARE(desktop.window_area(layout), window);
    QCOMPARE(desktop.canvas_area(nullptr, layout), canvas);
}

void TestWaylandDesktop::input_regions_follow_the_mode()
{
    Canvas canvas;
    QWidget overlay;
    overlay.resize(1920, 1080);
    WaylandDesktop desktop;
    // Added by hand, so the test needs no second output.
    desktop.views.push_back(std::make_unique<OutputView>(&canvas, QPoint(1920, 0)));
    OutputView &view = *desktop.views.front();
    view.resize(1920, 1080);
    // winId() creates the native window; before that windowHandle() is null and the mask() calls
    // below would dereference it.
    overlay.winId();
    view.winId();

    const QRect toolbar(500, 16, 900, 70);
    desktop.set_input_region(&overlay, toolbar);
    QCOMPARE(overlay.windowHandle()->mask(), QRegion(toolbar));
    const QRegion elsewhere = view.windowHandle()->mask();
    QVERIFY(!elsewhere.isEmpty()); // an empty mask would mean the whole surface
    QVERIFY(!elsewhere.intersects(view.rect()));

    // With no rectangle both masks must be cleared, which gives the pointer back to both surfaces.
    desktop.set_input_region(&overlay, std::nullopt);
    QVERIFY(overlay.windowHandle()->mask().isEmpty());
    QVERIFY(view.windowHandle()->mask().isEmpty());
}

QTEST_MAIN(TestWaylandDesktop)
#include "tst_waylanddesktop.moc"
