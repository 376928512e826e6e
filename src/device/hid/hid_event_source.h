#pragma once

#include "device/hid/hid_interface_info.h"

#include <QString>

#include <functional>
#include <vector>

// Arrivals and removals of HID interfaces, reported on the thread that started
// the source.
class HidEventSource {
public:
    using AddedHandler = std::function<void(const HidInterfaceInfo &)>;
    using RemovedHandler = std::function<void(const QString &path)>;

    virtual ~HidEventSource() = default;
    // Starts reporting changes; false when the system's device events are unavailable.
    virtual bool start(AddedHandler added, RemovedHandler removed) = 0;
    virtual void stop() = 0;
    // The interfaces present now.
    virtual std::vector<HidInterfaceInfo> present() = 0;
};
