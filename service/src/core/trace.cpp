/*
 * Writes trace lines to a replaceable sink or to standard output, one line at a time under a
 * process-wide lock.
 */
#include "core/trace.h"

#include <cstdio>
#include <mutex>

namespace pellaro::trace {
namespace {
std::mutex &sinkMutex()
{
    static std::mutex m;
    return m;
}
std::function<void(std::string_view)> &sinkFn()
{
    static std::function<void(std::string_view)> fn;
    return fn;
}
} // namespace

void line(std::string_view text)
{
    // The lock is held while the sink runs, so a sink must not write a trace line itself.
    std::lock_guard lock(sinkMutex());
    if (auto &fn = sinkFn()) {
        fn(text);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void setSink(std::function<void(std::string_view)> sink)
{
    std::lock_guard lock(sinkMutex());
    sinkFn() = std::move(sink);
}

std::string hex(const unsigned char *bytes, std::size_t count, bool upperCase)
{
    const char *digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    out.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        // High nibble first: 0xAB gives "ab", or "AB" in upper case.
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 0x0F]);
    }
    return out;
}

} // namespace pellaro::trace
