#pragma once

#include <pellaro/biz.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string_view>

namespace pellaro {

// How components report inside the library: (event, msg1, msg2, text).
using EventFn = std::function<void(int32_t event, int64_t msg1, int64_t msg2, std::string_view data)>;

// Calls `callback` with a fresh NUL-terminated copy of `data` on the C heap and
// frees it when the call returns.  A null callback drops the event.
void invokeCallback(
    CallbackFunc_T callback, int32_t event, int64_t msg1, int64_t msg2, std::string_view data);

// Lets deliveries into the application through until the library stops; the
// stop then waits (boundedly) for deliveries under way, so that nothing calls
// into the application after it.
class DeliveryGate {
public:
    bool enter();
    void leave();
    // Refuses further deliveries; true when none is under way any more.
    bool close(std::chrono::milliseconds bound);
    bool isOpen() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable idle_;
    int inFlight_ = 0;
    bool open_ = true;
};

// The registered event callback and the adapter that delivers through it.
class CallbackRegistry {
public:
    void set(CallbackFunc_T callback) { callback_.store(callback, std::memory_order_release); }
    CallbackFunc_T get() const { return callback_.load(std::memory_order_acquire); }

    // The event adapter: reads the callback registered at this moment.
    void deliver(int32_t event, int64_t msg1, int64_t msg2, std::string_view data);
    EventFn adapter();

    // The reply adapter of one request: its own callback, msg2 replaced by `funcId`.
    EventFn replyAdapter(CallbackFunc_T callback, int funcId);

    DeliveryGate &gate() { return gate_; }

private:
    std::atomic<CallbackFunc_T> callback_ { nullptr };
    DeliveryGate gate_;
};

// A component's `cb` field: empty until registration, safe to set while other
// threads report through it.
class EventSlot {
public:
    void set(EventFn fn);
    bool connected() const;
    void operator()(int32_t event, int64_t msg1, int64_t msg2, std::string_view data) const;
    EventFn get() const;

private:
    mutable std::mutex mutex_;
    EventFn fn_;
};

} // namespace pellaro
