// The hub on the real service library: its requests to a local backend, and
// mouse reports fed to the library reaching the hub's properties.
#include "fake_backend.h"
#include "hub/biz_delegate.h"
#include "hub/network_cb.h"
#include "real_hub_rig.h"

#include <pellaro/biz.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <array>
#include <memory>
#include <thread>

class TestHubBackend : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        rig = std::make_unique<RealHubRig>();
        BizSetConfig("netTimeoutMs", "", 500);
        hub = rig->start().hub.get();
    }

    void cleanup()
    {
        hub = nullptr;
        rig.reset();
    }

    void genericPost_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("200") << 200 << true;
        QTest::newRow("404") << 404 << false;
        QTest::newRow("500") << 500 << false;
    }

    // A failure reaches the page's NetworkCB as "Net error!"; a success of this
    // kind goes to the dispatcher instead (no page asks for it), so the object
    // gets no signal.  requestNet never waits for the exchange.
    void genericPost()
    {
        QFETCH(int, status);
        QFETCH(bool, succeeds);
        pellaro::test::FakeBackend backend;
        backend.script({ status, R"({"answer":42})" });
        NetworkCB cb;
        QSignalSpy success(&cb, &NetworkCB::success);
        QSignalSpy error(&cb, &NetworkCB::error);

        QElapsedTimer timer;
        timer.start();
        hub->requestNet(CB_EV_NET_POST, QString::fromStdString(backend.baseUrl() + "/api/post"),
            QStringLiteral(R"({"q":"中文"})"), &cb);
        QVERIFY2(timer.elapsed() < 2000, "requestNet must not wait for the exchange");

        if (succeeds) {
            QVERIFY(backend.waitForRequests(1, std::chrono::seconds(5)));
            QTest::qWait(300);
            QCOMPARE(success.count() + error.count(), 0);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(error.count(), 1, 5000);
            QCOMPARE(error.at(0).at(0).toString(), QStringLiteral("Net error!"));
            QCOMPARE(success.count(), 0);
        }
        const auto requests = backend.requests();
        QCOMPARE(requests.size(), size_t(1));
        QCOMPARE(QString::fromStdString(requests[0].body), QStringLiteral(R"({"q":"中文"})"));
    }

    // Shutting down with a request in flight neither crashes nor delivers late.
    void shutdownWithRequestInFlight()
    {
        pellaro::test::FakeBackend backend;
        backend.script({ 200, "late", "application/json", true });
        auto cb = std::make_unique<NetworkCB>();
        QSignalSpy success(cb.get(), &NetworkCB::success);
        hub->requestNet(CB_EV_NET_POST, QString::fromStdString(backend.baseUrl() + "/api/slow"),
            QStringLiteral("{}"), cb.get());
        QVERIFY(backend.waitForRequests(1, std::chrono::seconds(5)));
        hub->freeBiz();
        BizFree();
        backend.release();
        QTest::qWait(100);
        QCOMPARE(success.count(), 0);
    }

    // A heartbeat from the receiver's reader thread: the library decodes it
    // and the hub's battery and DPI properties follow on the GUI thread.
    void heartbeatReachesTheProperties()
    {
        QThread *batteryOn = nullptr;
        QThread *dpiOn = nullptr;
        connect(
            hub, &BizDelegate::battery_levelChanged, this, [&] { batteryOn = QThread::currentThread(); },
            Qt::DirectConnection);
        connect(
            hub, &BizDelegate::dpi_level_indexChanged, this, [&] { dpiOn = QThread::currentThread(); },
            Qt::DirectConnection);

        // Command report: key and status (0x99) with the heartbeat's key code
        // 0x55; mode 2 in the top bits of byte 1, battery 85 %, sensor code 42.
        std::array<unsigned char, 64> report {};
        const std::array<unsigned char, 6> head { 0x0A, 0x80, 0x99, 85, 42, 0x55 };
        std::copy(head.begin(), head.end(), report.begin());
        std::thread reader([&] { BizHidCmdData(report.data(), int(report.size())); });
        reader.join();

        QTRY_COMPARE_WITH_TIMEOUT(hub->battery_level(), 85, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(hub->dpi_level_index(), 2, 5000);
        QCOMPARE(batteryOn, QThread::currentThread());
        QCOMPARE(dpiOn, QThread::currentThread());
        QTRY_COMPARE_WITH_TIMEOUT(hub->curr_dev_mode(), 2, 5000);

        // The next heartbeat with another code moves the level.
        report[3] = 40;
        report[4] = 63;
        std::thread again([&] { BizHidCmdData(report.data(), int(report.size())); });
        again.join();
        QTRY_COMPARE_WITH_TIMEOUT(hub->dpi_level_index(), 4, 5000);
        QCOMPARE(hub->battery_level(), 40);
    }

private:
    std::unique_ptr<RealHubRig> rig;
    BizDelegate *hub = nullptr;
};

QTEST_MAIN(TestHubBackend)
#include "tst_hub_backend.moc"
