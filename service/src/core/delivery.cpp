/*
 * Carries library events to the application's C callback. Each delivery passes through a
 * DeliveryGate and counts as in flight between enter and leave, so closing the gate can refuse new
 * deliveries and wait for those under way. CallbackRegistry reads the callback registered at
 * delivery time, a reply adapter carries its own, and EventSlot holds a component's event
 * function.
 */
#include "core/delivery.h"

#include <cstdlib>
#include <cstring>

namespace pellaro {

void invokeCallback(CallbackFunc_T callback, int32_t event, int64_t msg1, int64_t msg2, std::string_view data)
{
    if (callback == nullptr)
        return;
    // The copy lives on the C heap only for the duration of the call; when the allocation fails,
    // the event is dropped without notice.
    auto *text = static_cast<char *>(std::malloc(data.size() + 1));
    if (text == nullptr)
        return;
    if (!data.empty())
        std::memcpy(text, data.data(), data.size());
    text[data.size()] = '\0';
    callback(event, msg1, msg2, text);
    std::free(text);
}

bool DeliveryGate::enter()
{
    std::lock_guard lock(mutex_);
    if (!open_)
        return false;
    ++inFlight_;
    return true;
}

void DeliveryGate::leave()
{
    std::lock_guard lock(mutex_);
    // Only the last delivery to leave wakes a waiting close().
    if (--inFlight_ == 0)
        idle_.notify_all();
}

bool DeliveryGate::close(std::chrono::milliseconds bound)
{
    std::unique_lock lock(mutex_);
    open_ = false;
    // False when deliveries are still in flight after `bound`; the gate stays closed either way.
    return idle_.wait_for(lock, bound, [&] { return inFlight_ == 0; });
}

bool DeliveryGate::isOpen() const
{
    std::lock_guard lock(mutex_);
    return open_;
}

namespace {
struct GateScope {
    explicit GateScope(DeliveryGate &g)
        : gate(g)
        , entered(g.enter())
    {
    }
    // A refused enter has nothing to undo, so leave runs only when the gate was entered.
    ~GateScope()
    {
        if (entered)
            gate.leave();
    }
    GateScope(const GateScope &) = delete;
    GateScope &operator=(const GateScope &) = delete;
    DeliveryGate &gate;
    bool entered;
};
} // namespace

void CallbackRegistry::deliver(int32_t event, int64_t msg1, int64_t msg2, std::string_view data)
{
    GateScope scope(gate_);
    if (scope.entered)
        invokeCallback(get(), event, msg1, msg2, data);
}

EventFn CallbackRegistry::adapter()
{
    // One pointer: small enough for std::function to hold without allocating.
    return [self = this](int32_t event, int64_t msg1, int64_t msg2, std::string_view data) {
        self->deliver(event, msg1, msg2, data);
    };
}

EventFn CallbackRegistry::replyAdapter(CallbackFunc_T callback, int funcId)
{
    // Captures the gate by address, so the registry must outlive the returned function; the
    // incoming msg2 is ignored.
    return [gate = &gate_, callback, funcId](int32_t event, int64_t msg1, int64_t, std::string_view data) {
        GateScope scope(*gate);
        if (scope.entered)
            invokeCallback(callback, event, msg1, static_cast<int64_t>(funcId), data);
    };
}

void EventSlot::set(EventFn fn)
{
    std::lock_guard lock(mutex_);
    fn_ = std::move(fn);
}

bool EventSlot::connected() const
{
    std::lock_guard lock(mutex_);
    return static_cast<bool>(fn_);
}

EventFn EventSlot::get() const
{
    std::lock_guard lock(mutex_);
    return fn_;
}

void EventSlot::operator()(int32_t event, int64_t msg1, int64_t msg2, std::string_view data) const
{
    // Copied under the lock and called outside it, so the call may run while another thread
    // replaces the function.
    EventFn fn = get();
    if (fn)
        fn(event, msg1, msg2, data);
}

} // namespace pellaro
