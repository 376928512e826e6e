#pragma once

#include <string>
#include <string_view>

namespace pellaro::test {

// The reply key of the tests' backend (32 characters): the stand-in seals its
// reply fields with it, and the library under test is given it.
inline const std::string kReplyKey = "K7Q2M9X4B1N8C3V6Z0L5J2H7G4F1D8S3";

// What the backend does to a reply field: AES-256-GCM under `key` (32 bytes),
// nonce || ciphertext || tag.  The nonce is derived from `nonceSeed`, so that
// tests get the same bytes every run.
std::string sealBytes(std::string_view plaintext, std::string_view key, unsigned nonceSeed = 1);
// The same as standard base64 with padding: the field's text.
std::string sealField(std::string_view plaintext, std::string_view key, unsigned nonceSeed = 1);
std::string base64Encode(std::string_view bytes);
// A sealed field as it stands in a reply's JSON text: the field's text in
// double quotes.
std::string sealed(std::string_view plaintext, std::string_view key = kReplyKey);

} // namespace pellaro::test
