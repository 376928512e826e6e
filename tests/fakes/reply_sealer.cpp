/*
 * Produces sealed reply fields for tests: sealBytes runs OpenSSL AES-256-GCM over the plaintext
 * with a nonce computed from a seed and returns nonce, ciphertext and 16-byte tag in one string.
 * sealField base64-encodes that through the fakes codec, and sealed adds double quotes so the
 * field can be pasted into JSON text. The same plaintext, key and seed give the same bytes each
 * run.
 */
#include "reply_sealer.h"

#include "fake_codec.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace pellaro::test {
namespace {
// Deleter for unique_ptr, so the cipher context is freed on every exit, including the throw below.
struct CtxFree {
    void operator()(EVP_CIPHER_CTX *c) const { EVP_CIPHER_CTX_free(c); }
};
} // namespace

std::string sealBytes(std::string_view plaintext, std::string_view key, unsigned nonceSeed)
{
    if (key.size() != 32)
        throw std::invalid_argument("key must be 32 bytes");
    unsigned char nonce[12];
    // The seed times 31 plus seven times the position, cut to a byte: seed 1 gives 31, 38, 45 up
    // to 108; seed 9 starts at 279, stored as 23.
    for (int i = 0; i < 12; ++i)
        nonce[i] = static_cast<unsigned char>(nonceSeed * 31u + static_cast<unsigned>(i) * 7u);
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    // The output begins with the 12 nonce bytes, then the ciphertext and tag are appended.
    std::string out(reinterpret_cast<const char *>(nonce), 12);
    std::string ciphertext(plaintext.size(), '\0');
    int written = 0;
    int tail = 0;
    unsigned char tag[16];
    unsigned char scratch[16];
    // Any failing step throws. The update is skipped for empty plaintext, so an empty field still
    // seals to 28 bytes: nonce and tag.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, 12, nullptr) != 1
        || EVP_EncryptInit_ex(
               ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char *>(key.data()), nonce)
            != 1
        || (!plaintext.empty()
            && EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(ciphertext.data()), &written,
                   reinterpret_cast<const unsigned char *>(plaintext.data()),
                   static_cast<int>(plaintext.size()))
                != 1)
        || EVP_EncryptFinal_ex(ctx.get(), scratch, &tail) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, 16, tag) != 1)
        throw std::runtime_error("sealing failed");
    out += ciphertext;
    out.append(reinterpret_cast<const char *>(tag), 16);
    return out;
}

std::string base64Encode(std::string_view bytes)
{
    return fakes::base64Encode(bytes);
}

std::string sealField(std::string_view plaintext, std::string_view key, unsigned nonceSeed)
{
    return base64Encode(sealBytes(plaintext, key, nonceSeed));
}

std::string sealed(std::string_view plaintext, std::string_view key)
{
    return "\"" + sealField(plaintext, key) + "\"";
}

} // namespace pellaro::test
