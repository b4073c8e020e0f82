#pragma once

// Whole files in and out, and what a call prints, for the settings tests.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtTest>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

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

// Runs `action` with file descriptor 1 sent to a file and returns what it printed.
template <typename Action>
inline QByteArray capture_stdout(const QString &capture_path, Action action)
{
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int target =
        open(QFile::encodeName(capture_path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(target, STDOUT_FILENO);
    close(target);
    action();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    return read_file(capture_path);
}
