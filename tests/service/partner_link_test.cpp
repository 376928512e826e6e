// Signed partner links: the HMAC-MD5 primitive against RFC 2202, links signed
// with a pinned time stamp against a signature computed here independently,
// and request CB_EV_URL_PARAMS_MD5_SIGN through BizNet.
#include "backend/net_helper.h"
#include "backend/partner_link.h"
#include "backend_request_harness.h"
#include "trace_capture.h"

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <mutex>
#include <regex>
#include <string>
#include <vector>

using namespace pellaro;
using namespace pellaro::test;

namespace {

// HMAC (RFC 2104) written out over the plain MD5 digest, so the test does not
// share the code's use of the library's HMAC.
std::string referenceHmacMd5(std::string key, std::string_view data)
{
    // HMAC works over 64-byte MD5 blocks. A key longer than one block is replaced by its digest,
    // and every key is then padded with zeros to exactly one block.
    constexpr std::size_t kBlock = 64;
    auto md5 = [](std::string_view bytes) {
        unsigned char out[EVP_MAX_MD_SIZE];
        unsigned int n = 0;
        EVP_Digest(bytes.data(), bytes.size(), out, &n, EVP_md5(), nullptr);
        return std::string(reinterpret_cast<char *>(out), n);
    };
    if (key.size() > kBlock)
        key = md5(key);
    key.resize(kBlock, '\0');
    std::string inner(kBlock, '\0'), outer(kBlock, '\0');
    for (std::size_t i = 0; i < kBlock; ++i) {
        inner[i] = static_cast<char>(key[i] ^ 0x36);
        outer[i] = static_cast<char>(key[i] ^ 0x5c);
    }
    // The inner hash covers the key XOR 0x36 followed by the data, and the outer hash covers the
    // key XOR 0x5c followed by the inner digest. The 16-byte result is then written as 32
    // lowercase hex digits, high nibble first.
    const std::string mac = md5(outer + md5(inner + std::string(data)));
    static const char *digits = "0123456789abcdef";
    std::string hex;
    for (const unsigned char c : mac) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

// One HMAC test vector: a label for failure messages, the key, the message and the expected hex
// MAC.
struct MacVector {
    const char *name;
    std::string key;
    std::string data;
    const char *mac;
};

// A fixed 13-digit stamp, so that the expected signatures in the table can be computed in advance.
const std::string kStamp = "1700000000123";

// The signed message concatenates each field name with its value in this order: qvsrc, qvid,
// qvtimestamp, then partnerkey. The same key is also the HMAC key. The four parameters are
// appended after `joiner`, with qvsign last and the values unescaped.
std::string expectedLink(const std::string &link, char joiner, const std::string &id, const std::string &sn,
    const std::string &key, const std::string &stamp = kStamp)
{
    const std::string sign
        = referenceHmacMd5(key, "qvsrc" + id + "qvid" + sn + "qvtimestamp" + stamp + "partnerkey" + key);
    return link + joiner + "qvsrc=" + id + "&qvid=" + sn + "&qvtimestamp=" + stamp + "&qvsign=" + sign;
}

} // namespace

// Each vector is checked against both the library-backed hmacMd5Hex and the test's own HMAC.
// Agreement here lets expectedLink trust referenceHmacMd5. case6 uses an 80-byte key, which
// exercises the longer-than-a-block path.
TEST(HmacMd5, Rfc2202Vectors)
{
    const MacVector vectors[] = {
        { "case1", std::string(16, '\x0b'), "Hi There", "9294727a3638bb1c13f48ef8158bfc9d" },
        { "case2", "Jefe", "what do ya want for nothing?", "750c783e6ab0b503eaa86e310a5db738" },
        { "case3", std::string(16, '\xaa'), std::string(50, '\xdd'), "56be34521d144c88dbb8c733f0e8b3f6" },
        { "case6", std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
            "6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd" },
    };
    for (const auto &v : vectors) {
        EXPECT_EQ(hmacMd5Hex(v.key, v.data), v.mac) << v.name;
        EXPECT_EQ(referenceHmacMd5(v.key, v.data), v.mac) << v.name << " (the test's own HMAC)";
    }
}

namespace {

// An empty `expected` means the input is unusable and the link must come back unchanged.
struct SignCase {
    const char *name;
    std::string input;
    std::string link;
    std::string expected; // empty: the link unchanged
};

std::ostream &operator<<(std::ostream &os, const SignCase &c)
{
    return os << c.name;
}

// Usable rows show the rules that hold for a good input: agentID 12.7 is cut to 12, a link that
// already has a query gets '&', an empty sn is still signed, and values go in unescaped. Every
// other row must leave the link untouched. These include a non-object, nesting 5000 levels deep,
// and an agentID that is zero, negative, text, missing or beyond int64. They also include a
// partnerkey that is missing, empty or a number, and an sn that is missing or null.
std::vector<SignCase> signCases()
{
    const std::string link = "https://partner.example/tool";
    return {
        { "Signed", R"({"agentID":7,"partnerkey":"pk-1","sn":"SN01"})", link,
            expectedLink(link, '?', "7", "SN01", "pk-1") },
        { "FractionalIdTruncated", R"({"agentID":12.7,"partnerkey":"pk-1","sn":"SN01"})", link,
            expectedLink(link, '?', "12", "SN01", "pk-1") },
        { "ExistingQueryGetsAmpersand", R"({"agentID":7,"partnerkey":"pk-1","sn":"SN01"})", link + "?a=1",
            expectedLink(link + "?a=1", '&', "7", "SN01", "pk-1") },
        { "EmptySerialSigned", R"({"agentID":7,"partnerkey":"pk-1","sn":""})", link,
            expectedLink(link, '?', "7", "", "pk-1") },
        { "ValuesInsertedUnescaped", R"({"agentID":7,"partnerkey":"k y","sn":"a b&c"})",
            "https://p.example/a b", expectedLink("https://p.example/a b", '?', "7", "a b&c", "k y") },
        { "NotJson", "", link, "" },
        { "JsonNull", "null", link, "" },
        { "JsonArray", "[]", link, "" },
        { "TooDeep",
            R"({"agentID":7,"partnerkey":"pk","sn":"s","x":)" + std::string(5000, '[')
                + std::string(5000, ']') + "}",
            link, "" },
        { "IdZero", R"({"agentID":0,"partnerkey":"pk","sn":"s"})", link, "" },
        { "IdNegative", R"({"agentID":-3,"partnerkey":"pk","sn":"s"})", link, "" },
        { "IdText", R"({"agentID":"12","partnerkey":"pk","sn":"s"})", link, "" },
        { "IdMissing", R"({"partnerkey":"pk","sn":"s"})", link, "" },
        { "IdBeyondInt64", R"({"agentID":1e300,"partnerkey":"pk","sn":"s"})", link, "" },
        { "KeyMissing", R"({"agentID":7,"sn":"s"})", link, "" },
        { "KeyEmpty", R"({"agentID":7,"partnerkey":"","sn":"s"})", link, "" },
        { "KeyNumber", R"({"agentID":7,"partnerkey":5,"sn":"s"})", link, "" },
        { "SerialMissing", R"({"agentID":7,"partnerkey":"pk"})", link, "" },
        { "SerialNull", R"({"agentID":7,"partnerkey":"pk","sn":null})", link, "" },
    };
}

class PartnerLink : public ::testing::TestWithParam<SignCase> { };

} // namespace

TEST_P(PartnerLink, PinnedClock)
{
    const SignCase &c = GetParam();
    bool asked = false;
    // The clock records whether it was read, so the test also checks that the stamp is taken only
    // once the input has passed validation.
    const auto clock = [&] {
        asked = true;
        return kStamp;
    };
    const std::string got = signPartnerLink(c.input, c.link, clock, false);
    EXPECT_EQ(got, c.expected.empty() ? c.link : c.expected);
    EXPECT_EQ(asked, !c.expected.empty()) << "the clock is read only for a usable input";
}

INSTANTIATE_TEST_SUITE_P(Table, PartnerLink, ::testing::ValuesIn(signCases()),
    [](const auto &row) { return std::string(row.param.name); });

// The last argument turns tracing on. Of the four calls, only the first is traced: an object with
// a text agentID, with tracing on. The usable object, the non-JSON text and the call with tracing
// off produce no line. The traced line keeps the serial but must never contain the partner key.
TEST(PartnerLinkTrace, UnusableInputIsTracedWithoutItsKey)
{
    TraceCapture trace;
    const auto clock = [] { return kStamp; };
    signPartnerLink(R"({"agentID":"9","partnerkey":"pk-secret-77","sn":"SN01"})", "https://l", clock, true);
    signPartnerLink(R"({"agentID":9,"partnerkey":"pk-secret-77","sn":"SN01"})", "https://l", clock, true);
    signPartnerLink("not json", "https://l", clock, true);
    signPartnerLink(R"({"agentID":"9","partnerkey":"pk-secret-77","sn":"SN01"})", "https://l", clock, false);
    trace.release();
    const auto lines = trace.lines();

    ASSERT_EQ(lines.size(), 1u) << "only the unusable object in debug mode is traced";
    EXPECT_TRUE(lines[0].starts_with("urlParamsMd5Sign false true true ")) << lines[0];
    EXPECT_NE(lines[0].find("SN01"), std::string::npos);
    EXPECT_EQ(lines[0].find("pk-secret-77"), std::string::npos) << lines[0];
}

// Through BizNet: the answer is always CB_EV_URL_PARAMS_MD5_SIGN, signed with the current time.
TEST_F(BackendRequests, PartnerLinkThroughBizNet)
{
    const std::string link = "https://partner.example/tool?from=menu";
    // Timestamps read before and after the call bracket the stamp that the signer takes from the
    // real clock.
    const auto before = std::stoll(getCurrTimestampStr());
    const auto events
        = net(CB_EV_URL_PARAMS_MD5_SIGN, R"({"agentID":31,"partnerkey":"pk-9","sn":"01AB0C"})", link);
    const auto after = std::stoll(getCurrTimestampStr());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].event, CB_EV_URL_PARAMS_MD5_SIGN);
    EXPECT_EQ(events[0].msg1, 0);
    EXPECT_EQ(events[0].msg2, lastTag());
    std::smatch m;
    // The 13-digit stamp is taken from the link and fed back into expectedLink, so the rest of the
    // signature can be checked exactly even though the time was not pinned.
    ASSERT_TRUE(std::regex_search(events[0].data, m, std::regex("qvtimestamp=([0-9]{13})&")))
        << events[0].data;
    const auto stamp = std::stoll(m[1]);
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);
    EXPECT_EQ(events[0].data, expectedLink(link, '&', "31", "01AB0C", "pk-9", m[1]));

    // Empty text, an empty object, null and an empty key each still produce one reply with msg1 0
    // and the caller's tag, carrying the link unchanged.
    for (const char *unusable : { "", "{}", "null", R"({"agentID":31,"partnerkey":"","sn":"s"})" }) {
        const auto got = net(CB_EV_URL_PARAMS_MD5_SIGN, unusable, link);
        EXPECT_EQ(got, (std::vector<Event> { { CB_EV_URL_PARAMS_MD5_SIGN, 0, lastTag(), link } }))
            << unusable;
    }
    EXPECT_TRUE(sent().empty()) << "a partner link is signed locally";
}
