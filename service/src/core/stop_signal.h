#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace pellaro {

// Raised once when the library stops, so that workers which sleep or wait on
// the network end at once instead of outliving the stop's bound.
class StopSignal {
public:
    void raise();
    bool raised() const { return raised_.load(std::memory_order_acquire); }
    // Sleeps for `duration`; false (early) when the signal is raised.
    bool sleepFor(std::chrono::milliseconds duration);
    // For code that polls (the transfer library's progress callback).
    const std::atomic<bool> &flag() const { return raised_; }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::atomic<bool> raised_ { false };
};

} // namespace pellaro
