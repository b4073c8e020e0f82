// The per-output view: pointer input reaches the one canvas in canvas
// coordinates, also beyond the view's edges while a button is held, and the
// view shows the canvas's part that lies on its output.

#include "annotation/canvas.h"
#include "platform/outputview.h"

#include <QtTest>

namespace {

// The view of a second output, right of a first one of 1920 pixels.
const QPoint SECOND_OUTPUT(1920, 0);

void send(QWidget *widget, QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace

class TestOutputView : public QObject
{
    Q_OBJECT

private slots:
    void drags_reach_the_canvas_data();
    void drags_reach_the_canvas();
    void text_typed_on_its_output_reaches_the_canvas();
    void shows_its_part_of_the_canvas();
    void repaints_only_changes_on_its_output();
    void pointer_shape_follows_the_canvas();
};

void TestOutputView::pointer_shape_follows_the_canvas()
{
    Canvas canvas;
    canvas.setCursor(Qt::IBeamCursor);
    OutputView view(&canvas, SECOND_OUTPUT);
    QCOMPARE(view.cursor().shape(), Qt::IBeamCursor);
    canvas.setCursor(Qt::CrossCursor);
    QCOMPARE(view.cursor().shape(), Qt::CrossCursor);
}

void TestOutputView::drags_reach_the_canvas_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<QPointF>("p0");
    QTest::addColumn<QPointF>("p1");
    QTest::newRow("within the output")
        << QPoint(100, 200) << QPoint(400, 500) << QPointF(2020, 200) << QPointF(2320, 500);
    // While the button is held the compositor goes on sending the pointer to
    // the surface where the press was, in its coordinates.
    QTest::newRow("on to the output on the left")
        << QPoint(100, 200) << QPoint(-300, 600) << QPointF(2020, 200) << QPointF(1620, 600);
}

void TestOutputView::drags_reach_the_canvas()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, release);
    QFETCH(QPointF, p0);
    QFETCH(QPointF, p1);
    Canvas canvas;
    canvas.setGeometry(0, 0, 3840, 1080);
    canvas.current_tool = QStringLiteral("rect");
    OutputView view(&canvas, SECOND_OUTPUT);
    view.resize(1920, 1080);

    send(&view, QEvent::MouseButtonPress, press, Qt::LeftButton);
    send(&view, QEvent::MouseMove, (press + release) / 2, Qt::LeftButton);
    send(&view, QEvent::MouseMove, release, Qt::LeftButton);
    send(&view, QEvent::MouseButtonRelease, release, Qt::NoButton);

    QCOMPARE(canvas.history.shapes.size(), 1);
    QCOMPARE(canvas.history.shapes.first().p0, p0);
    QCOMPARE(canvas.history.shapes.first().p1, p1);
}

// The keyboard goes to the view of the output where the text was placed.
void TestOutputView::text_typed_on_its_output_reaches_the_canvas()
{
    Canvas canvas;
    canvas.setGeometry(0, 0, 3840, 1080);
    canvas.current_tool = QStringLiteral("text");
    OutputView view(&canvas, SECOND_OUTPUT);
    view.resize(1920, 1080);
    send(&view, QEvent::MouseButtonPress, QPoint(100, 200), Qt::LeftButton);
    send(&view, QEvent::MouseButtonRelease, QPoint(100, 200), Qt::NoButton);
    QTest::keyClicks(&view, QStringLiteral("Hi"));
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("ü"));
    QCoreApplication::sendEvent(&view, &composed);
    QTest::keyClick(&view, Qt::Key_Escape);
    QCOMPARE(canvas.history.shapes.size(), 1);
    QCOMPARE(canvas.history.shapes.first().text, QStringLiteral("Hiü"));
    QCOMPARE(canvas.history.shapes.first().p0, QPointF(2020, 200));
}

void TestOutputView::shows_its_part_of_the_canvas()
{
    Canvas canvas;
    canvas.setGeometry(0, 0, 3840, 1080);
    canvas.fade_enabled = false;
    canvas.current_color = QColor(0x34, 0xc7, 0x59);
    canvas.current_width = 6;
    canvas.current_tool = QStringLiteral("rect");
    OutputView view(&canvas, SECOND_OUTPUT);
    view.resize(1920, 1080);
    send(&view, QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton);
    send(&view, QEvent::MouseMove, QPoint(300, 300), Qt::LeftButton);
    send(&view, QEvent::MouseButtonRelease, QPoint(300, 300), Qt::NoButton);

    const QImage image = view.grab().toImage();
    QCOMPARE(image.pixelColor(100, 200), canvas.current_color);
    QCOMPARE(image.pixelColor(300, 200), canvas.current_color);
    QCOMPARE(image.pixelColor(200, 200).alpha(), 1); // the drawing-mode backdrop
}

// A change on another output leaves the view alone; one on its output
// repaints the area there.
void TestOutputView::repaints_only_changes_on_its_output()
{
    Canvas canvas;
    canvas.setGeometry(0, 0, 3840, 1080);
    OutputView view(&canvas, SECOND_OUTPUT);
    view.resize(1920, 1080);

    QList<QRegion> painted;
    struct PaintLog : QObject
    {
        QList<QRegion> *regions;
        explicit PaintLog(QList<QRegion> *log)
            : regions(log)
        {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                *regions << static_cast<QPaintEvent *>(event)->region();
            return false;
        }
    } paint_log(&painted);
    view.installEventFilter(&paint_log);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTRY_VERIFY(!painted.isEmpty());
    painted.clear();

    // Both requests are made before the event loop runs, so a repaint the first
    // one asked for shows at the latest in the one that follows the second.
    view.show_canvas_change(QRegion(100, 100, 50, 50));
    view.show_canvas_change(QRegion(1900, 100, 50, 50));
    QTRY_VERIFY(!painted.isEmpty());
    QCOMPARE(painted, QList<QRegion>{QRegion(0, 100, 30, 50)});
}

QTEST_MAIN(TestOutputView)
#include "tst_outputview.moc"
