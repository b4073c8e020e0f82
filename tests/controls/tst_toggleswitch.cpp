/*
 * Checks a small on/off switch widget from three sides: the state it reports, the pixels it paints
 * and the toggled signal it emits. Each test builds its own ToggleSwitch, drives it by mouse
 * events or by setChecked, then reads isChecked(), a signal spy or an image of the widget. The
 * helpers render to a transparent image, send a press with its release, and count paint events.
 * User presses must flip and report, while setChecked must change the state and repaint without a
 * signal.
 */
#include "controls/toggleswitch.h"

#include <QImage>
#include <QSignalSpy>
#include <QtTest>

namespace {

const QColor ON_TRACK("#34c759");
const QColor OFF_TRACK("#5a5a5e");

QImage render(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so without this fill the alpha checks on the
    // corners and the border would read random values.
    image.fill(Qt::transparent);
    // Without the window background that a top-level widget would get: only
    // what the widget paints itself.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

void press(QWidget &widget, Qt::MouseButton button)
{
    // The point (10, 10) lies inside the default 38x20 size and away from its edges.
    QTest::mousePress(&widget, button, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseRelease(&widget, button, Qt::NoModifier, QPoint(10, 10));
}

// Counts the paint events that reach a widget.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets the event go on to the widget, so counting does not stop it from
        // painting.
        return false;
    }
};

} // namespace

class TestToggleSwitch : public QObject
{
    Q_OBJECT

private slots:
    void construction();
    void painting_data();
    void painting();
    void left_press_flips_and_reports();
    void other_buttons_do_nothing();
    void double_click_flips_twice();
    void set_checked_is_silent();
};

void TestToggleSwitch::construction()
{
    ToggleSwitch on;
    QVERIFY(on.isChecked());
    QCOMPARE(on.size(), QSize(38, 20));
    QCOMPARE(on.minimumSize(), QSize(38, 20));
    QCOMPARE(on.maximumSize(), QSize(38, 20));
    QCOMPARE(on.cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(!ToggleSwitch(false).isChecked());
}

void TestToggleSwitch::painting_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QPoint>("knob_centre");
    QTest::addColumn<QPoint>("other_side");
    QTest::addColumn<QColor>("track");

    // The knob's centre lies half the height from its end: 38 - 10 = 28 when on and 10 when off.
    // At 51x27 that is 51 - 13.5 = 37.5, taken as pixel 37, and 13 on the left.
    QTest::newRow("38x20 on: knob right")
        << QSize(38, 20) << true << QPoint(28, 10) << QPoint(10, 10) << ON_TRACK;
    QTest::newRow("38x20 off: knob left")
        << QSize(38, 20) << false << QPoint(10, 10) << QPoint(28, 10) << OFF_TRACK;
    QTest::newRow("51x27 on: knob right")
        << QSize(51, 27) << true << QPoint(37, 13) << QPoint(13, 13) << ON_TRACK;
    QTest::newRow("51x27 off: knob left")
        << QSize(51, 27) << false << QPoint(13, 13) << QPoint(37, 13) << OFF_TRACK;
}

void TestToggleSwitch::painting()
{
    QFETCH(QSize, size);
    QFETCH(bool, checked);
    QFETCH(QPoint, knob_centre);
    QFETCH(QPoint, other_side);
    QFETCH(QColor, track);

    ToggleSwitch toggle(checked);
    toggle.setFixedSize(size);
    const QImage image = render(toggle);

    QCOMPARE(image.pixelColor(knob_centre), QColor(Qt::white));
    QCOMPARE(image.pixelColor(other_side), track);
    QCOMPARE(image.pixelColor(size.width() / 2, size.height() / 2), track);
    // Round ends and the 1-pixel inset leave the corners and the border untouched.
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(image.pixelColor(size.width() - 1, size.height() - 1).alpha(), 0);
    QCOMPARE(image.pixelColor(size.width() / 2, 0).alpha(), 0);
    QCOMPARE(image.pixelColor(size.width() / 2, 1), track);
}

void TestToggleSwitch::left_press_flips_and_reports()
{
    ToggleSwitch toggle;
    QSignalSpy spy(&toggle, &ToggleSwitch::toggled);

    press(toggle, Qt::LeftButton);
    QVERIFY(!toggle.isChecked());
    press(toggle, Qt::LeftButton);
    QVERIFY(toggle.isChecked());

    QCOMPARE(spy.count(), 2);
    // The signal carries the new state: the switch starts on, so the first press reports false and
    // the second true.
    QCOMPARE(spy.at(0).at(0).toBool(), false);
    QCOMPARE(spy.at(1).at(0).toBool(), true);
    QCOMPARE(render(toggle).pixelColor(28, 10), QColor(Qt::white));
}

void TestToggleSwitch::other_buttons_do_nothing()
{
    // Starts off, so that a wrong flip would show as checked.
    ToggleSwitch toggle(false);
    QSignalSpy spy(&toggle, &ToggleSwitch::toggled);

    press(toggle, Qt::RightButton);
    press(toggle, Qt::MiddleButton);

    QVERIFY(!toggle.isChecked());
    QCOMPARE(spy.count(), 0);
}

// The toolkit hands the second click of a double click to the press handler.
void TestToggleSwitch::double_click_flips_twice()
{
    ToggleSwitch toggle;
    QSignalSpy spy(&toggle, &ToggleSwitch::toggled);

    const QPoint at(10, 10);
    const QPoint global = toggle.mapToGlobal(at);
    QMouseEvent first(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, {}, {});
    QMouseEvent second(QEvent::MouseButtonDblClick, at, global, Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(&toggle, &first);
    QApplication::sendEvent(&toggle, &release);
    QApplication::sendEvent(&toggle, &second);

    // Two flips end where the switch began, so this check would also pass with no flip at all; the
    // signal count tells the two apart.
    QVERIFY(toggle.isChecked());
    QCOMPARE(spy.count(), 2);
}

void TestToggleSwitch::set_checked_is_silent()
{
    ToggleSwitch toggle;
    toggle.show();
    QVERIFY(QTest::qWaitForWindowExposed(&toggle));
    // Paints from showing the window are worked off here, before the counter is installed, so they
    // are not counted below.
    QCoreApplication::processEvents();
    QSignalSpy spy(&toggle, &ToggleSwitch::toggled);
    PaintCounter counter;
    toggle.installEventFilter(&counter);

    // The switch is already on, so this call must not cause a repaint.
    toggle.setChecked(true);
    QCoreApplication::processEvents();
    QCOMPARE(counter.paints, 0);

    toggle.setChecked(false);
    QVERIFY(!toggle.isChecked());
    QTRY_COMPARE(counter.paints, 1);
    // Rendering sends the widget a paint event of its own, so it has to come after the paint count
    // is checked.
    QCOMPARE(render(toggle).pixelColor(10, 10), QColor(Qt::white));
    QCOMPARE(spy.count(), 0);
}

QTEST_MAIN(TestToggleSwitch)
#include "tst_toggleswitch.moc"
