// Variables set for the toolkit's start leave the user's environment as it was.
#include "shell/temporaryenvironment.h"

#include <QtTest>

class TestTemporaryEnvironment : public QObject
{
    Q_OBJECT

private slots:
    void added_variables_are_removed_again();
    void the_users_own_value_stays();
    void an_overridden_value_comes_back();
};

void TestTemporaryEnvironment::added_variables_are_removed_again()
{
    // The variable may be inherited from whoever starts the test, so it is cleared first.
    qunsetenv("VELLIMARK_TEST_HINT");
    {
        TemporaryEnvironment environment;
        environment.set_default("VELLIMARK_TEST_HINT", "1");
        QCOMPARE(qgetenv("VELLIMARK_TEST_HINT"), QByteArray("1"));
        environment.restore();
        QVERIFY(!qEnvironmentVariableIsSet("VELLIMARK_TEST_HINT"));
        // The destructor runs at the end of this block and must not undo the change a second time,
        // or "later" would be lost.
        qputenv("VELLIMARK_TEST_HINT", "later"); // restored once only
    }
    QCOMPARE(qgetenv("VELLIMARK_TEST_HINT"), QByteArray("later"));
    qunsetenv("VELLIMARK_TEST_HINT");
    {
        // Without a call to restore(), leaving the block has to remove the variable.
        TemporaryEnvironment environment;
        environment.set_default("VELLIMARK_TEST_HINT", "1");
    }
    QVERIFY(!qEnvironmentVariableIsSet("VELLIMARK_TEST_HINT"));
}

void TestTemporaryEnvironment::the_users_own_value_stays()
{
    qputenv("VELLIMARK_TEST_HINT", "");
    TemporaryEnvironment environment;
    // Unlike set(), set_default() gives way to a variable that is already set.
    environment.set_default("VELLIMARK_TEST_HINT", "1");
    QCOMPARE(qgetenv("VELLIMARK_TEST_HINT"), QByteArray(""));
    environment.restore();
    // qgetenv cannot tell an unset variable from an empty one, hence this separate check.
    QVERIFY(qEnvironmentVariableIsSet("VELLIMARK_TEST_HINT"));
    qunsetenv("VELLIMARK_TEST_HINT");
}

void TestTemporaryEnvironment::an_overridden_value_comes_back()
{
    qputenv("VELLIMARK_TEST_HINT", "users");
    qunsetenv("VELLIMARK_TEST_OTHER");
    TemporaryEnvironment environment;
    environment.set("VELLIMARK_TEST_HINT", "ours");
    // The two variables cover both ways back: "users" is put back, and the one that was unset is
    // removed again.
    environment.set("VELLIMARK_TEST_OTHER", "ours");
    QCOMPARE(qgetenv("VELLIMARK_TEST_HINT"), QByteArray("ours"));
    environment.restore();
    QCOMPARE(qgetenv("VELLIMARK_TEST_HINT"), QByteArray("users"));
    QVERIFY(!qEnvironmentVariableIsSet("VELLIMARK_TEST_OTHER"));
    // The environment belongs to the whole process, so a leftover would reach later tests.
    qunsetenv("VELLIMARK_TEST_HINT");
}

QTEST_GUILESS_MAIN(TestTemporaryEnvironment)
#include "tst_temporaryenvironment.moc"
