/*
 * Builds the IoT broker's password token, along with the strict Base64 decoder it needs for the
 * product key. decodeBase64Strict turns the key text into raw bytes. GenerateOneNETToken then
 * signs the expiry, method, resource and version text with HMAC-SHA1 under those bytes and
 * assembles the escaped query through the signing helpers. A key that fails the strict decode
 * stops the token before any signing, and the decoder's reason travels back in OneNetToken.error.
 */
#include "cloud/onenet_token.h"

#include "cloud/signing.h"
#include "core/base64.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>

namespace pellaro {
namespace {

constexpr std::string_view kMethod = "sha1";
constexpr std::string_view kVersion2018 = "2018-10-31";
constexpr std::string_view kVersion2022 = "2022-05-01";
constexpr int kVersionOf2022 = 2;
// Base64 works in groups of four characters, each carrying 24 bits as three bytes.
constexpr std::size_t kQuantum = 4;
constexpr int kInvalid = -1;

int sextet(char c)
{
    return base64Sextet(c);
}

std::optional<std::string> fail(std::string *error, std::string text)
{
    if (error != nullptr)
        *error = std::move(text);
    return std::nullopt;
}

} // namespace

std::optional<std::string> decodeBase64Strict(std::string_view text, std::string *error)
{
    if (text.empty())
        return fail(error, "empty key");
    // Checking the length up front lets the loop below read four characters at a time without a
    // bounds check.
    if (text.size() % kQuantum != 0)
        return fail(error, "length " + std::to_string(text.size()) + " is not a multiple of 4");
    std::string out;
    out.reserve(text.size() / kQuantum * 3);
    for (std::size_t at = 0; at < text.size(); at += kQuantum) {
        // Only the final group may carry "=" fill, so "QQ==QQ==" fails at its first "=".
        const bool last = at + kQuantum == text.size();
        std::array<int, kQuantum> v {};
        int fill = 0;
        for (std::size_t i = 0; i < kQuantum; ++i) {
            const char c = text[at + i];
            // Fill may occupy only the third and fourth places, so "Q===" fails at its second
            // character.
            if (c == '=' && last && i >= 2) {
                ++fill;
                v[i] = 0;
                continue;
            }
            // Once a "=" has been seen, no alphabet character may follow it within the group, so
            // "QQ=Q" is rejected at that "Q".
            if (fill > 0 || (v[i] = sextet(c)) == kInvalid)
                return fail(error, "illegal character at byte " + std::to_string(at + i));
        }
        // For example, sextets 16, 16, 0, 0 with fill 2 give bits 0x410000; the low 16 bits are
        // clear, so one byte, 0x41, is written.
        const uint32_t bits
            = (uint32_t(v[0]) << 18) | (uint32_t(v[1]) << 12) | (uint32_t(v[2]) << 6) | uint32_t(v[3]);
        // A canonical encoding leaves the bits past the data clear.
        if ((fill == 1 && (bits & 0xFF) != 0) || (fill == 2 && (bits & 0xFFFF) != 0))
            return fail(error, "non-zero trailing bits at byte " + std::to_string(at + kQuantum - fill - 1));
        // Fill 0 yields three bytes, fill 1 yields two and fill 2 yields one.
        out.push_back(char(bits >> 16));
        if (fill < 2)
            out.push_back(char((bits >> 8) & 0xFF));
        if (fill < 1)
            out.push_back(char(bits & 0xFF));
    }
    return out;
}

OneNetToken GenerateOneNETToken(std::string_view res, int64_t expire, std::string_view key, int version,
    std::chrono::system_clock::time_point now)
{
    // Example: a clock at 1000 s since the epoch and an expire of 3600 give et "4600".
    const int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    const std::string et = std::to_string(seconds + expire);
    // Any version other than 2, including 0 or a negative value, selects the "2018-10-31" text.
    const std::string_view versionText = version == kVersionOf2022 ? kVersion2022 : kVersion2018;

    std::string decodeError;
    const auto rawKey = decodeBase64Strict(key, &decodeError);
    // The decoder's reason is quoted in the error, and no HMAC is attempted.
    if (!rawKey)
        return { {}, "Key Base64解码失败：" + decodeError + "（Key格式是否正确？）" };

    std::string toSign;
    // The signed text has four lines, e.g. "4600\nsha1\n<res>\n2022-05-01", and is signed with the
    // raw key bytes rather than the Base64 text.
    toSign.append(et).append("\n").append(kMethod).append("\n").append(res).append("\n").append(versionText);
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest {};
    unsigned int length = 0;
    if (HMAC(EVP_sha1(), rawKey->data(), static_cast<int>(rawKey->size()),
            reinterpret_cast<const unsigned char *>(toSign.data()), toSign.size(), digest.data(), &length)
        == nullptr)
        return { {}, "HMAC-SHA1 failed" };
    // The digest is Base64-encoded before escaping, so its "+", "/" and "=" become %2B, %2F and
    // %3D in the token.
    const std::string sign = signing::base64(std::span<const uint8_t>(digest.data(), length));

    // The field order is fixed, and every value is escaped with the same form escaping.
    std::string token;
    token.append("version=").append(signing::queryEscape(versionText));
    token.append("&res=").append(signing::queryEscape(res));
    token.append("&et=").append(signing::queryEscape(et));
    token.append("&method=").append(signing::queryEscape(kMethod));
    token.append("&sign=").append(signing::queryEscape(sign));
    return { std::move(token), {} };
}

} // namespace pellaro
