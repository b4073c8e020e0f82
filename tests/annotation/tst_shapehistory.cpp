// Tests of the shape history: what undo brings back after a clear, after
// fading is switched on and after the eraser, and in which order.

#include "annotation/shapehistory.h"

#include <QtTest>

namespace {

constexpr double HOLD = 5.0;

// A rectangle named by a letter, which it keeps in its corner's x.
Shape named(char name)
{
    Shape shape;
    shape.type = Tool::Rect;
    shape.p0 = QPointF(10 * (name - 'A' + 1), 10);
    shape.p1 = shape.p0 + QPointF(5, 5);
    shape.color = Qt::blue;
    return shape;
}

// The letters of the shapes, oldest first; those holding from `now` in capitals.
QString names(const QVector<Shape> &shapes, double now)
{
    QString letters;
    for (const Shape &shape : shapes) {
        const QChar name('A' + int(shape.p0.x()) / 10 - 1);
        letters += shape.created == now ? name : name.toLower();
    }
    return letters;
}

// A, B and C, drawn 10, 6 and 2 seconds before 100.
ShapeHistory drawn()
{
    ShapeHistory history;
    history.add(named('A'), 90.0);
    history.add(named('B'), 94.0);
    history.add(named('C'), 98.0);
    return history;
}

// Undo as the canvas does it: the latest removal, else the latest shape.
void undo(ShapeHistory &history, double now)
{
    if (!history.undo_removal(now))
        history.undo();
}

} // namespace

class TestShapeHistory : public QObject
{
    Q_OBJECT

private slots:
    void undo_brings_back_what_a_removal_took_data();
    void undo_brings_back_what_a_removal_took();
    void clear_ends_an_erasure_under_way();
};

void TestShapeHistory::undo_brings_back_what_a_removal_took_data()
{
    QTest::addColumn<QString>("removal");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("undone_once");
    QTest::addColumn<QString>("undone_twice");
    // Lower case: holding from when it was drawn; capitals: holding afresh from the undo.
    QTest::newRow("clear: all at once, in their order") << "clear"
                                                        << ""
                                                        << "ABC"
                                                        << "AB";
    QTest::newRow("fading on: those past their hold time, on top of the others") << "fading on"
                                                                                 << "c"
                                                                                 << "cAB"
                                                                                 << "cA";
    QTest::newRow("fading on with none past it: undo takes the latest shape")
        << "fading on, long hold"
        << "abc"
        << "ab"
        << "a";
    QTest::newRow("a shape drawn after the clear comes off first") << "clear, then D"
                                                                   << "d"
                                                                   << ""
                                                                   << "ABC";
    QTest::newRow("a clear of nothing leaves the one before to undo") << "clear twice"
                                                                      << ""
                                                                      << "ABC"
                                                                      << "AB";
    QTest::newRow("the eraser: in their places, holding as before") << "erase B"
                                                                    << "ac"
                                                                    << "abc"
                                                                    << "ab";
}

void TestShapeHistory::undo_brings_back_what_a_removal_took()
{
    QFETCH(QString, removal);
    QFETCH(QString, left);
    QFETCH(QString, undone_once);
    QFETCH(QString, undone_twice);
    ShapeHistory history = drawn();
    double now = 100.0;
    if (removal.startsWith("clear")) {
        history.clear(now);
    } else if (removal.startsWith("fading on")) {
        history.remove_past_hold(now, removal.endsWith("long hold") ? 20.0 : HOLD);
    } else {
        history.begin_erasure(now);
        history.erase_at(named('B').p0, 1.0);
        history.end_erasure();
    }
    if (removal == "clear twice")
        history.clear(now);
    if (removal.endsWith(", then D"))
        history.add(named('D'), now + 1.0);
    QCOMPARE(names(history.shapes, now), left);

    now = 130.0;
    undo(history, now);
    QCOMPARE(names(history.shapes, now), undone_once);
    undo(history, now);
    QCOMPARE(names(history.shapes, now), undone_twice);
}

// A clear while the pen's eraser is down ends the erasure: it keeps what it
// took, for undo, and the eraser takes nothing more until it is lifted.
void TestShapeHistory::clear_ends_an_erasure_under_way()
{
    ShapeHistory history = drawn();
    history.begin_erasure(100.0);
    history.erase_at(named('A').p0, 1.0);
    history.clear(101.0);
    history.add(named('D'), 102.0);
    QVERIFY(history.erase_at(named('D').p0, 1.0).isEmpty());
    history.end_erasure();
    QCOMPARE(names(history.shapes, 102.0), QString("D"));

    history.undo();
    QCOMPARE(names(history.shapes, 110.0), QString());
    QVERIFY(history.undo_removal(110.0));
    QCOMPARE(names(history.shapes, 110.0), QString("BC"));
    history.undo();
    history.undo();
    QVERIFY(history.undo_removal(110.0));
    QCOMPARE(names(history.shapes, 110.0), QString("a"));
}

QTEST_GUILESS_MAIN(TestShapeHistory)
#include "tst_shapehistory.moc"
