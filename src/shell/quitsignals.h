#pragma once

// SIGTERM, SIGINT and SIGHUP (a log-out, Ctrl+C, a closed terminal) end the
// program as the quit hotkey does: the event loop returns with 0 and the
// program is taken down in order, so the settings file waits for its last
// write and the hotkeys are given back. A signal handler may do next to
// nothing, so it writes a byte into a pipe that the event loop watches.

#include <QObject>

#include <csignal>

class QSocketNotifier;

class QuitSignals : public QObject
{
    Q_OBJECT

public:
    // Needs the application object; one at a time. A hangup that was
    // ignored when the program started (nohup) stays ignored.
    explicit QuitSignals(QObject *parent = nullptr);
    // From here on the signals end the program at once again.
    ~QuitSignals() override;
    QuitSignals(const QuitSignals &) = delete;
    QuitSignals &operator=(const QuitSignals &) = delete;

private:
    void _quit();

    int _pipe[2] = {-1, -1};
    QSocketNotifier *_notifier = nullptr;
    struct sigaction _previous[3] = {};
};
