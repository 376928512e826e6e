#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace pellaro::cloudjson {

// The parser's message without its "last read" excerpt: an excerpt of a reply
// may hold user text, and these messages reach traces and the UI.
std::string errorText(const std::exception &error);

// Parses `text`; on failure `error` gets the parser's message (see errorText).
bool parse(std::string_view text, nlohmann::json &out, std::string &error);

// Reads members into typed fields the way a strict decoder does: a missing
// or null member leaves the field as it was, a member of another type leaves
// it too and records the first such mismatch in `error`.
class Fields {
public:
    void text(const nlohmann::json &object, const char *key, std::string &out, std::string_view where);
    void integer(const nlohmann::json &object, const char *key, int64_t &out, std::string_view where);
    void number(const nlohmann::json &object, const char *key, std::string_view where);
    // The member when it is an object; null when missing, null or mismatched.
    const nlohmann::json *object(const nlohmann::json &object, const char *key, std::string_view where);
    // The member when it is an array; null when missing, null or mismatched.
    const nlohmann::json *array(const nlohmann::json &object, const char *key, std::string_view where);
    // Records a mismatch of a whole value (the document, an array item).
    void mismatch(const nlohmann::json &value, std::string_view where, std::string_view wanted);

    const std::string &error() const { return error_; }

private:
    std::string error_;
};

} // namespace pellaro::cloudjson
