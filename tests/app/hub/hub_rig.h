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

    explicit HubRig(bool withWatcher = false);
    // A hub on the given desktop side instead of the fake (`platform` stays null).
    explicit HubRig(std::unique_ptr<HubPlatform> desktop);
    // ... and on the given library instead of the fake (`service` stays null),
    // such as the real one (BizServiceLink) after BizInit.
    HubRig(std::unique_ptr<HubPlatform> desktop, std::unique_ptr<ServiceLink> library);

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
    void build(bool withWatcher, std::unique_ptr<HubPlatform> desktop, std::unique_ptr<ServiceLink> library);
};
