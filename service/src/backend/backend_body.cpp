/*
 * Builds the JSON texts the backend requests send and the error envelopes they report. Every text
 * goes through write(), so bytes that are not UTF-8 become U+FFFD instead of throwing.
 * ordered_json keeps fixed or caller order, while mergedBody uses plain json and so writes its
 * keys sorted.
 */
#include "backend/backend_body.h"

#include <nlohmann/json.hpp>

namespace pellaro {
namespace {

using OrderedJson = nlohmann::ordered_json;

// No spaces, UTF-8 as it is; a byte sequence that is not UTF-8 becomes U+FFFD
// instead of failing the request.
template <typename Json> std::string write(const Json &doc)
{
    return doc.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
}

std::string text(std::string_view value)
{
    return std::string(value);
}

} // namespace

std::string errorEnvelope(int code, std::string_view label)
{
    OrderedJson doc;
    doc["errorcode"] = code;
    doc["target"] = text(label);
    return write(doc);
}

std::string spliceServerError(std::string_view reply, std::string_view label)
{
    // The label goes through the JSON writer, so quotes and backslashes in it are escaped.
    // Example: reply {"errorcode":3} and label AuthRequest1 give
    // {"errorcode":3,"target":"AuthRequest1"}; reply {} is only two characters and gives
    // {}AuthRequest1.
    const std::string quoted = write(nlohmann::json(text(label)));
    if (reply.size() > 2 && reply.back() == '}') {
        std::string out(reply.substr(0, reply.size() - 1));
        out.append(",\"target\":").append(quoted).append("}");
        return out;
    }
    return std::string(reply) + std::string(label);
}

std::string identityBody(std::string_view deviceId, std::string_view userToken, bool withCategory)
{
    OrderedJson doc;
    doc["deviceID"] = text(deviceId);
    doc["userToken"] = text(userToken);
    if (withCategory)
        doc["category"] = "";
    return write(doc);
}

std::optional<std::string> mergedBody(std::string_view callerJson, std::string_view deviceId,
    std::string_view userToken, std::initializer_list<std::string_view> emptyKeys)
{
    // std::map keeps the keys in ascending byte order.
    auto doc = nlohmann::json::parse(callerJson, nullptr, /*allow_exceptions=*/false);
    // Parsing without exceptions marks bad text as discarded; arrays, numbers and texts are
    // refused as well.
    if (doc.is_discarded() || !doc.is_object())
        return std::nullopt;
    // Set after parsing, so they replace the caller's values; emptyKeys come last and would blank
    // either of them if named.
    doc["deviceID"] = text(deviceId);
    doc["userToken"] = text(userToken);
    for (const std::string_view key : emptyKeys)
        doc[text(key)] = "";
    return write(doc);
}

std::optional<std::string> prefixedBody(
    std::string_view callerJson, std::string_view deviceId, std::string_view userToken)
{
    const auto caller = OrderedJson::parse(callerJson, nullptr, /*allow_exceptions=*/false);
    if (caller.is_discarded() || !caller.is_object())
        return std::nullopt;
    OrderedJson doc;
    doc["deviceID"] = text(deviceId);
    doc["userToken"] = text(userToken);
    // Assigning to a key that is already there keeps its first position, so a caller's deviceID
    // replaces the value but stays first.
    for (const auto &[key, value] : caller.items())
        doc[key] = value; // a caller's own deviceID or userToken wins, as it did on the wire
    return write(doc);
}

std::string fixedBody(std::initializer_list<std::pair<std::string_view, FixedValue>> members)
{
    // Starting from an object means an empty list writes {} rather than null; a repeated key keeps
    // its first position and its last value.
    OrderedJson doc = OrderedJson::object();
    for (const auto &[key, value] : members) {
        if (const auto *s = std::get_if<std::string_view>(&value))
            doc[text(key)] = text(*s);
        else
            doc[text(key)] = std::get<int64_t>(value);
    }
    return write(doc);
}

} // namespace pellaro
