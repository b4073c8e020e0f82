#pragma once

// Standard output into a file of the test's own while it lives, the
// program's notice writer included. Meanwhile the toolkit's messages go to
// standard error: QtTest would log them to standard output among the
// notices.

#include "common/noticewriter.h"

#include <QString>
#include <QtGlobal>

#include <chrono>
#include <cstdio>
#include <string>
#include <unistd.h>

class CapturedOutput
{
public:
    CapturedOutput()
    {
        _settle();
        ::dup2(::fileno(_file), STDOUT_FILENO);
        _previous = qInstallMessageHandler(&_to_standard_error);
    }
    ~CapturedOutput()
    {
        _settle();
        qInstallMessageHandler(_previous);
        ::dup2(_saved, STDOUT_FILENO);
        ::close(_saved);
        std::fclose(_file);
    }
    CapturedOutput(const CapturedOutput &) = delete;
    CapturedOutput &operator=(const CapturedOutput &) = delete;

    // All that was printed so far, once the notice writer has written it.
    QString text()
    {
        _settle();
        std::string bytes;
        char buffer[4096];
        ssize_t got = 0;
        for (off_t at = 0; (got = ::pread(::fileno(_file), buffer, sizeof buffer, at)) > 0;
             at += got)
            bytes.append(buffer, size_t(got));
        return QString::fromStdString(bytes);
    }

private:
    static void _to_standard_error(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        std::fprintf(stderr, "%s\n", qPrintable(message));
    }
    static void _settle()
    {
        NoticeWriter::standard_output().flush(std::chrono::seconds(10));
        std::fflush(stdout);
    }

    std::FILE *_file = std::tmpfile();
    int _saved = ::dup(STDOUT_FILENO);
    QtMessageHandler _previous = nullptr;
};
