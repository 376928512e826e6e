/*
 * Waits on the calling worker until the firmware and DPI sources both give non-empty text, then
 * starts the link once; setters store hooks under the mutex, and wait copies them first.
 */
#include "cloud/telemetry_startup.h"

namespace pellaro {

void TelemetryStartup::setConnect(ConnectFn connect)
{
    std::lock_guard lock(mutex_);
    connect_ = std::move(connect);
}

void TelemetryStartup::setFirmwareVersionSource(TextSource source)
{
    std::lock_guard lock(mutex_);
    firmwareVersion_ = std::move(source);
}

void TelemetryStartup::setDpiLevelSource(TextSource source)
{
    std::lock_guard lock(mutex_);
    dpiLevel_ = std::move(source);
}

bool TelemetryStartup::wait(const EventFn &cb, const SleepFn &sleep) const
{
    ConnectFn connect;
    TextSource firmware;
    TextSource dpi;
    {
        std::lock_guard lock(mutex_);
        connect = connect_;
        firmware = firmwareVersion_;
        dpi = dpiLevel_;
    }
    auto budget = kBudget;
    for (;;) {
        if (!sleep(kStep))
            return false;
        budget -= kStep;
        // With a 5000 ms budget and 100 ms steps, the 50th sleep leaves 0 and still checks; the
        // 51st leaves -100 and gives up.
        if (budget < std::chrono::milliseconds::zero())
            return false;
        const bool ready = firmware && dpi && !firmware().empty() && !dpi().empty();
        if (ready) {
            // Ready but with no connect hook, it ends at once rather than waiting on.
            if (!connect)
                return false;
            connect(cb);
            return true;
        }
    }
}

} // namespace pellaro
