#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pellaro {

// Plaintext of an encrypted reply field, or why it could not be had (then the
// plaintext is empty).
struct Decrypted {
    std::string plain;
    std::string error;
    bool ok() const { return error.empty(); }
};

// Standard base64 (RFC 4648 alphabet, "=" padding) accepted only in its one
// canonical form: no white space, no missing or extra padding, no stray bits.
std::optional<std::string> base64DecodeStrict(std::string_view text);

// AES-256-GCM: `data` is nonce (12 bytes) || ciphertext || tag (16 bytes), no
// additional data; `key` must be 32 bytes.
Decrypted decryptAES(std::span<const unsigned char> data, std::string_view key);

// A reply field: base64 of the above.
Decrypted aesDecrypt(std::string_view field, std::string_view key);

} // namespace pellaro
