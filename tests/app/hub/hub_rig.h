#pragma once

#include "fake_hid_event_source.h"
#include "fake_hub_platform.h"
#include "fake_service_link.h"
#include "fake_transport.h"
#include "hub/biz_delegate.h"
#include "hub_log.h"

#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// A hub on fakes: the library, both transports, the desktop and (optionally) a
// receiver watcher on scripted device events.  Timers run in virtual time:
// scheduled tasks wait in `pending` until the test runs them.
struct HubRig {
    static constexpr qint64 kNow = 1765500000000;

    // How the hub's time passes.  Virtual: scheduled tasks wait in `pending`,
    // sleeps return at once (logged) and the clock reads kNow.  Real: the
    // hub's own Qt timers, sleeps and wall clock.
    enum class Time { Virtual, Real };

    explicit HubRig(bool withWatcher = false);
    // A hub on the given desktop side instead of the fake (`platform` stays null).
    explicit HubRig(std::unique_ptr<HubPlatform> desktop);
    // ... and on the given library instead of the fake (`service` stays null),
    // such as the real one (BizServiceLink) after BizInit.
    HubRig(std::unique_ptr<HubPlatform> desktop, std::unique_ptr<ServiceLink> library);
    // A hub on the parts `given` holds (a real library or transport, the
    // desktop side, a schedule of the test's); every part it leaves empty is
    // the fake above, and its time is `time`.  The fakes' pointers stay null
    // for the parts given.  An exit the hub asks for is only recorded, unless
    // `given` says otherwise.
    explicit HubRig(HubDependencies given, Time time = Time::Virtual);

    // Runs every task scheduled so far, in order (and those they schedule).
    void runPending();

    std::shared_ptr<HubLog> log = std::make_shared<HubLog>();
    std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> pending;
    std::shared_ptr<FakeHidEventSource::Control> devices;
    FakeServiceLink *service = nullptr;
    FakeTransport *hid = nullptr;
    FakeTransport *ble = nullptr;
    FakeHubPlatform *platform = nullptr;
    QDeviceWatcher *watcher = nullptr;
    int exitCode = -1000;
    std::unique_ptr<BizDelegate> hub;

private:
    void build(HubDependencies given, bool withWatcher, Time time);
};
