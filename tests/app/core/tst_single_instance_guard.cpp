/*
 * Tests a per-name single-instance guard: the first guard to take a name's lock becomes primary
 * and may listen on a local socket, and any later guard of that name can notify it, which makes
 * the primary emit activated. The lock and socket live under XDG_RUNTIME_DIR, pointed here at a
 * temporary directory. Each test uses its own name, so their locks never collide.
 */
#include "core/single_instance_guard.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

class SingleInstanceGuardTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void secondGuardDefersToTheFirst();
    void releaseLetsTheNextOneIn();
    void noAnswerWithoutAListener();
    void strayBytesDoNotActivate();

private:
    // Kept for the whole test case, so every guard's lock file and socket share this one
    // directory.
    QTemporaryDir runtime_;
};

void SingleInstanceGuardTest::initTestCase()
{
    QVERIFY(runtime_.isValid());
    // Must be set before any guard exists; the lockPath check in secondGuardDefersToTheFirst
    // relies on it.
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
}

void SingleInstanceGuardTest::secondGuardDefersToTheFirst()
{
    SingleInstanceGuard first("defer");
    SingleInstanceGuard second("defer");
    SingleInstanceGuard other("another-app");
    QVERIFY(first.tryAcquire());
    QVERIFY(first.isPrimary());
    QVERIFY(!second.tryAcquire());
    // The lock is per name: "another-app" is free even while "defer" is held.
    QVERIFY(other.tryAcquire());
    QCOMPARE(QFileInfo(first.lockPath()).path(), runtime_.path());

    QVERIFY(first.listen());
    QSignalSpy activated(&first, &SingleInstanceGuard::activated);
    QVERIFY(second.notifyPrimary(2000ms));
    QVERIFY(activated.wait(2000));
    QCOMPARE(activated.count(), 1);
}

void SingleInstanceGuardTest::releaseLetsTheNextOneIn()
{
    SingleInstanceGuard first("release");
    SingleInstanceGuard second("release");
    QVERIFY(first.tryAcquire());
    QVERIFY(first.listen());
    first.release();
    QVERIFY(!first.isPrimary());
    // Releasing drops the lock and removes the socket file, so the second guard can acquire and
    // listen anew.
    QVERIFY(!QFileInfo::exists(first.socketPath()));
    QVERIFY(second.tryAcquire());
    QVERIFY(second.listen());
    QSignalSpy activated(&second, &SingleInstanceGuard::activated);
    QVERIFY(first.notifyPrimary(2000ms));
    QVERIFY(activated.wait(2000));
}

void SingleInstanceGuardTest::noAnswerWithoutAListener()
{
    SingleInstanceGuard first("silent");
    SingleInstanceGuard second("silent");
    QVERIFY(first.tryAcquire());
    QVERIFY(!second.tryAcquire());
    // The lock is held but nothing listens, so notifying fails within its 200 ms timeout.
    QVERIFY(!second.notifyPrimary(200ms));
    QVERIFY(!second.listen());
}

void SingleInstanceGuardTest::strayBytesDoNotActivate()
{
    SingleInstanceGuard guard("stray");
    QVERIFY(guard.tryAcquire());
    QVERIFY(guard.listen());
    QSignalSpy activated(&guard, &SingleInstanceGuard::activated);
    QLocalSocket socket;
    socket.connectToServer(guard.socketPath());
    QVERIFY(socket.waitForConnected(2000));
    // Neither the whole "hello" line nor the unfinished "activat" activates; only the line
    // completed below does.
    socket.write("hello\nactivat");
    QVERIFY(socket.waitForBytesWritten(2000));
    QVERIFY(!activated.wait(300));
    socket.write("e\n");
    QVERIFY(socket.waitForBytesWritten(2000));
    QVERIFY(activated.wait(2000));
}

QTEST_GUILESS_MAIN(SingleInstanceGuardTest)
#include "tst_single_instance_guard.moc"
