/*
 * Builds a BizDelegate on the parts the caller gave and fills each missing part with a fake that
 * logs to the same HubLog. It keeps raw pointers to the fakes it made. In virtual time, the
 * schedule, sleep and clock are replaced, so the test moves the hub forward by calling runPending.
 */
#include "hub_rig.h"

HubRig::HubRig(bool withWatcher)
{
    // The three convenience constructors all use virtual time and exit recording; only the
    // HubDependencies one can choose real time.
    build({}, withWatcher, Time::Virtual);
}

HubRig::HubRig(std::unique_ptr<HubPlatform> desktop)
{
    HubDependencies given;
    given.platform = std::move(desktop);
    build(std::move(given), false, Time::Virtual);
}

HubRig::HubRig(std::unique_ptr<HubPlatform> desktop, std::unique_ptr<ServiceLink> library)
{
    HubDependencies given;
    given.platform = std::move(desktop);
    given.service = std::move(library);
    build(std::move(given), false, Time::Virtual);
}

HubRig::HubRig(HubDependencies given, Time time)
{
    build(std::move(given), false, time);
}

void HubRig::build(HubDependencies deps, bool withWatcher, Time time)
{
    // A pointer is set only for a part made here; a part the caller gave leaves its pointer null.
    if (!deps.service) {
        auto serviceLink = std::make_unique<FakeServiceLink>(log);
        service = serviceLink.get();
        deps.service = std::move(serviceLink);
    }
    if (!deps.hid) {
        auto hidTransport = std::make_unique<FakeTransport>(QStringLiteral("hid"), log);
        hid = hidTransport.get();
        deps.hid = std::move(hidTransport);
    }
    if (!deps.ble) {
        auto bleTransport = std::make_unique<FakeTransport>(QStringLiteral("ble"), log);
        ble = bleTransport.get();
        deps.ble = std::move(bleTransport);
    }
    if (!deps.platform) {
        auto desktop = std::make_unique<FakeHubPlatform>(log);
        platform = desktop.get();
        deps.platform = std::move(desktop);
    }
    if (withWatcher) {
        auto source = std::make_unique<FakeHidEventSource>();
        // The control is kept before the source moves into the watcher, so the test can still
        // script device events afterwards.
        devices = source->control();
        deps.watcher = std::make_unique<QDeviceWatcher>(std::move(source));
    }
    // Taken while deps still owns the watcher; null when none was made or given.
    watcher = deps.watcher.get();
    // In real time, schedule, sleep and now stay as given, so any left empty fall to the hub's own
    // timers and clock.
    if (time == Time::Virtual) {
        if (!deps.schedule)
            deps.schedule = [this](std::chrono::milliseconds delay, std::function<void()> task) {
                log->add(QStringLiteral("schedule %1").arg(delay.count()));
                // The delay is only logged; runPending ignores it and runs tasks in the order they
                // were scheduled.
                pending.emplace_back(delay, std::move(task));
            };
        if (!deps.sleep)
            deps.sleep = [this](std::chrono::milliseconds d) {
                log->add(QStringLiteral("sleep %1").arg(d.count()));
            };
        if (!deps.now)
            deps.now = [] { return kNow; };
    }
    // Filled in both times, so a requested exit only stores the code and logs it, unless the
    // caller supplied exitProcess.
    if (!deps.exitProcess)
        deps.exitProcess = [this](int code) {
            exitCode = code;
            log->add(QStringLiteral("exit %1").arg(code));
        };
    hub = std::make_unique<BizDelegate>(std::move(deps));
}

void HubRig::runPending()
{
    while (!pending.empty()) {
        // The task is moved out and erased before it runs, so tasks it schedules append safely and
        // the loop runs them too. A task that always reschedules itself would keep this loop from
        // ending.
        auto task = std::move(pending.front().second);
        pending.erase(pending.begin());
        task();
    }
}
