// One dictation through the public C interface: a hold report, microphone
// reports carrying mSBC frames of a spoken sentence, a release; the local
// dictation service receives the audio and its results come back as events.
#include "ca_file.h"
#include "device/msbc_frame_decoder.h"
#include "device_harness.h"
#include "fake_cloud_http.h"
#include "fake_iat_server.h"
#include "libsbc_codec.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <fstream>

using namespace pellaro;
using namespace pellaro::test;
using fakes::FakeCloudHttp;
using fakes::FakeIatServer;
using fakes::TestCa;

namespace {

// The sentence, spoken by espeak-ng at build time, as 16 kHz mono PCM, cut
// into mSBC frames by libsbc; and what our decoder makes of those frames.
struct Speech {
    std::vector<std::vector<uint8_t>> frames;
    std::vector<uint8_t> pcm;

    Speech()
    {
        std::ifstream in(PELLARO_SPEECH_PCM, std::ios::binary);
        std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_GT(raw.size(), 16000u) << "no speech at " << PELLARO_SPEECH_PCM;
        LibSbc encoder(SbcConfig { .msbc = true });
        MsbcFrameDecoder decoder;
        const std::size_t samples = raw.size() / 2;
        std::vector<int16_t> block(120);
        for (std::size_t at = 0; at + 120 <= samples; at += 120) {
            std::memcpy(block.data(), raw.data() + at * 2, 240);
            auto frame = encoder.encode(block);
            frame.resize(57);
            EXPECT_EQ(decoder.decode(frame), 57);
            const auto out = decoder.pcm();
            pcm.insert(pcm.end(), out.begin(), out.end());
            frames.push_back(std::move(frame));
        }
    }
};

const Speech &speech()
{
    static const Speech s;
    return s;
}

const char *kLanguages = R"([{"attach":"mandarin","code":"en_us","name":"English","transCode":"en"}])";
const std::string kFinalText = "the weather is nice today";

class DictationEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        recorder().take();
        traces_ = std::make_unique<TraceCapture>();
        server_ = std::make_unique<FakeIatServer>(
            ca_.ca().serverCertPem(), ca_.ca().serverKeyPem(), "key-std", "secret-std");

        BizInit(0);
        BizRegCallback(onEvent);
        CloudCredentials c = fullCredentials();
        c.def_iat_appID = "app-std";
        c.def_iat_apiKey = "key-std";
        c.def_iat_Secret = "secret-std";
        Service::current()->identity().setCredentials(c);
        BizSetConfig("goldCoin", "", 1);
        BizSetConfig("iatHost", "127.0.0.1", 0);
        BizSetConfig("iatPort", "", server_->port());
        BizSetConfig("caBundle", ca_.path().c_str(), 0);
        BizSetConfig("languageList", kLanguages, 0);
        BizSetConfig("voiceLangIndex", "", 0);
        BizSetConfig("voicePunctuationSwitch", "on", 0);
        BizSetConfig("voiceMode", "typing", 0);
    }
    void TearDown() override
    {
        BizFree();
        traces_.reset();
        server_.reset();
    }

    static std::vector<Event> dictationEvents()
    {
        std::vector<Event> out;
        for (const auto &e : recorder().events())
            if (e.event == CB_EV_XUNFEI_IAT_CONN_OK || e.event == CB_EV_XUNFEI_IAT_DATA_CONTINUE
                || e.event == CB_EV_XUNFEI_IAT_DATA_FINISH || e.event == CB_EV_VOICE_SEARCH
                || e.event == CB_EV_ERRROR)
                out.push_back(e);
        return out;
    }
    bool traced(std::string_view prefix) const { return traces_->startsWith(prefix); }
    void scriptResults()
    {
        FakeIatServer::Script script;
        script.afterFrame[2] = { FakeIatServer::result(1, { "the", " weather" }) };
        script.afterFrame[5] = { FakeIatServer::result(2, { " is" }) };
        script.afterFrame[8] = { FakeIatServer::result(3, { "the weather is nice" }, 1, "rpl", { 1, 2 }) };
        script.onClosingFrame = { FakeIatServer::result(4, { " today" }, 2) };
        server_->setScript(script);
    }
    void speak(uint8_t hold, uint8_t release, int32_t finalEvent)
    {
        scriptResults();
        feed(Path::Ble, keyReport(hold));
        ASSERT_TRUE(waitUntil([] { return recorder().count(CB_EV_XUNFEI_IAT_CONN_OK) == 1; }));
        for (const auto &frame : speech().frames)
            feed(Path::Ble, micReport(frame));
        feed(Path::Ble, keyReport(release));
        ASSERT_TRUE(waitUntil([&] { return recorder().count(finalEvent) == 1; }));
    }

    // Translation mode with the local translation service behind it.
    std::unique_ptr<FakeCloudHttp> translationService()
    {
        auto ots = std::make_unique<FakeCloudHttp>(FakeCloudHttp::Kind::Translation, ca_.ca().serverCertPem(),
            ca_.ca().serverKeyPem(), "ots-key", "ots-secret");
        CloudCredentials c = Service::current()->identity().credentials();
        c.ots_appId = "ots-app";
        c.ots_Secret = "ots-secret";
        Service::current()->identity().setCredentials(c);
        BizSetConfig("otsHost", ots->host().c_str(), 0);
        BizSetConfig("netTimeoutMs", "", 2000);
        BizSetConfig("languageList",
            R"([{"attach":"mandarin","code":"en_us","name":"English","transCode":"en"},)"
            R"({"attach":"mandarin","code":"zh_cn","name":"Chinese","transCode":"cn"}])",
            0);
        BizSetConfig("voiceTransToIndex", "", 1);
        return ots;
    }

    CaFile ca_ { "e2e" };
    std::unique_ptr<TraceCapture> traces_;
    std::unique_ptr<FakeIatServer> server_;
};

} // namespace

TEST_F(DictationEndToEnd, TypingFromHoldToFinalText)
{
    speak(0x21, 0x22, CB_EV_XUNFEI_IAT_DATA_FINISH);

    const auto sessions = server_->sessions();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_TRUE(sessions[0].signatureOk) << sessions[0].signatureProblem;
    const auto &frames = sessions[0].frames;
    ASSERT_GE(frames.size(), 3u);
    const auto first = nlohmann::json::parse(frames.front());
    EXPECT_EQ(first["common"], (nlohmann::json { { "app_id", "app-std" } }));
    EXPECT_EQ(first["business"],
        (nlohmann::json { { "accent", "mandarin" }, { "domain", "iat" }, { "dwa", "wpgs" },
            { "language", "en_us" }, { "nunum", 1 }, { "ptt", 1 }, { "rlang", "zh-cn" },
            { "vad_eos", 20000 } }));

    // Every decoded byte went out, in order, then exactly one closing frame.
    std::vector<int> statuses;
    std::string sent;
    for (const auto &f : frames) {
        const auto j = nlohmann::json::parse(f);
        statuses.push_back(j["data"]["status"].get<int>());
        const auto a = j["data"]["audio"].get<std::string>();
        std::string bytes(a.size() / 4 * 3, '\0');
        const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char *>(bytes.data()),
            reinterpret_cast<const unsigned char *>(a.data()), static_cast<int>(a.size()));
        ASSERT_GE(n, 0);
        bytes.resize(static_cast<std::size_t>(n) - (a.ends_with("==") ? 2 : a.ends_with("=") ? 1 : 0));
        sent += bytes;
    }
    EXPECT_EQ(sent.size(), speech().pcm.size());
    EXPECT_TRUE(sent == std::string(speech().pcm.begin(), speech().pcm.end()));
    EXPECT_EQ(statuses.front(), 0);
    EXPECT_EQ(statuses.back(), 2);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 2), 1);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 0), 1);

    EXPECT_THAT(dictationEvents(),
        ::testing::ElementsAre(Event { CB_EV_XUNFEI_IAT_CONN_OK, 0, 0, "" },
            Event { CB_EV_XUNFEI_IAT_DATA_CONTINUE, 0, 0, "the weather" },
            Event { CB_EV_XUNFEI_IAT_DATA_CONTINUE, 0, 0, "the weather is" },
            Event { CB_EV_XUNFEI_IAT_DATA_CONTINUE, 0, 0, "the weather is nice" },
            Event { CB_EV_XUNFEI_IAT_DATA_CONTINUE, 0, 0, kFinalText },
            Event { CB_EV_XUNFEI_IAT_DATA_FINISH, 0, 0, kFinalText }));
}

TEST_F(DictationEndToEnd, SearchModeEndsAsASearchQuery)
{
    BizSetConfig("voiceMode", "search", 0);
    speak(0x27, 0x28, CB_EV_VOICE_SEARCH);
    EXPECT_EQ(recorder().eventsOf(CB_EV_VOICE_SEARCH),
        (std::vector<Event> { { CB_EV_VOICE_SEARCH, 0, 0, kFinalText } }));
    EXPECT_EQ(recorder().count(CB_EV_XUNFEI_IAT_DATA_FINISH), 0u);
}

TEST_F(DictationEndToEnd, TranslationModeEndsInTheTranslation)
{
    const auto ots = translationService();
    speak(0x23, 0x24, CB_EV_XUNFEI_IAT_OTS_FINISH);

    EXPECT_EQ(recorder().eventsOf(CB_EV_XUNFEI_IAT_OTS_FINISH),
        (std::vector<Event> { { CB_EV_XUNFEI_IAT_OTS_FINISH, 0, 0, "[en>cn]" + kFinalText } }));
    EXPECT_EQ(recorder().count(CB_EV_XUNFEI_IAT_DATA_FINISH), 0u);
    EXPECT_EQ(recorder().count(CB_EV_ERRROR), 0u);
    const auto requests = ots->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].signatureOk) << requests[0].signatureProblem;
    EXPECT_EQ(requests[0].text, kFinalText);
}

TEST_F(DictationEndToEnd, FailedTranslationTypesNothingAndSaysWhy)
{
    const auto ots = translationService();
    ots->script({ 200, FakeCloudHttp::translationReply("", 10105, "illegal access") });
    speak(0x23, 0x24, CB_EV_XUNFEI_IAT_OTS_FINISH);
    ASSERT_TRUE(waitUntil([] { return recorder().count(CB_EV_ERRROR) == 1; }));

    std::vector<Event> ending;
    for (const auto &e : recorder().take())
        if (e.event == CB_EV_XUNFEI_IAT_OTS_FINISH || e.event == CB_EV_ERRROR)
            ending.push_back(e);
    EXPECT_THAT(ending,
        ::testing::ElementsAre(Event { CB_EV_XUNFEI_IAT_OTS_FINISH, 0, 0, "" },
            Event { CB_EV_ERRROR, 0, 0, R"({"errorcode":-1000,"target":"ots"})" }));
}

TEST_F(DictationEndToEnd, FailedConnectionsEndAtTheRelease)
{
    struct Row {
        const char *name;
        std::function<void()> arrange;
        const char *trace;
    };
    TestCa stranger("Stranger CA");
    const Row rows[] = {
        { "refused handshake",
            [&] {
                FakeIatServer::Script s;
                s.refuseStatus = 401;
                server_->setScript(s);
            },
            "------ conn StatusCode!=101" },
        { "untrusted certificate",
            [&] {
                server_ = std::make_unique<FakeIatServer>(
                    stranger.serverCertPem(), stranger.serverKeyPem(), "key-std", "secret-std");
                BizSetConfig("iatPort", "", server_->port());
            },
            "------ conn err: " },
        { "stalled handshake",
            [&] {
                FakeIatServer::Script s;
                s.stall = FakeIatServer::Script::Stall::BeforeTls;
                server_->setScript(s);
            },
            "------ conn err: handshake timed out" },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        recorder().take();
        traces_->take();
        row.arrange();
        const auto began = std::chrono::steady_clock::now();
        feed(Path::Ble, keyReport(0x21));
        ASSERT_TRUE(waitUntil([&] { return traced(row.trace); }, 8s));
        EXPECT_LT(std::chrono::steady_clock::now() - began, 7s);
        ASSERT_TRUE(waitUntil([] { return Service::current()->devBiz().pcmHelper.ch_state.size() == 0; }));
        for (std::size_t i = 0; i < 20; ++i)
            feed(Path::Ble, micReport(speech().frames[i]));
        feed(Path::Ble, keyReport(0x22));
        ASSERT_TRUE(waitUntil([] { return recorder().count(CB_EV_ERRROR) == 1; }));
        EXPECT_THAT(dictationEvents(),
            ::testing::ElementsAre(Event { CB_EV_XUNFEI_IAT_DATA_FINISH, 0, 0, "" },
                Event { CB_EV_ERRROR, 0, 0, R"({"errorcode":-1000,"target":"xunfei"})" }));
    }
}
