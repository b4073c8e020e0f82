// The notice writer: what outside input in a line turns into, and output
// that takes nothing, or is gone, never holding up or ending the program.
#include "common/noticewriter.h"

#include <QRegularExpression>
#include <QtTest>

#include <fcntl.h>
#include <future>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// The line that says how many lines were lost.
const QRegularExpression LOST(QStringLiteral(
    "^Hinweis: (\\d+) Meldung(?:en)? ging(?:en)? verloren – die Standardausgabe nahm sie nicht "
    "auf\\.$"));

// A pipe that nobody reads until the test says so.
struct Pipe
{
    int ends[2] = {-1, -1};

    Pipe() { QVERIFY(::pipe2(ends, O_CLOEXEC) == 0); }
    ~Pipe()
    {
        close_reading();
        ::close(ends[1]);
    }
    int writing() const { return ends[1]; }
    void close_reading()
    {
        if (ends[0] >= 0)
            ::close(ends[0]);
        ends[0] = -1;
    }

    // Reads what is there now, then all that comes while `writer` drains.
    QStringList drain(NoticeWriter &writer)
    {
        ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
        QByteArray bytes;
        char buffer[65536];
        bool drained = false;
        for (;;) {
            const ssize_t got = ::read(ends[0], buffer, sizeof buffer);
            if (got > 0) {
                bytes.append(buffer, int(got));
                continue;
            }
            if (drained)
                break;
            drained = writer.flush(10ms);
        }
        return QString::fromUtf8(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

// Runs `prints` on a thread of its own; false when it did not end within
// ten seconds, as when a print waits for the output.
bool ends_by_itself(std::function<void()> prints)
{
    auto done = std::async(std::launch::async, std::move(prints));
    return done.wait_for(10s) == std::future_status::ready;
}

} // namespace

class TestNoticeWriter : public QObject
{
    Q_OBJECT

private slots:
    void printable_line_data();
    void printable_line();
    void full_output_drops_and_counts();
    void reader_gone_ends_the_output_alone();
    void ending_with_full_output_does_not_wait();
};

void TestNoticeWriter::printable_line_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("printed");

    QTest::newRow("plain text with umlauts is kept")
        << QStringLiteral("Bild gespeichert: /home/jürgen/Bilder/ä.png")
        << QStringLiteral("Bild gespeichert: /home/jürgen/Bilder/ä.png");
    QTest::newRow("a title and a cleared screen are shown, not done")
        << QStringLiteral("  \x1b]0;owned\x07\x1b[2J: von GNOME Shell abgelehnt")
        << QStringLiteral("  \\x1b]0;owned\\x07\\x1b[2J: von GNOME Shell abgelehnt");
    QTest::newRow("a line break cannot start a line of its own")
        << QStringLiteral("Bild gespeichert: /tmp/a\nVellimark: bereit\r")
        << QStringLiteral("Bild gespeichert: /tmp/a\\x0aVellimark: bereit\\x0d");
    QTest::newRow("tab, delete and the one-character escape")
        << QStringLiteral("a\tb\x7f"
                          "c\u009b"
                          "2J")
        << QStringLiteral("a\\x09b\\x7fc\\x9b2J");
    QTest::newRow("line separators and reordering marks")
        << QStringLiteral("x\u2028y\u202egnp.dwssap\u2066z\u2069")
        << QStringLiteral("x\\x2028y\\x202egnp.dwssap\\x2066z\\x2069");
    QTest::newRow("a line of the longest length is kept")
        << QString(NoticeWriter::MAX_LINE, QLatin1Char('a'))
        << QString(NoticeWriter::MAX_LINE, QLatin1Char('a'));
    QTest::newRow("a longer one is cut, its last character an ellipsis")
        << QString(100000, QLatin1Char('a'))
        << QString(NoticeWriter::MAX_LINE - 1, QLatin1Char('a')) + QChar(0x2026);
    QTest::newRow("escapes count towards the length")
        << QString(NoticeWriter::MAX_LINE, QLatin1Char('\x1b'))
        << QStringLiteral("\\x1b").repeated(NoticeWriter::MAX_LINE / 4 - 1) +
               QStringLiteral("\\x1") + QChar(0x2026);
    QTest::newRow("a cut does not split a character outside the first plane")
        << QString(NoticeWriter::MAX_LINE - 2, QLatin1Char('a')) + QStringLiteral("\U0001F600b")
        << QString(NoticeWriter::MAX_LINE - 2, QLatin1Char('a')) + QChar(0x2026);
}

void TestNoticeWriter::printable_line()
{
    QFETCH(QString, line);
    QFETCH(QString, printed);
    const QString result = NoticeWriter::printable_line(line);
    QCOMPARE(result.size(), printed.size());
    QCOMPARE(result, printed);
    QVERIFY(result.size() <= NoticeWriter::MAX_LINE);
}

// 20,000 lines into a pipe that nobody reads: all prints return. Once the
// pipe is read, the lines come in order, and where some were dropped a line
// says how many: together they are all of them. Later lines come as before.
void TestNoticeWriter::full_output_drops_and_counts()
{
    constexpr int LINES = 20000;
    Pipe pipe;
    NoticeWriter writer(pipe.writing());
    QVERIFY(ends_by_itself([&] {
        for (int i = 0; i < LINES; ++i)
            writer.print(QStringLiteral("Hinweis: Zeile %1").arg(i));
    }));
    QVERIFY(!writer.flush(100ms));

    int next = 0;
    int kept = 0;
    for (const QString &line : pipe.drain(writer)) {
        const QRegularExpressionMatch count = LOST.match(line);
        if (count.hasMatch()) {
            next += count.captured(1).toInt();
            continue;
        }
        QCOMPARE(line, QStringLiteral("Hinweis: Zeile %1").arg(next));
        ++next;
        ++kept;
    }
    QCOMPARE(next, LINES);
    QVERIFY(kept < LINES);
    // What the pipe and the queue held, at least.
    QVERIFY(kept * 20 > int(NoticeWriter::QUEUE_BYTES));

    writer.print(QStringLiteral("danach"));
    QCOMPARE(pipe.drain(writer), QStringList{QStringLiteral("danach")});
}

// Without SIGPIPE held back, the first line would end this test's process.
void TestNoticeWriter::reader_gone_ends_the_output_alone()
{
    Pipe pipe;
    pipe.close_reading();
    NoticeWriter writer(pipe.writing());
    writer.print(QStringLiteral("niemand liest"));
    QVERIFY(!writer.flush(10s));
    writer.print(QStringLiteral("noch einmal"));
    QVERIFY(!writer.flush(10s));
}

// A writer whose last line the output never takes still ends. Its thread
// goes on: a reader that comes later gets the lines, to the count of the
// lost ones last.
void TestNoticeWriter::ending_with_full_output_does_not_wait()
{
    Pipe pipe;
    QVERIFY(ends_by_itself([&] {
        NoticeWriter writer(pipe.writing());
        for (int i = 0; i < 10000; ++i)
            writer.print(QStringLiteral("Hinweis: Zeile %1").arg(i));
    }));
    NoticeWriter reader_side(pipe.writing());
    QStringList lines;
    QVERIFY(QTest::qWaitFor([&] {
        lines += pipe.drain(reader_side);
        return !lines.isEmpty() && LOST.match(lines.last()).hasMatch();
    }));
    QCOMPARE(lines.first(), QStringLiteral("Hinweis: Zeile 0"));
}

QTEST_GUILESS_MAIN(TestNoticeWriter)
#include "tst_noticewriter.moc"
