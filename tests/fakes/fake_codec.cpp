/*
 * Wraps OpenSSL's one-shot routines to give Base64 text and Base64-encoded SHA-256 and HMAC-SHA256
 * digests; both digest helpers pass their raw output through base64Encode.
 */
#include "fake_codec.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace pellaro::fakes {

std::string base64Encode(std::string_view bytes)
{
    // EVP_EncodeBlock writes 4 characters for every 3 input bytes, rounding up, plus a closing
    // NUL; for 5 bytes that is 8 + 1 = 9, and the resize below keeps the 8 it reports.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char *>(out.data()),
        reinterpret_cast<const unsigned char *>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

bool base64Decode(std::string_view text, std::string &out)
{
    out.clear();
    if (text.empty())
        return true;
    if (text.size() % 4 != 0)
        return false;
    out.assign(text.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char *>(out.data()),
        reinterpret_cast<const unsigned char *>(text.data()), static_cast<int>(text.size()));
    if (n < 0) {
        out.clear();
        return false;
    }
    // EVP_DecodeBlock counts a zero byte for each "=" of fill, so "QQ==" reports 3 bytes; dropping
    // the 2 fill characters leaves the 1 real byte.
    std::size_t fill = 0;
    while (fill < 2 && text[text.size() - 1 - fill] == '=')
        ++fill;
    out.resize(static_cast<std::size_t>(n) - fill);
    return true;
}

std::string hmacSha256Base64(std::string_view data, std::string_view key)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
        reinterpret_cast<const unsigned char *>(data.data()), data.size(), digest, &length);
    return base64Encode(std::string_view(reinterpret_cast<const char *>(digest), length));
}

std::string sha256Base64(std::string_view data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr);
    return base64Encode(std::string_view(reinterpret_cast<const char *>(digest), length));
}

} // namespace pellaro::fakes
