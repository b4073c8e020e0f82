#pragma once

// Whole files in and out, and what a call prints, for the settings tests.

#include "common/capturedoutput.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtTest>

inline void write_file(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Empty when the file cannot be read.
inline QByteArray read_file(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What `action` printed on standard output.
template <typename Action> inline QByteArray capture_stdout(Action action)
{
    CapturedOutput captured;
    action();
    return captured.text().toUtf8();
}
