// Saving and copying pictures: the file and its line on standard output,
// a save that fails, the clipboard, and the notice where the desktop is left out.
#include "picture/picturetaker.h"

#include "common/capturedoutput.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QtTest>

#include <atomic>

namespace {

// Every save of a Taker happens in this same second, which is what forces the _2 onto the second
// file.
const QDateTime TAKEN(QDate(2026, 3, 1), QTime(9, 5, 7));

// One opaque red pixel on a transparent ground. Its column and row differ, so swapped axes would
// show, and the ground shows whether transparency survives the PNG.
QImage red_picture()
{
    QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setPixel(10, 20, qRgb(255, 0, 0));
    return image;
}

// A taker of a fixed picture at a fixed time, saving into a folder of the test's own.
struct Taker
{
    QTemporaryDir root;
    // Declared before the taker and so built before it and destroyed after it: whatever the taker
    // prints in its lifetime is captured.
    CapturedOutput out;
    PictureTaker taker;

    // The outer function is called when a picture is asked for, and the Capture it returns does
    // the drawing later.
    explicit Taker(PictureTaker::Source source = PictureTaker::Source::Screen)
        : taker([] { return PictureTaker::Capture(red_picture); }, source,
                NoticeWriter::standard_output())
    {
        taker.now = [] { return TAKEN; };
        // Refers to this object's own root, so a Taker has to stay where it was built.
        taker.folder = [this] { return root.filePath("Bilder/Vellimark"); };
    }
};

} // namespace

class TestPictureTaker : public QObject
{
    Q_OBJECT

private slots:
    void save_writes_the_picture_and_names_it();
    void failed_save_says_why_and_goes_on();
    void lines_escape_the_folder_name();
    void copy_offers_png_on_the_clipboard();
    void missing_desktop_is_noted_once();
    void pictures_are_drawn_beside_the_event_loop();
};

void TestPictureTaker::save_writes_the_picture_and_names_it()
{
    Taker t;
    QSignalSpy saved(&t.taker, &PictureTaker::saved);
    // Both are asked for before the event loop runs. The second must still find the first one's
    // file and take the next free name.
    t.taker.save(7);
    t.taker.save(8);
    QTRY_COMPARE(saved.size(), 2);
    const QString first = t.root.filePath("Bilder/Vellimark/Vellimark_2026-03-01_09-05-07.png");
    const QString second = t.root.filePath("Bilder/Vellimark/Vellimark_2026-03-01_09-05-07_2.png");
    // The number given to save() comes back with the signal, so a caller can tell which request
    // was finished.
    QCOMPARE(saved.at(0), (QVariantList{7ull, first}));
    QCOMPARE(saved.at(1), (QVariantList{8ull, second}));
    const QImage read(first);
    QCOMPARE(read.size(), QSize(64, 48));
    QCOMPARE(read.pixel(10, 20), qRgb(255, 0, 0));
    QCOMPARE(qAlpha(read.pixel(0, 0)), 0);
    QCOMPARE(t.out.text(), "Bild gespeichert: " + first + "\nBild gespeichert: " + second + "\n");
}

void TestPictureTaker::failed_save_says_why_and_goes_on()
{
    Taker t;
    // A plain file where the folder "Bilder" would have to be makes the save fail without any
    // change of permissions.
    QFile blocker(t.root.filePath("Bilder"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QSignalSpy not_saved(&t.taker, &PictureTaker::not_saved);
    t.taker.save(3);
    QTRY_COMPARE(not_saved.size(), 1);
    const QString reason = "Bild konnte nicht in '" + t.root.filePath("Bilder/Vellimark") +
                           "' gespeichert werden (ein Teil des Pfades ist eine Datei, kein Ordner)";
    QCOMPARE(not_saved.at(0), (QVariantList{3ull, reason}));
    QCOMPARE(t.out.text(), "Hinweis: " + reason + ".\n");

    // With the file out of the way the same taker has to succeed, so a failure must not leave it
    // stuck.
    QVERIFY(blocker.remove());
    QSignalSpy saved(&t.taker, &PictureTaker::saved);
    t.taker.save(4);
    QTRY_COMPARE(saved.size(), 1);
}

// A line break or an escape sequence in a folder's name stays inside its line.
void TestPictureTaker::lines_escape_the_folder_name()
{
    Taker t;
    // A line feed, and an escape sequence that would set a terminal's title. Each control
    // character is to be printed as \x and two hex digits, for example the line feed as \x0a.
    const QString name = "Bil\nder\x1b]0;title\x07";
    const QString shown = "Bil\\x0ader\\x1b]0;title\\x07";
    t.taker.folder = [&] { return t.root.filePath(name); };
    QSignalSpy saved(&t.taker, &PictureTaker::saved);
    t.taker.save(1);
    QTRY_COMPARE(saved.size(), 1);
    const QString file = "/Vellimark_2026-03-01_09-05-07.png";
    // The signal carries the real path, unescaped, because receivers have to find the file by it.
    // The escaping belongs to the printed line.
    QCOMPARE(saved.at(0).at(1).toString(), t.root.filePath(name) + file);

    // The picture just saved now stands where a folder is needed, so this save fails and its
    // notice has to escape the same name.
    t.taker.folder = [&] { return t.root.filePath(name + file + "/Vellimark"); };
    QSignalSpy not_saved(&t.taker, &PictureTaker::not_saved);
    t.taker.save(2);
    QTRY_COMPARE(not_saved.size(), 1);
    QCOMPARE(t.out.text(),
             "Bild gespeichert: " + t.root.filePath(shown) + file + "\nHinweis: Bild konnte " +
                 "nicht in '" + t.root.filePath(shown) + file +
                 "/Vellimark' gespeichert werden (ein Teil des Pfades ist eine Datei, kein "
                 "Ordner).\n");
}

void TestPictureTaker::copy_offers_png_on_the_clipboard()
{
    Taker t;
    QSignalSpy copied(&t.taker, &PictureTaker::copied);
    t.taker.copy();
    QTRY_COMPARE(copied.size(), 1);
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    QVERIFY(data->hasFormat("image/png"));
    // Decoded again, because the format's name alone does not prove that the bytes are a readable
    // PNG.
    const QImage offered = QImage::fromData(data->data("image/png"), "PNG");
    QCOMPARE(offered.size(), QSize(64, 48));
    QCOMPARE(offered.pixel(10, 20), qRgb(255, 0, 0));
    // Programs that ask for an image and not for PNG bytes are served too.
    QVERIFY(data->hasImage());
    QCOMPARE(t.out.text(), QString("Bild in die Zwischenablage kopiert.\n"));
}

void TestPictureTaker::missing_desktop_is_noted_once()
{
    Taker t(PictureTaker::Source::Canvas);
    QSignalSpy saved(&t.taker, &PictureTaker::saved);
    QSignalSpy copied(&t.taker, &PictureTaker::copied);
    t.taker.save(1);
    t.taker.copy();
    // The sum is awaited, so it does not matter which of the two finishes first.
    QTRY_COMPARE(saved.size() + copied.size(), 2);
    const QStringList lines = t.out.text().split('\n', Qt::SkipEmptyParts);
    // The notice, the line of the save and the line of the copy. A notice for each picture would
    // make four.
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines.at(0).startsWith("Hinweis: Auf diesem Desktop darf das Programm den Bildschirm "
                                    "nicht lesen"),
             qPrintable(lines.at(0)));
}

// The snapshot is taken when the picture is asked for; drawing it is left to
// the picture thread, whichever the source.
void TestPictureTaker::pictures_are_drawn_beside_the_event_loop()
{
    QThread *snapshot_thread = nullptr;
    // Written on the thread that draws and read on this one, hence atomic; the snapshot's pointer
    // stays on one thread.
    std::atomic<QThread *> drawing_thread{nullptr};
    PictureTaker taker(
        [&] {
            snapshot_thread = QThread::currentThread();
            return PictureTaker::Capture([&] {
                drawing_thread = QThread::currentThread();
                return red_picture();
            });
        },
        PictureTaker::Source::Canvas, NoticeWriter::standard_output());
    QSignalSpy copied(&taker, &PictureTaker::copied);
    taker.copy();
    // Checked before any event is handled, so the snapshot must have been taken inside copy()
    // itself.
    QCOMPARE(snapshot_thread, QThread::currentThread());
    QTRY_COMPARE(copied.size(), 1);
    // Needed beside the next check, since a null pointer also differs from the current thread and
    // would pass it.
    QVERIFY(drawing_thread.load() != nullptr);
    QVERIFY(drawing_thread.load() != QThread::currentThread());
}

QTEST_MAIN(TestPictureTaker)
#include "tst_picturetaker.moc"
