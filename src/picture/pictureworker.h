#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QString>

// Encodes pictures as PNG and writes them, on the thread it is moved to, in
// the order they come. Everything it gets and gives are plain values.
class PictureWorker : public QObject
{
    Q_OBJECT

public slots:
    void save(quint64 request, const QImage &image, const QString &folder, const QDateTime &taken);
    void encode(const QImage &image);

signals:
    void saved(quint64 request, const QString &path);
    void not_saved(quint64 request, const QString &folder, const QString &reason);
    void encoded(const QByteArray &png, const QImage &image);
};

// The picture as PNG data; empty if it could not be encoded.
QByteArray encode_png(const QImage &image);
