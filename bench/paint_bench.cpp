// Cost of the canvas's paints into an image of a whole screen, next to the
// cost of one plain fill of that image, the floor that no paint can go under.

#include "annotation/canvas.h"
#include "annotation/repainttracker.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>

namespace {

// Creation times below are set back from this reading of the clock in seconds, so a shape's age
// does not depend on how long a run takes.
constexpr double NOW = 1000.0;

enum Scene
{
    BACKDROP,
    SHAPES_100,
    SHAPES_1000,
    STROKE_10000,
    LASER_60,
    ONE_FADING,
    SMALL_FADING_200,
    SMALL_FADING_1000,
    STILL_1000,
    BOARD,
    TEXT_100000
};

const char *scene_name(int scene)
{
    static const char *names[] = {"backdrop only",
                                  "100 shapes",
                                  "1000 shapes",
                                  "10000-point stroke",
                                  "60-sample laser",
                                  "1000 static + 1 fading",
                                  "200 small, all fading",
                                  "1000 small, all fading",
                                  "1000 shapes, fading off",
                                  "blackboard only",
                                  "100000 characters typed"};
    return names[scene];
}

QSize screen_size(int index)
{
    return index == 0 ? QSize(1920, 1080) : QSize(3840, 2160);
}

// Mixed kinds over the whole screen; every other one half way through its fade.
QVector<Shape> mixed_shapes(int count, QSize size)
{
    std::mt19937 random(7);
    auto coord = [&](int limit) { return double(random() % unsigned(limit)); };
    const Tool kinds[] = {Tool::Freehand, Tool::Rect, Tool::Circle, Tool::Arrow};
    QVector<Shape> shapes;
    for (int i = 0; i < count; ++i) {
        Shape shape;
        shape.type = kinds[i % 4];
        shape.p0 = QPointF(coord(size.width()), coord(size.height()));
        shape.p1 = shape.p0 + QPointF(coord(300) - 150, coord(300) - 150);
        if (shape.type == Tool::Freehand) {
            QPointF p = shape.p0;
            for (int k = 0; k < 30; ++k) {
                shape.points.append(p);
                p += QPointF(coord(21) - 10, coord(21) - 10);
            }
        }
        shape.color = QColor::fromHsv((i * 37) % 360, 220, 255);
        shape.width = 2 + i % 6;
        shape.created = i % 2 ? NOW - 5.7 : NOW - 1.0;
        shapes.append(shape);
    }
    return shapes;
}

// Small strokes finished one after another within one fade time, all fading.
QVector<Shape> small_fading_shapes(int count, QSize size)
{
    std::mt19937 random(11);
    QVector<Shape> shapes;
    for (int i = 0; i < count; ++i) {
        Shape shape;
        shape.type = Tool::Freehand;
        const QPointF p(random() % unsigned(size.width()), random() % unsigned(size.height()));
        shape.points = {p, p + QPointF(12, 5), p + QPointF(20, -3)};
        shape.color = QColor::fromHsv((i * 37) % 360, 220, 255);
        shape.width = 4;
        shape.created = NOW - 5.0 - FADE_DURATION * (i + 1) / (count + 1);
        shapes.append(shape);
    }
    return shapes;
}

// The scene that a canvas's public fields describe.
CanvasScene scene_of(const Canvas &c)
{
    return {c.history.shapes,
            c.live_shape,
            c.freehand_points,
            c.drawing,
            0,
            c.laser_trail,
            c.drawing,
            *tool_from_name(c.current_tool),
            c.current_color,
            c.current_width,
            c.fade_seconds,
            c.fade_enabled,
            c.click_through,
            c.rect()};
}

// A canvas as the program has it: translucent, on a clock that stands still.
struct Bench
{
    Canvas canvas;
    QImage image;
    double now = NOW;

    Bench(QSize size, int scene)
    {
        canvas.setAttribute(Qt::WA_TranslucentBackground);
        canvas.resize(size);
        canvas.scheduler.clock = [this] { return now; };
        canvas.scheduler.timer->stop();
        image = QImage(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(0);
        if (scene == SHAPES_100)
            canvas.history.shapes = mixed_shapes(100, size);
        if (scene == SHAPES_1000)
            canvas.history.shapes = mixed_shapes(1000, size);
        if (scene == STROKE_10000) {
            canvas.drawing = true;
            while (canvas.freehand_points.size() < 10000)
                extend_stroke();
        }
        if (scene == LASER_60) {
            for (int i = 0; i < 60; ++i)
                canvas.laser_trail.append(
                    {{300.0 + i * 12, 400 + 80 * std::sin(i * 0.2)}, NOW - 0.35 + i * 0.0058});
        }
        if (scene == STILL_1000) {
            // The first paint draws the picture of the shapes; the measured ones copy it.
            canvas.history.shapes = mixed_shapes(1000, size);
            canvas.fade_enabled = false;
            paint_whole();
        }
        if (scene == BOARD)
            canvas.board = Board::Black;
        if (scene == TEXT_100000)
            start_text(100000);
        if (scene == SMALL_FADING_200)
            canvas.history.shapes = small_fading_shapes(200, size);
        if (scene == SMALL_FADING_1000)
            canvas.history.shapes = small_fading_shapes(1000, size);
        if (scene == ONE_FADING) {
            canvas.history.shapes = mixed_shapes(1000, size);
            for (Shape &shape : canvas.history.shapes)
                shape.created = NOW - 1.0;
            Shape small;
            small.type = Tool::Circle;
            small.p0 = {400, 300};
            small.p1 = {440, 330};
            small.color = Qt::yellow;
            small.width = 4;
            small.created = NOW - 5.5;
            canvas.history.shapes.insert(500, small);
        }
    }

    // An empty source region stands for the whole widget. Passing DrawChildren alone leaves the
    // window background out, so the time is that of the canvas's own painting.
    void paint_whole() { canvas.render(&image, {}, {}, QWidget::DrawChildren); }

    // A text being typed, one line of this many characters.
    void start_text(int characters)
    {
        canvas.current_tool = "text";
        Shape text;
        text.type = Tool::Text;
        text.p0 = {20, 100};
        text.color = Qt::yellow;
        text.width = 4;
        text.text = QString(characters, QLatin1Char('m'));
        canvas.live_shape = text;
    }

    // The next point of a spiral that crosses itself as it widens.
    void extend_stroke()
    {
        const int i = int(canvas.freehand_points.size());
        const double t = i * 0.01;
        const QSize size = canvas.size();
        canvas.freehand_points.append({size.width() / 2 + std::cos(t) * (100 + i * 0.08),
                                       size.height() / 2 + std::sin(t * 1.3) * (80 + i * 0.04)});
    }
};

void fill(benchmark::State &state)
{
    QImage image(screen_size(state.range(0)), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(0);
        // Without this the compiler might drop fills whose result nobody reads.
        benchmark::DoNotOptimize(image.constBits());
    }
}

void whole_paint(benchmark::State &state)
{
    const int scene = int(state.range(1));
    Bench bench(screen_size(state.range(0)), scene);
    for (auto _ : state) {
        if (scene == STROKE_10000)
            bench.extend_stroke(); // the stroke goes on between paints
        bench.paint_whole();
    }
    state.SetLabel(scene_name(int(state.range(1))));
}

// One tick and the paint it asks for, while one small shape fades.
void fading_tick(benchmark::State &state)
{
    Bench bench(screen_size(state.range(0)), ONE_FADING);
    RepaintTracker tracker;
    // The canvas's tracker is private, so a second one stands beside it. It needs a first full
    // paint on record, or it would ask for the whole canvas.
    tracker.paint(scene_of(bench.canvas), bench.canvas.rect(), NOW);
    bench.paint_whole();
    bool odd = false;
    for (auto _ : state) {
        odd = !odd;
        // Switching between two times 16 ms apart changes the circle's opacity at each tick, yet
        // the clock gets no further, so the circle cannot expire however many iterations run.
        bench.now = NOW + (odd ? 0.016 : 0.0);
        const QRegion region = tracker.to_repaint(scene_of(bench.canvas), bench.now);
        // The target offset is where the top left corner of the region lands in the image, so
        // passing that same corner keeps the pixels in their place.
        bench.canvas.render(&bench.image, region.boundingRect().topLeft(), region,
                            QWidget::DrawChildren);
        // The next comparison starts from this record; without it the tracker would compare with
        // an older paint.
        tracker.paint(scene_of(bench.canvas), region, bench.now);
    }
    state.SetLabel(scene_name(ONE_FADING));
}

// The bookkeeping of one tick alone (what to repaint, and the record of the
// paint) while many small shapes fade at once.
void tick_bookkeeping(benchmark::State &state)
{
    const int scene = int(state.range(1));
    Bench bench(screen_size(state.range(0)), scene);
    RepaintTracker tracker;
    tracker.paint(scene_of(bench.canvas), bench.canvas.rect(), NOW);
    double now = NOW;
    for (auto _ : state) {
        // Nothing is painted here, so a local time is enough and the canvas's clock stays put.
        now += 0.0001;
        const QRegion region = tracker.to_repaint(scene_of(bench.canvas), now);
        benchmark::DoNotOptimize(tracker.paint(scene_of(bench.canvas), region, now));
    }
    state.SetLabel(scene_name(scene));
}

// A key typed at the end of a long line, and the paint it asks for; keys
// and Backspaces take turns, so that the line keeps its length.
void typed_key(benchmark::State &state)
{
    Bench bench(screen_size(0), BACKDROP);
    bench.start_text(int(state.range(0)));
    bench.paint_whole();
    QRegion asked;
    QObject::connect(&bench.canvas, &Canvas::region_changed,
                     [&asked](const QRegion &region) { asked += region; });
    bool add = true;
    for (auto _ : state) {
        QKeyEvent key(QEvent::KeyPress, add ? Qt::Key_M : Qt::Key_Backspace, Qt::NoModifier,
                      add ? QStringLiteral("m") : QString());
        add = !add;
        QCoreApplication::sendEvent(&bench.canvas, &key);
        bench.canvas.render(&bench.image, asked.boundingRect().topLeft(), asked,
                            QWidget::DrawChildren);
        asked = QRegion();
    }
}

void sizes_and_scenes(benchmark::internal::Benchmark *b)
{
    for (int size = 0; size < 2; ++size) {
        for (int scene = BACKDROP; scene <= TEXT_100000; ++scene)
            b->Args({size, scene});
    }
}

void fading_scenes(benchmark::internal::Benchmark *b)
{
    for (int size = 0; size < 2; ++size) {
        for (int scene : {SMALL_FADING_200, SMALL_FADING_1000})
            b->Args({size, scene});
    }
}

BENCHMARK(fill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(whole_paint)->Apply(sizes_and_scenes)->Unit(benchmark::kMillisecond);
BENCHMARK(fading_tick)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(tick_bookkeeping)->Apply(fading_scenes)->Unit(benchmark::kMillisecond);
BENCHMARK(typed_key)->Arg(100)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Prints the usual table, then the comparisons that matter.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            ms[run.benchmark_name()] = run.GetAdjustedCPUTime();
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf(
            "\nSummary (CPU milliseconds per paint; ratio to one plain fill of the image)\n");
        for (int size = 0; size < 2; ++size) {
            const QSize s = screen_size(size);
            const double floor = ms["fill/" + std::to_string(size)];
            std::printf("%dx%d: plain fill %.3f ms\n", s.width(), s.height(), floor);
            for (int scene = BACKDROP; scene <= TEXT_100000; ++scene) {
                const double t = ms[whole_name(size, scene)];
                std::printf("  whole paint, %-24s %8.3f ms  %6.2f x fill\n", scene_name(scene), t,
                            t / floor);
            }
            const double tick = ms["fading_tick/" + std::to_string(size)];
            const double whole = ms[whole_name(size, ONE_FADING)];
            std::printf("  tick with 1 shape fading among 1000: %.3f ms = %.2f %% of the whole "
                        "paint of that scene\n",
                        tick, 100.0 * tick / whole);
            if (size == 0) {
                const double short_line = ms["typed_key/100"];
                for (int characters : {10000, 50000, 100000})
                    std::printf(
                        "  a key typed at %6d characters on one line: %.3f ms = %.2f x at 100\n",
                        characters, ms["typed_key/" + std::to_string(characters)],
                        ms["typed_key/" + std::to_string(characters)] / short_line);
            }
            for (int scene : {SMALL_FADING_200, SMALL_FADING_1000}) {
                const double books =
                    ms["tick_bookkeeping/" + std::to_string(size) + "/" + std::to_string(scene)];
                std::printf("  bookkeeping of a tick, %-24s %.3f ms = %.2f %% of its whole paint\n",
                            scene_name(scene), books, 100.0 * books / ms[whole_name(size, scene)]);
            }
        }
    }

private:
    static std::string whole_name(int size, int scene)
    {
        // The library builds a benchmark's name from the function and its arguments with slashes
        // between them, and the key has to match it exactly.
        return "whole_paint/" + std::to_string(size) + "/" + std::to_string(scene);
    }
    std::map<std::string, double> ms;
};

} // namespace

int main(int argc, char **argv)
{
    // The platform is chosen while QApplication is constructed, so the variable has to be set
    // before that. A value set by the user wins.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return 0;
}
