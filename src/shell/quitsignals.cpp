/*
 * Turns three signals into an ordinary end of the event loop. The constructor opens the pipe and
 * publishes its writing end before it installs the handler; the handler's byte wakes the notifier,
 * and _quit empties the pipe and leaves the loop. The destructor gives the signals back before it
 * withdraws and closes the descriptors.
 */
#include "shell/quitsignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};

// The pipe's writing end, for the handler, which may run on any thread.
std::atomic<int> wake_up{-1};
static_assert(std::atomic<int>::is_always_lock_free, "the handler may use the descriptor");

void on_signal(int)
{
    // The interrupted code may be about to read errno, which write can change.
    const int saved = errno;
    const char byte = 0;
    // A full pipe already holds a request to quit.
    [[maybe_unused]] const ssize_t written = ::write(wake_up.load(), &byte, 1);
    errno = saved;
}

} // namespace

QuitSignals::QuitSignals(QObject *parent)
    : QObject(parent)
{
    if (::pipe2(_pipe, O_NONBLOCK | O_CLOEXEC) != 0)
        return;
    wake_up.store(_pipe[1]);
    _notifier = new QSocketNotifier(_pipe[0], QSocketNotifier::Read, this);
    connect(_notifier, &QSocketNotifier::activated, this, &QuitSignals::_quit);

    struct sigaction action = {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i) {
        ::sigaction(SIGNALS[i], nullptr, &_previous[i]);
        if (SIGNALS[i] == SIGHUP && _previous[i].sa_handler == SIG_IGN)
            continue;
        ::sigaction(SIGNALS[i], &action, nullptr);
    }
}

QuitSignals::~QuitSignals()
{
    // Without a pipe no handler was installed, so there is nothing to undo.
    if (_pipe[0] < 0)
        return;
    for (int i = 0; i < 3; ++i)
        ::sigaction(SIGNALS[i], &_previous[i], nullptr);
    wake_up.store(-1);
    delete _notifier;
    ::close(_pipe[0]);
    ::close(_pipe[1]);
}

void QuitSignals::_quit()
{
    char bytes[64];
    // The reading end does not block, so the loop ends once the pipe is empty.
    while (::read(_pipe[0], bytes, sizeof bytes) > 0) {
    }
    QCoreApplication::quit();
}
