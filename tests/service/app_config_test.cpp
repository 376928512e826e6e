/*
 * Exercises AppConfig, a configuration record written through set(key, text, number) and read as
 * one AppConfigValues through snapshot(). Each known key writes either its text or its number into
 * a field, while unknown keys change nothing. The tests also cover the two voice modes, decoding
 * of languageList, the debug trace of each set, and the backend settings view with its fallback
 * timeouts. They finish with concurrent writers and readers, and a check against the shared list
 * of key names.
 */
#include "core/app_config.h"
#include "core/trace.h"

#include "reply_sealer.h"
#include "trace_capture.h"

#include <pellaro/config_keys.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using pellaro::AppConfig;
using pellaro::AppConfigValues;
using pellaro::Language;
using pellaro::test::TraceCapture;

namespace {

// Two languages in the shape the list decodes: the first has a non-ASCII name, the second an empty
// attach.
const char *kTwoLanguages = R"([{"attach":"mandarin","code":"zh_cn","name":"中文","transCode":"cn"},)"
                            R"({"attach":"","code":"en_us","name":"English","transCode":"en"}])";

} // namespace

TEST(AppConfig, StartsEmptyWithDebugFromTheArgument)
{
    // A new record has empty texts, zero numbers and no languages, and its Debug comes from the
    // constructor argument.
    const AppConfigValues v = AppConfig(false).snapshot();
    EXPECT_EQ(v.VoiceMode, "");
    EXPECT_EQ(v.GoldCoin, 0);
    EXPECT_EQ(v.SilverCoin, 0);
    EXPECT_TRUE(v.LanguageList.empty());
    EXPECT_FALSE(v.Debug);
    EXPECT_TRUE(AppConfig(true).debug());
}

// One key's row: exactly one of textField and numberField is set, naming the AppConfigValues
// member that the key writes.
struct KeyCase {
    const char *key;
    const char *text;
    // Passed along with text: text keys ignore it, and number keys store it; for example, goldCoin
    // given "12" and 7 stores 7.
    int number;
    std::string AppConfigValues::*textField;
    int64_t AppConfigValues::*numberField;
    const char *expectText;
    int64_t expectNumber;
};

// Makes gtest print a row by its key only.
void PrintTo(const KeyCase &c, std::ostream *os)
{
    *os << c.key;
}

class AppConfigKeys : public ::testing::TestWithParam<KeyCase> { };

TEST_P(AppConfigKeys, TextKeysTakeTheTextNumberKeysTheNumber)
{
    const KeyCase &c = GetParam();
    AppConfig config(false);
    // Give the field a non-default value first so that "takes the empty text"
    // and "takes 0" are visible.
    if (c.textField != nullptr)
        config.set(c.key, "before", 0);
    else
        config.set(c.key, "", 99);
    config.set(c.key, c.text, c.number);
    const AppConfigValues v = config.snapshot();
    // Only the member the row names is checked, because the other pointer is nullptr.
    if (c.textField != nullptr) {
        EXPECT_EQ(v.*(c.textField), c.expectText);
    }
    if (c.numberField != nullptr) {
        EXPECT_EQ(v.*(c.numberField), c.expectNumber);
    }
}

// Extremes arrive unchanged in the 64-bit fields: 2147483647, and -2147483648, which is written as
// -2147483647 - 1 because 2147483648 does not fit in an int.
INSTANTIATE_TEST_SUITE_P(Table, AppConfigKeys,
    ::testing::Values(KeyCase { "locale", "en_US", 5, &AppConfigValues::Locale, nullptr, "en_US", 0 },
        KeyCase { "resolution", "2560*1440", 0, &AppConfigValues::Resolution, nullptr, "2560*1440", 0 },
        KeyCase { "appDataPath", "/tmp/x", 0, &AppConfigValues::AppDataPath, nullptr, "/tmp/x", 0 },
        KeyCase { "micVoiceModel", "3", 0, &AppConfigValues::MicVoiceModel, nullptr, "3", 0 },
        KeyCase { "mouseDpiLevel", "2", 0, &AppConfigValues::MouseDpiLevel, nullptr, "2", 0 },
        KeyCase { "huaCiTransSwitch", "on", 0, &AppConfigValues::HuaCiTransSwitch, nullptr, "on", 0 },
        KeyCase { "voiceSearchIndex", "", 1, &AppConfigValues::VoiceSearchIndex, nullptr, "", 0 },
        KeyCase {
            "voicePunctuationSwitch", "off", 1, &AppConfigValues::VoicePunctuationSwitch, nullptr, "off", 0 },
        KeyCase { "goldCoin", "12", 7, nullptr, &AppConfigValues::GoldCoin, "", 7 },
        KeyCase { "silverCoin", "", -3, nullptr, &AppConfigValues::SilverCoin, "", -3 },
        KeyCase { "voiceLangIndex", "3", 0, nullptr, &AppConfigValues::VoiceLangIndex, "", 0 },
        KeyCase { "voiceTransToIndex", "", 2, nullptr, &AppConfigValues::VoiceTransToIndex, "", 2 },
        KeyCase {
            "huaCiTransCodeFromIndex", "", 1, nullptr, &AppConfigValues::HuaCiTransCodeFromIndex, "", 1 },
        KeyCase { "huaCiTransCodeToIndex", "", 4, nullptr, &AppConfigValues::HuaCiTransCodeToIndex, "", 4 },
        KeyCase { "ocrTransCodeFromIndex", "", 2147483647, nullptr, &AppConfigValues::OcrTransCodeFromIndex,
            "", 2147483647 },
        KeyCase { "ocrTransCodeToIndex", "", -2147483647 - 1, nullptr, &AppConfigValues::OcrTransCodeToIndex,
            "", -2147483648LL },
        KeyCase { "backendBaseUrl", "https://b.example:443", 1, &AppConfigValues::BackendBaseUrl, nullptr,
            "https://b.example:443", 0 },
        KeyCase { "backendSign", "abcd", 0, &AppConfigValues::BackendSign, nullptr, "abcd", 0 },
        KeyCase { "replyKey", "K", 0, &AppConfigValues::ReplyKey, nullptr, "K", 0 },
        KeyCase { "machineId", "007", 0, &AppConfigValues::MachineId, nullptr, "007", 0 },
        KeyCase { "probeHost", "localhost", 0, &AppConfigValues::ProbeHost, nullptr, "localhost", 0 },
        KeyCase { "caBundle", "/tmp/ca.pem", 0, &AppConfigValues::CaBundle, nullptr, "/tmp/ca.pem", 0 },
        KeyCase { "netConnectTimeoutMs", "5", 700, nullptr, &AppConfigValues::NetConnectTimeoutMs, "", 700 },
        KeyCase { "netTimeoutMs", "", 900, nullptr, &AppConfigValues::NetTimeoutMs, "", 900 },
        KeyCase {
            "downloadStallTimeoutMs", "", 1000, nullptr, &AppConfigValues::DownloadStallTimeoutMs, "", 1000 },
        KeyCase { "iatFinalTimeoutMs", "", 800, nullptr, &AppConfigValues::IatFinalTimeoutMs, "", 800 },
        KeyCase { "ocrHost", "127.0.0.1:8443", 0, &AppConfigValues::OcrHost, nullptr, "127.0.0.1:8443", 0 },
        KeyCase { "otsHost", "localhost", 0, &AppConfigValues::OtsHost, nullptr, "localhost", 0 }),
    [](const ::testing::TestParamInfo<KeyCase> &row) { return std::string(row.param.key); });

TEST(AppConfig, VoiceModeSetsBothModeFields)
{
    AppConfig config(false);
    // voiceMode sets both the source mode and the effective mode.
    config.set("voiceMode", "search", 0);
    EXPECT_EQ(config.voiceSrcMode(), "search");
    EXPECT_EQ(config.voiceMode(), "search");
    config.setVoiceMode("typing"); // a long press changes only the effective mode
    EXPECT_EQ(config.voiceSrcMode(), "search");
    EXPECT_EQ(config.voiceMode(), "typing");
}

TEST(AppConfig, KeysAreCaseSensitiveAndUnknownKeysChangeNothing)
{
    AppConfig config(false);
    config.set("voiceMode", "trans", 0);
    const AppConfigValues before = config.snapshot();
    // Case variants, an unknown key, the empty key, and names of fields that no key sets
    // (AikeySearchIndex, Debug) must all leave the record as it was.
    for (const char *key : { "VoiceMode", "voicemode", "darkMode", "", "aikeySearchIndex", "debug" })
        config.set(key, "search", 1);
    const AppConfigValues after = config.snapshot();
    EXPECT_EQ(after.VoiceMode, before.VoiceMode);
    EXPECT_EQ(after.VoiceSrcMode, before.VoiceSrcMode);
    EXPECT_EQ(after.AikeySearchIndex, "");
    EXPECT_FALSE(after.Debug);
}

TEST(AppConfig, LanguageListDecodingKeepsTheListOnBadInput)
{
    AppConfig config(false);
    config.set("languageList", kTwoLanguages, 0);
    const std::vector<Language> two
        = { { "mandarin", "zh_cn", "中文", "cn" }, { "", "en_us", "English", "en" } };
    ASSERT_EQ(config.snapshot().LanguageList, two);

    // Each bad input leaves the earlier two-entry list in place, rather than emptying it or
    // keeping a partial result.
    struct {
        const char *text;
        const char *why;
    } const kept[] = {
        { "not json", "not JSON" },
        { "[{\"code\":\"x\"", "truncated JSON" },
        { "{\"code\":\"x\"}", "an object, not an array" },
        { "[1,2]", "array of numbers" },
        { "[{\"code\":5}]", "a member of the wrong type" },
        { "", "empty text" },
    };
    for (const auto &c : kept) {
        config.set("languageList", c.text, 0);
        EXPECT_EQ(config.snapshot().LanguageList, two) << c.why;
    }

    // Unknown members are ignored, and absent members become empty texts.
    config.set("languageList", "[{\"code\":\"fr_fr\",\"unknown\":1}]", 0);
    ASSERT_EQ(config.snapshot().LanguageList.size(), 1u);
    EXPECT_EQ(config.snapshot().LanguageList[0], (Language { "", "fr_fr", "", "" }));

    // Unlike the bad inputs, JSON null is accepted, and it clears the list.
    config.set("languageList", "null", 0);
    EXPECT_TRUE(config.snapshot().LanguageList.empty()) << "JSON null empties the list";
}

TEST(AppConfig, LanguageLookupOutsideTheListGivesNothing)
{
    AppConfig config(false);
    config.set("languageList", kTwoLanguages, 0);
    const AppConfigValues v = config.snapshot();
    // language(i) gives an optional: index 1 is the second entry, while 2 (the size) and -1 give
    // no value.
    EXPECT_EQ(v.language(1)->transCode, "en");
    EXPECT_FALSE(v.language(2).has_value());
    EXPECT_FALSE(v.language(-1).has_value());
}

TEST(AppConfig, TracesOnlyInDebugMode)
{
    {
        // The block ends this capture before the loud record's capture starts.
        TraceCapture capture;
        AppConfig quiet(false);
        quiet.set("locale", "zh_CN", 0);
        quiet.set("unknownKey", "x", 1);
        EXPECT_TRUE(capture.lines().empty());
    }
    TraceCapture capture;
    AppConfig loud(true);
    loud.set("locale", "zh_CN", 0);
    loud.set("darkMode", "true", 1);
    // A debug record traces each set as its key, text and number, and an unknown key adds a
    // warning line before its set line.
    const std::vector<std::string> expected = {
        "--Set Config--> locale zh_CN 0",
        "warring :darkMode 没有配置 ",
        "--Set Config--> darkMode true 1",
    };
    EXPECT_EQ(capture.lines(), expected);
}

TEST(AppConfig, BackendValuesNeverReachTheTrace)
{
    TraceCapture capture;
    AppConfig loud(true);
    loud.set("replyKey", pellaro::test::kReplyKey, 0);
    loud.set("backendBaseUrl", "https://backend.example:8443", 0);
    loud.set("backendSign", "qwer", 0);
    // Backend values appear only as their byte length; for example, the 28-character base URL
    // becomes <28 bytes>.
    const std::vector<std::string> expected = {
        "--Set Config--> replyKey <32 bytes> 0",
        "--Set Config--> backendBaseUrl <28 bytes> 0",
        "--Set Config--> backendSign <4 bytes> 0",
    };
    EXPECT_EQ(capture.lines(), expected);
}

TEST(AppConfig, PlainHttpToARemoteHostIsWarnedAboutOnceWithoutTheUrl)
{
    TraceCapture capture;
    AppConfig config(false);
    // Plain http to a loopback address, and https to any host, trace nothing.
    config.set("backendBaseUrl", "http://127.0.0.1:8080", 0);
    config.set("backendBaseUrl", "https://backend.example", 0);
    EXPECT_TRUE(capture.lines().empty());
    // The first plain-http remote URL warns once; the second does not warn again, yet it still
    // replaces the stored URL.
    config.set("backendBaseUrl", "http://backend.example:80", 0);
    config.set("backendBaseUrl", "http://other.example:80", 0);
    ASSERT_EQ(capture.lines().size(), 1u);
    // The warning must not include the host, which is checked through the shared part "example".
    EXPECT_EQ(capture.lines()[0].find("example"), std::string::npos);
    EXPECT_EQ(config.backend().baseUrl, "http://other.example:80");
}

TEST(AppConfig, BackendSnapshotFallsBackToTheBuildTimeouts)
{
    AppConfig config(true);
    const pellaro::BackendSettings defaults = config.backend();
    // The build's defaults only have to be positive, and debug follows the constructor.
    EXPECT_GT(defaults.connectTimeout.count(), 0);
    EXPECT_GT(defaults.totalTimeout.count(), 0);
    EXPECT_TRUE(defaults.debug);

    config.set("netConnectTimeoutMs", "", 250);
    config.set("netTimeoutMs", "", 750);
    config.set("machineId", "007", 0);
    pellaro::BackendSettings s = config.backend();
    EXPECT_EQ(s.connectTimeout.count(), 250);
    EXPECT_EQ(s.totalTimeout.count(), 750);
    EXPECT_EQ(s.machineId, "007");

    // Zero would mean "no time-out at all" to the transfer: never let it through.
    config.set("netTimeoutMs", "", 0);
    config.set("netConnectTimeoutMs", "", -5);
    s = config.backend();
    // Zero and negative values both fall back to the defaults read before any set.
    EXPECT_EQ(s.totalTimeout, defaults.totalTimeout);
    EXPECT_EQ(s.connectTimeout, defaults.connectTimeout);
}

TEST(AppConfig, ConcurrentWritersAndReadersSeeWholeValues)
{
    AppConfig config(false);
    std::vector<std::thread> threads;
    // Four writers and four readers run together. Readers must see either 0 or 2 languages, and a
    // mode that is empty or one a writer set, never a mix. An ASSERT that fails inside a thread
    // ends only that lambda, but gtest still records the failure.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                config.set("voiceLangIndex", "", i);
                config.set("languageList", t % 2 ? kTwoLanguages : "[]", 0);
                config.setVoiceMode(i % 2 ? "typing" : "trans");
            }
        });
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                const AppConfigValues v = config.snapshot();
                ASSERT_TRUE(v.LanguageList.empty() || v.LanguageList.size() == 2);
                const std::string mode = config.voiceMode();
                ASSERT_TRUE(mode.empty() || mode == "typing" || mode == "trans");
            }
        });
    }
    for (auto &t : threads)
        t.join();
}

// One list of key names for the library and the application: the record knows
// exactly the keys of pellaro/config_keys.h, each once, and each changes it.
TEST(AppConfig, KnowsExactlyTheSharedKeyNames)
{
    // Copies config_key::all so that it can be compared and counted.
    const std::vector<std::string_view> shared(
        std::begin(pellaro::config_key::all), std::end(pellaro::config_key::all));
    // The same names in any order, with none missing on either side.
    EXPECT_THAT(AppConfig::knownKeys(), ::testing::UnorderedElementsAreArray(shared));
    for (const std::string_view key : shared) {
        SCOPED_TRACE(key);
        EXPECT_EQ(std::count(shared.begin(), shared.end(), key), 1);
        TraceCapture capture;
        AppConfig loud(true);
        // Setting each shared key, here to "[]" and 1, must never produce the unknown-key warning,
        // so set handles every shared name.
        loud.set(key, "[]", 1);
        for (const auto &line : capture.lines())
            EXPECT_FALSE(line.starts_with("warring :")) << line;
    }
}
