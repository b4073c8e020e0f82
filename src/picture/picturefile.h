#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The name of a picture taken at that time: "Vellimark_YYYY-MM-DD_HH-MM-SS.png",
// and from the second picture of one second on "…_2.png", "…_3.png".
QString picture_file_name(const QDateTime &taken, int number);

struct PictureFileResult
{
    QString path;  // the file written, empty when none was
    QString error; // why none was, in words for the user
};

// Writes the encoded picture into the folder, made first if it is missing,
// under the first name of its time that no file has yet. A file is never
// replaced, and one that could not be written whole is removed again, with
// the folders made for it.
PictureFileResult write_picture_file(const QString &folder, const QDateTime &taken,
                                     const QByteArray &png);
