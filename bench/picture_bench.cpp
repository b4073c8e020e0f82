// How long saving a picture holds up the event loop: a timer asks to run
// every millisecond while pictures are saved, and the longest gap between
// its runs is the longest the loop was blocked. Beside it, the time a save
// takes until its file is written. Run on the offscreen platform the
// picture is the canvas alone (as on the layer shell); under an X server it
// is read back from the screen.
//   picture_bench [WIDTH HEIGHT [SAVES]]

#include "annotation/canvas.h"
#include "common/noticewriter.h"
#include "picture/picturetaker.h"
#include "platform/x11screenreader.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <random>

namespace {

void add_shapes(Canvas &canvas, int count)
{
    std::mt19937 random(7);
    const QSize size = canvas.size();
    for (int i = 0; i < count; ++i) {
        Shape shape;
        shape.type = i % 2 ? Tool::Rect : Tool::Freehand;
        shape.p0 = QPointF(random() % unsigned(size.width()), random() % unsigned(size.height()));
        shape.p1 = shape.p0 + QPointF(random() % 300, random() % 200);
        QPointF p = shape.p0;
        for (int k = 0; k < 30; ++k) {
            shape.points.append(p);
            p += QPointF(int(random() % 21) - 10, int(random() % 21) - 10);
        }
        shape.color = QColor::fromHsv((i * 37) % 360, 220, 255);
        shape.width = 2 + i % 6;
        shape.created = 0.0;
        canvas.history.shapes.append(shape);
    }
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QSize size(args.value(1, "3840").toInt(), args.value(2, "2160").toInt());
    const int saves = args.value(3, "10").toInt();
    const bool read_back = QGuiApplication::platformName() == QLatin1String("xcb");

    Canvas canvas;
    canvas.resize(size);
    canvas.scheduler.timer->stop();
    canvas.fade_enabled = false;
    add_shapes(canvas, 100);

    QTemporaryDir folder;
    // The notices of the saved pictures are not part of the report.
    QFile discard(QStringLiteral("/dev/null"));
    discard.open(QIODevice::WriteOnly);
    NoticeWriter notices(discard.handle());
    PictureTaker taker(read_back ? PictureTaker::Snapshot([] { return &read_x11_screen; })
                                 : PictureTaker::Snapshot([&] { return canvas.picture_drawing(); }),
                       read_back ? PictureTaker::Source::Screen : PictureTaker::Source::Canvas,
                       notices);
    taker.folder = [&] { return folder.path(); };

    QElapsedTimer clock;
    clock.start();
    double last_tick = 0.0, longest_gap = 0.0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const double now = clock.nsecsElapsed() / 1e6;
        longest_gap = std::max(longest_gap, now - last_tick);
        last_tick = now;
    });

    std::vector<double> gaps, calls, totals;
    int done = 0;
    double started = 0.0;
    QObject::connect(&taker, &PictureTaker::saved, [&] {
        totals.push_back(clock.nsecsElapsed() / 1e6 - started);
        gaps.push_back(longest_gap);
        ++done;
    });
    QObject::connect(&taker, &PictureTaker::not_saved, [&](quint64, const QString &reason) {
        std::fprintf(stderr, "%s\n", qPrintable(reason));
        app.exit(1);
    });
    // Each save starts once the loop has run the ticker for a while.
    QTimer next;
    next.setSingleShot(true);
    QObject::connect(&next, &QTimer::timeout, [&] {
        if (done == saves) {
            app.quit();
            return;
        }
        longest_gap = 0.0;
        last_tick = clock.nsecsElapsed() / 1e6;
        started = last_tick;
        QElapsedTimer call;
        call.start();
        taker.save(quint64(done + 1));
        calls.push_back(call.nsecsElapsed() / 1e6);
    });
    QObject::connect(&taker, &PictureTaker::saved, [&] { next.start(100); });
    ticker.start(1);
    next.start(100);
    const int rc = app.exec();
    if (rc != 0 || calls.empty())
        return rc;
    const auto worst = [](const std::vector<double> &v) {
        return *std::max_element(v.begin(), v.end());
    };
    std::printf("%dx%d, picture %s, %d saves: loop blocked median %.1f ms, worst %.1f ms "
                "(the save's own call median %.1f ms, worst %.1f ms); file written after "
                "median %.0f ms\n",
                size.width(), size.height(),
                read_back ? "read back from the screen" : "of the canvas", saves, median(gaps),
                worst(gaps), median(calls), worst(calls), median(totals));
    return 0;
}
