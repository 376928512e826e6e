#pragma once

#include <string>
#include <string_view>

namespace pellaro::test {

// What the backend does to a reply field: AES-256-GCM under `key` (32 bytes),
// nonce || ciphertext || tag.  The nonce is derived from `nonceSeed`, so that
// tests get the same bytes every run.
std::string sealBytes(std::string_view plaintext, std::string_view key, unsigned nonceSeed = 1);
// The same as standard base64 with padding: the field's text.
std::string sealField(std::string_view plaintext, std::string_view key, unsigned nonceSeed = 1);
std::string base64Encode(std::string_view bytes);

} // namespace pellaro::test
