/*
 * Checks how positions on the desktop follow their monitors when the layout changes. Each row
 * gives a layout before and one after, from which a MonitorMoves is built and then asked about a
 * point or a rectangle. Monitors are matched by name, or by their place in the list when there are
 * no names. An empty optional as the expected result means that the monitor is gone, which is
 * different from an offset of zero.
 */
#include "platform/monitormoves.h"

#include <QtTest>

namespace {

const QRect BIG(0, 0, 1920, 1080);

// The two lists belong together by index: the first name is that of the first geometry. An empty
// list of names stands for monitors that cannot be told apart by name.
ScreenLayout layout(QVector<QRect> geometries, QStringList names)
{
    ScreenLayout screens;
    screens.geometries = std::move(geometries);
    screens.names = std::move(names);
    return screens;
}

using Offset = std::optional<QPoint>;
using Place = std::optional<QRect>;

} // namespace

// QtTest keeps the columns of a table in QVariant, which needs these types to be declared.
Q_DECLARE_METATYPE(ScreenLayout)
Q_DECLARE_METATYPE(Offset)
Q_DECLARE_METATYPE(Place)

class TestMonitorMoves : public QObject
{
    Q_OBJECT

private slots:
    void points_go_with_their_monitor_data();
    void points_go_with_their_monitor();
    void rectangles_stay_wholly_on_their_monitor_data();
    void rectangles_stay_wholly_on_their_monitor();
};

void TestMonitorMoves::points_go_with_their_monitor_data()
{
    QTest::addColumn<ScreenLayout>("before");
    QTest::addColumn<ScreenLayout>("after");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<Offset>("offset");
    // Concerns the layout as a whole and not the point.
    QTest::addColumn<bool>("unchanged");

    const ScreenLayout one = layout({BIG}, {"A"});
    // A keeps its name but is second in the list now, so matching by position would take B for it.
    const ScreenLayout left_added =
        layout({{0, 0, 1280, 1024}, BIG.translated(1280, 0)}, {"B", "A"});
    QTest::newRow("monitor added on the left: the first moves right")
        << one << left_added << QPointF(500, 300) << Offset(QPoint(1280, 0)) << false;
    QTest::newRow("left monitor gone: the other moves left")
        << left_added << one << QPointF(1700, 300) << Offset(QPoint(-1280, 0)) << false;
    QTest::newRow("left monitor gone: what was on it goes too")
        << left_added << one << QPointF(200, 300) << Offset() << false;
    // B goes from (1920, 0) to (0, 1080), which gives the offset (-1920, 1080).
    QTest::newRow("monitor moved below the other")
        << layout({BIG, {1920, 0, 1280, 720}}, {"A", "B"})
        << layout({BIG, {0, 1080, 1280, 720}}, {"A", "B"}) << QPointF(2500, 100)
        << Offset(QPoint(-1920, 1080)) << false;
    // The point is 81 pixels below B's last row, 719, and 581 to the right of A's last column,
    // 1919. It goes with B from 1920 to 0; with A it would have moved by +1280.
    QTest::newRow("between monitors: with the nearest")
        << layout({BIG, {1920, 0, 1280, 720}}, {"A", "B"})
        << layout({BIG.translated(1280, 0), {0, 0, 1280, 720}}, {"A", "B"}) << QPointF(2500, 800)
        << Offset(QPoint(-1920, 0)) << false;
    QTest::newRow("order of the list changed, places not")
        << left_added << layout({BIG.translated(1280, 0), {0, 0, 1280, 1024}}, {"A", "B"})
        << QPointF(1700, 300) << Offset(QPoint(0, 0)) << true;
    // The first entry is matched with the first and moves down by 200; the second entry after the
    // change has no counterpart.
    QTest::newRow("without names: by place in the list")
        << layout({BIG}, {}) << layout({BIG.translated(0, 200), {0, 0, 800, 200}}, {})
        << QPointF(10, 10) << Offset(QPoint(0, 200)) << false;
}

void TestMonitorMoves::points_go_with_their_monitor()
{
    QFETCH(ScreenLayout, before);
    QFETCH(ScreenLayout, after);
    QFETCH(QPointF, point);
    QFETCH(Offset, offset);
    QFETCH(bool, unchanged);
    const MonitorMoves moves(before, after);
    QCOMPARE(moves.offset_at(point), offset);
    QCOMPARE(moves.unchanged(), unchanged);
}

void TestMonitorMoves::rectangles_stay_wholly_on_their_monitor_data()
{
    QTest::addColumn<ScreenLayout>("before");
    QTest::addColumn<ScreenLayout>("after");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<Place>("place");

    const ScreenLayout one = layout({BIG}, {"A"});
    const ScreenLayout left_added =
        layout({{0, 0, 1280, 1024}, BIG.translated(1280, 0)}, {"B", "A"});
    QTest::newRow("moves with its monitor")
        << one << left_added << QRect(460, 56, 1000, 68) << Place(QRect(1740, 56, 1000, 68));
    // Columns 1000 to 1279, 280 of them, lie on B and the other 720 on A, so it follows A down by
    // 100. Its left edge at 1000 is then pushed to 1280, where A begins.
    QTest::newRow("across an edge: with the monitor it lies most on, pushed onto it")
        << left_added << layout({{0, 0, 1280, 1024}, BIG.translated(1280, 100)}, {"B", "A"})
        << QRect(1000, 56, 1000, 68) << Place(QRect(1280, 156, 1000, 68));
    QTest::newRow("its monitor gone") << left_added << one << QRect(100, 56, 1000, 68) << Place();
    // The size is kept and the position gives way: x becomes 1280 - 300 = 980 and y becomes 720 -
    // 68 = 652.
    QTest::newRow("its monitor smaller now")
        << one << layout({{0, 0, 1280, 720}}, {"A"}) << QRect(1500, 900, 300, 68)
        << Place(QRect(980, 652, 300, 68));
}

void TestMonitorMoves::rectangles_stay_wholly_on_their_monitor()
{
    QFETCH(ScreenLayout, before);
    QFETCH(ScreenLayout, after);
    QFETCH(QRect, rect);
    QFETCH(Place, place);
    QCOMPARE(MonitorMoves(before, after).moved(rect), place);
}

QTEST_GUILESS_MAIN(TestMonitorMoves)
#include "tst_monitormoves.moc"
