#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace pellaro::test {

using namespace std::chrono_literals;

// A place where a thread under test stops until the test lets it go: a host
// lookup that hangs, an application callback that holds its event.  Shared
// (make()), so that a thread the library leaves behind may still use it
// after the test has let go of it.
class HeldGate {
public:
    static std::shared_ptr<HeldGate> make() { return std::make_shared<HeldGate>(); }

    // Stops the calling thread until release(); a thread that comes after
    // the release passes at once.
    void hold()
    {
        std::unique_lock lock(mutex_);
        ++held_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return released_; });
        ++left_;
        changed_.notify_all();
    }
    void release()
    {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    // Waits until a thread is (or was) held here.
    bool waitHeld(std::chrono::milliseconds bound = 5s) const
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, bound, [&] { return held_ > 0; });
    }
    // Waits until every thread held here has gone on.
    bool waitLeft(std::chrono::milliseconds bound = 5s) const
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, bound, [&] { return left_ == held_; });
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    int held_ = 0;
    int left_ = 0;
    bool released_ = false;
};

} // namespace pellaro::test
