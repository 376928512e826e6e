// A receiver that is already plugged in when the program starts: the watcher
// reports nothing for it (its first report falls in the hub's hold-back), so
// it is opened by the main screen's openDev() at completion, through the real
// USB transport on a scripted HID library.
#include "device/hid/hid_api_manager.h"
#include "fake_hid_event_source.h"
#include "fake_hub_platform.h"
#include "fake_service_link.h"
#include "fake_transport.h"
#include "hub/biz_delegate.h"
#include "hub/hid_transport.h"
#include "hub_log.h"
#include "recording_report_sink.h"
#include "scripted_hid_backend.h"
#include "transport_log.h"
#include "virtual_clock.h"

#include <QtTest>

#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr std::uint16_t kVendor = 0x28E9;
constexpr std::uint16_t kProduct = 0x1830;

struct ReceiverRig {
    ReceiverRig()
    {
        auto backend = std::make_unique<ScriptedHidBackend>(transportLog);
        hid = backend->state();
        // Plugged in before the program starts.
        ScriptedHidBackend::setDevices(*hid, kVendor, kProduct,
            { { "/dev/hidraw-ff03", kVendor, kProduct, HIDApiManager::kCommandUsagePage },
                { "/dev/hidraw-ff05", kVendor, kProduct, HIDApiManager::kCompanionUsagePage } });
        manager = std::make_unique<HIDApiManager>(
            std::move(backend), std::make_unique<RecordingReportSink>(transportLog),
            [](std::chrono::milliseconds) {}, 5ms);

        auto source = std::make_unique<FakeHidEventSource>();
        devices = source->control();
        devices->present.push_back(HidInterfaceInfo { QStringLiteral("/dev/hidraw-ff03"), kVendor, kProduct,
            { { HIDApiManager::kCommandUsagePage, 1 } } });

        HubDependencies deps;
        deps.service = std::make_unique<FakeServiceLink>(log);
        deps.hid = std::make_unique<HidTransport>(*manager);
        deps.ble = std::make_unique<FakeTransport>(QStringLiteral("ble"), log);
        deps.platform = std::make_unique<FakeHubPlatform>(log);
        deps.watcher = std::make_unique<QDeviceWatcher>(std::move(source));
        deps.schedule = [this](std::chrono::milliseconds delay, std::function<void()> task) {
            pending.emplace_back(delay, std::move(task));
        };
        deps.sleep = [](std::chrono::milliseconds) {};
        deps.now = [] { return qint64(0); };
        deps.exitProcess = [](int) {};
        hub = std::make_unique<BizDelegate>(std::move(deps));
    }

    ~ReceiverRig()
    {
        hub->freeBiz();
        hub.reset();
        manager.reset();
    }

    // Runs the tasks scheduled so far whose delay is at most `upTo`, in order.
    void runUpTo(std::chrono::milliseconds upTo)
    {
        for (std::size_t i = 0; i < pending.size();) {
            if (pending[i].first <= upTo) {
                auto task = std::move(pending[i].second);
                pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
                task();
                i = 0;
            } else {
                ++i;
            }
        }
    }

    VirtualClock clock;
    TransportLog transportLog { clock };
    std::shared_ptr<HubLog> log = std::make_shared<HubLog>();
    std::shared_ptr<ScriptedHidBackend::State> hid;
    std::shared_ptr<FakeHidEventSource::Control> devices;
    std::unique_ptr<HIDApiManager> manager;
    std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> pending;
    std::unique_ptr<BizDelegate> hub;
};

} // namespace

class TestHubReceiver : public QObject {
    Q_OBJECT
private slots:
    void presentReceiverIsOpenedByOpenDevAlone();
};

void TestHubReceiver::presentReceiverIsOpenedByOpenDevAlone()
{
    ReceiverRig rig;
    // The watcher starts (2 s) and its signals are let through (4 s): a
    // receiver present from the start is no plug event, so nothing opens it.
    rig.runUpTo(4000ms);
    QVERIFY(rig.devices->running);
    QVERIFY(!rig.manager->isOpen());
    QCOMPARE(rig.hub->hid_conn_state(), 0);

    // What the main screen does when it is complete.
    rig.hub->openDev();
    QVERIFY2(!rig.manager->isOpen(), "opened 500 ms later, not at once");
    rig.runUpTo(500ms);
    QVERIFY(rig.manager->isOpen());
    QCOMPARE(rig.hub->hid_conn_state(), 1);
}

QTEST_GUILESS_MAIN(TestHubReceiver)
#include "tst_hub_receiver.moc"
