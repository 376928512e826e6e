/*
 * Tracks the library's worker threads so that a stop can wait for them within a bound. spawn
 * starts a thread and records it in a shared list, and each thread marks its entry done once its
 * function returns. joinFor joins the finished threads and detaches the rest. refuseNew comes
 * before joinFor, so that no spawn can add a thread after the join.
 */
#include "core/worker_group.h"

#include <algorithm>

namespace pellaro {

WorkerGroup::WorkerGroup()
    : state_(std::make_shared<State>())
{
}

WorkerGroup::~WorkerGroup()
{
    refuseNew();
    // A zero bound does not wait: threads still running are detached.
    joinFor(std::chrono::milliseconds(0));
}

bool WorkerGroup::spawn(std::function<void()> fn)
{
    std::lock_guard lock(state_->mutex);
    if (state_->refusing)
        return false;
    // Joins the entries already done, so the list holds only live threads and recently finished
    // ones.
    reapLocked(*state_);
    auto entry = std::make_shared<Entry>();
    // The thread keeps the shared state alive by itself, so a detached worker
    // never touches a destroyed group.
    entry->thread = std::thread([state = state_, entry, fn = std::move(fn)] {
        fn();
        std::lock_guard doneLock(state->mutex);
        entry->done = true;
        state->ended.notify_all();
    });
    state_->entries.push_back(std::move(entry));
    return true;
}

void WorkerGroup::refuseNew()
{
    std::lock_guard lock(state_->mutex);
    state_->refusing = true;
}

bool WorkerGroup::joinFor(std::chrono::milliseconds bound)
{
    std::unique_lock lock(state_->mutex);
    const auto self = std::this_thread::get_id();
    auto allDone = [&] {
        return std::all_of(state_->entries.begin(), state_->entries.end(),
            [&](const auto &e) { return e->done || e->thread.get_id() == self; });
    };
    state_->ended.wait_for(lock, bound, allDone);
    bool complete = true;
    for (auto &entry : state_->entries) {
        if (entry->thread.get_id() == self) {
            // A thread cannot join itself, so the caller's own entry is detached and does not
            // count as unfinished.
            entry->thread.detach(); // a worker stopping the library itself
        } else if (entry->done) {
            entry->thread.join(); // it has set `done` and only returns now
        } else {
            entry->thread.detach();
            complete = false;
        }
    }
    state_->entries.clear();
    return complete;
}

std::size_t WorkerGroup::running() const
{
    std::lock_guard lock(state_->mutex);
    return static_cast<std::size_t>(std::count_if(
        state_->entries.begin(), state_->entries.end(), [](const auto &e) { return !e->done; }));
}

void WorkerGroup::reapLocked(State &state)
{
    for (auto it = state.entries.begin(); it != state.entries.end();) {
        if ((*it)->done) {
            (*it)->thread.join();
            it = state.entries.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace pellaro
