#include "core/stop_signal.h"

namespace pellaro {

void StopSignal::raise()
{
    {
        std::lock_guard lock(mutex_);
        raised_.store(true, std::memory_order_release);
    }
    changed_.notify_all();
}

bool StopSignal::sleepFor(std::chrono::milliseconds duration)
{
    std::unique_lock lock(mutex_);
    return !changed_.wait_for(lock, duration, [this] { return raised(); });
}

} // namespace pellaro
