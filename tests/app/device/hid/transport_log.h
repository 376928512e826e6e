#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class VirtualClock;

// Everything the transport did to its collaborators, in order, with the virtual
// time and the thread of each step.  Threads are told apart by a serial number
// that no later thread gets again: std::thread::id values are reused once a
// thread has ended, so a new reader could pass for an old one.
class TransportLog {
public:
    enum class Kind { Enumerate, Open, Close, Read, Write, Cmd, Mic, Config, Event };

    struct Entry {
        Kind kind = Kind::Event;
        std::chrono::milliseconds time {};
        std::uint64_t thread = 0; // currentThread() of the thread that added it
        std::string text {}; // path, config key=value
        long long value = 0; // count, event number, vendor<<16|product
        std::vector<std::uint8_t> bytes {}; // written or handed-over bytes
        const void *buffer = nullptr; // the reader's buffer
        bool open = false; // for events: the transport's handle was set
    };

    // The calling thread's serial number, the same on every call from it.
    static std::uint64_t currentThread();

    explicit TransportLog(const VirtualClock &clock)
        : clock_(clock)
    {
    }

    void add(Entry entry);
    std::vector<Entry> entries() const;
    std::vector<Entry> entries(Kind kind) const;
    void clear();

private:
    const VirtualClock &clock_;
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
};
