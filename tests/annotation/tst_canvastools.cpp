// Tests of the canvas's later tools: redo, the highlighter, the straight line
// and text.

#include "annotation/shapepainter.h"
#include "annotation/textshape.h"
#include "canvasfixture.h"

#include <QSignalSpy>

namespace {

// Fully opaque, so any alpha below 255 in a painted image comes from the tool or from fading, not
// from the colour.
const QColor INK(0, 0, 255);

// Delivers the event with sendEvent, so the canvas has handled it by the time this returns. A move
// names no button as its cause, while a press or release names the left one. The held buttons are
// those after the event: the left for a press, none for a release.
void send_with(Canvas &canvas, QEvent::Type type, QPoint pos, Qt::MouseButtons held,
               Qt::KeyboardModifiers modifiers)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, canvas.mapToGlobal(pos), button, held, modifiers);
    QCoreApplication::sendEvent(&canvas, &event);
}

// Presses at the first point, drags through the others and releases at the last.
void stroke(Canvas &canvas, const QVector<QPoint> &points,
            Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The list must hold at least one point, since first() and last() need one. With a single
    // point there is no move at all, just a press and a release in the same place.
    send_with(canvas, QEvent::MouseButtonPress, points.first(), Qt::LeftButton, modifiers);
    for (const QPoint &p : points.mid(1))
        send_with(canvas, QEvent::MouseMove, p, Qt::LeftButton, modifiers);
    send_with(canvas, QEvent::MouseButtonRelease, points.last(), Qt::NoButton, modifiers);
}

// Finds the densest pixel: 0 means that nothing was painted in the area, 255 that at least one
// pixel is wholly opaque. QRect's bottom() and right() are the last row and column inside it,
// hence the <=. The area must lie within the image; an empty one gives 0.
int max_alpha_in(const QImage &image, const QRect &area)
{
    int alpha = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            alpha = std::max(alpha, qAlpha(image.pixel(x, y)));
    return alpha;
}

} // namespace

// Qt Test calls each private slot as a test. A slot whose name ends in _data is not a test itself
// but fills the table for the slot of the same name, which then runs once for each row.
class TestCanvasTools : public QObject
{
    Q_OBJECT

private slots:
    void redo_brings_back_the_undone_latest_first();
    void a_new_shape_or_clear_ends_redo_data();
    void a_new_shape_or_clear_ends_redo();
    void undo_brings_back_a_clear_or_fading_on_data();
    void undo_brings_back_a_clear_or_fading_on();
    void undo_of_a_clear_brings_back_only_what_showed();

    void highlighter_crossing_itself_does_not_darken();
    void highlighter_in_progress_looks_as_when_finished();

    void straight_line_ignores_the_path_between_data();
    void straight_line_ignores_the_path_between();

    void typed_keys_make_a_text_shape();
    void text_ends_on_escape_or_a_click_elsewhere_data();
    void text_ends_on_escape_or_a_click_elsewhere();
    void text_is_drawn_in_the_colour_and_undone();
    void text_size_follows_the_line_width_data();
    void text_size_follows_the_line_width();
};

// Three rectangles are told apart by their first corner: 10, 60 and 100. Undoing twice takes away
// the one at 100 and then the one at 60, so redo has to give back 60 first and 100 second, which
// restores the drawing order.
void TestCanvasTools::redo_brings_back_the_undone_latest_first()
{
    Fixture f;
    f.canvas.current_tool = "rect";
    stroke(f.canvas, {{10, 10}, {50, 50}});
    stroke(f.canvas, {{60, 60}, {90, 90}});
    stroke(f.canvas, {{100, 100}, {150, 150}});
    f.canvas.undo();
    f.canvas.undo();
    QCOMPARE(f.canvas.history.shapes.size(), 1);

    f.now += 20.0; // long past the hold time of the undone shapes
    f.canvas.redo();
    QCOMPARE(f.canvas.history.shapes.size(), 2);
    QCOMPARE(f.canvas.history.shapes.last().p0, QPointF(60, 60));
    // Redo stamps the shape with the present time. Had it kept its old stamp, it would be 20
    // seconds old here and would vanish with the next paint.
    QCOMPARE(f.canvas.history.shapes.last().created, std::optional<double>(f.now)); // holds afresh
    f.canvas.redo();
    QCOMPARE(f.canvas.history.shapes.last().p0, QPointF(100, 100));
    f.canvas.redo(); // nothing left to redo
    QCOMPARE(f.canvas.history.shapes.size(), 3);
    // The point lies on the left edge of the third rectangle, which runs along x = 100 from y =
    // 100 to 150.
    QCOMPARE(qAlpha(f.paint().pixel(100, 125)), 255); // shown at once, at full opacity
}

// A count of 2 arises in two ways. After a new stroke or text it is the first rectangle and the
// new shape, with the undone one lost; after a laser drag or an empty text, which add no shape, it
// is the first rectangle and the redone one.
void TestCanvasTools::a_new_shape_or_clear_ends_redo_data()
{
    QTest::addColumn<QString>("between");
    QTest::addColumn<int>("shapes_after_redo");
    QTest::newRow("a new freehand stroke") << "freehand" << 2;
    QTest::newRow("a new text") << "text" << 2;
    QTest::newRow("clear") << "clear" << 0;
    QTest::newRow("a laser drag keeps redo") << "laser" << 2;
    QTest::newRow("an empty text keeps redo") << "empty text" << 2;
}

void TestCanvasTools::a_new_shape_or_clear_ends_redo()
{
    QFETCH(QString, between);
    QFETCH(int, shapes_after_redo);
    Fixture f;
    f.canvas.current_tool = "rect";
    stroke(f.canvas, {{10, 10}, {50, 50}});
    stroke(f.canvas, {{60, 60}, {90, 90}});
    // Leaves one rectangle showing and one waiting for redo, which is what each row starts from.
    f.canvas.undo();
    if (between == "clear") {
        f.canvas.clear();
    } else if (between.endsWith("text")) {
        f.canvas.current_tool = "text";
        press(f.canvas, {200, 200});
        // Both text rows open a text and end it with Escape, and only this one types something. A
        // text that ends empty must add nothing to the history and so must not cost the user the
        // redo.
        if (between == "text")
            QTest::keyClicks(&f.canvas, "x");
        QTest::keyClick(&f.canvas, Qt::Key_Escape);
    } else {
        // In the remaining rows the name of the step is also the name of the tool, freehand or
        // laser.
        f.canvas.current_tool = between;
        stroke(f.canvas, {{200, 200}, {220, 240}});
    }
    f.canvas.redo();
    QCOMPARE(f.canvas.history.shapes.size(), shapes_after_redo);
    // The list is empty just in the clear row. In the others the first rectangle must still be in
    // front, whatever came after it.
    QVERIFY(f.canvas.history.shapes.isEmpty() ||
            f.canvas.history.shapes.first().p0 == QPointF(10, 10));
}

// Undo gives back two shapes in both rows, and the redo after it makes the difference. A clear has
// thrown the third rectangle away, so the count stays at 2; switching fading on has not, so it
// grows to 3.
void TestCanvasTools::undo_brings_back_a_clear_or_fading_on_data()
{
    QTest::addColumn<QString>("removal");
    QTest::addColumn<int>("shapes_after_redo");
    QTest::newRow("clear, which ends redo") << "clear" << 2;
    QTest::newRow("fading switched on, which leaves redo") << "fading on" << 3;
}

// The shapes that showed come back at once, at full opacity, and hold
// afresh; redo goes by its own rules.
void TestCanvasTools::undo_brings_back_a_clear_or_fading_on()
{
    QFETCH(QString, removal);
    QFETCH(int, shapes_after_redo);
    Fixture f;
    // With fading off the rectangles stay on screen however old they get, so both still show when
    // they are removed 20 seconds later.
    f.canvas.fade_enabled = false;
    f.canvas.current_tool = "rect";
    stroke(f.canvas, {{10, 10}, {50, 50}});
    f.now += 1.0;
    stroke(f.canvas, {{100, 100}, {150, 150}});
    stroke(f.canvas, {{200, 200}, {250, 250}});
    f.canvas.undo();               // the third, to redo
    f.canvas.click_through = true; // no backdrop
    f.now += 20.0;                 // long past the hold time
    if (removal == "clear")
        f.canvas.clear();
    // Runs in both rows. After a clear it finds nothing to remove and must not add an undo step of
    // its own, because the single undo below has to reach the clear. In the other row it removes
    // the two old rectangles itself, before any paint.
    f.canvas.switch_fading(true);
    QVERIFY(f.canvas.history.shapes.isEmpty());
    QCOMPARE(max_alpha_in(f.paint(), f.canvas.rect()), 0);

    f.now += 30.0;
    f.canvas.undo();
    QCOMPARE(f.canvas.history.shapes.size(), 2);
    QCOMPARE(qAlpha(f.paint().pixel(10, 30)), 255);
    QCOMPARE(qAlpha(f.paint().pixel(100, 125)), 255);
    // Exactly the hold time has passed since the undo, the last moment at which the shapes must
    // still be at full opacity. The redo that follows stamps the third rectangle with this later
    // time.
    f.now += f.canvas.fade_seconds;
    QCOMPARE(qAlpha(f.paint().pixel(100, 125)), 255); // still holding
    f.canvas.redo();
    QCOMPARE(f.canvas.history.shapes.size(), shapes_after_redo);
    // The two shapes from the undo are now older than hold and fade together, whereas the redone
    // one is older by just the fade time and a bit.
    f.now += FADE_DURATION + 0.1;
    // The paint is needed, as it is what drops shapes whose time has run out. That leaves 2 - 2 =
    // 0 after the clear and 3 - 2 = 1 after switching fading on.
    f.paint();
    QCOMPARE(f.canvas.history.shapes.size(), shapes_after_redo - 2); // the redone one holds on
}

// With fading on, a shape whose time ran out while nothing was painted
// stays gone.
void TestCanvasTools::undo_of_a_clear_brings_back_only_what_showed()
{
    Fixture f;
    f.canvas.current_tool = "rect";
    stroke(f.canvas, {{10, 10}, {50, 50}});
    f.now += f.canvas.fade_seconds;
    stroke(f.canvas, {{100, 100}, {150, 150}});
    // Now the first rectangle is past hold and fade and the second is still within its hold.
    // Without a paint in between the first one is still in the list when the clear comes, so the
    // clear or its undo has to sort it out by its age.
    f.now += FADE_DURATION + 0.1;
    f.canvas.clear();
    f.canvas.undo();
    QCOMPARE(f.canvas.history.shapes.size(), 1);
    QCOMPARE(f.canvas.history.shapes.first().p0, QPointF(100, 100));
}

// Drawn as one path: where the stroke crosses itself its colour is no
// denser than anywhere else along it, and what lies below shows through.
void TestCanvasTools::highlighter_crossing_itself_does_not_darken()
{
    Fixture f;
    f.canvas.current_tool = "highlighter";
    f.canvas.current_color = INK;
    f.canvas.current_width = 4; // a 16-pixel band
    // Goes right along y = 150, down, back to the left and then up along x = 150, so that the last
    // segment crosses the first at (150, 150).
    stroke(f.canvas, {{50, 150}, {250, 150}, {250, 250}, {150, 250}, {150, 50}});
    f.canvas.click_through = true; // no backdrop
    QCOMPARE(f.canvas.history.shapes.size(), 1);
    QCOMPARE(tool_name(f.canvas.history.shapes.first().type), QStringLiteral("highlighter"));

    const QImage image = f.paint();
    const int along = qAlpha(image.pixel(100, 150));
    QVERIFY2(qAbs(along - 102) <= 1, qPrintable(QString::number(along))); // 40 % of 255
    // Two separate layers of 40 % would add up to 1 - 0.6 * 0.6 = 64 %, an alpha of about 163
    // instead of 102.
    QCOMPARE(qAlpha(image.pixel(150, 150)), along);                       // the crossing
    QCOMPARE(qAlpha(image.pixel(250, 150)), along);                       // a corner
    // The 16-pixel band reaches 8 pixels to either side of the path, so 6 is inside and 10
    // outside, both clear of the smoothed edge.
    QCOMPARE(qAlpha(image.pixel(100, 150 + 6)), along);                   // within the band
    QCOMPARE(qAlpha(image.pixel(100, 150 + 10)), 0);                      // beyond it
}

// The path's two long diagonals cross at (175, 125), where a live stroke painted piece by piece
// would come out darker than the finished one. The time stands still between the two paints, so
// the images must agree in every pixel.
void TestCanvasTools::highlighter_in_progress_looks_as_when_finished()
{
    Fixture f;
    f.canvas.current_tool = "highlighter";
    const QVector<QPoint> path = {{50, 50}, {300, 200}, {300, 50}, {50, 200}};
    send_with(f.canvas, QEvent::MouseButtonPress, path.first(), Qt::LeftButton, Qt::NoModifier);
    for (const QPoint &p : path.mid(1))
        send_with(f.canvas, QEvent::MouseMove, p, Qt::LeftButton, Qt::NoModifier);
    const QImage live = f.paint();
    send_with(f.canvas, QEvent::MouseButtonRelease, path.last(), Qt::NoButton, Qt::NoModifier);
    QCOMPARE(f.paint(), live);
}

// The modifiers travel as int and are turned back into flags in the test. The last row is the
// control: the same drag without Shift has to keep its detour, which shows that the pixel checks
// can tell the two apart.
void TestCanvasTools::straight_line_ignores_the_path_between_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("kept");
    QTest::newRow("line tool") << "line" << int(Qt::NoModifier) << "line";
    QTest::newRow("freehand with Shift") << "freehand" << int(Qt::ShiftModifier) << "line";
    QTest::newRow("line tool with Shift") << "line" << int(Qt::ShiftModifier) << "line";
    QTest::newRow("freehand without Shift") << "freehand" << int(Qt::NoModifier) << "freehand";
}

void TestCanvasTools::straight_line_ignores_the_path_between()
{
    QFETCH(QString, tool);
    QFETCH(int, modifiers);
    QFETCH(QString, kept);
    Fixture f;
    f.canvas.current_tool = tool;
    f.canvas.current_color = INK;
    // Drags from (50, 50) to (350, 50) by way of (200, 250), a point far off the direct line.
    stroke(f.canvas, {{50, 50}, {200, 250}, {350, 50}}, Qt::KeyboardModifiers(modifiers));
    f.canvas.click_through = true;
    QCOMPARE(f.canvas.history.shapes.size(), 1);
    // With Shift held the freehand tool must store a shape of the line type, not a freehand stroke
    // that happens to be straight.
    QCOMPARE(tool_name(f.canvas.history.shapes.first().type), kept);
    const QImage image = f.paint();
    const bool straight = kept == "line";
    QCOMPARE(qAlpha(image.pixel(200, 50)), straight ? 255 : 0);  // the line's middle
    QCOMPARE(qAlpha(image.pixel(200, 250)), straight ? 0 : 255); // the detour
    if (straight) {
        QCOMPARE(f.canvas.history.shapes.first().p0, QPointF(50, 50));
        QCOMPARE(f.canvas.history.shapes.first().p1, QPointF(350, 50));
    }
}

void TestCanvasTools::typed_keys_make_a_text_shape()
{
    Fixture f;
    f.canvas.current_tool = "text";
    // Set up before the press, so that it also counts the signal that starts the typing.
    QSignalSpy keyboard(&f.canvas, &Canvas::typing_changed);
    press(f.canvas, {100, 80});
    release(f.canvas, {100, 80});
    QVERIFY(f.canvas.typing());
    QCOMPARE(keyboard.size(), 1);
    QCOMPARE(keyboard.at(0).at(0).toBool(), true);

    QTest::keyClicks(&f.canvas, "Hallo");
    QTest::keyClick(&f.canvas, Qt::Key_Backspace);
    QTest::keyClick(&f.canvas, Qt::Key_Return);
    // What the layout gives: an Umlaut, a capital with Shift, AltGr's @, a
    // character beyond the first plane (taken back by one Backspace).
    QTest::sendKeyEvent(QTest::Press, &f.canvas, Qt::Key_Adiaeresis, QStringLiteral("ä"),
                        Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Press, &f.canvas, Qt::Key_Odiaeresis, QStringLiteral("Ö"),
                        Qt::ShiftModifier);
    QTest::sendKeyEvent(QTest::Press, &f.canvas, Qt::Key_At, QStringLiteral("@"),
                        Qt::GroupSwitchModifier);
    // This character takes two UTF-16 units in a QString. The Backspace after it has to remove
    // both, or half of a pair would be left in the text.
    QTest::sendKeyEvent(QTest::Press, &f.canvas, Qt::Key_unknown, QString::fromUtf8("\U0001F600"),
                        Qt::NoModifier);
    QTest::keyClick(&f.canvas, Qt::Key_Backspace);
    // Control characters and keys without text leave the text as it is.
    QTest::keyClick(&f.canvas, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(&f.canvas, Qt::Key_Tab);
    QTest::keyClick(&f.canvas, Qt::Key_Left);
    // Composed characters, such as those from a dead key, reach a widget as an input method event
    // and not as a key press, so the canvas has to take text from both.
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("é"));
    QCoreApplication::sendEvent(&f.canvas, &composed);
    QVERIFY(f.canvas.typing());
    QCOMPARE(f.canvas.live_shape->text, QStringLiteral("Hall\näÖ@é"));
    // The text stays in the live shape while it is typed and enters the history only when the
    // typing ends.
    QVERIFY(f.canvas.history.shapes.isEmpty());

    QTest::keyClick(&f.canvas, Qt::Key_Escape);
    QVERIFY(!f.canvas.typing());
    QCOMPARE(keyboard.size(), 2);
    QCOMPARE(keyboard.at(1).at(0).toBool(), false);
    QCOMPARE(f.canvas.history.shapes.size(), 1);
    const Shape &text = f.canvas.history.shapes.first();
    QCOMPARE(tool_name(text.type), QStringLiteral("text"));
    QCOMPARE(text.text, QStringLiteral("Hall\näÖ@é"));
    QCOMPARE(text.p0, QPointF(100, 80));
    QCOMPARE(text.created, std::optional<double>(f.now));
}

// The kept column counts the shapes in the history at the end. A click on the text keeps none
// there because the text is still live; undo keeps none because it discards the text being typed.
void TestCanvasTools::text_ends_on_escape_or_a_click_elsewhere_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<int>("kept");
    // The text typed after "!", and where; none once the typing has ended.
    QTest::addColumn<QString>("typing");
    QTest::addColumn<QPointF>("typed_at");
    QTest::newRow("escape") << "escape" << 1 << QString() << QPointF();
    QTest::newRow("click elsewhere starts the next text there")
        << "click elsewhere" << 1 << "!" << QPointF(300, 250);
    QTest::newRow("click on the text goes on typing")
        << "click on the text" << 0 << "Notiz!" << QPointF(100, 80);
    QTest::newRow("another tool") << "tool" << 1 << QString() << QPointF();
    QTest::newRow("undo takes the text away") << "undo" << 0 << QString() << QPointF();
    QTest::newRow("hiding") << "hide" << 1 << QString() << QPointF();
}

void TestCanvasTools::text_ends_on_escape_or_a_click_elsewhere()
{
    QFETCH(QString, ending);
    QFETCH(int, kept);
    QFETCH(QString, typing);
    QFETCH(QPointF, typed_at);
    Fixture f;
    f.canvas.current_tool = "text";
    press(f.canvas, {100, 80});
    QTest::keyClicks(&f.canvas, "Notiz");
    // Set up after the typing has begun, so it sees only what the ending does. A click elsewhere
    // ends one text and starts the next without a signal, since the keyboard stays with the canvas
    // throughout.
    QSignalSpy keyboard(&f.canvas, &Canvas::typing_changed);
    if (ending == "escape") {
        QTest::keyClick(&f.canvas, Qt::Key_Escape);
    } else if (ending == "click elsewhere") {
        press(f.canvas, {300, 250});
    } else if (ending == "click on the text") {
        // Ten pixels right of and below the text's origin, which falls on the typed word. The
        // origin must stay at (100, 80) and not move to the click.
        press(f.canvas, {110, 90});
    } else if (ending == "tool") {
        f.canvas.finish_text(); // as the toolbar does before it changes the tool
    } else if (ending == "undo") {
        f.canvas.undo();
    } else {
        // A widget gets a hide event only if it was visible, so it has to be shown first.
        f.canvas.show();
        f.canvas.hide();
    }
    // Typed in every row to find out where keys go now: into the text still open, into the new
    // one, or nowhere. The finished text must still read as it did before.
    QTest::keyClicks(&f.canvas, "!");
    // The keyboard is given back only when the typing ends.
    QCOMPARE(f.canvas.typing(), !typing.isEmpty());
    QCOMPARE(keyboard.size(), typing.isEmpty() ? 1 : 0);
    QCOMPARE(f.canvas.history.shapes.size(), kept);
    if (kept)
        QCOMPARE(f.canvas.history.shapes.first().text, QStringLiteral("Notiz"));
    if (f.canvas.typing()) {
        QCOMPARE(f.canvas.live_shape->text, typing);
        QCOMPARE(f.canvas.live_shape->p0, typed_at);
    }
}

void TestCanvasTools::text_is_drawn_in_the_colour_and_undone()
{
    Fixture f;
    f.canvas.current_tool = "text";
    f.canvas.current_color = INK;
    press(f.canvas, {100, 80});
    QTest::keyClicks(&f.canvas, "WWW");
    QTest::keyClick(&f.canvas, Qt::Key_Escape);
    f.canvas.click_through = true;
    const QRect area = ShapePainter::bounds(f.canvas.history.shapes.first());
    const QImage image = f.paint();
    QCOMPARE(max_alpha_in(image, area), 255);
    // Nothing outside its bounds.
    QImage outside = image;
    QPainter cut(&outside);
    // This mode erases the pixels to zero. With the default mode, filling with a transparent
    // colour would leave them as they are and the check below would fail on the text itself.
    cut.setCompositionMode(QPainter::CompositionMode_Clear);
    cut.fillRect(area, Qt::transparent);
    // The painter has to let go of the image before its pixels are read.
    cut.end();
    QCOMPARE(max_alpha_in(outside, outside.rect()), 0);

    // Halfway through the fade the opacity is half of 255, about 128.
    f.now += f.canvas.fade_seconds + FADE_DURATION / 2.0;
    QVERIFY(qAbs(max_alpha_in(f.paint(), area) - 128) <= 2); // fades as the others
    f.canvas.undo();
    QCOMPARE(max_alpha_in(f.paint(), area), 0);
    // The text was already half faded when undone; redo gives it a new time, so it is back at full
    // opacity.
    f.canvas.redo();
    QCOMPARE(max_alpha_in(f.paint(), area), 255);
}

// The three rows agree with 8 + 4 * width: 12 for width 1, 24 for 4 and 56 for 12.
void TestCanvasTools::text_size_follows_the_line_width_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("pixel_size");
    QTest::newRow("width 1 keeps the smallest readable size") << 1 << 12;
    QTest::newRow("default width 4") << 4 << 24;
    QTest::newRow("width 12") << 12 << 56;
}

void TestCanvasTools::text_size_follows_the_line_width()
{
    QFETCH(int, width);
    QFETCH(int, pixel_size);
    QCOMPARE(TextShape::pixel_size(width), pixel_size);
    Shape text;
    text.type = Tool::Text;
    // H reaches up and g reaches down, so each line uses its height above and below the baseline.
    text.text = QStringLiteral("Hg\nHg");
    text.width = width;
    // At the default width 4 the size is 24, so a height from 48 to 80 is accepted. The range is
    // wide because line spacing differs from font to font.
    const QRect bounds = TextShape::bounds(text);
    // Two lines of the size, with a little room for the glyphs' overhang.
    QVERIFY2(bounds.height() >= 2 * pixel_size && bounds.height() <= 3 * pixel_size + 8,
             qPrintable(QString::number(bounds.height())));
}

QTEST_MAIN(TestCanvasTools)
#include "tst_canvastools.moc"
