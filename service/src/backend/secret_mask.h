#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pellaro {

// What a trace may show of a secret: its length only.
std::string maskSecret(std::string_view secret);

// A phone number with everything but its last four characters replaced by
// "*", so that a trace tells two numbers apart without holding either.
std::string maskPhone(std::string_view phone);

// True when no array or object in `text` nests deeper than `limit` levels.
// Brackets inside JSON strings do not count.  The JSON library recurses once
// per level when it copies or writes a document, so a caller's text with
// thousands of brackets would exhaust a worker's stack: such a text is refused
// before it is parsed.
bool jsonNestingWithin(std::string_view text, std::size_t limit);

// How deep a caller's JSON object may nest.
inline constexpr std::size_t kMaxCallerJsonDepth = 64;

} // namespace pellaro
