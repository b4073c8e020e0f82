#include "config/settingsfile.h"

#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QtTest>

#include <mutex>

namespace {

// A writer that records each text it is given and, while held, does not
// return: a write that takes as long as the test wants.
struct HeldWriter
{
    QSemaphore started;
    QSemaphore release;
    std::mutex mutex;
    QList<QByteArray> texts;

    SettingsFile::Writer writer()
    {
        return [this](const QString &, const QByteArray &text) {
            started.release();
            const bool released = release.tryAcquire(1, 10000);
            const std::lock_guard<std::mutex> lock(mutex);
            texts.append(text);
            return released;
        };
    }
};

} // namespace

class TestSettingsFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void changes_during_a_write_go_into_one_later_write();
    void values_read_back_at_once();
    void destruction_waits_for_the_last_write();

private:
    QString ini() const { return dir->filePath("settings.ini"); }
    std::unique_ptr<QTemporaryDir> dir;
};

void TestSettingsFile::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

// The caller never waits for the disk: while one write is under way, every
// further change returns at once, and the changes made meanwhile reach the
// file together, in one write with the newest values.
void TestSettingsFile::changes_during_a_write_go_into_one_later_write()
{
    HeldWriter held;
    SettingsFile file(ini(), QString(), held.writer());
    file.setValue("width", 3);
    file.sync();
    QVERIFY(held.started.tryAcquire(1, 5000));

    for (int width = 4; width <= 12; ++width) {
        file.setValue("width", width);
        file.sync();
    }
    file.setValue("tool", "arrow");
    file.sync();

    held.release.release(2);
    file.wait_until_written();
    QCOMPARE(held.texts.size(), 2);
    QCOMPARE(held.texts[0], QByteArray("[General]\nwidth=3\n"));
    QCOMPARE(held.texts[1], QByteArray("[General]\ntool=arrow\nwidth=12\n"));
}

void TestSettingsFile::values_read_back_at_once()
{
    QFile stored(ini());
    QVERIFY(stored.open(QIODevice::WriteOnly));
    stored.write("[General]\nwidth=5\nkept=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\nother=x\n");
    stored.close();

    HeldWriter held;
    SettingsFile file(ini(), QString(), held.writer());
    QCOMPARE(file.value("width"), QVariant("5"));
    QCOMPARE(file.value("kept", 9), QVariant(9));
    file.setValue("width", 6);
    file.sync();
    QCOMPARE(file.value("width"), QVariant(6));
    held.release.release();
    file.wait_until_written();
    QCOMPARE(
        held.texts.value(0),
        QByteArray("[General]\nkept=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\nother=x\nwidth=6\n"));
}

void TestSettingsFile::destruction_waits_for_the_last_write()
{
    {
        SettingsFile file(ini());
        for (int width = 2; width <= 12; ++width) {
            file.setValue("width", width);
            file.sync();
        }
    }
    QFile stored(ini());
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QCOMPARE(stored.readAll(), QByteArray("[General]\nwidth=12\n"));
}

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
