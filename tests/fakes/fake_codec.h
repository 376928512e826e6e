#pragma once

// The encodings the local stand-ins check requests with: standard Base64
// with "=" fill, and HMAC-SHA256 / SHA-256 digests in Base64.

#include <string>
#include <string_view>

namespace pellaro::fakes {

std::string base64Encode(std::string_view bytes);
// False (and `out` empty) when `text` is not Base64 with "=" fill; an empty
// text decodes to nothing.
bool base64Decode(std::string_view text, std::string &out);
std::string hmacSha256Base64(std::string_view data, std::string_view key);
std::string sha256Base64(std::string_view data);

} // namespace pellaro::fakes
