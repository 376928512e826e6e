/*
 * Implements the clock's timers as waiting workers of the library's group, sharing one stop flag
 * through a state that each timer keeps alive.
 */
#include "core/steady_clock.h"

#include "core/worker_group.h"

namespace pellaro {

SteadyClock::SteadyClock(WorkerGroup &workers)
    : workers_(workers)
    , shared_(std::make_shared<Shared>())
{
}

SteadyClock::~SteadyClock()
{
    shutdown();
}

Clock::time_point SteadyClock::now() const
{
    return std::chrono::steady_clock::now();
}

bool SteadyClock::callAfter(std::chrono::milliseconds delay, std::function<void()> fn)
{
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->down)
            return false;
    }
    const auto deadline = now() + delay;
    return workers_.spawn([shared = shared_, deadline, fn = std::move(fn)] {
        {
            std::unique_lock lock(shared->mutex);
            // Wakes early only on shutdown: with a 200 ms delay and a shutdown after 50 ms, the
            // wait returns true and `fn` never runs.
            if (shared->wake.wait_until(lock, deadline, [&] { return shared->down; }))
                return;
        }
        fn();
    });
}

void SteadyClock::shutdown()
{
    {
        std::lock_guard lock(shared_->mutex);
        shared_->down = true;
    }
    shared_->wake.notify_all();
}

} // namespace pellaro
