#pragma once

#include <atomic>
#include <chrono>
#include <functional>

// Time that moves only when the code under test pauses, so pauses are measured
// exactly and cost nothing.
class VirtualClock {
public:
    std::chrono::milliseconds now() const { return std::chrono::milliseconds(ms_.load()); }
    void sleep(std::chrono::milliseconds d) { ms_.fetch_add(d.count()); }
    std::function<void(std::chrono::milliseconds)> sleeper()
    {
        return [this](std::chrono::milliseconds d) { sleep(d); };
    }

private:
    std::atomic<long long> ms_ { 0 };
};
