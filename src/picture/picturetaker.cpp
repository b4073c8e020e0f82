/*
 * Fixes the moment of a picture on the calling thread and leaves the slow work to a single worker
 * on its own thread. Saving and copying both go through _take, which queues a call for the worker.
 * The worker answers with signals that are delivered back on this object's thread, where the
 * outcome is printed, passed on and, for a copy, put on the clipboard.
 */
#include "picture/picturetaker.h"

#include "common/noticewriter.h"
#include "picture/picturefolder.h"
#include "picture/pictureworker.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>

namespace {

const QString NOT_READ = QStringLiteral("der Bildschirm ließ sich nicht lesen");

} // namespace

PictureTaker::PictureTaker(Snapshot snapshot, Source source, NoticeWriter &notices, QObject *parent)
    : QObject(parent)
    , folder(&picture_folder)
    , _snapshot(std::move(snapshot))
    , _source(source)
    , _desktop_notice_due(source == Source::Canvas)
    , _notices(notices)
    , _worker(new PictureWorker)
{
    _thread.setObjectName(QStringLiteral("pictures"));
    _worker->moveToThread(&_thread);
    // The worker has no parent, as an object with one cannot be moved to another thread, so it is
    // deleted through this connection when the thread ends.
    connect(&_thread, &QThread::finished, _worker, &QObject::deleteLater);
    connect(_worker, &PictureWorker::saved, this, &PictureTaker::_report_saved);
    connect(_worker, &PictureWorker::not_saved, this, &PictureTaker::_report_not_saved);
    connect(_worker, &PictureWorker::encoded, this, &PictureTaker::_offer);
    _thread.start();
}

PictureTaker::~PictureTaker()
{
    // The wait is needed because destroying a QThread that still runs ends the program.
    _thread.quit();
    _thread.wait();
}

void PictureTaker::save(quint64 request)
{
    // Time and folder are read now, not on the worker: a picture asked for at 12:00:05 and written
    // at 12:00:07 is still named after 12:00:05.
    const QDateTime taken = now();
    const QString where = folder();
    _take([=](PictureWorker *worker, const QImage &image) {
        worker->save(request, image, where, taken);
    });
}

void PictureTaker::copy()
{
    _take([](PictureWorker *worker, const QImage &image) { worker->encode(image); });
}

void PictureTaker::_take(std::function<void(PictureWorker *, const QImage &)> use)
{
    if (_desktop_notice_due) {
        _desktop_notice_due = false;
        _notices.print(QStringLiteral("Hinweis: Auf diesem Desktop darf das Programm den "
                                      "Bildschirm nicht lesen – das Bild zeigt nur die "
                                      "Zeichnungen, ohne den Desktop dahinter."));
    }
    // The local copy lets the lambda capture the pointer alone; naming the member there would
    // capture `this` and read it from the other thread.
    PictureWorker *worker = _worker;
    // The snapshot is taken here, while capture() runs later on the worker's thread.
    const Capture capture = _snapshot();
    QMetaObject::invokeMethod(worker, [=] { use(worker, capture()); });
}

void PictureTaker::_report_saved(quint64 request, const QString &path)
{
    _notices.print(QStringLiteral("Bild gespeichert: %1").arg(QDir::toNativeSeparators(path)));
    emit saved(request, path);
}

void PictureTaker::_report_not_saved(quint64 request, const QString &where, const QString &reason)
{
    // Both values go in with one arg() call, so a "%2" within the folder's name is not taken for a
    // placeholder.
    const QString text = QStringLiteral("Bild konnte nicht in '%1' gespeichert werden (%2)")
                             .arg(QDir::toNativeSeparators(where), reason);
    _notices.print(QStringLiteral("Hinweis: %1.").arg(text));
    emit not_saved(request, text);
}

void PictureTaker::_offer(const QByteArray &png, const QImage &image)
{
    // Returning here leaves the clipboard's present content alone.
    if (png.isEmpty()) {
        _notices.print(
            QStringLiteral("Hinweis: Bild konnte nicht kopiert werden (%1).").arg(NOT_READ));
        return;
    }
    // The clipboard takes ownership of the data, so it is not deleted here.
    auto *data = new QMimeData;
    data->setData(QStringLiteral("image/png"), png);
    data->setImageData(image);
    QGuiApplication::clipboard()->setMimeData(data);
    _notices.print(QStringLiteral("Bild in die Zwischenablage kopiert."));
    emit copied();
}
