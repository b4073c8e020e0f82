// Tests of the canvas: input, the shape model, painting and fading.

#include "annotation/shapekind.h"
#include "canvasfixture.h"

// Drives a canvas widget with synthetic mouse and key events, or with shapes and laser samples put
// straight into its state, then checks the stored shapes and single pixels of a painted image.
// Most tests build a fixture whose clock they can set by hand, so ageing needs no waiting. A drag
// goes from press through moves to release and ends in the history, the laser trail or nowhere;
// painting works out opacity from age and drops what has run out. Drawing input must come before
// click_through is set, since presses are refused in that mode. Board is registered as a metatype
// so that it can be a test data column.
Q_DECLARE_METATYPE(Board)

class TestCanvas : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs slots by name: one ending in _data fills a table, and its partner then runs
    // once per row. Renaming one of the two without the other breaks the link.
    void three_pixel_rule_data();
    void three_pixel_rule();
    void freehand_keeps_press_and_moves_but_not_release();
    void freehand_click_and_double_click_make_dots();
    void any_release_ends_a_left_drag();
    void presses_refused_in_click_through_mode();
    void tool_change_during_drag_data();
    void tool_change_during_drag();
    void undo_and_clear_leave_the_drag_alone();

    void opacity_by_age_data();
    void opacity_by_age();
    void fading_switched_off_and_on();
    void raising_hold_time_restores_a_fading_shape();
    void backdrop_only_in_drawing_mode();
    void board_lies_under_the_shapes_data();
    void board_lies_under_the_shapes();
    void picture_is_what_a_paint_shows_data();
    void picture_is_what_a_paint_shows();
    void drawn_alpha_is_opacity_not_stored_alpha();

    void arrow_head_points_data();
    void arrow_head_points();
    void arrow_is_drawn_with_filled_head();
    void rectangle_is_outlined_and_normalised();
    void dot_radius_data();
    void dot_radius();

    void laser_samples_expire();
    void laser_segment_takes_newer_sample_opacity();
    void laser_head_glow_and_core();
    void freehand_joints_show_the_colour_twice();

    void hover_draws_nothing_data();
    void hover_draws_nothing();
    void left_press_during_a_drag_restarts_it_data();
    void left_press_during_a_drag_restarts_it();
    void moves_after_a_lost_release_extend_the_drag();
    void laser_lies_over_the_shapes();
    void arrow_shorter_than_its_head();
    void hiding_ends_a_drag_at_its_last_point_data();
    void hiding_ends_a_drag_at_its_last_point();
    void shapes_age_while_hidden();
    void moving_keeps_or_drops_each_shape_by_its_start();
    void drag_from_a_gone_place_ends_without_a_shape();
    void every_kind_moves_or_leaves_with_its_start_data();
    void every_kind_moves_or_leaves_with_its_start();
};

void TestCanvas::three_pixel_rule_data()
{
    // The limit is strict and measured in a straight line from press to release: exactly 3 is too
    // short, while sqrt 10 = 3.16 is enough. The column shapes holds the expected history size.
    QTest::addColumn<QPoint>("release_at");
    QTest::addColumn<int>("shapes");
    QTest::newRow("distance 3 makes nothing") << QPoint(103, 100) << 0;
    QTest::newRow("distance sqrt 10 makes a shape") << QPoint(103, 101) << 1;
    QTest::newRow("distance sqrt 8 makes nothing") << QPoint(102, 102) << 0;
    QTest::newRow("distance sqrt 13 makes a shape") << QPoint(102, 103) << 1;
    // The pointer travels as far as (250, 200) first, yet the release lies sqrt 2 = 1.41 from the
    // press, so the length of the path does not count.
    QTest::newRow("wandering back to the start makes nothing") << QPoint(101, 99) << 0;
}

void TestCanvas::three_pixel_rule()
{
    QFETCH(QPoint, release_at);
    QFETCH(int, shapes);
    Fixture f;
    f.canvas.current_tool = "rect";
    press(f.canvas, {100, 100});
    drag_to(f.canvas, {250, 200});
    // The preview exists while the pointer is far away, so the checks after the release prove that
    // it was discarded and not that it never existed.
    QVERIFY(f.canvas.live_shape.has_value());
    drag_to(f.canvas, release_at);
    release(f.canvas, release_at);
    QCOMPARE(f.canvas.history.shapes.size(), shapes);
    QVERIFY(!f.canvas.live_shape);
    QVERIFY(!f.canvas.drawing);
    if (shapes) {
        const Shape &s = f.canvas.history.shapes.first();
        QCOMPARE(s.p0, QPointF(100, 100));
        QCOMPARE(s.p1, QPointF(release_at));
        // The creation time comes from the fixture's clock, which starts at 100. Other tests rely
        // on this start when they give shapes or samples an explicit time.
        QCOMPARE(s.created, std::optional<double>(100.0));
    }
}

// The stroke collects the press and the moves. The release at (40, 40) differs from the last move
// on purpose, so a release that added its own point would show up as a fourth one.
void TestCanvas::freehand_keeps_press_and_moves_but_not_release()
{
    Fixture f;
    f.canvas.current_width = 6;
    press(f.canvas, {10, 10});
    drag_to(f.canvas, {20, 15});
    drag_to(f.canvas, {30, 25});
    f.canvas.current_width = 9; // a width hotkey in mid-stroke
    release(f.canvas, {40, 40});
    QCOMPARE(f.canvas.history.shapes.size(), 1);
    const Shape &s = f.canvas.history.shapes.first();
    QCOMPARE(tool_name(s.type), QString("freehand"));
    QCOMPARE(s.points, (QVector<QPointF>{{10, 10}, {20, 15}, {30, 25}}));
    // The width is read when the stroke is finished, so the change from 6 to 9 applies to the
    // whole stroke and not just to its later part.
    QCOMPARE(s.width, 9);
    // The point buffer must be empty after a release, or the next stroke would begin with the
    // points of this one.
    QVERIFY(f.canvas.freehand_points.isEmpty());
}

// Freehand is exempt from the distance rule: a click without a move is kept as a stroke of a
// single point.
void TestCanvas::freehand_click_and_double_click_make_dots()
{
    Fixture f;
    press(f.canvas, {50, 60});
    release(f.canvas, {50, 60});
    QCOMPARE(f.canvas.history.shapes.size(), 1);
    QCOMPARE(f.canvas.history.shapes[0].points, QVector<QPointF>{QPointF(50, 60)});

    // The second press of a double click arrives as a double-click event.
    press(f.canvas, {50, 60});
    release(f.canvas, {50, 60});
    send(f.canvas, QEvent::MouseButtonDblClick, {50, 60}, Qt::LeftButton, Qt::LeftButton);
    release(f.canvas, {50, 60});
    // One dot from the single click plus two from the double click. A canvas that ignored the
    // double-click event would end up with 2.
    QCOMPARE(f.canvas.history.shapes.size(), 3);
}

void TestCanvas::any_release_ends_a_left_drag()
{
    Fixture f;
    f.canvas.current_tool = "circle";
    // A right press must not start a drag, although a right release may end one that the left
    // button started.
    press(f.canvas, {10, 10}, Qt::RightButton);
    QVERIFY(!f.canvas.drawing);
    press(f.canvas, {10, 10});
    drag_to(f.canvas, {60, 40});
    release(f.canvas, {60, 40}, Qt::RightButton);
    QCOMPARE(f.canvas.history.shapes.size(), 1);
    QCOMPARE(f.canvas.history.shapes[0].p1, QPointF(60, 40));
    // The drag is already over, so this late left release must neither add a second circle nor
    // move the end of the first.
    release(f.canvas, {90, 90});
    QCOMPARE(f.canvas.history.shapes.size(), 1);
}

// The laser is used here because it would leave a sample at the press itself, so even a briefly
// accepted press would be seen.
void TestCanvas::presses_refused_in_click_through_mode()
{
    Fixture f;
    f.canvas.click_through = true;
    f.canvas.current_tool = "laser";
    press(f.canvas, {10, 10});
    QVERIFY(!f.canvas.drawing);
    QVERIFY(f.canvas.laser_trail.isEmpty());
}

void TestCanvas::tool_change_during_drag_data()
{
    QTest::addColumn<QString>("at_press");
    QTest::addColumn<QString>("at_release");
    QTest::addColumn<QString>("kept");
    // Samples expected from moves after the press. The test adds one more when the drag began with
    // the laser, for the press sample: laser to circle gives 1 + 1 = 2, arrow to laser gives 1 + 0
    // = 1.
    QTest::addColumn<int>("laser_samples");
    QTest::newRow("freehand to rect builds from press point") << "freehand"
                                                              << "rect"
                                                              << "rect" << 0;
    QTest::newRow("rect to freehand captures later moves") << "rect"
                                                           << "freehand"
                                                           << "freehand" << 0;
    QTest::newRow("arrow to laser keeps nothing") << "arrow"
                                                  << "laser"
                                                  << "" << 1;
    QTest::newRow("laser to circle builds from laser press") << "laser"
                                                             << "circle"
                                                             << "circle" << 1;
    QTest::newRow("rect to arrow keeps the new tool") << "rect"
                                                      << "arrow"
                                                      << "arrow" << 0;
}

// Moves follow the tool current at that moment, and the release builds its shape with the tool
// current then. The start position is kept apart from both, so any start tool can end as a
// rectangle or circle.
void TestCanvas::tool_change_during_drag()
{
    QFETCH(QString, at_press);
    QFETCH(QString, at_release);
    QFETCH(QString, kept);
    QFETCH(int, laser_samples);
    Fixture f;
    f.canvas.current_tool = at_press;
    press(f.canvas, {100, 100});
    drag_to(f.canvas, {120, 110});
    // The switch falls between two moves, so the first is handled by the old tool and the second
    // by the new one.
    f.canvas.current_tool = at_release;
    drag_to(f.canvas, {150, 140});
    release(f.canvas, {150, 140});

    QCOMPARE(f.canvas.laser_trail.size(), laser_samples + (at_press == "laser" ? 1 : 0));
    if (kept.isEmpty()) {
        QVERIFY(f.canvas.history.shapes.isEmpty());
        return;
    }
    QCOMPARE(f.canvas.history.shapes.size(), 1);
    const Shape &s = f.canvas.history.shapes.first();
    QCOMPARE(tool_name(s.type), kept);
    // The press and the first move happened under another tool and were not captured, so the
    // stroke holds just the move made after the switch.
    if (kept == "freehand")
        QCOMPARE(s.points, QVector<QPointF>{QPointF(150, 140)});
    else
        QCOMPARE(s.p0, QPointF(100, 100));
}

// The history and the drag in progress are separate state. Emptying the history in mid-drag
// removes the finished rectangle, while the release still adds the one being drawn.
void TestCanvas::undo_and_clear_leave_the_drag_alone()
{
    Fixture f;
    f.canvas.current_tool = "rect";
    press(f.canvas, {0, 0});
    release(f.canvas, {50, 50});
    press(f.canvas, {10, 10});
    drag_to(f.canvas, {80, 80});
    f.canvas.history.shapes.clear();
    release(f.canvas, {80, 80});
    QCOMPARE(f.canvas.history.shapes.size(), 1);
    QCOMPARE(f.canvas.history.shapes[0].p0, QPointF(10, 10));
}

// The fade lasts 1.4 s after the hold. At age 5.7 with hold 5, 0.7 / 1.4 is half gone, so alpha is
// 255 * 0.5 = 128; at hold 1 and age 1.35, a quarter is gone, which leaves 191.
void TestCanvas::opacity_by_age_data()
{
    QTest::addColumn<double>("hold");
    QTest::addColumn<double>("age");
    QTest::addColumn<int>("alpha");
    QTest::addColumn<bool>("kept");
    QTest::newRow("end of hold is opaque") << 5.0 << 5.0 << 255 << true;
    QTest::newRow("half way through the fade") << 5.0 << 5.7 << 128 << true;
    // The end of the fade is inclusive: at exactly 6.4 the shape is invisible but still stored,
    // and a millisecond later it is removed.
    QTest::newRow("end of fade kept at zero") << 5.0 << 6.4 << 0 << true;
    QTest::newRow("after the fade dropped") << 5.0 << 6.401 << 0 << false;
    QTest::newRow("hold 1 s, quarter faded") << 1.0 << 1.35 << 191 << true;
}

void TestCanvas::opacity_by_age()
{
    QFETCH(double, hold);
    QFETCH(double, age);
    QFETCH(int, alpha);
    QFETCH(bool, kept);
    Fixture f;
    // Starting from 100 would round: 100 + 6.4 - 100 comes out slightly above 6.4 in doubles, and
    // the row that expects the shape to be kept at zero would fail.
    f.now = 0.0;                   // whole ages, so the boundary cases meet exactly
    f.canvas.click_through = true; // no backdrop: alpha belongs to the shape alone
    f.canvas.fade_seconds = hold;
    f.canvas.history.shapes = {f.finished("rect", {50, 50}, {150, 120}, f.now)};
    f.now += age;
    // The paint has to come before the size check, because painting is what removes shapes that
    // have run out.
    const QImage image = f.paint();
    QCOMPARE(f.canvas.history.shapes.size(), kept ? 1 : 0);
    // Pixel (50, 85) lies on the left edge of the outline, half way down and away from the
    // corners. One step of tolerance allows for rounding of the alpha.
    QVERIFY(qAbs(qAlpha(image.pixel(50, 85)) - alpha) <= 1);
}

void TestCanvas::fading_switched_off_and_on()
{
    Fixture f;
    f.canvas.fade_enabled = false;
    f.canvas.history.shapes = {f.finished("rect", {50, 50}, {150, 120}, f.now)};
    // Far beyond hold and fade together, so the shape survives only because fading is off.
    f.now += 600;
    QCOMPARE(qAlpha(f.paint().pixel(50, 85)), 255);
    QCOMPARE(f.canvas.history.shapes.size(), 1);
    f.canvas.fade_enabled = true;
    // Age is counted from creation and not from the moment fading is switched on, so the first
    // paint afterwards drops the shape at once.
    f.paint();
    QVERIFY(f.canvas.history.shapes.isEmpty());
}

void TestCanvas::raising_hold_time_restores_a_fading_shape()
{
    Fixture f;
    f.canvas.click_through = true;
    f.canvas.history.shapes = {f.finished("rect", {50, 50}, {150, 120}, f.now)};
    // At age 6.0 the fade has used 1.0 of its 1.4 s, which leaves about 0.29 opacity or alpha 73,
    // well under the limit of 200.
    f.now += 6.0;
    QVERIFY(qAlpha(f.paint().pixel(50, 85)) < 200);
    f.canvas.fade_seconds = 10.0;
    // Opacity is worked out afresh from age and hold time at each paint. With a hold of 10, age 6
    // is back within the hold; a stored opacity could not recover like this.
    QCOMPARE(qAlpha(f.paint().pixel(50, 85)), 255);
}

void TestCanvas::backdrop_only_in_drawing_mode()
{
    Fixture f;
    // Drawing mode fills the empty canvas with black at alpha 1 of 255, which is barely there but
    // not zero. Tests that compare alpha switch to click-through mode to keep it out of their
    // numbers.
    QCOMPARE(f.paint().pixel(5, 5), qRgba(0, 0, 0, 1));
    f.canvas.click_through = true;
    QCOMPARE(f.paint().pixel(5, 5), qRgba(0, 0, 0, 0));
}

void TestCanvas::board_lies_under_the_shapes_data()
{
    QTest::addColumn<Board>("board");
    QTest::addColumn<bool>("from_picture");
    QTest::addColumn<bool>("click_through");
    QTest::newRow("whiteboard") << Board::White << false << false;
    QTest::newRow("blackboard") << Board::Black << false << false;
    QTest::newRow("blackboard in click-through mode") << Board::Black << false << true;
    QTest::newRow("whiteboard under many still shapes") << Board::White << true << false;
    QTest::newRow("blackboard under many still shapes") << Board::Black << true << false;
}

// Opaque wherever no shape is, the shapes on top; also when the shapes are
// copied from their picture.
void TestCanvas::board_lies_under_the_shapes()
{
    QFETCH(Board, board);
    QFETCH(bool, from_picture);
    QFETCH(bool, click_through);
    Fixture f;
    f.canvas.setAttribute(Qt::WA_TranslucentBackground);
    f.canvas.click_through = click_through;
    f.canvas.board = board;
    // More than MIN_SHAPES shapes, with fading off so that they stay still, leads to painting from
    // the cached picture. A single shape with fading on takes the direct way.
    const int count = from_picture ? ShapeCache::MIN_SHAPES + 6 : 1;
    f.canvas.fade_enabled = !from_picture;
    for (int i = 0; i < count; ++i)
        f.canvas.history.shapes.append(f.finished("rect", {50, 50}, {150, 120}, f.now));
    const QColor colour = board_color(board);
    // The exact comparisons with the painted pixels below depend on the board colour being opaque.
    QCOMPARE(colour.alpha(), 255);
    const QImage image = f.paint();
    QCOMPARE(image.pixel(5, 5), colour.rgba());
    QCOMPARE(image.pixel(395, 295), colour.rgba());
    QCOMPARE(image.pixel(100, 50), qRgb(0, 0, 255));
    // The inside of the outline must show the board as well, so a cached picture may not cover it
    // with a background of its own.
    QCOMPARE(image.pixel(100, 85), colour.rgba());
}

void TestCanvas::picture_is_what_a_paint_shows_data()
{
    QTest::addColumn<Board>("board");
    QTest::newRow("no board: clear around the shapes") << Board::None;
    QTest::newRow("blackboard") << Board::Black;
}

// The picture holds the shapes at their opacity of the moment, the stroke
// being drawn and the laser trail, as a paint without backdrop shows them.
void TestCanvas::picture_is_what_a_paint_shows()
{
    QFETCH(Board, board);
    Fixture f;
    f.canvas.board = board;
    // Created 5.7 s ago, this circle is half way through its fade, while the arrow after it is
    // fresh and opaque.
    f.canvas.history.shapes.append(f.finished("circle", {20, 20}, {120, 90}, f.now - 5.7));
    f.canvas.history.shapes.append(f.finished("arrow", {200, 40}, {350, 200}, f.now));
    f.canvas.current_tool = "freehand";
    press(f.canvas, {30, 250});
    drag_to(f.canvas, {180, 260});
    f.canvas.laser_trail = {{{250, 250}, f.now - 0.1}, {{300, 270}, f.now}};
    // This must follow the press and the move above, because a press in click-through mode is
    // refused and there would be no stroke to paint.
    f.canvas.click_through = true; // a paint without the backdrop of drawing mode
    const QImage painted = f.paint();
    // picture_drawing() returns something callable and the second pair of parentheses runs it. The
    // clock stands still in between, so both images show the same ages.
    const QImage picture = f.canvas.picture_drawing()();
    QCOMPARE(picture.size(), f.canvas.size());
    QCOMPARE(picture.pixel(60, 20), painted.pixel(60, 20)); // the fading circle
    // Guards against comparing two empty or two opaque pixels. It makes sense without a board
    // only, since an opaque board under the circle makes the result opaque too.
    if (board == Board::None)                               // half way through its fade
        QVERIFY(qAlpha(painted.pixel(60, 20)) > 0 && qAlpha(painted.pixel(60, 20)) < 255);
    // Images in different formats do not compare equal even when they look the same, so the
    // painted one is converted first.
    QCOMPARE(picture, painted.convertToFormat(picture.format()));
}

void TestCanvas::drawn_alpha_is_opacity_not_stored_alpha()
{
    Fixture f;
    f.canvas.click_through = true;
    Shape s = f.finished("rect", {50, 50}, {150, 120}, f.now);
    s.color = QColor(0, 0, 255, 40);
    f.canvas.history.shapes = {s};
    QCOMPARE(qAlpha(f.paint().pixel(50, 85)), 255);
    // Painting must replace the alpha on a copy of the colour; writing the opacity back would
    // change the stored shape.
    QCOMPARE(f.canvas.history.shapes[0].color.alpha(), 40);
}

void TestCanvas::arrow_head_points_data()
{
    QTest::addColumn<QPointF>("tip");
    QTest::addColumn<double>("angle");
    QTest::addColumn<double>("width");
    QTest::addColumn<QPointF>("base");
    QTest::addColumn<QPointF>("first");
    QTest::addColumn<QPointF>("second");
    QTest::newRow("rightwards, width 4") << QPointF(200, 100) << 0.0 << 4.0 << QPointF(177.830, 100)
                                         << QPointF(177.830, 106.4) << QPointF(177.830, 93.6);
    QTest::newRow("downwards, width 4")
        << QPointF(100, 200) << M_PI / 2 << 4.0 << QPointF(100, 177.830) << QPointF(93.6, 177.830)
        << QPointF(106.4, 177.830);
    QTest::newRow("width 2 uses the 12 pixel minimum")
        << QPointF(0, 0) << 0.0 << 2.0 << QPointF(-20.785, 0) << QPointF(-20.785, 6)
        << QPointF(-20.785, -6);
    QTest::newRow("width 12") << QPointF(0, 0) << 0.0 << 12.0 << QPointF(-66.511, 0)
                              << QPointF(-66.511, 19.2) << QPointF(-66.511, -19.2);
}

void TestCanvas::arrow_head_points()
{
    QFETCH(QPointF, tip);
    QFETCH(double, angle);
    QFETCH(double, width);
    QFETCH(QPointF, base);
    QFETCH(QPointF, first);
    QFETCH(QPointF, second);
    // The leading colons are needed: inside the class the plain name means this test slot, which
    // hides the free function. The result is ordered as base centre, then the corner at angle + 90
    // degrees, then the opposite one.
    const auto head = ::arrow_head_points(tip, angle, width);
    const QPointF expected[] = {base, first, second};
    for (int i = 0; i < 3; ++i) {
        // The expected values are rounded to three decimals, so the distance is compared with a
        // tolerance and not for equality.
        QVERIFY2(QLineF(head[i], expected[i]).length() < 0.001,
                 qPrintable(QString("corner %1").arg(i)));
    }
}

void TestCanvas::arrow_is_drawn_with_filled_head()
{
    Fixture f;
    f.canvas.click_through = true;
    f.canvas.history.shapes = {f.finished("arrow", {100, 100}, {200, 100}, f.now)};
    const QImage image = f.paint();
    QCOMPARE(image.pixel(190, 101), qRgb(0, 0, 255)); // inside the head
    QCOMPARE(image.pixel(180, 104), qRgb(0, 0, 255)); // near the first base corner
    QCOMPARE(qAlpha(image.pixel(175, 106)), 0);       // behind the base, off the shaft
    QCOMPARE(image.pixel(140, 100), qRgb(0, 0, 255)); // shaft
    QCOMPARE(qAlpha(image.pixel(205, 100)), 0);       // beyond the tip
}

void TestCanvas::rectangle_is_outlined_and_normalised()
{
    Fixture f;
    f.canvas.click_through = true;
    // Start and end are given from bottom right to top left, as in a drag up and to the left. The
    // painted rectangle must still cover x 100 to 200 and y 100 to 150.
    f.canvas.history.shapes = {f.finished("rect", {200, 150}, {100, 100}, f.now)};
    const QImage image = f.paint();
    QCOMPARE(image.pixel(100, 125), qRgb(0, 0, 255)); // left edge
    QCOMPARE(image.pixel(199, 100), qRgb(0, 0, 255)); // square corner, radius 0
    QCOMPARE(qAlpha(image.pixel(150, 125)), 0);       // inside stays clear
}

// The radius is half the width plus 1: 4 / 2 + 1 = 3.
void TestCanvas::dot_radius_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("radius");
    QTest::newRow("width 2") << 2 << 2.0;
    QTest::newRow("width 4") << 4 << 3.0;
    QTest::newRow("width 12") << 12 << 7.0;
}

void TestCanvas::dot_radius()
{
    QFETCH(int, width);
    QFETCH(double, radius);
    Fixture f;
    f.canvas.current_width = width;
    press(f.canvas, {100, 100});
    release(f.canvas, {100, 100});
    f.canvas.click_through = true;
    const QImage image = f.paint();
    // Pixels well inside the disc are covered fully, pixels well outside not at all.
    for (int y = 90; y < 110; ++y) {
        for (int x = 90; x < 110; ++x) {
            const double d = QLineF(QPointF(100, 100), QPointF(x + 0.5, y + 0.5)).length();
            // A pixel's corner is at most 0.71 from its centre, so a margin of 0.75 ensures full
            // or no coverage. For radius 3, centres up to 2.25 must be solid and from 3.75 on
            // clear; the smoothed ring between is not checked.
            if (d <= radius - 0.75)
                QCOMPARE(image.pixel(x, y), qRgb(0xff, 0x3b, 0x30));
            else if (d >= radius + 0.75)
                QCOMPARE(qAlpha(image.pixel(x, y)), 0);
        }
    }
}

void TestCanvas::laser_samples_expire()
{
    Fixture f;
    f.canvas.current_tool = "laser";
    press(f.canvas, {100, 100});
    release(f.canvas, {100, 100});
    QVERIFY(f.canvas.history.shapes.isEmpty());
    // A sample lives for 0.35 s and is still kept at that age. One more millisecond removes it,
    // again as part of a paint.
    f.now += 0.35;
    f.paint();
    QCOMPARE(f.canvas.laser_trail.size(), 1);
    f.now += 0.001;
    f.paint();
    QVERIFY(f.canvas.laser_trail.isEmpty());
}

void TestCanvas::laser_segment_takes_newer_sample_opacity()
{
    Fixture f;
    f.canvas.click_through = true;
    f.canvas.current_width = 4;
    f.canvas.laser_trail = {{{50, 100}, f.now - 0.30}, {{250, 100}, f.now - 0.07}};
    const QImage image = f.paint();
    // Opacity 0.8 from the newer end, not 0.14 from the older one.
    QVERIFY(qAbs(qAlpha(image.pixel(120, 100)) - 204) <= 1);
}

void TestCanvas::laser_head_glow_and_core()
{
    Fixture f;
    f.canvas.click_through = true;
    f.canvas.current_width = 10; // glow radius 22, core radius 9
    // Half of the 0.35 s life is over, so the core has opacity 0.5. The glow is fainter by a
    // further factor of 0.35, which makes 0.175.
    f.canvas.laser_trail = {{{200, 150}, f.now - 0.175}};
    const QImage image = f.paint();
    // Core at 0.5 over glow at 0.175: 1 - 0.5 * 0.825 = 0.5875.
    QVERIFY(qAbs(qAlpha(image.pixel(200, 150)) - 150) <= 2);
    // 15 pixels out is past the core radius 9 but inside the glow radius 22, so the glow shows
    // alone: 0.175 * 255 = 45. At 24 both have ended.
    QVERIFY(qAbs(qAlpha(image.pixel(200 + 15, 150)) - 45) <= 2); // glow at 0.175
    QCOMPARE(qAlpha(image.pixel(200 + 24, 150)), 0);
}

void TestCanvas::freehand_joints_show_the_colour_twice()
{
    Fixture f;
    f.canvas.click_through = true;
    Shape s = f.finished("freehand", {}, {}, f.now - 5.7); // half way through the fade
    s.points = {{50, 100}, {150, 100}, {150, 200}};
    s.width = 10;
    f.canvas.history.shapes = {s};
    const QImage image = f.paint();
    QVERIFY(qAbs(qAlpha(image.pixel(100, 100)) - 128) <= 1); // along a segment
    // Segments are painted one by one with round caps, so at half opacity the joint is covered
    // twice: 1 - 0.5 * 0.5 = 0.75, or 191. Painting the stroke as one path would give 128 here.
    QVERIFY(qAbs(qAlpha(image.pixel(150, 100)) - 191) <= 2); // two caps at the joint
}

void TestCanvas::hover_draws_nothing_data()
{
    tool_rows({"freehand", "rect", "laser"});
}

void TestCanvas::hover_draws_nothing()
{
    QFETCH(QString, tool);
    Fixture f;
    f.canvas.current_tool = tool;
    f.canvas.click_through = true; // no backdrop: an empty canvas is transparent
    // Moves with no press before them and no button held. They must leave no trace in the drag
    // state of any listed tool.
    for (int x = 50; x <= 250; x += 50)
        hover_to(f.canvas, {x, 120});
    QVERIFY(f.canvas.laser_trail.isEmpty());
    QVERIFY(!f.canvas.live_shape);
    QVERIFY(f.canvas.freehand_points.isEmpty());
    QCOMPARE(f.paint(), transparent_image(f.canvas.size()));
}

void TestCanvas::left_press_during_a_drag_restarts_it_data()
{
    tool_rows({"freehand", "rect", "laser"});
}

// The release of the first drag never reached the canvas.
void TestCanvas::left_press_during_a_drag_restarts_it()
{
    QFETCH(QString, tool);
    Fixture f;
    f.canvas.current_tool = tool;
    press(f.canvas, {10, 10});
    drag_to(f.canvas, {40, 40});
    press(f.canvas, {100, 100});
    QCOMPARE(f.canvas.start_pos, QPointF(100, 100));
    drag_to(f.canvas, {150, 130});
    release(f.canvas, {150, 130});
    if (tool == "laser") {
        // The trail is not reset by the new press: two samples from the first drag and two from
        // the second, with the second press at index 2.
        QCOMPARE(f.canvas.laser_trail.size(), 4);
        QCOMPARE(f.canvas.laser_trail[2].pos, QPointF(100, 100));
        return;
    }
    // For the other tools the first drag is dropped without being stored, so a single shape is
    // left and it starts at the second press.
    QCOMPARE(f.canvas.history.shapes.size(), 1);
    const Shape &s = f.canvas.history.shapes.first();
    if (tool == "freehand")
        QCOMPARE(s.points, (QVector<QPointF>{{100, 100}, {150, 130}}));
    else
        QCOMPARE(s.p0, QPointF(100, 100));
}

// A release that never arrived leaves the drag going: moves without a
// button held go on extending it until the next release.
void TestCanvas::moves_after_a_lost_release_extend_the_drag()
{
    Fixture f;
    f.canvas.current_tool = "rect";
    press(f.canvas, {20, 20});
    // The move reports no button held, yet the preview follows it. Whether a drag is going on
    // depends on the canvas's own state, not on the buttons in the event.
    hover_to(f.canvas, {80, 60});
    QCOMPARE(f.canvas.live_shape->p1, QPointF(80, 60));
    f.canvas.current_tool = "freehand";
    hover_to(f.canvas, {90, 70});
    release(f.canvas, {95, 75});
    QCOMPARE(f.canvas.history.shapes.size(), 1);
    // Just the move made under freehand is kept: the earlier moves belonged to the rectangle, and
    // the release at (95, 75) adds no point.
    QCOMPARE(f.canvas.history.shapes[0].points, QVector<QPointF>{QPointF(90, 70)});
}

void TestCanvas::laser_lies_over_the_shapes()
{
    Fixture f;
    f.canvas.click_through = true;
    Shape s = f.finished("freehand", {}, {}, f.now);
    s.points = {{100, 150}, {300, 150}};
    s.width = 20;
    f.canvas.history.shapes = {s};
    // The laser is painted in the current colour, not in that of the stroke beneath. A sample of
    // age 0 has an opaque core, so the pixel must match exactly.
    f.canvas.current_color = QColor(0xff, 0xcc, 0x00);
    f.canvas.laser_trail = {{{200, 150}, f.now}};
    QCOMPARE(f.paint().pixel(200, 150), qRgb(0xff, 0xcc, 0x00)); // the core disc
}

void TestCanvas::arrow_shorter_than_its_head()
{
    Fixture f;
    f.canvas.current_tool = "arrow";
    f.canvas.current_color = QColor(0, 0, 255);
    press(f.canvas, {100, 100});
    drag_to(f.canvas, {110, 100});
    release(f.canvas, {110, 100});
    QCOMPARE(f.canvas.history.shapes.size(), 1);
    f.canvas.click_through = true; // no backdrop
    const QImage image = f.paint();
    // Head length 22.170: full size, its base 12.170 pixels behind the press point.
    QCOMPARE(image.pixel(104, 100), qRgb(0, 0, 255));
    QCOMPARE(image.pixel(89, 104), qRgb(0, 0, 255)); // near a base corner
    QCOMPARE(qAlpha(image.pixel(111, 100)), 0);      // beyond the tip
    // The shaft runs backwards to the base; its round cap sticks out by 2.
    QVERIFY(qAlpha(image.pixel(86, 100)) > 200);
    QCOMPARE(qAlpha(image.pixel(84, 100)), 0);
}

void TestCanvas::hiding_ends_a_drag_at_its_last_point_data()
{
    tool_rows({"freehand", "rect"});
}

void TestCanvas::hiding_ends_a_drag_at_its_last_point()
{
    QFETCH(QString, tool);
    QWidget overlay;
    overlay.resize(400, 300);
    // The overlay owns the canvas as its Qt parent and deletes it. Being a child matters here too:
    // hiding the overlay has to reach the canvas and end its drag.
    Canvas *canvas = new Canvas(&overlay);
    canvas->resize(overlay.size());
    canvas->current_tool = tool;
    overlay.show();
    press(*canvas, {100, 100});
    drag_to(*canvas, {150, 120});
    drag_to(*canvas, {200, 180});
    // No release is sent. Hiding stores the shape itself, ending it at the last move because there
    // is no release position to use.
    overlay.hide();
    QVERIFY(!canvas->drawing);
    QVERIFY(!canvas->live_shape);
    QVERIFY(canvas->freehand_points.isEmpty());
    QCOMPARE(canvas->history.shapes.size(), 1);
    const Shape &s = canvas->history.shapes.first();
    if (tool == "freehand")
        QCOMPARE(s.points, (QVector<QPointF>{{100, 100}, {150, 120}, {200, 180}}));
    else
        QCOMPARE(s.p1, QPointF(200, 180));
    overlay.show();
    hover_to(*canvas, {300, 250}); // the ink no longer follows the pointer
    QVERIFY(!canvas->drawing);
    QCOMPARE(canvas->history.shapes.size(), 1);
}

// While hidden nothing is painted or dropped, but shapes go on ageing: the
// first paint after showing drops what ran out in the meantime.
void TestCanvas::shapes_age_while_hidden()
{
    double now = 100.0;
    ScreenCanvas canvas;
    canvas.resize(400, 300);
    // The lambda captures now by reference, so raising the variable later moves the canvas's
    // clock.
    canvas.scheduler.clock = [&] { return now; };
    canvas.screen = transparent_image(canvas.size());
    canvas.click_through = true;
    // Needed just for its finished() helper; the canvas under test is the separate one above,
    // which paints into its own screen image.
    Fixture f;
    canvas.history.shapes = {f.finished("rect", {50, 50}, {150, 120}, now)};
    canvas.show_exposed();
    QCoreApplication::sendPostedEvents();
    canvas.flush();
    QCOMPARE(canvas.screen.pixel(50, 85), qRgb(0, 0, 255));
    canvas.hide();
    QCoreApplication::processEvents(); // the window system takes the window away
    QVERIFY(!canvas.scheduler.timer->isActive());
    // Takes the shape to age 7.0, past the 6.4 s at which it runs out, while the canvas is hidden.
    now += 7.0;
    // Fires the timer's signal by hand although the timer is stopped. The handler must not drop
    // anything while hidden, so the shape is still stored after it.
    QMetaObject::invokeMethod(canvas.scheduler.timer, "timeout"); // a stray tick
    QCOMPARE(canvas.history.shapes.size(), 1);
    canvas.show_exposed();
    QCoreApplication::sendPostedEvents();
    canvas.flush();
    QVERIFY(canvas.history.shapes.isEmpty());
    // Dropping the shape is not enough: its old ink must also be cleared from the screen image.
    QCOMPARE(qAlpha(canvas.screen.pixel(50, 85)), 0);
}

// Points left of x 200 move 1000 to the right; the others have nowhere to go.
std::optional<QPointF> left_part_moves(const QPointF &point)
{
    // Returns the offset to add, not the new position, and an empty value when the point has no
    // destination. The limit is strict, so x 200 itself is dropped.
    return point.x() < 200 ? std::optional<QPointF>(QPointF(1000, 0)) : std::nullopt;
}

// The start alone is looked up, and its offset is applied to the whole shape: the first
// rectangle's end at x 300 goes to 1300 although a lookup there would drop it. The second starts
// at 250 and is lost although it ends at 50.
void TestCanvas::moving_keeps_or_drops_each_shape_by_its_start()
{
    Fixture f;
    f.canvas.history.shapes = {f.finished("rect", {100, 100}, {300, 200}, 1.0),
                               f.finished("rect", {250, 100}, {50, 200}, 1.0),
                               f.finished("freehand", {150, 50}, {400, 60}, 1.0)};
    // Laser samples are judged one at a time, so a trail can be cut: 190 moves to 1190 and 210
    // goes. Everything here dates from time 1 on a clock at 100, so a paint before the checks
    // would remove it as expired.
    f.canvas.laser_trail = {{{190, 20}, 1.0}, {{210, 20}, 1.0}};
    f.canvas.move_with(left_part_moves);
    QCOMPARE(f.canvas.history.shapes.size(), 2);
    QCOMPARE(f.canvas.history.shapes[0].p0, QPointF(1100, 100));
    QCOMPARE(f.canvas.history.shapes[0].p1, QPointF(1300, 200));
    QCOMPARE(f.canvas.history.shapes[1].points, (QVector<QPointF>{{1150, 50}, {1400, 60}}));
    QCOMPARE(f.canvas.laser_trail.size(), 1);
    QCOMPARE(f.canvas.laser_trail[0].pos, QPointF(1190, 20));
}

void TestCanvas::drag_from_a_gone_place_ends_without_a_shape()
{
    Fixture f;
    f.canvas.current_tool = "rect";
    press(f.canvas, {250, 100});
    drag_to(f.canvas, {350, 200});
    f.canvas.move_with(left_part_moves);
    QVERIFY(!f.canvas.drawing);
    QVERIFY(!f.canvas.live_shape);
    // The drag was ended by the move, so the release that still arrives finds nothing to finish
    // and must not create a shape.
    release(f.canvas, {360, 210});
    QVERIFY(f.canvas.history.shapes.isEmpty());

    press(f.canvas, {100, 100});
    drag_to(f.canvas, {150, 150});
    f.canvas.move_with(left_part_moves);
    // A drag whose start has a destination goes on after the move. Its start shifts from 100 to
    // 1100, and later events arrive in the new coordinates.
    drag_to(f.canvas, {1200, 1200});
    release(f.canvas, {1200, 1200});
    QCOMPARE(f.canvas.history.shapes.size(), 1);
    QCOMPARE(f.canvas.history.shapes[0].p0, QPointF(1100, 100));
}

void TestCanvas::every_kind_moves_or_leaves_with_its_start_data()
{
    tool_rows({"freehand", "highlighter", "rect", "circle", "arrow", "line", "text", "marker"});
}

// Each drawn by real input: one started where the move keeps it and ending
// where it drops, one the other way round. The start decides.
void TestCanvas::every_kind_moves_or_leaves_with_its_start()
{
    QFETCH(QString, tool);
    Fixture f;
    f.canvas.current_tool = tool;
    const auto draw = [&](QPoint from, QPoint to) {
        press(f.canvas, from);
        // Text needs no drag: a click sets its place, the keys supply the content and
        // finish_text() stores it. The end point passed in is not used for it.
        if (tool == "text") {
            release(f.canvas, from);
            QTest::keyClicks(&f.canvas, "Hi");
            f.canvas.finish_text();
            return;
        }
        // An extra move half way gives strokes a middle point. The move to the end is needed as
        // well, because a release adds no point to a freehand stroke.
        drag_to(f.canvas, (from + to) / 2);
        drag_to(f.canvas, to);
        release(f.canvas, to);
    };
    draw({50, 100}, {300, 150});
    draw({300, 200}, {50, 250});
    QCOMPARE(f.canvas.history.shapes.size(), 2);

    f.canvas.move_with(left_part_moves);
    QCOMPARE(f.canvas.history.shapes.size(), 1);
    const Shape &kept = f.canvas.history.shapes.first();
    // Kinds that record a path keep their start as the first point, the others in p0. For a path
    // the last point is checked too: it moves from 300 to 1300 by the offset of the start.
    if (kept.points.isEmpty()) {
        QCOMPARE(kept.p0, QPointF(1050, 100));
    } else {
        QCOMPARE(kept.points.first(), QPointF(1050, 100));
        QCOMPARE(kept.points.last(), QPointF(1300, 150));
    }
}

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestCanvas)
#include "tst_canvas.moc"
