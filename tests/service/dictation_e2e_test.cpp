// One dictation through the public C interface: a hold report, microphone
// reports carrying mSBC frames of a spoken sentence, a release; the local
// dictation service receives the audio and its results come back as events.
#include "ca_file.h"
#include "device/msbc_frame_decoder.h"
#include "device_harness.h"
#include "fake_cloud_http.h"
#include "fake_iat_server.h"
#include "libsbc_codec.h"
#include "table.h"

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
    // Each entry is one 57-byte mSBC frame made from 120 samples, so frame i covers samples 120*i
    // to 120*i+119 of the recording.
    std::vector<std::vector<uint8_t>> frames;
    std::vector<uint8_t> pcm;

    // Reads the whole file as bytes, two per sample, and encodes it in blocks of 120 samples (240
    // bytes). A tail shorter than a block is dropped: 16050 samples give 133 frames and the last
    // 90 samples are lost.
    Speech()
    {
        std::ifstream in(PELLARO_SPEECH_PCM, std::ios::binary);
        std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // 16000 bytes is 8000 samples, half a second at 16 kHz, so this catches a missing or empty
        // file.
        EXPECT_GT(raw.size(), 16000u) << "no speech at " << PELLARO_SPEECH_PCM;
        LibSbc encoder(SbcConfig { .msbc = true });
        MsbcFrameDecoder decoder;
        const std::size_t samples = raw.size() / 2;
        std::vector<int16_t> block(120);
        for (std::size_t at = 0; at + 120 <= samples; at += 120) {
            std::memcpy(block.data(), raw.data() + at * 2, 240);
            auto frame = encoder.encode(block);
            // The encoder's output is cut to 57 bytes, and the decoder must report that it
            // consumed all 57.
            frame.resize(57);
            EXPECT_EQ(decoder.decode(frame), 57);
            // pcm holds what the decoder produces, not the file's samples, because the service
            // sends decoded audio and the tests compare against that.
            const auto out = decoder.pcm();
            pcm.insert(pcm.end(), out.begin(), out.end());
            frames.push_back(std::move(frame));
        }
    }
};

// A function-local static, so the encoding runs once, on first use, and every test in the binary
// shares the result.
const Speech &speech()
{
    static const Speech s;
    return s;
}

// Has a single entry; voiceLangIndex 0 selects it, which gives the language en_us and accent
// mandarin that the first frame must carry.
const char *kLanguages = R"([{"attach":"mandarin","code":"en_us","name":"English","transCode":"en"}])";
// What the scripted results assemble to: the replacement at frame 8 plus the " today" sent in
// reply to the closing frame.
const std::string kFinalText = "the weather is nice today";

class DictationEndToEnd : public ::testing::Test {
protected:
    // The recorder is process-wide, so take() clears events left by earlier tests. The server is
    // created before BizInit so its port can be configured. Its key and secret match the
    // credentials below, which is what lets its signature check pass.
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
    // BizFree runs first so the library's workers stop before the server they may still be
    // connected to is destroyed.
    void TearDown() override
    {
        BizFree();
        traces_.reset();
        server_.reset();
    }

    // Keeps only the dictation outcome events, in order, and leaves out buffer-size reports,
    // heartbeats and the like.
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
    // Results are keyed by how many audio frames the server has received. Result 3 is "rpl" with
    // range {1,2}, so it takes the place of results 1 and 2 instead of being appended.
    void scriptResults()
    {
        FakeIatServer::Script script;
        script.afterFrame[2] = { FakeIatServer::result(1, { "the", " weather" }) };
        script.afterFrame[5] = { FakeIatServer::result(2, { " is" }) };
        script.afterFrame[8] = { FakeIatServer::result(3, { "the weather is nice" }, 1, "rpl", { 1, 2 }) };
        script.onClosingFrame = { FakeIatServer::result(4, { " today" }, 2) };
        server_->setScript(script);
    }
    // Audio is sent only after CONN_OK, so every frame goes over an open connection. Each mode
    // uses its own hold and release codes: 0x21/0x22 for typing, 0x27/0x28 for search, 0x23/0x24
    // for translation.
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
        // The fake translation server uses the same test CA, and its secret matches ots_Secret.
        // voiceTransToIndex 1 selects the added zh_cn entry, whose transCode "cn" is the target.
        // The server is returned so the test can script it and read what it received.
        auto ots = std::make_unique<FakeCloudHttp>(FakeCloudHttp::Kind::Translation, ca_.ca().serverCertPem(),
            ca_.ca().serverKeyPem(), "ots-key", "ots-secret");
        CloudCredentials c = Service::current()->identity().credentials();
        c.ots_appId = "ots-app";
        c.ots_Secret = "ots-secret";
        Service::current()->identity().setCredentials(c);
        BizSetConfig("otsHost", ots->host().c_str(), 0);
        // Bounds how long the translation request may take.
        BizSetConfig("netTimeoutMs", "", 2000);
        BizSetConfig("languageList",
            R"([{"attach":"mandarin","code":"en_us","name":"English","transCode":"en"},)"
            R"({"attach":"mandarin","code":"zh_cn","name":"Chinese","transCode":"cn"}])",
            0);
        BizSetConfig("voiceTransToIndex", "", 1);
        return ots;
    }

    // Declared before server_, so it is built first and SetUp can use its certificate and key.
    CaFile ca_ { "e2e" };
    std::unique_ptr<TraceCapture> traces_;
    std::unique_ptr<FakeIatServer> server_;
};

} // namespace

TEST_F(DictationEndToEnd, TypingFromHoldToFinalText)
{
    speak(0x21, 0x22, CB_EV_XUNFEI_IAT_DATA_FINISH);

    // Exactly one session: the hold opened one connection and no retry opened another.
    const auto sessions = server_->sessions();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_TRUE(sessions[0].signatureOk) << sessions[0].signatureProblem;
    const auto &frames = sessions[0].frames;
    // At least an opening frame, one audio frame and the closing frame.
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
        // EVP_DecodeBlock writes 3 bytes for every 4 characters and counts padding as data. A
        // 4-character block ending in one '=' returns n = 3 but holds only 2 bytes, so one or two
        // bytes are trimmed.
        std::string bytes(a.size() / 4 * 3, '\0');
        const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char *>(bytes.data()),
            reinterpret_cast<const unsigned char *>(a.data()), static_cast<int>(a.size()));
        ASSERT_GE(n, 0);
        bytes.resize(static_cast<std::size_t>(n) - (a.ends_with("==") ? 2 : a.ends_with("=") ? 1 : 0));
        sent += bytes;
    }
    // Byte-for-byte equal to the decoder's output, so no frame was dropped, reordered or
    // duplicated.
    EXPECT_EQ(sent.size(), speech().pcm.size());
    EXPECT_TRUE(sent == std::string(speech().pcm.begin(), speech().pcm.end()));
    EXPECT_EQ(statuses.front(), 0);
    EXPECT_EQ(statuses.back(), 2);
    // Status 0 appears only on the first frame and status 2 only on the last.
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 2), 1);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 0), 1);

    // Each CONTINUE carries the whole text assembled so far, not the new words. The fourth event
    // shows the replacement at work.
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
    // Set before the hold so this session runs in search mode.
    BizSetConfig("voiceMode", "search", 0);
    speak(0x27, 0x28, CB_EV_VOICE_SEARCH);
    EXPECT_EQ(recorder().eventsOf(CB_EV_VOICE_SEARCH),
        (std::vector<Event> { { CB_EV_VOICE_SEARCH, 0, 0, kFinalText } }));
    EXPECT_EQ(recorder().count(CB_EV_XUNFEI_IAT_DATA_FINISH), 0u);
}

TEST_F(DictationEndToEnd, TranslationModeEndsInTheTranslation)
{
    // Kept for the whole test so the server outlives the request.
    const auto ots = translationService();
    speak(0x23, 0x24, CB_EV_XUNFEI_IAT_OTS_FINISH);

    EXPECT_EQ(recorder().eventsOf(CB_EV_XUNFEI_IAT_OTS_FINISH),
        (std::vector<Event> { { CB_EV_XUNFEI_IAT_OTS_FINISH, 0, 0, "[en>cn]" + kFinalText } }));
    EXPECT_EQ(recorder().count(CB_EV_XUNFEI_IAT_DATA_FINISH), 0u);
    EXPECT_EQ(recorder().count(CB_EV_ERRROR), 0u);
    const auto requests = ots->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].signatureOk) << requests[0].signatureProblem;
    // Only the final dictated text is sent for translation, once.
    EXPECT_EQ(requests[0].text, kFinalText);
}

TEST_F(DictationEndToEnd, FailedTranslationTypesNothingAndSaysWhy)
{
    const auto ots = translationService();
    // The HTTP status is 200 but the body carries an error code, so the failure must be read from
    // the reply itself.
    ots->script({ 200, FakeCloudHttp::translationReply("", 10105, "illegal access") });
    speak(0x23, 0x24, CB_EV_XUNFEI_IAT_OTS_FINISH);
    // The error may arrive after OTS_FINISH, which is all that speak waits for.
    ASSERT_TRUE(waitUntil([] { return recorder().count(CB_EV_ERRROR) == 1; }));

    std::vector<Event> ending;
    // take() also empties the recorder.
    for (const auto &e : recorder().take())
        if (e.event == CB_EV_XUNFEI_IAT_OTS_FINISH || e.event == CB_EV_ERRROR)
            ending.push_back(e);
    EXPECT_THAT(ending,
        ::testing::ElementsAre(Event { CB_EV_XUNFEI_IAT_OTS_FINISH, 0, 0, "" },
            Event { CB_EV_ERRROR, 0, 0, R"({"errorcode":-1000,"target":"ots"})" }));
}

// The dictation service takes the connection, then stops reading (it stays
// alive, so the connection does not end): the audio backs up until the send
// queue is full and each further chunk is dropped.  The release does not wait
// for room there beyond a moment: the mouse's reader goes on with its reports,
// more audio than the frame queues hold and a heartbeat after each frame,
// while the send is still stuck.
TEST_F(DictationEndToEnd, StuckSendNeverHoldsTheMouseReader)
{
    constexpr std::size_t kHeardFrames = 200; // before the service stops reading
    FakeIatServer::Script script;
    script.stall = FakeIatServer::Script::Stall::Deaf;
    script.deafAfter = kHeardFrames;
    server_->setScript(script);
    auto service = Service::current();
    // A reference into the service's internals. Its capacity is how a full queue is recognized.
    auto &sendQueue = service->devBiz().pcmHelper.ch_xf_data;
    // Wraps around the sentence so the feed can go on as long as the test needs.
    const auto frame = [](std::size_t i) { return micReport(speech().frames[i % speech().frames.size()]); };

    feed(Path::Usb, keyReport(0x21));
    ASSERT_TRUE(waitUntil([] { return recorder().count(CB_EV_XUNFEI_IAT_CONN_OK) == 1; }));
    constexpr std::size_t kMostFrames = 200000;
    constexpr std::size_t kLookEvery = 64;
    std::size_t fed = 0;
    const auto heardAll = [&] {
        const auto sessions = server_->sessions();
        return !sessions.empty() && sessions[0].frames.size() >= kHeardFrames;
    };
    // The server's sessions are checked only every 64 frames, and kMostFrames bounds the loop if
    // the condition never holds. At fed = 0 the check runs before any frame is fed.
    while (fed < kMostFrames && (fed % kLookEvery != 0 || !heardAll()))
        feed(Path::Usb, frame(fed++));
    ASSERT_TRUE(heardAll()) << "after " << fed << " frames";

    // Stuck: since the service went deaf, a thousand chunks in a row were
    // dropped (each reports 100): the connection took none of them.
    constexpr std::size_t kStuckDrops = 1000;
    // Buffer-size reports that came before this point are not counted toward the run of drops.
    const std::size_t deafFrom = recorder().eventsOf(CB_EV_XUNFEI_IAT_BUFF_SIZE).size();
    const auto stuck = [&] {
        const auto reports = recorder().eventsOf(CB_EV_XUNFEI_IAT_BUFF_SIZE);
        // At least 1000 new reports, the last 1000 all equal to the capacity: every one of them
        // was a drop while the queue was full.
        return reports.size() >= deafFrom + kStuckDrops
            && std::all_of(reports.end() - kStuckDrops, reports.end(),
                [&](const Event &e) { return e.msg1 == static_cast<int64_t>(sendQueue.capacity()); });
    };
    while (fed < kMostFrames && (fed % kLookEvery != 0 || !stuck()))
        feed(Path::Usb, frame(fed++));
    ASSERT_TRUE(stuck()) << "after " << fed << " frames";
    // The release arrives while the send is still stuck.
    feed(Path::Usb, keyReport(0x22));

    const Report heartbeat = keyReport(0x55, 0x85, 80, 2);
    // More frames than the SBC queue, the PCM queue and the helper's own queue can buffer
    // together. A reader blocked anywhere along that path could not get through all the
    // heartbeats.
    const std::size_t after = service->devBiz().ch_hid_sbc_data.capacity()
        + service->devBiz().pcmHelper.ch_data.capacity() + PcmHelper::kQueueSize;
    // On its own thread, so the test can give up after a time limit and still unblock it.
    std::thread reader([&] {
        for (std::size_t i = 0; i < after; ++i) {
            feed(Path::Usb, frame(fed + i));
            feed(Path::Usb, heartbeat);
        }
    });
    // Each heartbeat report raises CB_EV_HEARTBEAT, so the count shows how far the reader got.
    const bool heard = recorder().waitForCount(CB_EV_HEARTBEAT, after, 30s);
    const std::size_t heartbeats = recorder().count(CB_EV_HEARTBEAT);
    if (!heard)
        BizFree(); // what the reader waits on closes: it ends
    reader.join();
    ASSERT_TRUE(heard) << heartbeats << " of " << after << " heartbeats while the send was stuck";

    // Confirms the reader kept going while the send was still blocked, not because it had drained.
    EXPECT_EQ(sendQueue.size(), sendQueue.capacity()) << "the send is still stuck";
    EXPECT_EQ(recorder().count(CB_EV_XUNFEI_IAT_DATA_FINISH), 0u);
    EXPECT_EQ(recorder().count(CB_EV_ERRROR), 0u);
    const auto lines = traces_->lines();
    // The full queue is traced once, not once for every dropped chunk.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                  [](const std::string &l) { return l.starts_with("audio: the send queue stayed full"); }),
        1);
}

enum class Failure { RefusedHandshake, UntrustedCertificate, StalledHandshake };

// trace is the start of the trace line the failure must produce.
struct FailureRow : TableRow {
    Failure failure;
    const char *trace;
};

class FailedDictationEndToEnd : public DictationEndToEnd, public ::testing::WithParamInterface<FailureRow> {
protected:
    // Refused: the upgrade is answered with 401. Untrusted: a new server whose certificate comes
    // from a CA that is not in caBundle, so the port must be set again. Stalled: the server stops
    // before TLS, so only the client's handshake timeout ends the attempt.
    void arrange(Failure failure)
    {
        FakeIatServer::Script script;
        switch (failure) {
        case Failure::RefusedHandshake:
            script.refuseStatus = 401;
            server_->setScript(script);
            break;
        case Failure::UntrustedCertificate:
            server_ = std::make_unique<FakeIatServer>(
                stranger_.serverCertPem(), stranger_.serverKeyPem(), "key-std", "secret-std");
            BizSetConfig("iatPort", "", server_->port());
            break;
        case Failure::StalledHandshake:
            script.stall = FakeIatServer::Script::Stall::BeforeTls;
            server_->setScript(script);
            break;
        }
    }

    // A separate CA that is never written to the bundle file.
    TestCa stranger_ { "Stranger CA" };
};

TEST_P(FailedDictationEndToEnd, EndsAtTheRelease)
{
    const FailureRow &row = GetParam();
    arrange(row.failure);
    const auto began = std::chrono::steady_clock::now();
    feed(Path::Ble, keyReport(0x21));
    ASSERT_TRUE(waitUntil([&] { return traced(row.trace); }, 8s));
    // The failure must show within 7 s of the hold, so the handshake timeout is shorter than that.
    EXPECT_LT(std::chrono::steady_clock::now() - began, 7s);
    // Waits until the state queue is drained, so the audio below arrives after the failed
    // connection has been handled.
    ASSERT_TRUE(waitUntil([] { return Service::current()->devBiz().pcmHelper.ch_state.size() == 0; }));
    // Frames that arrive after the failure, with no connection to take them.
    for (std::size_t i = 0; i < 20; ++i)
        feed(Path::Ble, micReport(speech().frames[i]));
    feed(Path::Ble, keyReport(0x22));
    ASSERT_TRUE(waitUntil([] { return recorder().count(CB_EV_ERRROR) == 1; }));
    // The release ends the session with an empty DATA_FINISH and then one error naming the
    // dictation target.
    EXPECT_THAT(dictationEvents(),
        ::testing::ElementsAre(Event { CB_EV_XUNFEI_IAT_DATA_FINISH, 0, 0, "" },
            Event { CB_EV_ERRROR, 0, 0, R"({"errorcode":-1000,"target":"xunfei"})" }));
}

INSTANTIATE_TEST_SUITE_P(Rows, FailedDictationEndToEnd,
    ::testing::Values(
        FailureRow { "refused handshake", Failure::RefusedHandshake, "------ conn StatusCode!=101" },
        FailureRow { "untrusted certificate", Failure::UntrustedCertificate, "------ conn err: " },
        FailureRow {
            "stalled handshake", Failure::StalledHandshake, "------ conn err: handshake timed out" }),
    RowName());
