#include "common/noticewriter.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <mutex>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

// Characters that act on a terminal or on how it shows a line rather than
// showing themselves: controls, line and paragraph separators, and the marks
// that embed, override or isolate text of the other writing direction.
bool acts_on_terminal(QChar c)
{
    const char16_t code = c.unicode();
    return c.category() == QChar::Other_Control || code == 0x2028 || code == 0x2029 ||
           (code >= 0x202a && code <= 0x202e) || (code >= 0x2066 && code <= 0x2069);
}

std::string lost_notice(unsigned count)
{
    if (count == 1)
        return "Hinweis: 1 Meldung ging verloren – die Standardausgabe nahm sie nicht auf.\n";
    return "Hinweis: " + std::to_string(count) +
           " Meldungen gingen verloren – die Standardausgabe nahm sie nicht auf.\n";
}

// Writes all of `text`; false when the output is gone (closed, the reader
// ended, an error).
bool write_all(int fd, const std::string &text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written >= 0) {
            done += size_t(written);
            continue;
        }
        if (errno == EINTR)
            continue;
        // A descriptor that another program left non-blocking.
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            pollfd ready = {fd, POLLOUT, 0};
            if (::poll(&ready, 1, -1) >= 0 || errno == EINTR)
                continue;
        }
        return false;
    }
    return true;
}

} // namespace

struct NoticeWriter::Queue
{
    // A line with its line break, or a mark that `lost` lines were dropped
    // at this place.
    struct Entry
    {
        std::string text;
        unsigned lost = 0;
    };

    explicit Queue(int fd_)
        : fd(fd_)
    {}

    const int fd;
    std::mutex mutex;
    std::condition_variable queued;  // an entry or the end for the thread
    std::condition_variable written; // an entry written, or the output gone
    std::deque<Entry> entries;
    // The bytes of the entries, the one being written included.
    size_t bytes = 0;
    // The thread is writing an entry.
    bool busy = false;
    // Entries written so far, for a wait that gives up without progress.
    unsigned long long progress = 0;
    bool closing = false;
    // The output is gone: nothing more is queued.
    bool gone = false;

    bool drained() const { return entries.empty() && !busy; }
};

NoticeWriter::NoticeWriter(int fd)
    : _queue(std::make_shared<Queue>(fd))
    , _thread(&NoticeWriter::_write_lines, _queue)
{}

NoticeWriter::~NoticeWriter()
{
    std::unique_lock<std::mutex> lock(_queue->mutex);
    _queue->closing = true;
    _queue->queued.notify_one();
    for (;;) {
        const unsigned long long before = _queue->progress;
        if (_queue->gone || _queue->drained())
            break;
        _queue->written.wait_for(lock, std::chrono::milliseconds(500));
        if (_queue->progress == before && !_queue->gone && !_queue->drained())
            break;
    }
    const bool finished = _queue->gone || _queue->drained();
    lock.unlock();
    if (finished)
        _thread.join();
    else
        _thread.detach(); // still inside a write that nobody will take
}

NoticeWriter &NoticeWriter::standard_output()
{
    static NoticeWriter writer(STDOUT_FILENO);
    return writer;
}

void NoticeWriter::print(const QString &line)
{
    std::string text = printable_line(line).toStdString();
    text += '\n';
    const std::lock_guard<std::mutex> lock(_queue->mutex);
    Queue &queue = *_queue;
    if (queue.gone)
        return;
    if (queue.bytes + text.size() > QUEUE_BYTES) {
        if (queue.entries.empty() || queue.entries.back().lost == 0)
            queue.entries.push_back({{}, 0});
        ++queue.entries.back().lost;
    } else {
        queue.bytes += text.size();
        queue.entries.push_back({std::move(text), 0});
    }
    queue.queued.notify_one();
}

bool NoticeWriter::flush(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(_queue->mutex);
    _queue->written.wait_for(lock, timeout, [this] { return _queue->gone || _queue->drained(); });
    return !_queue->gone && _queue->drained();
}

QString NoticeWriter::printable_line(const QString &line)
{
    QString out;
    out.reserve(std::min<qsizetype>(line.size(), MAX_LINE + 1));
    // Only what can still show counts: a line of any length costs no more.
    for (const QChar c : line) {
        if (out.size() > MAX_LINE)
            break;
        if (acts_on_terminal(c))
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    if (out.size() <= MAX_LINE)
        return out;
    int cut = MAX_LINE - 1;
    if (out.at(cut - 1).isHighSurrogate())
        --cut;
    out.truncate(cut);
    return out + QChar(0x2026);
}

// The thread's loop. Signals are left to the other threads; SIGPIPE in
// particular, so that a reader that went away ends the output, not the program.
void NoticeWriter::_write_lines(std::shared_ptr<Queue> shared)
{
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    Queue &queue = *shared;
    std::unique_lock<std::mutex> lock(queue.mutex);
    for (;;) {
        queue.queued.wait(lock, [&] { return !queue.entries.empty() || queue.closing; });
        if (queue.entries.empty())
            return;
        const Queue::Entry entry = std::move(queue.entries.front());
        queue.entries.pop_front();
        queue.busy = true;
        lock.unlock();
        const bool out = write_all(queue.fd, entry.lost ? lost_notice(entry.lost) : entry.text);
        lock.lock();
        queue.busy = false;
        queue.bytes -= entry.text.size();
        ++queue.progress;
        if (!out) {
            queue.gone = true;
            queue.entries.clear();
            queue.bytes = 0;
        }
        queue.written.notify_all();
        if (queue.gone)
            return;
    }
}
