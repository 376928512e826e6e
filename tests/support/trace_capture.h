#pragma once

// The library's trace lines, captured instead of written to standard output.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace pellaro::test {

// Captures every trace line from construction to destruction (or release()),
// from any thread.  One capture at a time: the library has one trace sink.
class TraceCapture {
public:
    TraceCapture();
    ~TraceCapture();
    TraceCapture(const TraceCapture &) = delete;
    TraceCapture &operator=(const TraceCapture &) = delete;

    // Every line so far, in order.
    std::vector<std::string> lines() const;
    // Every line so far, and forgets them.
    std::vector<std::string> take();
    // Whether a line equals `text`, or one starts with `prefix`.
    bool contains(std::string_view text) const;
    bool startsWith(std::string_view prefix) const;
    // Waits until a line starts with `prefix`.
    bool waitStartsWith(std::string_view prefix, std::chrono::milliseconds bound) const;
    // Gives the trace sink back to standard output; the lines stay readable.
    void release();

private:
    void add(std::string_view line);

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> lines_;
    bool active_ = true;
};

} // namespace pellaro::test
