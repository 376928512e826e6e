#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string_view>

namespace pellaro {

// How deep a JSON text from a caller or a peer may nest.  The JSON library
// copies and writes values recursively, one stack frame per level, so a text
// of a few hundred kilobytes of brackets would overflow a worker's stack.
inline constexpr std::size_t kMaxJsonDepth = 64;

// True when no array or object in `text` lies more than `limit` levels deep.
// Brackets inside strings do not count; the text need not be valid JSON.
bool jsonNestingWithin(std::string_view text, std::size_t limit = kMaxJsonDepth);

// Parses `text`; a text that does not parse, or nests deeper than the limit,
// comes back discarded (is_discarded()).
nlohmann::json parseBoundedJson(std::string_view text);

} // namespace pellaro
