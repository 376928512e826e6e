/*
 * Stores each reported event under one mutex, with a parallel vector of arrival times, and wakes
 * waiters through one condition variable after each addition. The waits check their predicate
 * under the lock, so `ready` sees a list that does not change during the check.
 */
#include "event_record.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace pellaro::test {

std::ostream &operator<<(std::ostream &os, const Event &e)
{
    return os << "(" << e.event << ", " << e.msg1 << ", " << e.msg2 << ", \"" << e.data << "\")";
}

void EventRecorder::add(int32_t event, int64_t msg1, int64_t msg2, std::string_view data)
{
    std::lock_guard lock(mutex_);
    events_.push_back({ event, msg1, msg2, std::string(data) });
    // times_ stays the same length as events_, so stamped() can pair them by index; without a
    // clock, each stamp is the default time point.
    times_.push_back(clock_ ? clock_->now() : Clock::time_point {});
    changed_.notify_all();
}

EventFn EventRecorder::fn()
{
    // The callback captures this, so the recorder must outlive every component holding the
    // callback.
    return [this](int32_t event, int64_t msg1, int64_t msg2, std::string_view data) {
        add(event, msg1, msg2, data);
    };
}

std::vector<Event> EventRecorder::take()
{
    std::lock_guard lock(mutex_);
    times_.clear();
    // Both vectors are cleared together so that they stay paired.
    return std::exchange(events_, {});
}

std::vector<Event> EventRecorder::events() const
{
    std::lock_guard lock(mutex_);
    return events_;
}

std::vector<Event> EventRecorder::eventsOf(int code) const
{
    std::lock_guard lock(mutex_);
    std::vector<Event> out;
    std::copy_if(events_.begin(), events_.end(), std::back_inserter(out),
        [&](const Event &e) { return e.event == code; });
    return out;
}

std::size_t EventRecorder::count(int code) const
{
    return eventsOf(code).size();
}

bool EventRecorder::waitFor(
    const std::function<bool(const std::vector<Event> &)> &ready, std::chrono::milliseconds bound) const
{
    std::unique_lock lock(mutex_);
    // The predicate is checked before sleeping, so a condition that already holds returns at once;
    // false means the bound passed with `ready` still false.
    return changed_.wait_for(lock, bound, [&] { return ready(events_); });
}

bool EventRecorder::waitForCount(int code, std::size_t count, std::chrono::milliseconds bound) const
{
    return waitFor(
        [&](const std::vector<Event> &events) {
            return static_cast<std::size_t>(std::count_if(events.begin(), events.end(), [&](const Event &e) {
                return e.event == code;
            })) >= count;
        },
        bound);
}

bool EventRecorder::waitContains(const Event &event, std::chrono::milliseconds bound) const
{
    return waitFor(
        [&](const std::vector<Event> &events) {
            return std::find(events.begin(), events.end(), event) != events.end();
        },
        bound);
}

std::vector<Event> EventRecorder::takeUntil(int code, std::chrono::milliseconds bound)
{
    // The wait's result is dropped: after a timeout, the events so far are still taken.
    waitForCount(code, 1, bound);
    return take();
}

void EventRecorder::setClock(std::shared_ptr<Clock> clock)
{
    std::lock_guard lock(mutex_);
    clock_ = std::move(clock);
}

std::vector<std::pair<Event, Clock::time_point>> EventRecorder::stamped() const
{
    std::lock_guard lock(mutex_);
    std::vector<std::pair<Event, Clock::time_point>> out;
    for (std::size_t i = 0; i < events_.size(); ++i)
        out.emplace_back(events_[i], times_[i]);
    return out;
}

} // namespace pellaro::test
