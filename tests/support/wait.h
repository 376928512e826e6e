/*
 * Helps tests wait for conditions set on other threads. waitUntil() polls a predicate every
 * millisecond until a deadline. Log<T> collects items under a mutex and notifies a condition
 * variable on each add(), so its waits re-test their predicate only on an arrival or a timeout.
 */
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace pellaro::test {

using namespace std::chrono_literals;

// Waits (polling) until `pred` holds or `bound` has passed.
inline bool waitUntil(const std::function<bool()> &pred, std::chrono::milliseconds bound = 5s)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!pred()) {
        // The deadline is checked only after the predicate fails, so the predicate runs at least
        // once even with a zero bound.
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Items in arrival order, from any thread, with waits that wake at each arrival.
template <typename T> class Log {
public:
    void add(T item)
    {
        std::lock_guard lock(mutex_);
        items_.push_back(std::move(item));
        changed_.notify_all();
    }
    std::vector<T> items() const
    {
        std::lock_guard lock(mutex_);
        return items_;
    }
    std::vector<T> take()
    {
        std::lock_guard lock(mutex_);
        return std::exchange(items_, {});
    }
    void clear() { take(); }
    bool waitFor(
        const std::function<bool(const std::vector<T> &)> &ready, std::chrono::milliseconds bound) const
    {
        std::unique_lock lock(mutex_);
        // ready runs with the mutex held, so it must not call add(), items() or take() on this
        // Log, because the non-recursive mutex would deadlock.
        return changed_.wait_for(lock, bound, [&] { return ready(items_); });
    }
    bool waitContains(const T &item, std::chrono::milliseconds bound = 5s) const
    {
        // T must support equality comparison; the default bound is five seconds.
        return waitFor([&](const auto &v) { return std::find(v.begin(), v.end(), item) != v.end(); }, bound);
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<T> items_;
};

} // namespace pellaro::test
