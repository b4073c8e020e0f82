#pragma once

// The program's notices on standard output, one line each.
//
// Notices carry outside input: names that come over the session bus, folder
// and file names. None of it can forge a line or steer the terminal: every
// control character is printed escaped ("\x1b", "\x0a") and a line is cut
// after MAX_LINE characters.
//
// Printing never waits for the output. A thread of the writer's own writes
// the lines from a bounded queue, so standard output on a pipe that nobody
// reads holds up neither the event loop nor any other caller. A line that
// finds the queue full is dropped and counted; once the output takes lines
// again, a notice says how many were lost.

#include <QString>

#include <chrono>
#include <memory>
#include <thread>

class NoticeWriter
{
public:
    // The longest line printed, in characters after escaping.
    static constexpr int MAX_LINE = 4096;
    // What the queue holds, in bytes of UTF-8, while the output takes nothing.
    static constexpr size_t QUEUE_BYTES = 64 * 1024;

    // Writes to the file descriptor, which stays open.
    explicit NoticeWriter(int fd);
    // Gives the lines still queued as long as they keep going out, up to half
    // a second without progress; the rest is lost.
    ~NoticeWriter();
    NoticeWriter(const NoticeWriter &) = delete;
    NoticeWriter &operator=(const NoticeWriter &) = delete;

    // The writer on standard output, for the whole process.
    static NoticeWriter &standard_output();

    // Queues the line, which gets its line break here, and returns at once.
    // Safe from any thread.
    void print(const QString &line);
    // Waits until every queued line has been written, at most `timeout`;
    // false when lines are still waiting or the output has gone.
    bool flush(std::chrono::milliseconds timeout);

    // The line as it is printed, without its line break: control characters
    // (also line separators and the marks that reorder text) as \xHH, and
    // cut to MAX_LINE characters, the last of them "…".
    static QString printable_line(const QString &line);

private:
    struct Queue;
    static void _write_lines(std::shared_ptr<Queue> queue);

    // Shared with the thread, which may outlive the writer when the output
    // never takes its last line.
    std::shared_ptr<Queue> _queue;
    std::thread _thread;
};
