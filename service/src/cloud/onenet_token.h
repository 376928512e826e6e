#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pellaro {

// The password of the IoT platform's MQTT broker: its published token
// algorithm with the method "sha1".  The token names the resource it grants,
// the moment it expires and an HMAC-SHA1 signature keyed with the product key.
struct OneNetToken {
    std::string token; // set on success
    std::string error; // set on failure; never holds the key
    bool ok() const { return error.empty(); }
};

// `res` the resource ("products/<id>/devices/<name>"), `expire` the lifetime
// in seconds from `now`, `key` the product key as standard Base64, `version`
// 2 for the "2022-05-01" algorithm and anything else for "2018-10-31".
OneNetToken GenerateOneNETToken(std::string_view res, int64_t expire, std::string_view key, int version,
    std::chrono::system_clock::time_point now);

// Standard Base64 decoded strictly: the length a multiple of four, only the
// alphabet, "=" only as the final fill, and no bits set past the data.  On
// failure `error` says where the text went wrong.
std::optional<std::string> decodeBase64Strict(std::string_view text, std::string *error = nullptr);

} // namespace pellaro
