/*
 * Checks the rows that FlowLayout builds from fixed-size children, with pixel positions worked out
 * by hand. A Fixture owns a parent widget, its layout and the children. A test adds children,
 * hands the layout a rectangle through setGeometry() or _arrange(), and compares where they land.
 * sizeHint() and minimumSize() are checked apart from that, because they wrap at available_width
 * and not at the rectangle given last.
 */
#include "controls/flowlayout.h"

#include <QWidget>
#include <QtTest>

namespace {

// A parent widget with a flow layout whose items are fixed-size children.
struct Fixture
{
    QWidget parent;
    // Initialised from the address of parent, so it has to stay declared after it. The parent
    // widget owns the layout and deletes it.
    FlowLayout *layout = new FlowLayout(&parent);
    QList<QWidget *> children;

    Fixture(const QMargins &margins, int spacing, int available_width)
    {
        layout->setContentsMargins(margins);
        layout->setSpacing(spacing);
        layout->available_width = available_width;
    }

    // Children start without a parent; adding them to the layout puts them under the fixture's
    // parent, which then deletes them. The returned pointer is only borrowed.
    QWidget *add(int width, int height, int stretch = 0)
    {
        auto *child = new QWidget;
        child->setFixedSize(width, height);
        layout->addWidget(child, stretch);
        children.append(child);
        return child;
    }

    // Positions are relative to the parent widget, in the order of adding.
    QList<QPoint> positions() const
    {
        QList<QPoint> result;
        for (QWidget *child : children)
            result.append(child->pos());
        return result;
    }
};

// With 200 pixels available, these margins start a row at x 10 and put its right bound at x 190.
const QMargins TOOLBAR_MARGINS(10, 8, 10, 8);

} // namespace

class TestFlowLayout : public QObject
{
    Q_OBJECT

private slots:
    void worked_example_data();
    void worked_example();
    void items_keep_their_own_size();
    void first_item_wider_than_row_stays();
    void odd_surplus_rounds_down();
    void rect_off_origin_shifts_placements_only();
    void empty_layout_is_its_margins();
    void size_hint_ignores_last_geometry();
    void shown_widget_is_laid_out();
    void item_access_out_of_range();
    void stretch_is_ignored();
};

// A spans x 10 to 60 and B 70 to 130, so C starts at 140. 50 wide, it ends on the bound of 190 and
// stays; 51 wide, it ends at 191 and wraps. The second row starts at y 8 + 40 + 10 = 58. Lower
// items are centred in their row: A, 30 high in a row of 40, sits at 8 + 5 = 13.
void TestFlowLayout::worked_example_data()
{
    QTest::addColumn<int>("c_width");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<QPoint>>("placed");

    QTest::newRow("C 70 wide wraps to the second row")
        << 70 << QSize(140, 96) << QList<QPoint>{{10, 13}, {70, 8}, {10, 58}, {90, 63}};
    QTest::newRow("C 50 wide ends exactly on the bound and stays")
        << 50 << QSize(200, 86) << QList<QPoint>{{10, 13}, {70, 8}, {140, 13}, {10, 58}};
    QTest::newRow("C 51 wide is one pixel over and wraps")
        << 51 << QSize(140, 96) << QList<QPoint>{{10, 13}, {70, 8}, {10, 58}, {71, 63}};
}

void TestFlowLayout::worked_example()
{
    QFETCH(int, c_width);
    QFETCH(QSize, size);
    QFETCH(QList<QPoint>, placed);

    Fixture f(TOOLBAR_MARGINS, 10, 200);
    f.add(50, 30);
    f.add(60, 40);
    f.add(c_width, 30);
    f.add(40, 20);

    QCOMPARE(f.layout->sizeHint(), size);
    QCOMPARE(f.layout->minimumSize(), size);
    f.layout->setGeometry(QRect(0, 0, 200, 500));
    QCOMPARE(f.positions(), placed);
}

void TestFlowLayout::items_keep_their_own_size()
{
    Fixture f(TOOLBAR_MARGINS, 10, 200);
    f.add(50, 30);
    f.add(60, 40);
    f.layout->setGeometry(QRect(0, 0, 200, 500));
    QCOMPARE(f.children[0]->geometry(), QRect(10, 13, 50, 30));
    QCOMPARE(f.children[1]->geometry(), QRect(70, 8, 60, 40));
}

// A row takes its first item even when that is too wide, so no empty row comes before it. The size
// then exceeds the 100 available: 150 wide, and 10 + 5 + 10 = 25 high.
void TestFlowLayout::first_item_wider_than_row_stays()
{
    Fixture f(QMargins(0, 0, 0, 0), 5, 100);
    f.add(150, 10);
    f.add(20, 10);

    QCOMPARE(f.layout->sizeHint(), QSize(150, 25));
    f.layout->setGeometry(QRect(0, 0, 100, 100));
    QCOMPARE(f.positions(), (QList<QPoint>{{0, 0}, {0, 15}}));
}

// The row is 13 high. The item of 10 has a surplus of 3 and moves down by 1; the item of 12 has a
// surplus of 1 and stays at 0.
void TestFlowLayout::odd_surplus_rounds_down()
{
    Fixture f(QMargins(0, 0, 0, 0), 0, 100);
    f.add(10, 13);
    f.add(10, 10);
    f.add(10, 12);
    f.layout->setGeometry(QRect(0, 0, 100, 100));
    QCOMPARE(f.positions(), (QList<QPoint>{{0, 0}, {10, 1}, {20, 0}}));
}

void TestFlowLayout::rect_off_origin_shifts_placements_only()
{
    Fixture f(TOOLBAR_MARGINS, 10, 200);
    f.add(50, 30);
    f.add(60, 40);
    f.add(70, 30);
    f.add(40, 20);

    // The positions are those of the worked example moved by (100, 50), while the returned size
    // leaves the origin out.
    QCOMPARE(f.layout->_arrange(QRect(100, 50, 200, 300), true), QSize(140, 96));
    QCOMPARE(f.positions(), (QList<QPoint>{{110, 63}, {170, 58}, {110, 108}, {190, 113}}));
}

void TestFlowLayout::empty_layout_is_its_margins()
{
    Fixture f(QMargins(3, 5, 7, 11), 10, 200);
    QCOMPARE(f.layout->sizeHint(), QSize(10, 16));
    QCOMPARE(f.layout->_arrange(QRect(40, 40, 10, 10), true), QSize(10, 16));
}

void TestFlowLayout::size_hint_ignores_last_geometry()
{
    Fixture f(TOOLBAR_MARGINS, 10, 200);
    f.add(50, 30);
    f.add(60, 40);
    f.add(70, 30);

    // The row bound is now x 70. B would end at 130 beside A, so each child gets a row of its own,
    // at y 8, 48 and 98.
    f.layout->setGeometry(QRect(0, 0, 80, 500));
    QCOMPARE(f.positions(), (QList<QPoint>{{10, 8}, {10, 48}, {10, 98}}));
    QCOMPARE(f.layout->sizeHint(), QSize(140, 96));
    QCOMPARE(f.layout->minimumSize(), QSize(140, 96));

    // Now the three fit in one row: 10 + 50 + 10 + 60 + 10 + 70 + 10 = 220 wide and 8 + 40 + 8 =
    // 56 high.
    f.layout->available_width = 1000;
    QCOMPARE(f.layout->sizeHint(), QSize(220, 56));
}

// The toolkit itself hands the widget's rectangle to the layout once shown.
void TestFlowLayout::shown_widget_is_laid_out()
{
    Fixture f(TOOLBAR_MARGINS, 10, 200);
    f.add(50, 30);
    f.add(60, 40);
    f.add(70, 30);
    f.add(40, 20);
    QCOMPARE(f.children[0]->parentWidget(), &f.parent);

    // The hinted width has to reproduce the rows it was computed from: at 140 the bound is 130,
    // exactly where B and D end.
    f.parent.resize(f.layout->sizeHint());
    f.parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.parent));
    QCOMPARE(f.parent.size(), QSize(140, 96));
    QCOMPARE(f.positions(), (QList<QPoint>{{10, 13}, {70, 8}, {10, 58}, {90, 63}}));
}

void TestFlowLayout::item_access_out_of_range()
{
    Fixture f(TOOLBAR_MARGINS, 10, 200);
    QWidget *first = f.add(10, 10);
    f.add(20, 10);

    QCOMPARE(f.layout->count(), 2);
    QVERIFY(f.layout->itemAt(-1) == nullptr);
    QVERIFY(f.layout->itemAt(2) == nullptr);
    QCOMPARE(f.layout->itemAt(0)->widget(), first);
    QVERIFY(f.layout->takeAt(-1) == nullptr);
    QVERIFY(f.layout->takeAt(2) == nullptr);
    QCOMPARE(f.layout->count(), 2);

    // takeAt() passes ownership of the item to the caller. Deleting the item leaves its widget
    // alive under the parent.
    std::unique_ptr<QLayoutItem> taken(f.layout->takeAt(0));
    QCOMPARE(taken->widget(), first);
    QCOMPARE(f.layout->count(), 1);
    QCOMPARE(f.layout->itemAt(0)->widget(), f.children[1]);
}

void TestFlowLayout::stretch_is_ignored()
{
    Fixture plain(TOOLBAR_MARGINS, 10, 200);
    Fixture stretched(TOOLBAR_MARGINS, 10, 200);
    for (Fixture *f : {&plain, &stretched}) {
        const int stretch = f == &stretched ? 5 : 0;
        f->add(50, 30, stretch);
        f->add(60, 40, stretch);
        f->add(70, 30, stretch);
        // All three children need 220 of the 400 pixels, so there is spare width that a stretch
        // factor could have claimed.
        f->layout->setGeometry(QRect(0, 0, 400, 500));
    }
    QCOMPARE(stretched.layout->sizeHint(), plain.layout->sizeHint());
    QCOMPARE(stretched.positions(), plain.positions());
    QCOMPARE(stretched.children[2]->size(), QSize(70, 30));
}

QTEST_MAIN(TestFlowLayout)
#include "tst_flowlayout.moc"
