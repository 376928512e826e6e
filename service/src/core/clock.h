#pragma once

#include <chrono>
#include <functional>

namespace pellaro {

// Time as the click timing sees it: a monotonic "now" and one-shot timers.
// Production runs on the steady clock; tests substitute virtual time.
class Clock {
public:
    using time_point = std::chrono::steady_clock::time_point;

    virtual ~Clock() = default;

    virtual time_point now() const = 0;

    // Runs `fn` once `delay` has passed, on a thread other than the caller's.
    // False (and `fn` never runs) once the clock has been shut down.
    virtual bool callAfter(std::chrono::milliseconds delay, std::function<void()> fn) = 0;

    // Timers not yet due end without running; later callAfter calls are refused.
    virtual void shutdown() = 0;
};

} // namespace pellaro
