#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace pellaro {

// Owns the library's threads.  A worker is a plain function run on its own
// thread; the group notes when it returns so that a stop can wait for all of
// them with a bound instead of forever.  Finished threads are joined (reaped)
// as new ones start, so per-request workers do not pile up.
class WorkerGroup {
public:
    WorkerGroup();
    ~WorkerGroup();
    WorkerGroup(const WorkerGroup &) = delete;
    WorkerGroup &operator=(const WorkerGroup &) = delete;

    // Starts `fn` on a new thread.  Returns false (and runs nothing) once the
    // group has been told to refuse new workers.
    bool spawn(std::function<void()> fn);

    // Refuses further spawns.
    void refuseNew();

    // Waits until every worker has returned or `bound` has passed.  Workers that
    // are still running are detached; the caller must then keep alive whatever
    // they use.  True when all workers ended.
    bool joinFor(std::chrono::milliseconds bound);

    std::size_t running() const;

private:
    struct Entry {
        std::thread thread;
        bool done = false;
    };
    struct State {
        std::mutex mutex;
        std::condition_variable ended;
        std::list<std::shared_ptr<Entry>> entries;
        bool refusing = false;
    };
    static void reapLocked(State &state);

    std::shared_ptr<State> state_;
};

} // namespace pellaro
