/*
 * Encodes images as PNG in memory, then writes them to a file or hands the bytes back, and reports
 * failures by signal as well as successes.
 */
#include "picture/pictureworker.h"

#include "picture/picturefile.h"

#include <QBuffer>

QByteArray encode_png(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return png;
}

void PictureWorker::save(quint64 request, const QImage &image, const QString &folder,
                         const QDateTime &taken)
{
    // Checked before encoding, so that an unread screen gets a reason of its own.
    if (image.isNull()) {
        emit not_saved(request, folder, QStringLiteral("der Bildschirm ließ sich nicht lesen"));
        return;
    }
    const QByteArray png = encode_png(image);
    if (png.isEmpty()) {
        emit not_saved(request, folder, QStringLiteral("das Bild ließ sich nicht umwandeln"));
        return;
    }
    const PictureFileResult result = write_picture_file(folder, taken, png);
    if (result.path.isEmpty())
        emit not_saved(request, folder, result.error);
    else
        emit saved(request, result.path);
}

void PictureWorker::encode(const QImage &image)
{
    // A null image skips the encoder, and the signal is still sent, with empty bytes standing for
    // failure.
    emit encoded(image.isNull() ? QByteArray() : encode_png(image), image);
}
