#pragma once

#include <string>
#include <string_view>

namespace pellaro {

// What a trace may show of a secret: its length only.
std::string maskSecret(std::string_view secret);

// A phone number with everything but its last four characters replaced by
// "*", so that a trace tells two numbers apart without holding either.
std::string maskPhone(std::string_view phone);

} // namespace pellaro
