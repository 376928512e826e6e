// Request signing: published vectors, locale independence, URL escaping.
#include "cloud/signing.h"

#include <gtest/gtest.h>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <locale>
#include <string>

using namespace std::chrono;
using namespace pellaro;

namespace {

// 2023-05-05 10:43:39 UTC, a Friday.
const system_clock::time_point kPinned = sys_days { 2023y / May / 5 } + 10h + 43min + 39s;

// glibc keeps a small allocation for LOCPATH for the life of the process;
// the leak checker is not told about it.
struct GlibcLocaleAllocations {
#ifdef __SANITIZE_ADDRESS__
    // Constructing one turns the leak checker off until its destructor runs, so glibc's
    // allocations for the generated locale are not reported; without the sanitizer the struct is
    // empty.
    GlibcLocaleAllocations()
    {
        __lsan_disable();
    }
    ~GlibcLocaleAllocations()
    {
        __lsan_enable();
    }
#endif
};

// Switches the process to Chinese for one test, with a locale generated for
// the test alone, so that no installed locale is needed.
class ChineseLocale : public ::testing::Test {
protected:
    // The locale is built before LOCPATH names its directory, and LOCPATH is set before setlocale
    // looks the locale up; a failed ASSERT leaves SetUp early with the later steps undone.
    void SetUp() override
    {
        // The process id keeps concurrent test processes from sharing or removing each other's
        // locale files.
        const auto dir
            = std::filesystem::temp_directory_path() / ("pellaro-locale-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        const std::string command
            = "localedef -i zh_CN -f UTF-8 '" + (dir / "zh_CN.UTF-8").string() + "' >/dev/null 2>&1";
        // localedef's own output is discarded, so the streamed message is the only hint when it is
        // missing or fails.
        ASSERT_EQ(std::system(command.c_str()), 0) << "localedef failed (package locales)";
        dir_ = dir;
        ::setenv("LOCPATH", dir.c_str(), 1);
        // Lives to the end of SetUp, covering both setlocale and std::locale.
        [[maybe_unused]] const GlibcLocaleAllocations untracked;
        ASSERT_NE(std::setlocale(LC_ALL, "zh_CN.UTF-8"), nullptr);
        // Both the C locale and the C++ global locale are switched, so formatting through either
        // is exercised.
        std::locale::global(std::locale("zh_CN.UTF-8"));
        // Sanity: the locale really writes Chinese names.
        char probe[64];
        // Only the fields %a and %b read are set: weekday 5 and month 4, which is May because
        // tm_mon counts from zero; the C locale would give "Fri May", so equal output means the
        // switch did not take.
        std::tm friday {};
        friday.tm_wday = 5;
        friday.tm_mon = 4;
        std::strftime(probe, sizeof probe, "%a %b", &friday);
        ASSERT_NE(std::string(probe), "Fri May");
    }
    void TearDown() override
    {
        // Locale data is released here, so leak checking is off again.
        [[maybe_unused]] const GlibcLocaleAllocations untracked;
        std::locale::global(std::locale::classic());
        std::setlocale(LC_ALL, "C");
        ::unsetenv("LOCPATH");
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::filesystem::remove_all(dir_, ignored);
    }
    std::filesystem::path dir_;
};

} // namespace

TEST(Signing, PublishedHmacVector)
{
    const std::string text = "host: spark-api.xf-yun.com\n"
                             "date: Fri, 05 May 2023 10:43:39 GMT\n"
                             "GET /v1.1/chat HTTP/1.1";
    EXPECT_EQ(signing::hmacsign(text, "MjlmNzkzNmZkMDQ2OTc0ZDdmNGE2ZTZi"),
        "z5gHdu3pxVV4ADMyk467wOWDQ9q6BQzR3nfMTjc/DaQ=");
}

TEST(Signing, HmacOfEmptyInputs)
{
    // RFC 4231 has no empty case; this value is HMAC-SHA256("", "") as every
    // implementation computes it.
    EXPECT_EQ(signing::hmacsign("", ""), "thNnmggU2ex3L5XXeMNfxf8Wl8STcVZTxscSFEKSxa0=");
}

// Rows cover input lengths 0, 1 and 2 mod 3: no padding, "==" and "="; 0xFB 0xFF splits into 6-bit
// groups 62, 63 and 60, giving "+/8" and one '='.
TEST(Signing, Base64Rfc4648Vectors)
{
    const std::pair<const char *, const char *> rows[] = {
        { "", "" },
        { "f", "Zg==" },
        { "fo", "Zm8=" },
        { "foo", "Zm9v" },
        { "foob", "Zm9vYg==" },
        { "fooba", "Zm9vYmE=" },
        { "foobar", "Zm9vYmFy" },
        { "\xfb\xff", "+/8=" },
    };
    for (const auto &[in, out] : rows)
        EXPECT_EQ(signing::base64(std::string_view(in)), out) << in;
}

// Unreserved characters pass through, space becomes '+', others become %XX in uppercase hex, and a
// three-byte UTF-8 character becomes three escapes.
TEST(Signing, QueryEscape)
{
    const std::pair<const char *, const char *> rows[] = {
        { "azAZ09-_.~", "azAZ09-_.~" },
        { "a b", "a+b" },
        { "Fri, 05 May 2023 10:43:39 UTC", "Fri%2C+05+May+2023+10%3A43%3A39+UTC" },
        { "a+b/c=d&e?f#g%", "a%2Bb%2Fc%3Dd%26e%3Ff%23g%25" },
        { "\"'<>", "%22%27%3C%3E" },
        { "中", "%E4%B8%AD" },
        { "", "" },
    };
    for (const auto &[in, out] : rows)
        EXPECT_EQ(signing::queryEscape(in), out) << in;
}

// Passes only if httpDate's weekday and month names ignore the locale; the zone suffix is the
// string passed in.
TEST_F(ChineseLocale, DateIsEnglishWhateverTheLocale)
{
    EXPECT_EQ(signing::httpDate(kPinned, "UTC"), "Fri, 05 May 2023 10:43:39 UTC");
    EXPECT_EQ(signing::httpDate(kPinned, "GMT"), "Fri, 05 May 2023 10:43:39 GMT");
    // Single-digit fields keep two digits; the year keeps four.
    EXPECT_EQ(signing::httpDate(sys_days { 2024y / January / 1 } + 1h + 2min + 3s, "UTC"),
        "Mon, 01 Jan 2024 01:02:03 UTC");
    // The 999 ms are dropped rather than rounded, so the time stays 23:59:59 on the same day.
    EXPECT_EQ(signing::httpDate(sys_days { 1999y / December / 31 } + 23h + 59min + 59s + 999ms, "UTC"),
        "Fri, 31 Dec 1999 23:59:59 UTC");
}

// The pinned clock makes the signed date, and so the whole query, fixed; the trailing '=' of the
// Base64 authorization appears as %3D.
TEST_F(ChineseLocale, DictationUrlWithPinnedClock)
{
    const auto request = signing::signDictationUrl(
        "iat-api.xfyun.cn", 443, "/v2/iat", "key-std", "MjlmNzkzNmZkMDQ2OTc0ZDdmNGE2ZTZi", kPinned);
    // Computed independently from the same inputs.
    const std::string query
        = "authorization="
          "aG1hYyB1c2VybmFtZT0ia2V5LXN0ZCIsIGFsZ29yaXRobT0iaG1hYy1zaGEyNTYiLCBoZWFkZXJzPSJob3N0IGR"
          "hdGUgcmVxdWVzdC1saW5lIiwgc2lnbmF0dXJlPSI1VTRQcDN0Z1JXV0tBblpKeldtVys5SjJlYytqYTZRNFppK3NqVnVRcU5vP"
          "SI%3D"
          "&date=Fri%2C+05+May+2023+10%3A43%3A39+UTC&host=iat-api.xfyun.cn";
    // url adds scheme and host; target carries the same path and query alone.
    EXPECT_EQ(request.url, "wss://iat-api.xfyun.cn/v2/iat?" + query);
    EXPECT_EQ(request.target, "/v2/iat?" + query);
}

// Unlike 443 in the previous test, another port appears after the host in the URL, while the host
// parameter stays without it.
TEST(Signing, DictationUrlNamesAPortOtherThan443)
{
    const auto request = signing::signDictationUrl("127.0.0.1", 8443, "/v2/iat", "k", "s", kPinned);
    // rfind from position 0 returning 0 is a prefix check.
    EXPECT_EQ(request.url.rfind("wss://127.0.0.1:8443/v2/iat?authorization=", 0), 0u) << request.url;
    EXPECT_NE(request.url.find("&host=127.0.0.1"), std::string::npos);
}
