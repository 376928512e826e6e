// Backend request conventions: reply-field decryption, the error envelope, the
// pass-on of server refusals, request bodies and URLs.
#include "backend/backend_body.h"
#include "backend/backend_url.h"
#include "backend/net_helper.h"
#include "backend/reply_crypto.h"
#include "core/plain_http.h"
#include "reply_sealer.h"

#include "table.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

using namespace pellaro;
using pellaro::test::base64Encode;
using pellaro::test::kReplyKey;
using pellaro::test::sealBytes;
using pellaro::test::sealField;

using pellaro::test::RowName;
using pellaro::test::TableRow;

namespace {

// A second 32-character key that differs from kReplyKey, so a field sealed under kReplyKey fails
// authentication when opened with it, not the key size check.
const std::string kOtherKey = "A1B2C3D4E5F6G7H8J9K0L1M2N3P4Q5R6";

// Turns each pair of hex digits into one byte, so "0a1" yields the single byte 0x0A because a
// trailing odd digit is dropped; a pair that is not hex makes std::stoi throw.
std::string unhex(std::string_view hex)
{
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

// XORs the last byte with 0x01 to change one bit of it; the input must not be empty, because
// back() on an empty string is undefined.
std::string flipLastByte(std::string bytes)
{
    bytes.back() = static_cast<char>(bytes.back() ^ 0x01);
    return bytes;
}

// One decryption row: the base64 field, the key to open it with, and then either the expected
// plaintext or the exact error text.
struct DecryptCase {
    const char *name;
    std::string field;
    std::string key;
    bool ok;
    std::string plain; // when ok
    std::string error; // when not
};

} // namespace

TEST(ReplyDecryption, Table)
{
    const std::string plain = R"({"userToken":"t-1","model":"M1"})";
    const std::string zeroKey(32, '\0');
    // The length rows bracket the size check: fields that decode to 0 or 8 bytes stop at
    // "ciphertext too short", while 12 and 27 bytes pass it and are refused only when
    // authentication fails.
    const DecryptCase cases[] = {
        { "good", sealField(plain, kReplyKey), kReplyKey, true, plain, "" },
        { "empty plaintext", sealField("", kReplyKey), kReplyKey, true, "", "" },
        // Published AES-256-GCM vectors (zero key, zero nonce): 16 zero bytes,
        // and the empty plaintext.
        { "published vector",
            base64Encode(unhex("000000000000000000000000cea7403d4d606b6e074ec5d3baf39d18"
                               "d0d1c8a799996bf0265b98b5d48ab919")),
            zeroKey, true, std::string(16, '\0'), "" },
        { "published empty vector",
            base64Encode(unhex("000000000000000000000000530f8afbc74536b9a963b4f1c4cb738b")), zeroKey, true,
            "", "" },
        { "flipped tag", base64Encode(flipLastByte(sealBytes(plain, kReplyKey))), kReplyKey, false, "",
            "message authentication failed" },
        { "flipped ciphertext",
            [&] {
                // Flips the top bit of byte 14 of the sealed bytes rather than the last byte, and
                // the refusal text is the same as for a damaged tag.
                std::string b = sealBytes(plain, kReplyKey);
                b[14] = static_cast<char>(b[14] ^ 0x80);
                return base64Encode(b);
            }(),
            kReplyKey, false, "", "message authentication failed" },
        { "12 bytes", base64Encode(std::string(12, 'n')), kReplyKey, false, "",
            "message authentication failed" },
        { "27 bytes", base64Encode(std::string(27, 'n')), kReplyKey, false, "",
            "message authentication failed" },
        { "8 bytes", base64Encode(std::string(8, 'n')), kReplyKey, false, "", "ciphertext too short" },
        { "empty field", "", kReplyKey, false, "", "ciphertext too short" },
        { "bad base64 character",
            [&] {
                // '*' is outside the base64 alphabet, so the field fails decoding before the key
                // is used.
                std::string field = sealField(plain, kReplyKey);
                field[0] = '*';
                return field;
            }(),
            kReplyKey, false, "", "illegal base64 data" },
        { "wrong key", sealField(plain, kReplyKey), kOtherKey, false, "", "message authentication failed" },
        { "short key", sealField(plain, kReplyKey), "SHORT", false, "", "invalid key size 5" },
    };
    // SCOPED_TRACE adds the row name to every failure inside this iteration; a refused field must
    // also leave plain empty.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Decrypted d = aesDecrypt(c.field, c.key);
        EXPECT_EQ(d.ok(), c.ok);
        if (c.ok) {
            EXPECT_EQ(d.plain, c.plain);
        } else {
            EXPECT_EQ(d.error, c.error);
            EXPECT_TRUE(d.plain.empty());
        }
    }
}

// One strict base64 row; its name comes from TableRow, and decoded is nullptr where the text must
// be refused.
struct Base64Row : TableRow {
    const char *text;
    const char *decoded; // nullptr: refused
};

class StrictBase64 : public ::testing::TestWithParam<Base64Row> { };

TEST_P(StrictBase64, OnlyCanonicalTextIsAccepted)
{
    const Base64Row &row = GetParam();
    const auto decoded = base64DecodeStrict(row.text);
    if (row.decoded == nullptr) {
        EXPECT_FALSE(decoded.has_value());
    } else {
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(*decoded, row.decoded);
    }
}

// Only canonical text decodes: fill is required and exact ("TWE" and "TWE==" are refused), never
// inside the text, with no whitespace and no URL alphabet. "TR==" is refused because its second
// character leaves nonzero bits below the one decoded byte, while "TQ==" leaves them zero and
// yields "M".
INSTANTIATE_TEST_SUITE_P(Rows, StrictBase64,
    ::testing::Values(Base64Row { "empty", "", "" }, Base64Row { "one fill", "TWE=", "Ma" },
        Base64Row { "no fill", "TWFu", "Man" }, Base64Row { "two fills", "TQ==", "M" },
        Base64Row { "fill missing", "TWE", nullptr }, Base64Row { "fill too long", "TWE==", nullptr },
        Base64Row { "fill inside", "T=E=", nullptr }, Base64Row { "stray bits", "TR==", nullptr },
        Base64Row { "line feed", "TWF\n", nullptr }, Base64Row { "leading blank", " TWFu", nullptr },
        Base64Row { "URL alphabet minus", "TW-u", nullptr },
        Base64Row { "URL alphabet underscore", "TW_u", nullptr }, Base64Row { "fill only", "====", nullptr }),
    RowName());

// Each error kind maps to a fixed negative code, here -1000, -1005 and -1003. The label is copied
// verbatim as "target", and the JSON has no spaces.
TEST(ErrorEnvelope, CodesAndLabelsWithoutSpaces)
{
    EXPECT_EQ(errorEnvelope(kErrNetwork, "AuthRequest"), R"({"errorcode":-1000,"target":"AuthRequest"})");
    EXPECT_EQ(errorEnvelope(kErrCredentials, "hid_cmd"), R"({"errorcode":-1005,"target":"hid_cmd"})");
    EXPECT_EQ(errorEnvelope(kErrDecrypt, "RregisterInfo"), R"({"errorcode":-1003,"target":"RregisterInfo"})");
}

// A reply that ends in '}' with content before it gets ,"target":"label" inserted before that last
// brace. "{}", a lone "}", empty text, a reply ending in a newline or in another character all get
// the bare label appended instead. "[1]}" is spliced even though it is not an object.
TEST(ServerErrorPassOn, SpliceTable)
{
    struct Row {
        const char *reply;
        const char *expected;
    };
    const Row rows[] = {
        { "{}", "{}AuthRequest2" },
        { R"({"errorcode":5})", R"({"errorcode":5,"target":"AuthRequest1"})" },
        { R"({"errorcode":5,"msg":"设备未注册"})",
            R"({"errorcode":5,"msg":"设备未注册","target":"AuthRequest1"})" },
        { "{\"errorcode\":5}\n", "{\"errorcode\":5}\nAuthRequest1" },
        { "", "AuthRequest1" },
        { "}", "}AuthRequest1" },
        { "abc", "abcAuthRequest1" },
        { "[1]}", R"([1],"target":"AuthRequest1"})" },
    };
    for (const auto &row : rows) {
        // Only the "{}" row expects AuthRequest2, so the label is read from the expected text;
        // every other row uses AuthRequest1.
        const std::string label = std::string(row.expected).find("AuthRequest2") != std::string::npos
            ? "AuthRequest2"
            : "AuthRequest1";
        EXPECT_EQ(spliceServerError(row.reply, label), row.expected) << row.reply;
    }
}

// identityBody escapes quotes, so a token cannot add members. mergedBody sorts keys, overwrites
// the caller's deviceID and userToken, adds listed keys as empty strings, and keeps
// 9007199254740993 (2^53 + 1, which a double cannot hold) exact. prefixedBody puts the two ids
// first and the caller's members after them in their own order. Caller text that is not a whole
// JSON object gives nullopt.
TEST(RequestBodies, Table)
{
    struct Row {
        const char *name;
        std::optional<std::string> built;
        std::optional<std::string> expected;
    };
    const Row rows[] = {
        { "identity, unknown device", identityBody("", ""), R"({"deviceID":"","userToken":""})" },
        { "identity", identityBody("01AB0C", "tok"), R"({"deviceID":"01AB0C","userToken":"tok"})" },
        { "identity with category", identityBody("01AB0C", "tok", true),
            R"({"deviceID":"01AB0C","userToken":"tok","category":""})" },
        { "identity, token with quote", identityBody("D", R"(a","x":"y)"),
            R"({"deviceID":"D","userToken":"a\",\"x\":\"y"})" },
        { "merged, sorted, caller ids replaced",
            mergedBody(R"({"userToken":"evil","b":1,"a":0.5,"deviceID":"x"})", "D", "T"),
            R"({"a":0.5,"b":1,"deviceID":"D","userToken":"T"})" },
        { "merged with an added empty key", mergedBody(R"({"page":2})", "D", "T", { "source" }),
            R"({"deviceID":"D","page":2,"source":"","userToken":"T"})" },
        { "merged keeps large integers", mergedBody(R"({"n":9007199254740993})", "D", "T"),
            R"({"deviceID":"D","n":9007199254740993,"userToken":"T"})" },
        { "merged, caller text not JSON", mergedBody("nope", "D", "T"), std::nullopt },
        { "merged, caller text an array", mergedBody("[1]", "D", "T"), std::nullopt },
        { "prefixed", prefixedBody(R"({"name":"amy","pwd":"x1"})", "D", "T"),
            R"({"deviceID":"D","userToken":"T","name":"amy","pwd":"x1"})" },
        { "prefixed, empty caller object", prefixedBody("{}", "D", "T"),
            R"({"deviceID":"D","userToken":"T"})" },
        { "prefixed, caller text empty", prefixedBody("", "D", "T"), std::nullopt },
        { "prefixed, caller text not an object", prefixedBody(R"("x")", "D", "T"), std::nullopt },
        { "prefixed, caller text cut", prefixedBody(R"({"name":"amy")", "D", "T"), std::nullopt },
        { "fixed", fixedBody({ { "deviceID", "01AB0C" }, { "machineID", "007" } }),
            R"({"deviceID":"01AB0C","machineID":"007"})" },
        { "fixed with a number",
            fixedBody({ { "deviceID", "D" }, { "source", int64_t { 1 } }, { "version", "1.7.4" } }),
            R"({"deviceID":"D","source":1,"version":"1.7.4"})" },
        { "fixed, serial with control bytes", fixedBody({ { "deviceID", "a\"\n" } }),
            R"({"deviceID":"a\"\n"})" },
    };
    // The optionals compare equal only when both are empty or both hold equal text, so each
    // refused row expects nullopt.
    for (const auto &row : rows)
        EXPECT_EQ(row.built, row.expected) << row.name;
}

TEST(RequestUrl, FormAndPlainHttpClassification)
{
    EXPECT_EQ(backendRequestUrl("http://127.0.0.1:8080", "get_deviceInfo", "1700000000123", "abcd"),
        "http://127.0.0.1:8080/api/get_deviceInfo?timestamp=1700000000123&sign=abcd");

    const std::pair<const char *, bool> urls[] = {
        { "http://127.0.0.1:8080", false },
        { "http://localhost:1", false },
        { "HTTP://LOCALHOST", false },
        { "http://[::1]:80", false },
        { "http://127.5.6.7", false },
        { "https://backend.example", false },
        { "", false },
        { "http://backend.example:80", true },
        { "http://10.0.0.1", true },
        { "http://127.0.0.1.evil.example", true },
        { "http://localhost@evil.example", true },
    };
    for (const auto &[url, remote] : urls)
        EXPECT_EQ(plainHttpToRemoteHost(url), remote) << url;
}

TEST(Timestamp, MillisecondsOfUnixTime)
{
    using namespace std::chrono;
    // 1'700'000'000'123'999'999 ns is 1700000000123.999999 ms; the expected "1700000000123" shows
    // the value is truncated rather than rounded up to ...124.
    const system_clock::time_point at { nanoseconds(1'700'000'000'123'999'999LL) };
    EXPECT_EQ(getCurrTimestampStr(at), "1700000000123");
    const std::string now = getCurrTimestampStr();
    // The current time in milliseconds is expected to be exactly 13 digits.
    EXPECT_TRUE(std::regex_match(now, std::regex("[0-9]{13}"))) << now;
}
