/*
 * Helpers that decode cloud replies with nlohmann::json and report errors in the style of a strict
 * decoder. parse wraps the throwing parser and strips the input excerpt from its message. Fields
 * reads one member at a time through member(), which treats a non-object container, a missing key
 * and a null value alike. Every type mismatch goes through mismatch, which keeps only the first
 * error text. Callers read many members and then check error() once.
 */
#include "cloud/cloud_json.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace pellaro::cloudjson {

std::string errorText(const std::exception &error)
{
    std::string text = error.what();
    // Everything from "; last read:" onward is cut. A message without that marker is kept whole.
    const auto excerpt = text.find("; last read:");
    if (excerpt != std::string::npos)
        text.resize(excerpt);
    return text;
}

bool parse(std::string_view text, nlohmann::json &out, std::string &error)
{
    try {
        out = nlohmann::json::parse(text);
        return true;
    } catch (const nlohmann::json::exception &e) {
        error = errorText(e);
        return false;
    }
}

void Fields::mismatch(const nlohmann::json &value, std::string_view where, std::string_view wanted)
{
    // Example: a string found at key "angle" with where "lines" gives "json: cannot unmarshal
    // string into lines.angle of type int64".
    if (error_.empty())
        error_ = "json: cannot unmarshal " + std::string(value.type_name()) + " into " + std::string(where)
            + " of type " + std::string(wanted);
}

namespace {

const nlohmann::json *member(const nlohmann::json &object, const char *key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

std::string path(std::string_view where, const char *key)
{
    // An empty `where` means the top level. Key "code" alone gives "code"; with where "header" it
    // gives "header.code".
    return where.empty() ? std::string(key) : std::string(where) + "." + key;
}

} // namespace

void Fields::text(const nlohmann::json &object, const char *key, std::string &out, std::string_view where)
{
    const nlohmann::json *value = member(object, key);
    if (value == nullptr)
        return;
    if (value->is_string())
        out = value->get<std::string>();
    else
        mismatch(*value, path(where, key), "string");
}

void Fields::integer(const nlohmann::json &object, const char *key, int64_t &out, std::string_view where)
{
    const nlohmann::json *value = member(object, key);
    if (value == nullptr)
        return;
    // An unsigned integer above INT64_MAX, such as 9223372036854775808, is a mismatch rather than
    // a wrapped value. A float such as 1.5 fails is_number_integer and is a mismatch too.
    if (value->is_number_integer()
        && (!value->is_number_unsigned()
            || value->get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())))
        out = value->get<int64_t>();
    else
        mismatch(*value, path(where, key), "int64");
}

void Fields::number(const nlohmann::json &object, const char *key, std::string_view where)
{
    const nlohmann::json *value = member(object, key);
    // Only the type is checked: any integer or float passes and nothing is stored.
    if (value != nullptr && !value->is_number())
        mismatch(*value, path(where, key), "float64");
}

const nlohmann::json *Fields::object(const nlohmann::json &object, const char *key, std::string_view where)
{
    const nlohmann::json *value = member(object, key);
    if (value == nullptr)
        return nullptr;
    if (!value->is_object()) {
        mismatch(*value, path(where, key), "object");
        return nullptr;
    }
    return value;
}

const nlohmann::json *Fields::array(const nlohmann::json &object, const char *key, std::string_view where)
{
    const nlohmann::json *value = member(object, key);
    if (value == nullptr)
        return nullptr;
    if (!value->is_array()) {
        mismatch(*value, path(where, key), "array");
        return nullptr;
    }
    return value;
}

} // namespace pellaro::cloudjson
