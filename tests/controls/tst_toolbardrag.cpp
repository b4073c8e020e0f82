// The toolbar's drag handle: a press with any button, a double click's second
// press included, starts a drag that carries the toolbar.

#include "controls/toolbar.h"
#include "shell/overlay.h"
#include "toolbarfixture.h"

#include <QLabel>
#include <QtTest>

namespace {

using Fixture = ToolbarFixture;

} // namespace

class TestToolbarDrag : public QObject
{
    Q_OBJECT

private slots:
    void placed_at_top_centre_and_dragged_with_any_button();
    void click_then_drag_moves_the_toolbar();
};

void TestToolbarDrag::placed_at_top_centre_and_dragged_with_any_button()
{
    Fixture f;
    f.available = QRect(0, 40, 1920, 1040);
    Toolbar &toolbar = f.start();
    // The available area starts at y = 40, so 56 leaves a gap of 16 above the toolbar, and x
    // centres it in the 1920 pixels.
    QCOMPARE(toolbar.pos(), QPoint((1920 - toolbar.width()) / 2, 56));

    const QPoint start = toolbar.pos();
    QWidget *label = toolbar.drag_label;
    // Points are local to the handle and are turned into global ones at the time of sending, when
    // the handle may already have moved.
    const auto send = [label](QEvent::Type type, QPoint at, Qt::MouseButton button,
                              Qt::MouseButtons held) {
        QMouseEvent event(type, at, label->mapToGlobal(at), button, held, {});
        QCoreApplication::sendEvent(label, &event);
    };
    send(QEvent::MouseButtonPress, {5, 5}, Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseMove, {25, 45}, Qt::NoButton, Qt::RightButton);
    // The handle has moved by now, so the same local point lies 20 and 40 pixels further on
    // globally. The release must not carry the toolbar along.
    send(QEvent::MouseButtonRelease, {25, 45}, Qt::RightButton, {});
    QCOMPARE(toolbar.pos(), start + QPoint(20, 40));
    // With the drag over, a move without a held button must leave the toolbar in place.
    send(QEvent::MouseMove, {100, 100}, Qt::NoButton, {});
    QCOMPARE(toolbar.pos(), start + QPoint(20, 40));
}

// The second press of a quick click-then-press arrives at the handle as a
// double click, through the window system's own double-click detection.
void TestToolbarDrag::click_then_drag_moves_the_toolbar()
{
    Fixture f;
    Toolbar &toolbar = f.start();
    f.overlay->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.overlay.get()));
    QWindow *window = f.overlay->windowHandle();
    // Events go to the overlay's window, so the grip point is expressed in the overlay's
    // coordinates.
    const QPoint grip = toolbar.drag_label->mapTo(f.overlay.get(), QPoint(4, 4));
    const QPoint start = toolbar.pos();

    // Starts a full interval after the last event, so the first press cannot pair with an earlier
    // one. Each event then adds 1 ms, putting the two presses 2 ms apart.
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
    // Moves the shared timestamp past these events, so later simulated clicks do not join them.
    QTest::lastMouseTimestamp = time + QTest::mouseDoubleClickInterval;
    // Proves that the second press came as a double click; otherwise the drag would pass as an
    // ordinary one.
    QCOMPARE(double_clicks.count, 1);
    QCOMPARE(toolbar.pos(), start + QPoint(30, 50));
}

QTEST_MAIN(TestToolbarDrag)
#include "tst_toolbardrag.moc"
