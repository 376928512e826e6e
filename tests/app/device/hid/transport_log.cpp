/*
 * Stamps each entry with the virtual clock's time and the caller's thread serial, then stores it
 * under the mutex. Readers get copies.
 */
#include "transport_log.h"

#include "virtual_clock.h"

#include <atomic>

std::uint64_t TransportLog::currentThread()
{
    static std::atomic<std::uint64_t> next { 1 };
    // Set on a thread's first call, so the first thread to ask gets 1, the next gets 2, and so on.
    thread_local const std::uint64_t serial = next.fetch_add(1, std::memory_order_relaxed);
    return serial;
}

void TransportLog::add(Entry entry)
{
    entry.time = clock_.now();
    entry.thread = currentThread();
    const std::lock_guard lock(mutex_);
    entries_.push_back(std::move(entry));
}

std::vector<TransportLog::Entry> TransportLog::entries() const
{
    const std::lock_guard lock(mutex_);
    return entries_;
}

std::vector<TransportLog::Entry> TransportLog::entries(Kind kind) const
{
    std::vector<Entry> result;
    for (Entry &e : entries())
        if (e.kind == kind)
            result.push_back(std::move(e));
    return result;
}

void TransportLog::clear()
{
    const std::lock_guard lock(mutex_);
    entries_.clear();
}
