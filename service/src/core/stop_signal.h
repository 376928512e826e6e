#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

namespace pellaro {

// Raised once when the library stops, so that workers which sleep or wait on
// the network end at once instead of outliving the stop's bound.
class StopSignal {
public:
    // Keeps a listener registered for as long as it lives.
    class Watch {
    public:
        Watch() = default;
        ~Watch();
        Watch(Watch &&other) noexcept;
        Watch &operator=(Watch &&other) noexcept;
        Watch(const Watch &) = delete;
        Watch &operator=(const Watch &) = delete;

    private:
        friend class StopSignal;
        Watch(StopSignal *signal, uint64_t id)
            : signal_(signal)
            , id_(id)
        {
        }
        void reset();

        StopSignal *signal_ = nullptr;
        uint64_t id_ = 0;
    };

    void raise();
    bool raised() const { return raised_.load(std::memory_order_acquire); }
    // Sleeps for `duration`; false (early) when the signal is raised.
    bool sleepFor(std::chrono::milliseconds duration);
    // For code that polls (the transfer library's progress callback).
    const std::atomic<bool> &flag() const { return raised_; }

    // For waits on a condition of their own: `fn` runs once when the signal
    // is raised (at once when it is up already), unless the returned watch
    // has ended before.  It runs under the signal's lock, so it only notes
    // the fact and wakes its waiter; it never calls back into the signal.
    [[nodiscard]] Watch watch(std::function<void()> fn);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::atomic<bool> raised_ { false };
    std::map<uint64_t, std::function<void()>> listeners_;
    uint64_t nextId_ = 1;
};

} // namespace pellaro
