#pragma once

// The event record as the tests see it, and a recorder that collects the
// events a library component or the C callback reports, from any thread.

#include "core/clock.h"
#include "core/delivery.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace pellaro::test {

using namespace std::chrono_literals;

struct Event {
    int event = 0;
    int64_t msg1 = 0;
    int64_t msg2 = 0;
    std::string data;
    bool operator==(const Event &) const = default;
};

std::ostream &operator<<(std::ostream &os, const Event &e);

// Events in the order they arrived.  Every member may be called from any
// thread; the waits wake as soon as an event arrives.
class EventRecorder {
public:
    void add(int32_t event, int64_t msg1, int64_t msg2, std::string_view data);
    // A component's callback that records here.
    EventFn fn();

    // Every event so far, in order, and forgets them.
    std::vector<Event> take();
    std::vector<Event> events() const;
    std::vector<Event> eventsOf(int code) const;
    std::size_t count(int code) const;

    // Waits until `ready` holds for the events so far, or `bound` has passed.
    bool waitFor(const std::function<bool(const std::vector<Event> &)> &ready,
        std::chrono::milliseconds bound = 5s) const;
    bool waitForCount(int code, std::size_t count, std::chrono::milliseconds bound = 5s) const;
    bool waitContains(const Event &event, std::chrono::milliseconds bound = 5s) const;
    // Waits for an event `code`, then takes everything up to it and after it.
    std::vector<Event> takeUntil(int code, std::chrono::milliseconds bound = 5s);

    // With a clock, each event is stamped with its time (virtual time tests).
    void setClock(std::shared_ptr<Clock> clock);
    // The events so far, each with the time it arrived at.
    std::vector<std::pair<Event, Clock::time_point>> stamped() const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Event> events_;
    std::vector<Clock::time_point> times_;
    std::shared_ptr<Clock> clock_;
};

// C callbacks cannot capture: each numbered slot is one process-wide recorder
// with a plain function that records into it.  Tests that stand for several
// receivers use several slots.
template <int Slot> EventRecorder &callbackRecorder()
{
    static EventRecorder recorder;
    return recorder;
}

template <int Slot> void recordEvent(int event, int64_t msg1, int64_t msg2, char *data)
{
    callbackRecorder<Slot>().add(event, msg1, msg2, data == nullptr ? "" : data);
}

} // namespace pellaro::test
