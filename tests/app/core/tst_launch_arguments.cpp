/*
 * Tests LaunchArguments, which spots the autostart switch in an argument list and builds the
 * arguments for a restart. Both checks are data-driven, and each row is an argv-style list whose
 * first item stands for the program path.
 */
#include "core/launch_arguments.h"

#include <QTest>

class LaunchArgumentsTest : public QObject {
    Q_OBJECT
private slots:
    void isAutoStart_data();
    void isAutoStart();
    void restartArguments_data();
    void restartArguments();
};

void LaunchArgumentsTest::isAutoStart_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("expected");
    QTest::newRow("program only") << QStringList { "/usr/bin/pellaro" } << false;
    QTest::newRow("lower case") << QStringList { "/usr/bin/pellaro", "-autostart" } << true;
    QTest::newRow("capitals") << QStringList { "/usr/bin/pellaro", "-AUTOSTART" } << true;
    QTest::newRow("mixed, not first") << QStringList { "pellaro", "x", "-AutoStart", "y" } << true;
    // The first item is checked as well: a list holding only -autostart counts as a start at
    // login.
    QTest::newRow("program path itself") << QStringList { "-autostart" } << true;
    // The match is a whole word with one dash, in any case: --autostart and -autostartx do not
    // count.
    QTest::newRow("double dash") << QStringList { "pellaro", "--autostart" } << false;
    QTest::newRow("prefix only") << QStringList { "pellaro", "-autostartx" } << false;
    QTest::newRow("empty") << QStringList {} << false;
}

void LaunchArgumentsTest::isAutoStart()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, expected);
    QCOMPARE(LaunchArguments::isAutoStart(arguments), expected);
}

// The result always drops item 0, the program path. When autoStart is true, every -autostart in
// any case is removed as well, and the remaining arguments keep their order. For example, {/p,
// -autostart, a, -AutoStart} with true gives {a}.
void LaunchArgumentsTest::restartArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("autoStart");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("no arguments") << QStringList { "/p" } << false << QStringList {};
    QTest::newRow("empty list") << QStringList {} << false << QStringList {};
    QTest::newRow("autostart and one more")
        << QStringList { "/p", "-autostart", "x" } << true << QStringList { "x" };
    QTest::newRow("autostart last, capitals")
        << QStringList { "/p", "x", "-AUTOSTART" } << true << QStringList { "x" };
    QTest::newRow("every autostart removed")
        << QStringList { "/p", "-autostart", "a", "-AutoStart" } << true << QStringList { "a" };
    QTest::newRow("others kept in order")
        << QStringList { "/p", "b", "a" } << false << QStringList { "b", "a" };
    // Only a start at login loses the switch; the flag comes from the same list.
    QTest::newRow("flag unset keeps all")
        << QStringList { "/p", "-autostart" } << false << QStringList { "-autostart" };
}

void LaunchArgumentsTest::restartArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, autoStart);
    QFETCH(QStringList, expected);
    QCOMPARE(LaunchArguments::restartArguments(arguments, autoStart), expected);
}

QTEST_GUILESS_MAIN(LaunchArgumentsTest)
#include "tst_launch_arguments.moc"
