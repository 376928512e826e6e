#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace pellaro {

// The codes of the error envelope (event 9999).
enum BackendError : int {
    kErrNetwork = -1000, // the HTTP exchange failed
    kErrJson = -1001, // a JSON text failed to parse
    kErrMissingKey = -1002, // a key the reply must carry is missing
    kErrDecrypt = -1003, // an encrypted reply field failed to decode or decrypt
    kErrDownload = -1004, // the update download failed
    kErrCredentials = -1005, // an action refused while cloud credentials are missing
};

// {"errorcode":<code>,"target":"<label>"}, no spaces.
std::string errorEnvelope(int code, std::string_view label);

// A refusal of the server passed on with the label added: the reply's last "}"
// becomes ,"target":"<label>"} when the reply is longer than two characters and
// ends in "}"; otherwise the label is appended to the reply as it is.
std::string spliceServerError(std::string_view reply, std::string_view label);

// Request bodies.  Every inserted text goes through a JSON writer, so whatever
// a token or a user's text holds it stays one string member; the members keep
// the wire order, and normal values come out exactly as before.

// {"deviceID":"<id>","userToken":"<token>"} (then ,"category":"" when asked).
std::string identityBody(std::string_view deviceId, std::string_view userToken, bool withCategory = false);

// The caller's JSON object with deviceID and userToken set (replacing the
// caller's) and each of `emptyKeys` set to "", written with its keys in
// ascending byte order.  Nothing when the caller's text is not a JSON object.
std::optional<std::string> mergedBody(std::string_view callerJson, std::string_view deviceId,
    std::string_view userToken, std::initializer_list<std::string_view> emptyKeys = {});

// deviceID and userToken first, then the caller's members in the caller's
// order.  Nothing when the caller's text is not a JSON object.
std::optional<std::string> prefixedBody(
    std::string_view callerJson, std::string_view deviceId, std::string_view userToken);

// Fixed members in the given order, each a text or an integer.
using FixedValue = std::variant<std::string_view, int64_t>;
std::string fixedBody(std::initializer_list<std::pair<std::string_view, FixedValue>> members);

} // namespace pellaro
