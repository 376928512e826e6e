#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace pellaro {

// Reads the text member `name` of a JSON object into `out`, over the value
// the reader started from: a missing or null member keeps it; a text replaces
// it; a member of another JSON type keeps it too and answers false, so that
// the reader refuses the whole object.
bool readText(const nlohmann::json &object, const char *name, std::string &out);

} // namespace pellaro
