// Requests of the translation and OCR clients, built against a pinned clock
// and checked with signatures computed here from the services' rules.
#include "cloud/ocr_client.h"
#include "cloud/ots_client.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <cctype>
#include <chrono>

using namespace pellaro;
using namespace std::chrono_literals;

namespace {

// Tue, 10 Dec 2024 08:15:30 UTC
const auto kPinned = std::chrono::system_clock::time_point(std::chrono::seconds(1733818530));

// Encodes with OpenSSL's block encoder, which writes padded Base64 followed by a terminating NUL.
// The buffer therefore holds 4 characters per started 3-byte group plus one for that NUL, and is
// then cut to the returned length. For 2 bytes, 4 * ((2 + 2) / 3) + 1 = 5 characters are reserved
// and 4 are kept. An empty input gives an empty string.
std::string b64(const unsigned char *data, std::size_t size)
{
    std::string out(4 * ((size + 2) / 3) + 1, '\0');
    out.resize(static_cast<std::size_t>(
        EVP_EncodeBlock(reinterpret_cast<unsigned char *>(out.data()), data, static_cast<int>(size))));
    return out;
}

std::string b64(const std::string &text)
{
    return b64(reinterpret_cast<const unsigned char *>(text.data()), text.size());
}

// HMAC-SHA256 of text under key, returned as Base64 so it compares directly with the signatures
// inside headers and URLs. The 32-byte tag becomes 44 characters.
std::string hmac(const std::string &text, const std::string &key)
{
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
        reinterpret_cast<const unsigned char *>(text.data()), text.size(), mac, &n);
    return b64(mac, n);
}

// SHA-256 of text in Base64, the form the Digest header carries after its "SHA-256=" prefix.
std::string sha(const std::string &text)
{
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(text.data(), text.size(), md, &n, EVP_sha256(), nullptr);
    return b64(md, n);
}

} // namespace

TEST(TranslationRequest, BodyHasSortedKeysAndTheTextAsBase64)
{
    // Keys come out in alphabetical order at every level, and the text travels as Base64 of its
    // UTF-8 bytes: two 3-byte characters give 6 bytes and so 8 characters. An empty text stays as
    // an empty string rather than being dropped.
    EXPECT_EQ(ots::requestBody("app-1", "你好", "cn", "en"),
        R"({"business":{"from":"cn","to":"en"},"common":{"app_id":"app-1"},"data":{"text":"5L2g5aW9"}})");
    EXPECT_EQ(ots::requestBody("app-1", "", "cn", "en"),
        R"({"business":{"from":"cn","to":"en"},"common":{"app_id":"app-1"},"data":{"text":""}})");
}

TEST(TranslationRequest, HeadersSignHostDateRequestLineAndTheBodyDigest)
{
    const std::string body = ots::requestBody("app-1", "hello world", "en", "cn");
    // The pinned clock makes the Date header, and with it the signature, reproducible.
    const auto headers = ots::requestHeaders("ntrans.xfyun.cn", body, "key-7", "secret-7", kPinned);

    const std::string date = "Tue, 10 Dec 2024 08:15:30 UTC";
    const std::string digest = "SHA-256=" + sha(body);
    // The signed text joins the host, date, request and digest lines with single newlines and no
    // trailing newline. The request line is fixed to POST on /v2/ots.
    const std::string signature = hmac(
        "host: ntrans.xfyun.cn\ndate: " + date + "\nPOST /v2/ots HTTP/1.1\ndigest: " + digest, "secret-7");
    // The Authorization value lists the four signed parts in the same order in which they were
    // joined above.
    const HeaderMap expected { { "Accept", "application/json,version=1.0" },
        { "Authorization",
            "api_key=\"key-7\", algorithm=\"hmac-sha256\", headers=\"host date request-line digest\", "
            "signature=\""
                + signature + "\"" },
        { "Content-Type", "application/json" }, { "Date", date }, { "Digest", digest },
        { "Host", "ntrans.xfyun.cn" } };
    EXPECT_EQ(headers, expected);
}

TEST(TranslationRequest, SignatureParts)
{
    // The digest of nothing, as published for SHA-256.
    EXPECT_EQ(ots::signBody(""), "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=");
    // Without a host the host line is left out.
    EXPECT_EQ(ots::generateSignature("", "d", "POST", "/p", "HTTP/1.1", "SHA-256=x", "s"),
        hmac("date: d\nPOST /p HTTP/1.1\ndigest: SHA-256=x", "s"));
}

// Besides the image, the body carries status 3 in both the header and the image payload, plus
// fixed raw, utf8 and json result options.
TEST(OcrRequest, BodyCarriesTheImageExactlyAsGiven)
{
    // Not even valid Base64: the image text is neither checked nor re-encoded.
    EXPECT_EQ(ocr::requestBody("app-9", "iVBOR w0K/+=="),
        R"({"header":{"app_id":"app-9","status":3},"parameter":{"hh_ocr_recognize_doc":{"recognizeDocumentRes":)"
        R"({"compress":"raw","encoding":"utf8","format":"json"}}},"payload":{"image":{"encoding":"png",)"
        R"("image":"iVBOR w0K/+==","status":3}}})");
}

TEST(OcrRequest, SignedUrlQueryIsAuthorizationDateHost)
{
    std::string error;
    // The signed URL is built from the method, key, secret and time. Problems are reported through
    // error, which stays empty on success.
    const std::string url = ocr::assembleWsAuthURL("https://api.xf-yun.com/v1/private/hh_ocr_recognize_doc",
        "POST", "key-3", "secret-3", kPinned, error);
    EXPECT_TRUE(error.empty());

    // This service's date ends in GMT where the translation date ends in UTC. No digest line is
    // signed here: only the host, date and request line.
    const std::string signature = hmac("host: api.xf-yun.com\ndate: Tue, 10 Dec 2024 08:15:30 GMT\nPOST "
                                       "/v1/private/hh_ocr_recognize_doc HTTP/1.1",
        "secret-3");
    // The whole Authorization line, not just the signature, is Base64-encoded before it goes into
    // the query.
    std::string authorization = b64("api_key=\"key-3\", algorithm=\"hmac-sha256\", "
                                    "headers=\"host date request-line\", signature=\""
        + signature + "\"");
    // Apart from letters and digits, Base64 output holds only '+', '/' and '=', so escaping those
    // three reproduces the percent-encoding of the query value.
    std::string escaped;
    for (char c : authorization)
        escaped += c == '+' ? std::string("%2B")
            : c == '/'      ? std::string("%2F")
            : c == '='      ? "%3D"
                            : std::string(1, c);
    // Query parameters appear in the order authorization, date, host. In the date, spaces become
    // '+', the comma becomes %2C and the colons become %3A.
    EXPECT_EQ(url,
        "https://api.xf-yun.com/v1/private/hh_ocr_recognize_doc?authorization=" + escaped
            + "&date=Tue%2C+10+Dec+2024+08%3A15%3A30+GMT&host=api.xf-yun.com");
}

// A row's name as a test name: letters and digits, "_" for the rest.
template <typename Row> std::string rowName(const ::testing::TestParamInfo<Row> &param)
{
    // Parameterized test names may hold only letters, digits and underscores, so "port and query"
    // becomes "port_and_query". Row names must stay distinct after this mapping, because duplicate
    // names fail the suite's registration.
    std::string name = param.param.name;
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

struct UrlRow {
    const char *name;
    const char *url;
    bool ok;
    ocr::Url parts;
};

class OcrParseUrl : public ::testing::TestWithParam<UrlRow> { };

TEST_P(OcrParseUrl, SplitsOrRefuses)
{
    const UrlRow &row = GetParam();
    ocr::Url url;
    std::string error;
    // The ASSERT ends the row when acceptance differs, so parts are compared only for URLs that
    // both sides accepted.
    ASSERT_EQ(ocr::parseURL(row.url, url, error), row.ok);
    if (row.ok) {
        EXPECT_EQ(url.Schema, row.parts.Schema);
        EXPECT_EQ(url.Host, row.parts.Host);
        EXPECT_EQ(url.Path, row.parts.Path);
    } else {
        // A refused URL reports a fixed prefix followed by the URL exactly as given.
        EXPECT_EQ(error, std::string("invalid request url: ") + row.url);
    }
}

// A port stays inside the host and a query stays inside the path. A URL is refused when it has no
// scheme separator, has the separator at position 0, has no path after the host, or has an empty
// host.
INSTANTIATE_TEST_SUITE_P(Rows, OcrParseUrl,
    ::testing::Values(
        UrlRow { "plain", "https://h.example/v1/x", true, { "h.example", "/v1/x", "https://" } },
        UrlRow { "port and query", "https://127.0.0.1:8443/p?q=1", true,
            { "127.0.0.1:8443", "/p?q=1", "https://" } },
        UrlRow { "no scheme", "h.example/v1/x", false, {} },
        UrlRow { "scheme at start", "://h/p", false, {} },
        UrlRow { "no path", "https://h.example", false, {} }, UrlRow { "no host", "https:///p", false, {} }),
    rowName<UrlRow>);

struct DocumentRow {
    const char *name;
    std::string text; // the reply's "text" member
    bool ok;
    std::string result; // the whole text, or the error's beginning
};

class OcrResultDocument : public ::testing::TestWithParam<DocumentRow> { };

TEST_P(OcrResultDocument, DecodesOrExplains)
{
    const DocumentRow &row = GetParam();
    // Prefilled so that a successful parse has to overwrite it; for refused rows its value is not
    // checked.
    std::string whole = "untouched";
    std::string error;
    // The error is streamed into the failure message, so a mismatch shows what the parser
    // reported.
    ASSERT_EQ(ocr::ParseOCRResponse(row.text, whole, error), row.ok) << error;
    // On success the decoded text must match exactly. On failure, rfind at position 0 only checks
    // that the error starts with the row's text.
    if (row.ok)
        EXPECT_EQ(whole, row.result);
    else
        EXPECT_EQ(error.rfind(row.result, 0), 0u) << error;
}

// Accepted rows Base64-encode a JSON document with b64 so the decoder sees padded input; an empty
// lines array is fine. Decoding errors come before JSON errors. An empty text decodes to nothing
// and then fails as JSON, while unpadded input, or text after the padding, fails decoding. A
// number where text is expected, or an array instead of an object, fails the JSON step with a
// further "json: " detail.
INSTANTIATE_TEST_SUITE_P(Rows, OcrResultDocument,
    ::testing::Values(DocumentRow { "whole text", b64(R"({"whole_text":"Hello\nWorld","lines":[]})"), true,
                          "Hello\nWorld" },
        DocumentRow { "empty whole text", b64(R"({"whole_text":""})"), true, "" },
        DocumentRow { "no text at all", "", false, "json unmarshal error: " },
        DocumentRow {
            "not base64", "@@@@", false, "base64 decode error: illegal base64 data at input byte 0" },
        DocumentRow { "truncated document", "eyJ3aG9sZV90ZXh0Ijoi", false, "json unmarshal error: " },
        DocumentRow { "missing fill", "e30", false, "base64 decode error: " },
        DocumentRow { "text after fill", "e30=e30=", false, "base64 decode error: " },
        DocumentRow {
            "whole text a number", b64(R"({"whole_text":5})"), false, "json unmarshal error: json: " },
        DocumentRow { "line text a number", b64(R"({"whole_text":"a","lines":[{"text":1}]})"), false,
            "json unmarshal error: json: " },
        DocumentRow { "an array", b64("[]"), false, "json unmarshal error: json: " }),
    rowName<DocumentRow>);
