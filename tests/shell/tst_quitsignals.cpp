// The signals that ask a program to end make the event loop return with 0,
// as the quit hotkey does, whichever thread takes them and whatever loop runs.
#include "shell/quitsignals.h"

#include <QEventLoop>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <pthread.h>
#include <thread>

class TestQuitSignals : public QObject
{
    Q_OBJECT

private slots:
    void signal_ends_the_event_loop_data();
    void signal_ends_the_event_loop();
    void ignored_hangup_stays_ignored();
};

void TestQuitSignals::signal_ends_the_event_loop_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("where");
    QTest::newRow("SIGTERM") << SIGTERM << "main thread";
    QTest::newRow("SIGINT") << SIGINT << "main thread";
    QTest::newRow("SIGHUP") << SIGHUP << "main thread";
    QTest::newRow("SIGTERM taken by another thread") << SIGTERM << "other thread";
    QTest::newRow("SIGTERM while a dialog's loop runs") << SIGTERM << "nested loop";
}

// Without the handler the signal ends the test itself.
void TestQuitSignals::signal_ends_the_event_loop()
{
    QFETCH(int, signal);
    QFETCH(QString, where);
    const QuitSignals quit_signals;
    QTimer::singleShot(0, [signal, where] {
        if (where == "other thread") {
            std::thread other([signal] { ::pthread_kill(::pthread_self(), signal); });
            other.join();
        } else if (where == "nested loop") {
            QEventLoop dialog;
            QTimer::singleShot(0, [signal] { ::raise(signal); });
            dialog.exec();
        } else {
            ::raise(signal);
        }
    });
    QTimer::singleShot(10000, [] { QCoreApplication::exit(1); });
    QCOMPARE(QCoreApplication::exec(), 0);
}

// nohup asks that a closed terminal leave the program running.
void TestQuitSignals::ignored_hangup_stays_ignored()
{
    ::signal(SIGHUP, SIG_IGN);
    struct sigaction hangup = {};
    {
        const QuitSignals quit_signals;
        ::sigaction(SIGHUP, nullptr, &hangup);
    }
    ::signal(SIGHUP, SIG_DFL);
    QVERIFY(hangup.sa_handler == SIG_IGN);
}

QTEST_GUILESS_MAIN(TestQuitSignals)
#include "tst_quitsignals.moc"
