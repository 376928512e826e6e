/*
 * Routes the library's trace lines into an in-memory list for tests. The constructor installs a
 * sink that appends each line through add(), and release(), which the destructor also runs, clears
 * that sink once. One mutex guards both the lines and the active flag. add() notifies a condition
 * variable, so waitStartsWith() re-checks only when a line arrives or its bound runs out.
 */
#include "trace_capture.h"

#include "core/trace.h"

#include <algorithm>
#include <utility>

namespace pellaro::test {

TraceCapture::TraceCapture()
{
    // The sink captures this, so it must be removed before the object dies; the destructor's
    // release() does that.
    trace::setSink([this](std::string_view line) { add(line); });
}

TraceCapture::~TraceCapture()
{
    release();
}

void TraceCapture::release()
{
    bool wasActive = false;
    {
        std::lock_guard lock(mutex_);
        // Exchanging the flag makes release() idempotent: only the first call clears the sink, and
        // a later destructor call does nothing.
        wasActive = std::exchange(active_, false);
    }
    // Outside the lock: the trace writer holds its own while it calls add().
    if (wasActive)
        trace::setSink({});
}

void TraceCapture::add(std::string_view line)
{
    std::lock_guard lock(mutex_);
    lines_.emplace_back(line);
    changed_.notify_all();
}

std::vector<std::string> TraceCapture::lines() const
{
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> TraceCapture::take()
{
    std::lock_guard lock(mutex_);
    return std::exchange(lines_, {});
}

bool TraceCapture::contains(std::string_view text) const
{
    std::lock_guard lock(mutex_);
    return std::find(lines_.begin(), lines_.end(), text) != lines_.end();
}

bool TraceCapture::startsWith(std::string_view prefix) const
{
    std::lock_guard lock(mutex_);
    return std::any_of(
        lines_.begin(), lines_.end(), [&](const std::string &line) { return line.starts_with(prefix); });
}

bool TraceCapture::waitStartsWith(std::string_view prefix, std::chrono::milliseconds bound) const
{
    std::unique_lock lock(mutex_);
    // The predicate is checked before any wait, so an already captured match returns true at once;
    // false means the bound passed with no match.
    return changed_.wait_for(lock, bound, [&] {
        return std::any_of(
            lines_.begin(), lines_.end(), [&](const std::string &line) { return line.starts_with(prefix); });
    });
}

} // namespace pellaro::test
