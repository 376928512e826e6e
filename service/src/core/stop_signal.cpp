/*
 * Wakes sleepers and registered listeners once, when the library stops. Listeners are kept by id
 * in a map. A Watch removes its id when it ends or is assigned over, and a move hands that duty to
 * the new Watch.
 */
#include "core/stop_signal.h"

#include <utility>

namespace pellaro {

StopSignal::Watch::~Watch()
{
    reset();
}

StopSignal::Watch::Watch(Watch &&other) noexcept
    : signal_(std::exchange(other.signal_, nullptr))
    , id_(other.id_)
{
}

StopSignal::Watch &StopSignal::Watch::operator=(Watch &&other) noexcept
{
    if (this != &other) {
        reset();
        signal_ = std::exchange(other.signal_, nullptr);
        id_ = other.id_;
    }
    return *this;
}

void StopSignal::Watch::reset()
{
    if (signal_ == nullptr)
        return;
    std::lock_guard lock(signal_->mutex_);
    signal_->listeners_.erase(id_);
    signal_ = nullptr;
}

void StopSignal::raise()
{
    {
        std::lock_guard lock(mutex_);
        // Set under the same lock that watch() takes, so each listener either runs here or runs at
        // once inside watch(); none is missed.
        raised_.store(true, std::memory_order_release);
        for (auto &[id, fn] : listeners_)
            fn();
        listeners_.clear();
    }
    changed_.notify_all();
}

bool StopSignal::sleepFor(std::chrono::milliseconds duration)
{
    std::unique_lock lock(mutex_);
    return !changed_.wait_for(lock, duration, [this] { return raised(); });
}

StopSignal::Watch StopSignal::watch(std::function<void()> fn)
{
    std::lock_guard lock(mutex_);
    if (raised()) {
        fn();
        return {};
    }
    const uint64_t id = nextId_++;
    listeners_.emplace(id, std::move(fn));
    return { this, id };
}

} // namespace pellaro
