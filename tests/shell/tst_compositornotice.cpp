// The no-compositor notice: from the event loop's first turn, once a loss.
#include "common/capturedoutput.h"
#include "platform/qtdesktop.h"
#include "shell/compositornotice.h"

#include <QtTest>

namespace {

// A desktop whose compositor the test switches on and off.
struct SwitchedDesktop : QtDesktop
{
    bool missing = false;
    // Empty until watch_compositor() is called, which lets the test see whether watching has
    // begun.
    std::function<void(bool)> changed;

    void set_input_region(QWidget *, std::optional<QRect>) override {}
    bool compositor_missing() const override { return missing; }
    void watch_compositor(std::function<void(bool)> callback) override { changed = callback; }
};

// Counts in everything captured so far, so the result is the total for the whole run.
int notices(CapturedOutput &out)
{
    return out.text().count(QStringLiteral("Hinweis: Kein Compositing-Manager aktiv"));
}

} // namespace

class TestCompositorNotice : public QObject
{
    Q_OBJECT

private slots:
    void reports_each_loss_once_data();
    void reports_each_loss_once();
};

void TestCompositorNotice::reports_each_loss_once_data()
{
    QTest::addColumn<bool>("missing_at_start");
    QTest::addColumn<QVector<bool>>("changes"); // running after each change
    QTest::addColumn<int>("expected");
    QTest::newRow("running throughout") << false << QVector<bool>{} << 0;
    QTest::newRow("missing at start") << true << QVector<bool>{} << 1;
    // The second report of a loss adds nothing, because the compositor did not come back in
    // between.
    QTest::newRow("missing at start, then reported gone again")
        << true << QVector<bool>{false} << 1;
    QTest::newRow("lost") << false << QVector<bool>{false} << 1;
    QTest::newRow("lost, back") << false << QVector<bool>{false, true} << 1;
    // The return in the middle makes the second loss a new one, hence two notices.
    QTest::newRow("lost, back, lost") << false << QVector<bool>{false, true, false} << 2;
    QTest::newRow("missing at start, started, lost") << true << QVector<bool>{true, false} << 2;
}

void TestCompositorNotice::reports_each_loss_once()
{
    QFETCH(bool, missing_at_start);
    QFETCH(QVector<bool>, changes);
    QFETCH(int, expected);
    SwitchedDesktop desktop;
    desktop.missing = missing_at_start;
    CapturedOutput out;
    CompositorNotice notice(desktop, NoticeWriter::standard_output());
    notice.start();
    QCOMPARE(out.text(), QString()); // nothing before the event loop turns
    // start() alone must not register the callback either; that too waits for the loop.
    QVERIFY(!desktop.changed);
    QCoreApplication::processEvents();
    // A failed check leaves the function here, so the loop below never calls an empty
    // std::function, which would throw.
    QVERIFY(desktop.changed);
    // The callback is called directly and the loop does not turn again before the count, so a
    // notice has to be written during the call itself.
    for (const bool running : changes)
        desktop.changed(running);
    QCOMPARE(notices(out), expected);
}

QTEST_GUILESS_MAIN(TestCompositorNotice)
#include "tst_compositornotice.moc"
