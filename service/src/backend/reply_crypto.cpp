/*
 * Decodes and decrypts the encrypted field of a backend reply. aesDecrypt first decodes the base64
 * text in its one canonical form, then hands the bytes to decryptAES. decryptAES splits off the
 * 12-byte nonce and the 16-byte tag and runs AES-256-GCM through OpenSSL. Each failure comes back
 * as a Decrypted with an error text and an empty plaintext, and plaintext is returned only after
 * the tag has been verified.
 */
#include "backend/reply_crypto.h"

#include "core/base64.h"

#include <openssl/evp.h>

#include <array>
#include <memory>

namespace pellaro {
namespace {

constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
constexpr std::size_t kKeySize = 32;

// A negative value marks a character outside the alphabet, as the checks below read it.
int base64Value(char c)
{
    return base64Sextet(c);
}

struct CipherDeleter {
    void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

Decrypted failure(std::string error)
{
    return Decrypted { {}, std::move(error) };
}

} // namespace

std::optional<std::string> base64DecodeStrict(std::string_view text)
{
    // Canonical text comes in whole groups of four characters, so "QQ" without its padding is
    // refused. An empty text passes and decodes to an empty string.
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::size_t padding = 0;
    // Only the last two characters may be "="; an "=" anywhere earlier fails the alphabet check,
    // because the loop stops just before the padding.
    if (!text.empty() && text.back() == '=')
        padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
    for (std::size_t i = 0; i < text.size() - padding; ++i)
        if (base64Value(text[i]) < 0)
            return std::nullopt;
    // The bits that padding leaves over must be zero, so that each byte
    // sequence has exactly one accepted text.
    if (padding > 0) {
        // With two "=" signs, the last data character carries 4 unused bits; with one, it carries
        // 2. So "QQ==" is accepted, while "QR==" has a stray low bit and is refused.
        const int last = base64Value(text[text.size() - padding - 1]);
        if ((padding == 1 && (last & 0x03) != 0) || (padding == 2 && (last & 0x0F) != 0))
            return std::nullopt;
    }
    if (text.empty())
        return std::string();

    // EVP_DecodeBlock writes 3 bytes for each group, padding included, so a complete decode
    // returns exactly this size.
    std::string out(text.size() / 4 * 3, '\0');
    const int written = EVP_DecodeBlock(reinterpret_cast<unsigned char *>(out.data()),
        reinterpret_cast<const unsigned char *>(text.data()), static_cast<int>(text.size()));
    if (written < 0 || static_cast<std::size_t>(written) != out.size())
        return std::nullopt;
    out.resize(out.size() - padding); // the decoder writes zero bytes for the padding
    return out;
}

Decrypted decryptAES(std::span<const unsigned char> data, std::string_view key)
{
    // The checks run in this order so that each short input gets its own error text.
    if (key.size() != kKeySize)
        return failure("invalid key size " + std::to_string(key.size()));
    if (data.size() < kNonceSize)
        return failure("ciphertext too short");
    // Between 12 and 27 bytes there is a nonce but no whole tag, and this counts as failed
    // authentication, not as too short.
    if (data.size() < kNonceSize + kTagSize)
        return failure("message authentication failed");

    std::unique_ptr<EVP_CIPHER_CTX, CipherDeleter> ctx(EVP_CIPHER_CTX_new());
    if (!ctx)
        return failure("cannot create cipher");
    const auto *keyBytes = reinterpret_cast<const unsigned char *>(key.data());
    const std::span<const unsigned char> nonce = data.first(kNonceSize);
    // The ciphertext is everything between nonce and tag; 40 bytes of data hold 12 bytes of
    // ciphertext.
    const std::span<const unsigned char> sealed
        = data.subspan(kNonceSize, data.size() - kNonceSize - kTagSize);
    std::array<unsigned char, kTagSize> tag {};
    std::copy(data.end() - kTagSize, data.end(), tag.begin());

    // The cipher is chosen first, then the nonce length is set, and only then are the key and the
    // nonce supplied.
    if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) != 1
        || EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, keyBytes, nonce.data()) != 1)
        return failure("cannot set up cipher");

    std::string plain(sealed.size(), '\0');
    int written = 0;
    // An empty ciphertext skips the update, which leaves written at 0, but the tag below is still
    // checked.
    if (!sealed.empty()
        && EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(plain.data()), &written,
               sealed.data(), static_cast<int>(sealed.size()))
            != 1)
        return failure("message authentication failed");
    // The expected tag must be set after the data and before Final, which is where GCM compares
    // it.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag.data()) != 1)
        return failure("cannot set up cipher");
    int tail = 0;
    // GCM writes nothing here; the plaintext buffer only needs a valid address.
    unsigned char scratch[16];
    // A tag mismatch fails here, and the plaintext already decrypted is dropped along with it.
    if (EVP_DecryptFinal_ex(ctx.get(), scratch, &tail) != 1)
        return failure("message authentication failed");
    plain.resize(static_cast<std::size_t>(written));
    return Decrypted { std::move(plain), {} };
}

Decrypted aesDecrypt(std::string_view field, std::string_view key)
{
    const auto data = base64DecodeStrict(field);
    if (!data)
        return failure("illegal base64 data");
    return decryptAES(std::span(reinterpret_cast<const unsigned char *>(data->data()), data->size()), key);
}

} // namespace pellaro
