#pragma once

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QThread>

#include <functional>
#include <iosfwd>

class PictureWorker;

// Saves and copies what the screen shows. Reading the screen back or drawing
// the canvas's picture, encoding and writing are left to a thread of its own,
// so that the event loop goes on at once.
// Says on `out` where each picture went or why it was not saved; a failed
// save changes nothing else.
class PictureTaker : public QObject
{
    Q_OBJECT

public:
    // Gives the picture, on the picture thread.
    using Capture = std::function<QImage()>;
    // Called on the GUI thread when a picture is asked for: the capture of
    // that moment.
    using Snapshot = std::function<Capture()>;

    enum class Source
    {
        // Read back from the screen, the desktop included.
        Screen,
        // The canvas alone; the first picture says so.
        Canvas
    };

    PictureTaker(Snapshot snapshot, Source source, std::ostream &out, QObject *parent = nullptr);
    // Waits for the pictures under way to be written.
    ~PictureTaker() override;

    // When a picture is taken, which names its file.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    // Where saved pictures go; made when a picture is saved.
    std::function<QString()> folder;

public slots:
    void save(quint64 request);
    // Puts the picture on the clipboard as image/png, where it stays while
    // the program runs or until something else is copied.
    void copy();

signals:
    void saved(quint64 request, const QString &path);
    void not_saved(quint64 request, const QString &reason);
    void copied();

private:
    // Runs `use` with the picture, on the worker's thread.
    void _take(std::function<void(PictureWorker *, const QImage &)> use);
    void _report_saved(quint64 request, const QString &path);
    void _report_not_saved(quint64 request, const QString &folder, const QString &reason);
    void _offer(const QByteArray &png, const QImage &image);

    const Snapshot _snapshot;
    const Source _source;
    bool _desktop_notice_due;
    std::ostream &_out;
    QThread _thread;
    PictureWorker *_worker;
};
