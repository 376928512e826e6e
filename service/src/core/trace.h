#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace pellaro::trace {

// Writes one trace line (a line break is added) to standard output.  Lines from
// different threads never interleave.  Traces never carry secrets or user
// content: callers print lengths instead.
void line(std::string_view text);

// Tests capture the trace lines here instead of standard output; an empty
// function restores standard output.
void setSink(std::function<void(std::string_view)> sink);

// Hexadecimal of `bytes`, two digits each, no separators (lower case unless asked).
std::string hex(const unsigned char *bytes, std::size_t count, bool upperCase = false);

} // namespace pellaro::trace
