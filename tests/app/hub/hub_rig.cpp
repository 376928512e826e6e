#include "hub_rig.h"

HubRig::HubRig(bool withWatcher)
{
    auto desktop = std::make_unique<FakeHubPlatform>(log);
    platform = desktop.get();
    build(withWatcher, std::move(desktop), nullptr);
}

HubRig::HubRig(std::unique_ptr<HubPlatform> desktop)
{
    build(false, std::move(desktop), nullptr);
}

HubRig::HubRig(std::unique_ptr<HubPlatform> desktop, std::unique_ptr<ServiceLink> library)
{
    build(false, std::move(desktop), std::move(library));
}

void HubRig::build(
    bool withWatcher, std::unique_ptr<HubPlatform> desktop, std::unique_ptr<ServiceLink> library)
{
    HubDependencies deps;
    if (library) {
        deps.service = std::move(library);
    } else {
        auto serviceLink = std::make_unique<FakeServiceLink>(log);
        service = serviceLink.get();
        deps.service = std::move(serviceLink);
    }
    auto hidTransport = std::make_unique<FakeTransport>(QStringLiteral("hid"), log);
    hid = hidTransport.get();
    deps.hid = std::move(hidTransport);
    auto bleTransport = std::make_unique<FakeTransport>(QStringLiteral("ble"), log);
    ble = bleTransport.get();
    deps.ble = std::move(bleTransport);
    deps.platform = std::move(desktop);
    if (withWatcher) {
        auto source = std::make_unique<FakeHidEventSource>();
        devices = source->control();
        auto deviceWatcher = std::make_unique<QDeviceWatcher>(std::move(source));
        watcher = deviceWatcher.get();
        deps.watcher = std::move(deviceWatcher);
    }
    deps.schedule = [this](std::chrono::milliseconds delay, std::function<void()> task) {
        log->add(QStringLiteral("schedule %1").arg(delay.count()));
        pending.emplace_back(delay, std::move(task));
    };
    deps.sleep = [this](std::chrono::milliseconds d) { log->add(QStringLiteral("sleep %1").arg(d.count())); };
    deps.now = [] { return kNow; };
    deps.exitProcess = [this](int code) {
        exitCode = code;
        log->add(QStringLiteral("exit %1").arg(code));
    };
    hub = std::make_unique<BizDelegate>(std::move(deps));
}

void HubRig::runPending()
{
    while (!pending.empty()) {
        auto task = std::move(pending.front().second);
        pending.erase(pending.begin());
        task();
    }
}
