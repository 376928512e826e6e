/*
 * Reads an optional text member of a parsed JSON object, keeping the caller's value when the
 * member is missing or null.
 */
#include "core/json_members.h"

#include <nlohmann/json.hpp>

namespace pellaro {

bool readText(const nlohmann::json &object, const char *name, std::string &out)
{
    const auto it = object.find(name);
    if (it == object.end() || it->is_null())
        return true;
    if (!it->is_string())
        return false;
    out = it->get<std::string>();
    return true;
}

} // namespace pellaro
