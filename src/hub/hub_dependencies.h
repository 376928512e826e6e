#pragma once

#include "device/hid/qdevicewatcher.h"
#include "hub/device_transport.h"
#include "hub/hub_platform.h"
#include "hub/service_link.h"

#include <QtGlobal>

#include <chrono>
#include <functional>
#include <memory>

// Everything the hub drives, handed over at construction.  Empty functions
// take the real behaviour: Qt timers on the hub, a real sleep, the wall clock,
// and ending the process.
struct HubDependencies {
    using Task = std::function<void()>;
    using Schedule = std::function<void(std::chrono::milliseconds, Task)>;
    using Sleep = std::function<void(std::chrono::milliseconds)>;
    using Clock = std::function<qint64()>; // milliseconds since the Unix epoch
    using Exit = std::function<void(int)>;

    std::unique_ptr<ServiceLink> service;
    std::unique_ptr<DeviceTransport> hid;
    std::unique_ptr<DeviceTransport> ble;
    std::unique_ptr<QDeviceWatcher> watcher;
    std::unique_ptr<HubPlatform> platform;
    Schedule schedule;
    Sleep sleep;
    Clock now;
    Exit exitProcess;
};
