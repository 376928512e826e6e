// The library's callbacks fired from four threads at once, each text freed as
// soon as its call returns: every event arrives on the GUI thread, intact and
// in its thread's order; and the hub closing while they fire is never touched
// afterwards.  Run under AddressSanitizer and ThreadSanitizer as well.
#include "hub/network_cb.h"
#include "hub_rig.h"

#include <pellaro/biz.h>

#include <QThread>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kThreads = 4;
constexpr int kPerThread = 2000;

// A text on the heap that is freed right after the call, as the library does.
void fire(void (*callback)(int, int64_t, int64_t, char *), int event, int64_t msg1, int64_t msg2,
    const std::string &text)
{
    auto buffer = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(buffer.get(), text.c_str(), text.size() + 1);
    callback(event, msg1, msg2, buffer.get());
}

std::string textOf(int thread, int i)
{
    return "线程" + std::to_string(thread) + "-" + std::to_string(i);
}

} // namespace

class TestHubCallbackStress : public QObject {
    Q_OBJECT
private slots:
    void fourThreadsKeepTheirOrder();
    void repliesFromFourWorkersKeepTheirOrder();
    void closingWhileThreadsFire();
};

void TestHubCallbackStress::fourThreadsKeepTheirOrder()
{
    HubRig rig;
    std::vector<int> next(kThreads, 0);
    int received = 0;
    bool intact = true;
    bool onGuiThread = true;
    connect(rig.hub.get(), &BizDelegate::bizData, this,
        [&](int event, int64_t msg1, int64_t msg2, const QString &data) {
            onGuiThread = onGuiThread && QThread::currentThread() == thread();
            const int t = static_cast<int>(msg2);
            intact = intact && event == CB_EV_XUNFEI_IAT_DATA_CONTINUE && msg1 == next[t]
                && data == QString::fromStdString(textOf(t, next[t]));
            ++next[t];
            ++received;
        });

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kPerThread; ++i)
                fire(&BizDelegate::bizCallBack, CB_EV_XUNFEI_IAT_DATA_CONTINUE, i, t, textOf(t, i));
        });
    for (auto &th : threads)
        th.join();
    QTRY_COMPARE_WITH_TIMEOUT(received, kThreads * kPerThread, 20000);
    QVERIFY(intact);
    QVERIFY(onGuiThread);
    QCOMPARE(next, std::vector<int>(kThreads, kPerThread));
    // The dispatcher ran for each: the last text of some thread is shown.
    QVERIFY(rig.hub->iat_data().endsWith(QStringLiteral("-%1").arg(kPerThread - 1)));
}

void TestHubCallbackStress::repliesFromFourWorkersKeepTheirOrder()
{
    HubRig rig;
    std::vector<std::unique_ptr<NetworkCB>> cbs;
    std::vector<QList<int>> progress(kThreads);
    std::vector<QString> done(kThreads);
    std::vector<int64_t> ids;
    for (int t = 0; t < kThreads; ++t) {
        cbs.push_back(std::make_unique<NetworkCB>());
        ids.push_back(cbs.back()->Id());
        connect(cbs.back().get(), &NetworkCB::downloading, this, [&, t](int p) { progress[t] << p; });
        connect(cbs.back().get(), &NetworkCB::success, this, [&, t](const QString &s) { done[t] = s; });
        rig.hub->requestNet(CB_EV_DOWNLOAD_UPDATE_GET, "u", "p", cbs.back().get());
    }
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([t, id = ids[t]] {
            for (int p = 0; p < 500; ++p)
                fire(&BizDelegate::requestNetCallBack, CB_EV_DOWNLOAD_UPDATE_ING, p, id, "");
            fire(&BizDelegate::requestNetCallBack, CB_EV_DOWNLOAD_UPDATE_GET, 0, id, textOf(t, 0));
        });
    for (auto &w : workers)
        w.join();
    QList<int> expected;
    for (int p = 0; p < 500; ++p)
        expected << p;
    for (int t = 0; t < kThreads; ++t) {
        QTRY_COMPARE(done[t], QString::fromStdString(textOf(t, 0)));
        QCOMPARE(progress[t], expected);
    }
}

void TestHubCallbackStress::closingWhileThreadsFire()
{
    auto rig = std::make_unique<HubRig>();
    std::atomic<bool> stop { false };
    std::atomic<int> fired { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; !stop.load(); ++i) {
                fire(t % 2 == 0 ? &BizDelegate::bizCallBack : &BizDelegate::requestNetCallBack,
                    CB_EV_HEARTBEAT, i % 100, 42, textOf(t, i));
                fired.fetch_add(1);
                // Paced, so that the GUI thread keeps up with the queue.
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
        });
    QTRY_VERIFY(fired.load() > 200);
    QTest::qWait(20);
    rig->hub->freeBiz(); // the gate closes while the threads fire
    QVERIFY(rig->hub->isClosing());
    QTest::qWait(20);
    rig.reset(); // the hub is gone while the threads still fire
    const int before = fired.load();
    QTRY_VERIFY(fired.load() > before + 200);
    stop = true;
    for (auto &th : threads)
        th.join();
    QCoreApplication::processEvents();
}

QTEST_GUILESS_MAIN(TestHubCallbackStress)
#include "tst_hub_callback_stress.moc"
