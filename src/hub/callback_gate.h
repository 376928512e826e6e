#pragma once

#include <QObject>

#include <shared_mutex>

// The door between the service library's threads and the hub.  The library
// calls its callbacks on its own threads at any time, also while the hub is
// being torn down; the gate lets a callback reach the hub only while the hub
// holds it open, and closing waits for every callback still inside.
//
// A callback on the hub's own thread is let through without holding the gate:
// the hub cannot go while it runs, and the dispatch it leads to may call into
// the library again or close the gate itself.
class CallbackGate {
public:
    // What a callback holds while it hands its copy over; `target` is null when
    // the gate is closed.
    class Pass {
    public:
        QObject *target() const { return target_; }

    private:
        friend class CallbackGate;
        QObject *target_ = nullptr;
        std::shared_lock<std::shared_mutex> lock_;
    };

    // The one gate of the process: the library has one callback slot.
    static CallbackGate &instance();

    void open(QObject *target);
    // Closes the gate if `target` holds it; returns once no callback is inside.
    void close(QObject *target);
    Pass enter();

private:
    std::shared_mutex mutex_;
    QObject *target_ = nullptr;
};
