#pragma once

// Fixtures of the canvas tests: mouse input, a canvas painted on request, and
// the twin that compares the frames of a shown canvas, as they reach the
// screen, with whole paints of the same state.

#include "annotation/canvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

inline void send(Canvas &canvas, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                 Qt::MouseButtons held)
{
    QMouseEvent event(type, pos, canvas.mapToGlobal(pos), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&canvas, &event);
}

inline void press(Canvas &c, QPoint p, Qt::MouseButton b = Qt::LeftButton)
{
    send(c, QEvent::MouseButtonPress, p, b, b);
}
inline void drag_to(Canvas &c, QPoint p)
{
    send(c, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
}
// A move with no button held.
inline void hover_to(Canvas &c, QPoint p)
{
    send(c, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
}
inline void release(Canvas &c, QPoint p, Qt::MouseButton b = Qt::LeftButton)
{
    send(c, QEvent::MouseButtonRelease, p, b, Qt::NoButton);
}

// A `_data` table with a row for each of these tools.
inline void tool_rows(std::initializer_list<const char *> tools)
{
    QTest::addColumn<QString>("tool");
    for (const char *tool : tools)
        QTest::newRow(tool) << QString::fromLatin1(tool);
}

inline QImage transparent_image(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A canvas on a clock the test sets, painted into an image on request.
struct Fixture
{
    double now = 100.0;
    Canvas canvas;

    Fixture()
    {
        canvas.resize(400, 300);
        canvas.scheduler.clock = [this] { return now; };
        canvas.scheduler.timer->stop();
    }

    QImage paint()
    {
        QImage image = transparent_image(canvas.size());
        canvas.render(&image, {}, {}, QWidget::DrawChildren);
        return image;
    }

    // A stroke runs through the two points; the other kinds lie between them.
    Shape finished(const QString &type, QPointF p0, QPointF p1, double created)
    {
        Shape shape;
        shape.type = *tool_from_name(type);
        if (shape.type == Tool::Freehand || shape.type == Tool::Highlighter) {
            shape.points = {p0, p1};
        } else {
            shape.p0 = p0;
            shape.p1 = p1;
        }
        shape.color = QColor(0, 0, 255);
        shape.width = 4;
        shape.radius = 0;
        shape.created = created;
        return shape;
    }
};

// A shown, translucent canvas that keeps the paints the toolkit sends it and,
// on `flush`, paints each of them into `screen` as a translucent window's
// backing store receives it: the paint's region cleared, then painted.
class ScreenCanvas : public Canvas
{
public:
    QImage screen;
    QVector<QRegion> paints;
    int painted = 0;

    ScreenCanvas() { setAttribute(Qt::WA_TranslucentBackground); }

    void show_exposed()
    {
        show();
        QVERIFY(QTest::qWaitForWindowExposed(this));
    }

    void flush()
    {
        const QVector<QRegion> pending = std::exchange(paints, {});
        for (const QRegion &region : pending) {
            QPainter clear(&screen);
            clear.setCompositionMode(QPainter::CompositionMode_Source);
            for (const QRect &r : region)
                clear.fillRect(r, Qt::transparent);
            clear.end();
            _rendering = true;
            // The region's top-left corner lands on the target offset.
            render(&screen, region.boundingRect().topLeft(), region, QWidget::DrawChildren);
            _rendering = false;
            ++painted;
        }
    }

    // A whole paint of the present state, into an image of its own.
    QImage whole_frame()
    {
        QImage image = transparent_image(size());
        _rendering = true;
        render(&image, {}, {}, QWidget::DrawChildren);
        _rendering = false;
        return image;
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        if (_rendering)
            Canvas::paintEvent(event);
        else
            paints.append(event->region());
    }

private:
    bool _rendering = false;
};

// When the canvas's timer fires next on the test's clock, followed from its
// state after each event. The canvas sets a single shot when it ticks or
// paints, or, after input within a refresh of the last paint, aims one at the
// end of that refresh; it leaves a repeating timer alone once it runs.
struct TimerWatch
{
    double due = std::numeric_limits<double>::infinity();

    void follow(const QTimer *timer, double now, bool rescheduled)
    {
        const double interval = timer->interval() / 1000.0;
        if (!timer->isActive())
            due = std::numeric_limits<double>::infinity();
        else if (!timer->isSingleShot())
            due = repeating ? due : now + interval;
        else if (rescheduled || repeating)
            due = now + interval;
        else
            due = std::min(due, now + interval); // aimed again at the same moment
        repeating = timer->isActive() && !timer->isSingleShot();
    }
    void fired(const QTimer *timer)
    {
        if (repeating)
            due += timer->interval() / 1000.0;
    }

private:
    bool repeating = false;
};

// Two canvases fed the same input and field writes on one clock: a shown one
// whose frames land on `screen` as the toolkit asks for them, and a hidden one
// painted whole for every comparison. The clock moves from one moment of the
// tick cycle to the next: to the moment the shown canvas's timer is due, or a
// frame later when it sleeps. Input arrives, chosen at random with a fixed
// seed, either at once or held back until the next tick has asked for its
// repaint, and a tick's paint may come `paint_delay` after its request.
struct Twin
{
    double now = 100.0;
    ScreenCanvas incremental;
    Canvas whole;
    double paint_delay = 0.0;
    std::mt19937 random;
    int ticks = 0;
    QString failure;

    explicit Twin(unsigned seed)
        : random(seed)
    {
        for (Canvas *c : {static_cast<Canvas *>(&incremental), &whole}) {
            c->resize(400, 300);
            c->scheduler.clock = [this] { return now; };
        }
        whole.scheduler.timer->stop();
        incremental.screen = transparent_image(incremental.size());
        incremental.show_exposed();
        settle(true);
    }

    template <typename F> void both(F change)
    {
        change(incremental);
        change(whole);
    }

    // Input and field writes; writers ask for a repaint, as the toolbar does.
    void input(std::function<void(Canvas &)> event)
    {
        if (random() % 3 == 0 && watch.due < std::numeric_limits<double>::infinity()) {
            late.push_back(event);
            return;
        }
        both(event);
        settle(false);
    }
    void set(std::function<void(Canvas &)> change)
    {
        input([change](Canvas &c) {
            change(c);
            c.update();
        });
    }
    void press(QPoint p)
    {
        input([p](Canvas &c) { ::press(c, p); });
    }
    void move(QPoint p)
    {
        input([p](Canvas &c) { drag_to(c, p); });
    }
    void release(QPoint p)
    {
        input([p](Canvas &c) { ::release(c, p); });
    }

    // The next moment of the cycle: the timer's tick if it is due within a
    // frame, else a frame later with the canvas asleep.
    void step()
    {
        if (!failure.isEmpty())
            return;
        const double frame = now + RepaintTracker::FRAME_SECONDS;
        if (watch.due > frame + 0.0005) {
            now = frame;
            for (const auto &event : std::exchange(late, {}))
                both(event);
            settle(false);
            return;
        }
        now = std::max(now, watch.due);
        ++ticks;
        QMetaObject::invokeMethod(incremental.scheduler.timer, "timeout");
        watch.fired(incremental.scheduler.timer);
        now += paint_delay;
        for (const auto &event : std::exchange(late, {}))
            both(event);
        settle(true);
    }

    bool timer_sleeps() const { return !incremental.scheduler.timer->isActive(); }

private:
    // When the shown canvas's timer fires next.
    TimerWatch watch;
    std::vector<std::function<void(Canvas &)>> late;

    void settle(bool ticked)
    {
        const int before = incremental.painted;
        QCoreApplication::sendPostedEvents();
        incremental.flush();
        const bool painted = incremental.painted != before;
        watch.follow(incremental.scheduler.timer, now, ticked || painted);
        // Input within a refresh of the last paint waits for the timer.
        if (ticked || painted)
            compare(painted);
    }

    // The lists are compared only after a paint: what a tick drops without
    // painting lies off the canvas, and a later paint may drop more of it.
    void compare(bool painted)
    {
        if (!failure.isEmpty())
            return;
        QImage expected = transparent_image(whole.size());
        whole.render(&expected, {}, {}, QWidget::DrawChildren);
        if (painted && (incremental.history.shapes.size() != whole.history.shapes.size() ||
                        incremental.laser_trail.size() != whole.laser_trail.size())) {
            failure = QString("at %1 s: the lists differ").arg(now, 0, 'f', 3);
            return;
        }
        const QImage &screen = incremental.screen;
        for (int y = 0; y < expected.height(); ++y) {
            const QRgb *got = reinterpret_cast<const QRgb *>(screen.constScanLine(y));
            const QRgb *want = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
            for (int x = 0; x < expected.width(); ++x) {
                if (got[x] != want[x]) {
                    failure = QString("at %1 s, tick %2: pixel (%3, %4) is %5, painted whole %6")
                                  .arg(now, 0, 'f', 3)
                                  .arg(ticks)
                                  .arg(x)
                                  .arg(y)
                                  .arg(got[x], 8, 16)
                                  .arg(want[x], 8, 16);
                    return;
                }
            }
        }
    }
};

inline void undo(Canvas &c)
{
    if (!c.history.shapes.isEmpty())
        c.history.shapes.removeLast();
}

// Small shapes of every finished kind all over the canvas, enough to be
// painted from a picture while fading is off.
inline void add_crowd(Canvas &c)
{
    const Tool kinds[] = {Tool::Freehand, Tool::Rect, Tool::Circle, Tool::Arrow};
    for (int i = 0; i < ShapeCache::MIN_SHAPES + 16; ++i) {
        Shape shape;
        shape.type = kinds[i % 4];
        shape.p0 = QPointF((i * 47) % 360, (i * 31) % 260);
        shape.p1 = shape.p0 + QPointF(25 + i % 20, 18 + i % 15);
        shape.points = {shape.p0, shape.p0 + QPointF(9, 14), shape.p1};
        shape.color = QColor::fromHsv((i * 53) % 360, 200, 230);
        shape.width = 2 + i % 5;
        shape.radius = i % 2 ? 6 : 0;
        shape.created = c.scheduler.clock();
        c.history.shapes.append(shape);
    }
}

// A working session: every kind of drag, setting writes in the middle of
// drags, the laser, undo and clear, undo of a clear and of fading switched
// on, mode switches, fading and expiry, a crowd of shapes.
inline void play_session(Twin &t)
{
    auto ticks = [&](int n) {
        for (int i = 0; i < n; ++i)
            t.step();
    };
    auto set = [&](std::function<void(Canvas &)> change) { t.set(change); };
    auto drag = [&](QPoint from, QPoint to, int steps, int moves_per_tick,
                    std::function<void(int)> midway = {}) {
        t.press(from);
        t.step();
        for (int i = 1; i <= steps; ++i) {
            const double f = double(i) / steps;
            const QPointF p =
                QPointF(from) + f * QPointF(to - from) + QPointF(0, 25 * std::sin(f * 6.0));
            t.move(p.toPoint());
            if (midway)
                midway(i);
            if (i % moves_per_tick == 0)
                t.step();
        }
        t.release(to);
        t.step();
    };

    ticks(3);
    set([](Canvas &c) { c.current_width = 6; });
    drag({20, 30}, {200, 60}, 40, 1);
    drag({30, 200}, {180, 260}, 30, 3, [&](int i) {
        if (i == 10)
            set([](Canvas &c) { c.current_width = 11; });
        if (i == 20)
            set([](Canvas &c) { c.current_color = QColor(0x34, 0xc7, 0x59); });
    });
    set([](Canvas &c) { c.current_tool = "rect"; });
    drag({100, 100}, {250, 220}, 10, 2);
    set([](Canvas &c) { c.current_radius = 30; });
    drag({260, 40}, {390, 140}, 8, 1);
    set([](Canvas &c) { c.current_tool = "circle"; });
    drag({150, 150}, {300, 280}, 12, 4);
    set([](Canvas &c) { c.current_tool = "arrow"; });
    drag({300, 50}, {310, 50}, 3, 1); // shorter than its head
    drag({60, 150}, {60, 150}, 6, 2); // back to the start: nothing kept
    drag({20, 280}, {380, 20}, 5, 1);
    set([](Canvas &c) { c.current_tool = "freehand"; });
    drag({40, 40}, {140, 120}, 12, 1, [&](int i) {
        if (i == 6)
            set([](Canvas &c) { c.current_tool = "rect"; });
    });
    set([](Canvas &c) { c.current_tool = "laser"; });
    drag({50, 250}, {350, 150}, 30, 1);
    ticks(10);
    set([](Canvas &c) { c.current_width = 3; }); // recolours and resizes the trail
    drag({350, 150}, {200, 20}, 10, 2);
    drag({380, 200}, {520, 260}, 12, 1); // the trail runs off the canvas
    set([](Canvas &c) { c.current_tool = "freehand"; });
    for (int i = 0; i < 2; ++i) { // a double click makes two dots
        t.press({380, 20});
        t.release({380, 20});
    }
    t.step();
    ticks(2);
    set([](Canvas &c) { c.current_tool = "rect"; });
    drag({350, 250}, {450, 350}, 4, 1); // runs off the canvas
    set([](Canvas &c) { c.current_tool = "circle"; });
    drag({420, 320}, {520, 390}, 4, 1); // wholly off the canvas
    set([](Canvas &c) { c.click_through = true; });
    ticks(2);
    set([](Canvas &c) { c.current_tool = "laser"; });
    drag({100, 100}, {200, 200}, 4, 1); // refused
    set([](Canvas &c) { c.click_through = false; });
    ticks(200); // the first shapes fade and go
    set(undo);
    ticks(20);
    set([](Canvas &c) { c.fade_seconds = 15.0; }); // fading ones come back
    ticks(3);
    set([](Canvas &c) { c.fade_seconds = 1.0; }); // and several go at once
    ticks(30);
    set(undo);
    set([](Canvas &c) { c.fade_enabled = false; });
    set([](Canvas &c) { c.current_tool = "circle"; });
    drag({10, 10}, {120, 90}, 5, 1);
    ticks(150);
    set(add_crowd); // many shapes holding still: painted from a picture of them
    set([](Canvas &c) { c.current_tool = "freehand"; });
    drag({30, 40}, {370, 260}, 15, 1);
    set([](Canvas &c) { c.current_tool = "laser"; });
    drag({370, 40}, {30, 260}, 15, 1);
    ticks(30);
    set(undo); // the picture is drawn afresh
    ticks(2);
    t.input([](Canvas &c) { c.clear(); });
    ticks(3);
    t.input([](Canvas &c) { c.undo(); }); // the crowd comes back at once
    ticks(3);
    set([](Canvas &c) { c.click_through = true; });
    ticks(2);
    set([](Canvas &c) { c.click_through = false; });
    set([](Canvas &c) { c.current_tool = "rect"; });
    drag({200, 50}, {300, 250}, 6, 1);
    ticks(5);
    t.input([](Canvas &c) { c.switch_fading(true); }); // the old ones vanish at once
    ticks(5);
    t.input([](Canvas &c) { c.undo(); }); // and come back, holding afresh
    ticks(5);
    set([](Canvas &c) { c.current_tool = "freehand"; });
    drag({200, 150}, {390, 290}, 20, 1, [&](int i) {
        if (i == 10)
            set([](Canvas &c) { c.history.shapes = QVector<Shape>(); }); // clear in mid-drag
    });
    drag({150, 200}, {300, 100}, 10, 1);
    ticks(20);
    set(undo);
    ticks(200);
}
