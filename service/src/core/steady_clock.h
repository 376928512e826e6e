#pragma once

#include "core/clock.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace pellaro {

class WorkerGroup;

// The real clock.  Each timer waits on a worker of the library's group, so the
// library's stop can wake and join it instead of leaving a thread that might
// call into the application later.
class SteadyClock final : public Clock {
public:
    explicit SteadyClock(WorkerGroup &workers);
    ~SteadyClock() override;

    time_point now() const override;
    bool callAfter(std::chrono::milliseconds delay, std::function<void()> fn) override;
    void shutdown() override;

private:
    struct Shared {
        std::mutex mutex;
        std::condition_variable wake;
        bool down = false;
    };

    WorkerGroup &workers_;
    std::shared_ptr<Shared> shared_;
};

} // namespace pellaro
