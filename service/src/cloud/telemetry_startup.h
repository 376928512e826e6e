#pragma once

#include "core/delivery.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <string>

namespace pellaro {

// The wait between an accepted device information reply with telemetry and
// the start of the telemetry link: the link publishes the mouse's firmware
// version and DPI level, so it starts only once both are known, or not at all
// when they do not arrive within the budget.
class TelemetryStartup {
public:
    static constexpr std::chrono::milliseconds kBudget { 5000 };
    static constexpr std::chrono::milliseconds kStep { 100 };

    // Starts the telemetry link, reporting through the callback it is given.
    using ConnectFn = std::function<void(const EventFn &cb)>;
    using TextSource = std::function<std::string()>;
    // Sleeps for the duration; false when the library stops meanwhile.
    using SleepFn = std::function<bool(std::chrono::milliseconds)>;

    // The hooks: until they are set the wait never succeeds and nothing connects.
    void setConnect(ConnectFn connect);
    void setFirmwareVersionSource(TextSource source);
    void setDpiLevelSource(TextSource source);

    // Runs the wait on the calling worker: every step sleeps, then checks, 50
    // checks in all; true when it called the link's start.
    bool wait(const EventFn &cb, const SleepFn &sleep) const;

private:
    mutable std::mutex mutex_;
    ConnectFn connect_;
    TextSource firmwareVersion_;
    TextSource dpiLevel_;
};

} // namespace pellaro
