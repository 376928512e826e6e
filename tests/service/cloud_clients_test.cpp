// The translation and OCR clients through the public C interface, against
// local HTTPS stand-ins of both services that check every signature.
#include "backend/net_helper.h"
#include "ca_file.h"
#include "cloud/ots_client.h"
#include "core/bounded_queue.h"
#include "device_harness.h"
#include "fake_cloud_http.h"
#include "stdout_capture.h"
#include "test_ca.h"
#include "trace_capture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <functional>
#include <unistd.h>

using namespace pellaro;
using namespace pellaro::test;
using fakes::FakeCloudHttp;
using fakes::TestCa;
using pellaro::test::StdoutCapture;

namespace {

// Passed as BizNet's tag; every selection-translation event must carry it in msg2.
constexpr int kTag = 7;
const char *kLanguages = R"([{"code":"en_us","name":"English","transCode":"en"},)"
                         R"({"code":"zh_cn","name":"Chinese","transCode":"cn"}])";
// Set as netTimeoutMs. Stalled rows must end within it plus 3000 ms, and finalEvents waits up to
// it plus 4000 ms.
constexpr int kTimeoutMs = 1500;

// One expected event; `prefix` compares only the beginning of the text.
struct Expected {
    int event;
    int64_t msg1;
    std::string data;
    bool prefix = false;
};

// The counts are compared with ASSERT first, so indexing got[i] below stays in range. Each event
// must carry msg2. Prefix rows check only that the text starts with want.data, since rfind at
// position 0 returns 0 only then.
void expectEvents(const std::vector<Event> &got, const std::vector<Expected> &want, int64_t msg2)
{
    ASSERT_EQ(got.size(), want.size()) << ::testing::PrintToString(got);
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("event " + std::to_string(i) + " " + ::testing::PrintToString(got[i]));
        EXPECT_EQ(got[i].event, want[i].event);
        EXPECT_EQ(got[i].msg1, want[i].msg1);
        EXPECT_EQ(got[i].msg2, msg2);
        if (want[i].prefix)
            EXPECT_EQ(got[i].data.rfind(want[i].data, 0), 0u);
        else
            EXPECT_EQ(got[i].data, want[i].data);
        // No failure text carries the peer's address or a signed URL.
        EXPECT_EQ(got[i].data.find("127.0.0.1"), std::string::npos);
        EXPECT_EQ(got[i].data.find("authorization"), std::string::npos);
    }
}

// A row's name as a test name: letters and digits, "_" for the rest.
template <typename Row> std::string rowName(const ::testing::TestParamInfo<Row> &param)
{
    std::string name = param.param.name;
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// Starts from fullCredentials() and sets the app ids and the secrets that the fakes check,
// "ots-secret" and "ocr-secret".
CloudCredentials cloudCredentials()
{
    CloudCredentials c = fullCredentials();
    c.ots_appId = "ots-app";
    c.ots_Secret = "ots-secret";
    c.ocr_appId = "ocr-app";
    c.ocr_Secret = "ocr-secret";
    return c;
}

class CloudClients : public ::testing::Test {
public:
    void SetUp() override
    {
        // The recorder is emptied and trace capture begins before the library starts, so each test
        // sees only its own events and traces.
        recorder().take();
        traces_ = std::make_unique<TraceCapture>();
        ots_ = std::make_unique<FakeCloudHttp>(FakeCloudHttp::Kind::Translation, ca_.ca().serverCertPem(),
            ca_.ca().serverKeyPem(), "ots-key", "ots-secret");
        ocr_ = std::make_unique<FakeCloudHttp>(FakeCloudHttp::Kind::Ocr, ca_.ca().serverCertPem(),
            ca_.ca().serverKeyPem(), "ocr-key", "ocr-secret");

        BizInit(0);
        BizRegCallback(onEvent);
        Service::current()->identity().setCredentials(cloudCredentials());
        // One gold coin passes the coin check; the "no coins" rows set it to 0. Indexes 0 and 1
        // pick en_us and zh_cn from kLanguages, whose transCodes en and cn give the "[en>cn]"
        // prefix and the from/to pair in the request body.
        BizSetConfig("goldCoin", "", 1);
        BizSetConfig("caBundle", ca_.path().c_str(), 0);
        BizSetConfig("otsHost", ots_->host().c_str(), 0);
        BizSetConfig("ocrHost", ocr_->host().c_str(), 0);
        BizSetConfig("netTimeoutMs", "", kTimeoutMs);
        BizSetConfig("languageList", kLanguages, 0);
        BizSetConfig("huaCiTransCodeFromIndex", "", 0);
        BizSetConfig("huaCiTransCodeToIndex", "", 1);
        BizSetConfig("ocrTransCodeFromIndex", "", 0);
        BizSetConfig("ocrTransCodeToIndex", "", 1);
    }
    void TearDown() override
    {
        // The library is freed before the trace capture and the fakes are destroyed.
        BizFree();
        traces_.reset();
        ots_.reset();
        ocr_.reset();
    }

    void setCredentials(const std::function<void(CloudCredentials &)> &change)
    {
        // Starts from the base credentials on every call, so a row differs only by its own change.
        CloudCredentials c = cloudCredentials();
        change(c);
        Service::current()->identity().setCredentials(c);
    }
    // Replaces a stand-in with one whose certificate no trusted CA issued.
    void untrust(FakeCloudHttp::Kind kind)
    {
        // The replacement serves a certificate issued by stranger_, which is not in the CA bundle.
        // The host is configured again because a new instance has its own host, and rows using it
        // expect no request to reach it.
        const bool ots = kind == FakeCloudHttp::Kind::Translation;
        auto &fake = ots ? ots_ : ocr_;
        fake = std::make_unique<FakeCloudHttp>(kind, stranger_.serverCertPem(), stranger_.serverKeyPem(),
            ots ? "ots-key" : "ocr-key", ots ? "ots-secret" : "ocr-secret");
        BizSetConfig(ots ? "otsHost" : "ocrHost", fake->host().c_str(), 0);
    }

    // Waits for the final event of a request and returns everything reported.
    static std::vector<Event> finalEvents(std::initializer_list<int> finals)
    {
        // Waits until any final code is recorded, then 50 ms more. An event arriving after the
        // final one is then taken too and breaks the count in expectEvents.
        EXPECT_TRUE(waitUntil(
            [&] {
                std::size_t n = 0;
                for (int code : finals)
                    n += recorder().count(code);
                return n > 0;
            },
            std::chrono::milliseconds(kTimeoutMs + 4000)));
        std::this_thread::sleep_for(50ms); // nothing may follow the final event
        return recorder().take();
    }

    // ca_ issues the fakes' certificates and its path is configured as caBundle; stranger_ is a
    // separate CA outside that bundle.
    CaFile ca_ { "cloud" };
    TestCa stranger_ { "Stranger CA" };
    std::unique_ptr<TraceCapture> traces_;
    std::unique_ptr<FakeCloudHttp> ots_;
    std::unique_ptr<FakeCloudHttp> ocr_;
};

// --- Word-selection translation: BizNet(CB_EV_XUNFEI_HUACI_OTS_FINISH, text) ---

struct SelectionRow {
    const char *name;
    std::function<void(CloudClients &, FakeCloudHttp &)> arrange;
    std::vector<Expected> events;
    // Requests the fake recorded; rows refused before sending, such as a missing key or no coins,
    // expect 0.
    std::size_t requests; // reaching the service
};

class SelectionTranslation : public CloudClients, public ::testing::WithParamInterface<SelectionRow> { };

TEST_P(SelectionTranslation, EndsInOneEvent)
{
    const SelectionRow &row = GetParam();
    // A null arrange keeps the fake's default reply, which the "translated" row shows as "[en>cn]"
    // plus the text.
    if (row.arrange)
        row.arrange(*this, *ots_);
    // Wall time is bounded, so even the stalled row must be ended by the configured timeout.
    const auto began = std::chrono::steady_clock::now();
    BizNet(CB_EV_XUNFEI_HUACI_OTS_FINISH, "hello world", "", kTag, onEvent);
    const auto events = finalEvents({ CB_EV_XUNFEI_HUACI_OTS_FINISH, CB_EV_COIN_NOT_ENOUGH });
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(kTimeoutMs + 3000));
    expectEvents(events, row.events, kTag);
    EXPECT_EQ(ots_->requests().size(), row.requests);
}

// A reply that is not JSON is reported with the JSON parser's error text, matched by prefix only.
const Expected kNotJson { CB_EV_XUNFEI_HUACI_OTS_FINISH, -1, "[json.exception.parse_error.101]", true };

// A stale secret is refused by the fake after one request, with its own text. A missing dictation
// key, no coins, or a target index past the two listed languages each end with no request sent.
INSTANTIATE_TEST_SUITE_P(Rows, SelectionTranslation,
    ::testing::Values(SelectionRow { "translated", nullptr,
                          { { CB_EV_XUNFEI_HUACI_OTS_FINISH, 0, "[en>cn]hello world" } }, 1 },
        SelectionRow { "service error code",
            [](auto &, auto &ots) {
                ots.script({ 200, FakeCloudHttp::translationReply("", 10105, "illegal access") });
            },
            { { CB_EV_XUNFEI_HUACI_OTS_FINISH, -1, "illegal access" } }, 1 },
        SelectionRow { "error code without message",
            [](auto &, auto &ots) {
                // A nonzero code without a message gives -1 with empty text.
                ots.script({ 200, R"({"code":10110,"sid":"s"})" });
            },
            { { CB_EV_XUNFEI_HUACI_OTS_FINISH, -1, "" } }, 1 },
        SelectionRow { "not json",
            [](auto &, auto &ots) {
                ots.script({ 502, "<html>Bad Gateway: hello world</html>" });
            },
            { kNotJson }, 1 },
        SelectionRow { "empty result",
            [](auto &, auto &ots) {
                ots.script({ 200, R"({"code":0,"message":"success","sid":"s"})" });
            },
            { { CB_EV_XUNFEI_HUACI_OTS_FINISH, 0, "" } }, 1 },
        SelectionRow { "code 0 beside a member of another type",
            [](auto &, auto &ots) {
                // sid is a number here; with code 0 the result is still read, so a member of
                // another type does not fail the reply.
                ots.script(
                    { 200, R"({"code":0,"sid":5,"data":{"result":{"trans_result":{"dst":"fine"}}}})" });
            },
            { { CB_EV_XUNFEI_HUACI_OTS_FINISH, 0, "fine" } }, 1 },
        SelectionRow { "signature refused (401)",
            [](auto &fx, auto &) { fx.setCredentials([](CloudCredentials &c) { c.ots_Secret = "stale"; }); },
            { { CB_EV_XUNFEI_HUACI_OTS_FINISH, -1, "HMAC signature does not match" } }, 1 },
        SelectionRow { "stalled service",
            [](auto &, auto &ots) {
                // The third field holds the reply back, so only the client's timeout ends the
                // request.
                ots.script({ 200, "", true });
            },
            { { CB_EV_XUNFEI_HUACI_OTS_FINISH, -1, "Timeout was reached" } }, 1 },
        SelectionRow { "untrusted certificate",
            [](auto &fx, auto &) { fx.untrust(FakeCloudHttp::Kind::Translation); },
            { { CB_EV_XUNFEI_HUACI_OTS_FINISH, -1, "SSL peer certificate", true } }, 0 },
        SelectionRow { "dictation key missing",
            [](auto &fx, auto &) { fx.setCredentials([](CloudCredentials &c) { c.iat_apiKey.clear(); }); },
            { { CB_EV_XUNFEI_HUACI_OTS_FINISH, -1, "Authentication Error!" } }, 0 },
        SelectionRow { "no coins",
            [](auto &, auto &) {
                // With no gold and negative silver coins, the request is refused before anything
                // is sent.
                BizSetConfig("goldCoin", "", 0);
                BizSetConfig("silverCoin", "", -3);
            },
            { { CB_EV_COIN_NOT_ENOUGH, 0, "" } }, 0 },
        SelectionRow { "language outside the list",
            [](auto &, auto &) { BizSetConfig("huaCiTransCodeToIndex", "", 2); },
            { { CB_EV_XUNFEI_HUACI_OTS_FINISH, -1, "Translation language not available!" } }, 0 }),
    rowName<SelectionRow>);

TEST_F(CloudClients, TranslationRequestAsTheServiceSeesIt)
{
    // Non-ASCII text must reach the service unchanged, signed, over HTTP/1.1, with the app id and
    // en to cn in the JSON body.
    BizNet(CB_EV_XUNFEI_HUACI_OTS_FINISH, "你好, world", "", kTag, onEvent);
    finalEvents({ CB_EV_XUNFEI_HUACI_OTS_FINISH });
    const auto requests = ots_->requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto &rec = requests[0];
    EXPECT_TRUE(rec.signatureOk) << rec.signatureProblem;
    EXPECT_EQ(rec.version, "HTTP/1.1");
    EXPECT_EQ(rec.text, "你好, world");
    const auto body = nlohmann::json::parse(rec.body);
    EXPECT_EQ(body["common"]["app_id"], "ots-app");
    EXPECT_EQ(body["business"], (nlohmann::json { { "from", "en" }, { "to", "cn" } }));
    const auto accept = rec.headers.find("Accept");
    ASSERT_NE(accept, rec.headers.end());
    EXPECT_EQ(accept->second, "application/json,version=1.0");
}

// The stand-in checks what the service checks: a body that its digest does
// not cover, or a date out of the allowed window, is refused.
TEST_F(CloudClients, TheStandInRefusesWhatTheServiceRefuses)
{
    // Builds the body and signed headers with the client's own functions and posts them directly;
    // with anyStatus set, the 401 replies come back as statuses to compare.
    const std::string body = ots::requestBody("ots-app", "hello", "en", "cn");
    NetOptions options;
    options.caBundle = ca_.path();
    options.anyStatus = true;
    const std::string url = "https://" + ots_->host() + "/v2/ots";
    const auto now = std::chrono::system_clock::now();

    auto headers = ots::requestHeaders(ots_->host(), body, "ots-key", "ots-secret", now);
    EXPECT_EQ(netPostWithHeader(url, body, &headers, options).status, 200);
    // The headers were signed for body, so one added space breaks the digest.
    EXPECT_EQ(netPostWithHeader(url, body + " ", &headers, options).status, 401);
    // A date six minutes old falls outside the window the fake allows.
    headers = ots::requestHeaders(ots_->host(), body, "ots-key", "ots-secret", now - std::chrono::minutes(6));
    EXPECT_EQ(netPostWithHeader(url, body, &headers, options).status, 401);
    const auto requests = ots_->requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_TRUE(requests[0].signatureOk) << requests[0].signatureProblem;
    EXPECT_EQ(requests[1].signatureProblem, "digest does not match the body");
    EXPECT_EQ(requests[2].signatureProblem.rfind("date ", 0), 0u);
}

// --- OCR: BizOcr(image) ---------------------------------------------------

struct OcrRow {
    const char *name;
    std::function<void(CloudClients &, FakeCloudHttp &ocr, FakeCloudHttp &ots)> arrange;
    std::vector<Expected> events;
    std::size_t requests; // reaching the OCR service
};

class Recognition : public CloudClients, public ::testing::WithParamInterface<OcrRow> { };

// The image sent in each OCR request; its base64 text must appear unchanged in the body.
const std::string kImage
    = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==";
constexpr int kOcr = CB_EV_XUNFEI_OCR_FINISH;
constexpr int kOcrOts = CB_EV_XUNFEI_OCR_OTS_FINISH;

TEST_P(Recognition, EndsInItsEventsInOrder)
{
    const OcrRow &row = GetParam();
    if (row.arrange)
        row.arrange(*this, *ocr_, *ots_);
    const auto began = std::chrono::steady_clock::now();
    BizOcr(kImage.c_str());
    const auto events = finalEvents({ kOcr, CB_EV_COIN_NOT_ENOUGH });
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(kTimeoutMs + 3000));
    // BizOcr carries no run number, so every event has msg2 0.
    expectEvents(events, row.events, 0);
    const auto requests = ocr_->requests();
    ASSERT_EQ(requests.size(), row.requests);
    if (!requests.empty()) {
        EXPECT_EQ(requests[0].version, "HTTP/1.1");
        // Parsing without exceptions yields a discarded value for bad JSON, which is checked next
        // instead of throwing.
        const auto body = nlohmann::json::parse(requests[0].body, nullptr, false);
        ASSERT_FALSE(body.is_discarded());
        EXPECT_EQ(body["payload"]["image"]["image"], kImage);
        EXPECT_EQ(body["header"]["app_id"], "ocr-app");
    }
}

// The same rows as one run of a caller's: every event carries the run's
// number, the coin refusal and the failures included.
TEST_P(Recognition, CarriesItsRunInEveryEvent)
{
    const OcrRow &row = GetParam();
    if (row.arrange)
        row.arrange(*this, *ocr_, *ots_);
    // 41 only has to differ from 0, the msg2 that BizOcr gives.
    constexpr int64_t kRun = 41;
    BizOcrRun(kImage.c_str(), kRun);
    expectEvents(finalEvents({ kOcr, CB_EV_COIN_NOT_ENOUGH }), row.events, kRun);
    EXPECT_EQ(ocr_->requests().size(), row.requests);
}

// A service error without payload and a 401 end alike: msg1 0 and a parse error of the reply
// document.
const Expected kEmptyDocument { kOcr, 0,
    "ParseOCRResponse err:json unmarshal error: [json.exception.parse_error.101]", true };

// A successful run reports the translation (kOcrOts) before the recognition (kOcr with msg1 1). A
// failed translation still reports recognition with msg1 1. A source index of 9, past the two
// languages, skips the translation event altogether.
INSTANTIATE_TEST_SUITE_P(Rows, Recognition,
    ::testing::Values(OcrRow { "recognised and translated", nullptr,
                          { { kOcrOts, 0, "[en>cn]recognised text" }, { kOcr, 1, "recognised text" } }, 1 },
        OcrRow { "empty whole text", [](auto &, auto &ocr, auto &) { ocr.setRecognisedText(""); },
            { { kOcrOts, 0, "[en>cn]" }, { kOcr, 1, "" } }, 1 },
        OcrRow { "service error without payload",
            [](auto &, auto &ocr, auto &) {
                ocr.script({ 200, FakeCloudHttp::ocrErrorReply(10163, "param validate") });
            },
            { kEmptyDocument }, 1 },
        OcrRow { "not json",
            [](auto &, auto &ocr, auto &) {
                // A 500 with an HTML body is reported under "josn Unmarshal err:", matched by
                // prefix.
                ocr.script({ 500, "<html>oops</html>" });
            },
            { { kOcr, 0, "josn Unmarshal err:[json.exception.parse_error.101]", true } }, 1 },
        OcrRow { "status as a number",
            [](auto &, auto &ocr, auto &) {
                // status is a number where the reader expects otherwise, so unmarshalling fails.
                ocr.script({ 200,
                    R"({"header":{"code":0},"payload":{"recognizeDocumentRes":{"status":3,"text":""}}})" });
            },
            { { kOcr, 0, "josn Unmarshal err:json: cannot unmarshal number", true } }, 1 },
        OcrRow { "signature refused (401)",
            [](auto &fx, auto &, auto &) {
                fx.setCredentials([](CloudCredentials &c) { c.ocr_Secret = "stale"; });
            },
            { kEmptyDocument }, 1 },
        OcrRow { "stalled service",
            [](auto &, auto &ocr, auto &) {
                // The held reply lets the timeout end the request, reported under "ocr net err2:".
                ocr.script({ 200, "", true });
            },
            { { kOcr, 0, "ocr net err2:Timeout was reached" } }, 1 },
        OcrRow { "untrusted certificate",
            [](auto &fx, auto &, auto &) { fx.untrust(FakeCloudHttp::Kind::Ocr); },
            { { kOcr, 0, "ocr net err2:SSL peer certificate", true } }, 0 },
        OcrRow { "translation key missing",
            [](auto &fx, auto &, auto &) {
                // Clearing the translation key refuses the OCR run before any request, with msg1
                // 0.
                fx.setCredentials([](CloudCredentials &c) { c.ots_apiKey.clear(); });
            },
            { { kOcr, 0, "Authentication Error!" } }, 0 },
        OcrRow { "no coins", [](auto &, auto &, auto &) { BizSetConfig("goldCoin", "", 0); },
            { { CB_EV_COIN_NOT_ENOUGH, 0, "" } }, 0 },
        OcrRow { "translation language outside the list",
            [](auto &, auto &, auto &) { BizSetConfig("ocrTransCodeFromIndex", "", 9); },
            { { kOcr, 1, "recognised text" } }, 1 },
        OcrRow { "translation fails",
            [](auto &, auto &, auto &ots) {
                // A failed translation reports -1 under kOcrOts, yet recognition is still
                // delivered.
                ots.script({ 200, FakeCloudHttp::translationReply("", 10105, "illegal access") });
            },
            { { kOcrOts, -1, "illegal access" }, { kOcr, 1, "recognised text" } }, 1 }),
    rowName<OcrRow>);

// A run whose service holds its answer, then a newer run answered at once:
// the newer run's events come first, the held run's after its release, each
// under its own number.
TEST_F(CloudClients, AHeldRunAnswersAfterANewerOneUnderItsOwnNumber)
{
    // The fourth field holds this reply until release(). Waiting for the recorded request makes
    // sure run 1 is in flight before run 2 starts.
    ocr_->script({ 200, FakeCloudHttp::ocrReply("first text"), false, true });
    BizOcrRun(kImage.c_str(), 1);
    ASSERT_TRUE(waitUntil([&] { return ocr_->requests().size() == 1; }, 5s));
    BizOcrRun(kImage.c_str(), 2);
    // Run 2 gets the fake's default "recognised text" reply.
    ASSERT_TRUE(recorder().waitForCount(kOcr, 1));
    std::this_thread::sleep_for(50ms); // the held run adds nothing meanwhile
    expectEvents(
        recorder().take(), { { kOcrOts, 0, "[en>cn]recognised text" }, { kOcr, 1, "recognised text" } }, 2);
    // Once released, the held run reports its own text under msg2 1.
    ocr_->release();
    expectEvents(
        finalEvents({ kOcr }), { { kOcrOts, 0, "[en>cn]first text" }, { kOcr, 1, "first text" } }, 1);
}

// --- Usage records of successful translations ------------------------------

TEST_F(CloudClients, EachSuccessfulTranslationQueuesItsUsageRecord)
{
    struct Row {
        int64_t event;
        int64_t duration;
        int kind; // 0: none
    };
    // Each finishing event maps to a usage kind: dictation 2, selection 5, OCR translation 4, and
    // CB_EV_NET_POST none. Only kind 2 keeps its duration, so the selection row with duration 9
    // expects Duration 0.
    const Row rows[] = { { CB_EV_XUNFEI_IAT_OTS_FINISH, 4, 2 }, { CB_EV_XUNFEI_HUACI_OTS_FINISH, 9, 5 },
        { CB_EV_XUNFEI_OCR_OTS_FINISH, 9, 4 }, { CB_EV_NET_POST, 9, 0 } };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.event);
        // A fresh queue per row, so its size counts only that row's record; ctx is a copy whose
        // usage points at it.
        BoundedQueue<ChanMsg> usage { 10 };
        auto ctx = Service::current()->translationContext();
        ctx.usage = &usage;
        const auto outcome = ots::translate(ctx, "text", row.event, "en", "cn", row.duration);
        EXPECT_EQ(outcome.kind, ots::Outcome::Translated);
        if (row.kind == 0) {
            EXPECT_EQ(usage.size(), 0u);
            continue;
        }
        ASSERT_EQ(usage.size(), 1u);
        const auto msg = usage.pop();
        ASSERT_TRUE(msg);
        EXPECT_EQ(msg->ID, row.kind);
        EXPECT_EQ(msg->AUData.Duration, row.kind == 2 ? row.duration : 0);
    }
    // A failure queues nothing.
    ots_->script({ 200, FakeCloudHttp::translationReply("", 10105, "illegal access") });
    // With the fake scripted to refuse, translate reports Failed and the queue stays empty.
    BoundedQueue<ChanMsg> usage { 10 };
    auto ctx = Service::current()->translationContext();
    ctx.usage = &usage;
    EXPECT_EQ(
        ots::translate(ctx, "text", CB_EV_XUNFEI_HUACI_OTS_FINISH, "en", "cn", 0).kind, ots::Outcome::Failed);
    EXPECT_EQ(usage.size(), 0u);
}

// --- Traces ------------------------------------------------------------------

TEST_F(CloudClients, TracesCarryNeitherSecretsNorUserText)
{
    // Each distinctive text appears in some request or reply, so finding one in a trace shows it
    // was logged.
    ocr_->setRecognisedText("secret screen words");
    BizOcr(kImage.c_str());
    finalEvents({ kOcr });
    BizNet(CB_EV_XUNFEI_HUACI_OTS_FINISH, "private selection", "", kTag, onEvent);
    finalEvents({ CB_EV_XUNFEI_HUACI_OTS_FINISH });
    // A 502 whose body repeats the selection checks that failure paths do not trace reply bodies
    // either.
    ots_->script({ 502, "<html>private selection</html>" });
    BizNet(CB_EV_XUNFEI_HUACI_OTS_FINISH, "private selection", "", kTag, onEvent);
    finalEvents({ CB_EV_XUNFEI_HUACI_OTS_FINISH });

    const auto traces = traces_->take();
    ASSERT_FALSE(traces.empty());
    // Includes the first 16 characters of the image, which would appear if a request body were
    // traced.
    const std::vector<std::string> secrets = { "ots-secret", "ocr-secret", "ots-key", "ocr-key",
        "authorization", "signature", "secret screen words", "private selection", kImage.substr(0, 16) };
    bool sawUrl = false;
    for (const auto &line : traces) {
        for (const auto &secret : secrets)
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        // The OCR path must appear, so an empty or muted trace cannot pass the checks above.
        sawUrl = sawUrl || line.find("/v1/private/hh_ocr_recognize_doc") != std::string::npos;
    }
    EXPECT_TRUE(sawUrl); // scheme, host and path are traced
}

} // namespace

// The same requests with the library's own trace writer: what it prints lands
// on the real standard output, which is read back here.
TEST(CloudClientsEndToEnd, NothingSecretOrPrivateReachesTheRealStandardOutput)
{
    const CaFile ca("cloud-out");
    FakeCloudHttp ots(FakeCloudHttp::Kind::Translation, ca.ca().serverCertPem(), ca.ca().serverKeyPem(),
        "ots-key", "ots-secret");
    FakeCloudHttp ocr(
        FakeCloudHttp::Kind::Ocr, ca.ca().serverCertPem(), ca.ca().serverKeyPem(), "ocr-key", "ocr-secret");
    ocr.setRecognisedText("secret screen words");
    // Two translation replies: one for the OCR run's translation of the recognised text, one for
    // the selection.
    ots.script({ 200, FakeCloudHttp::translationReply("private translation") });
    ots.script({ 200, FakeCloudHttp::translationReply("private translation") });
    // Earlier events are cleared so the counts below see only this run.
    recorder().take();

    StdoutCapture capture;
    ASSERT_TRUE(capture.active());
    // Nothing below may fail before finish(): a failure message would land in
    // the capture.
    BizInit(0);
    BizRegCallback(onEvent);
    Service::current()->identity().setCredentials(cloudCredentials());
    BizSetConfig("goldCoin", "", 1);
    BizSetConfig("caBundle", ca.path().c_str(), 0);
    BizSetConfig("otsHost", ots.host().c_str(), 0);
    BizSetConfig("ocrHost", ocr.host().c_str(), 0);
    BizSetConfig("languageList", kLanguages, 0);
    BizSetConfig("huaCiTransCodeToIndex", "", 1);
    BizSetConfig("ocrTransCodeToIndex", "", 1);
    BizOcr(kImage.c_str());
    const bool recognised = waitUntil([] { return recorder().count(kOcr) == 1; }, 10s);
    BizNet(CB_EV_XUNFEI_HUACI_OTS_FINISH, "private selection", "", kTag, onEvent);
    const bool translated
        = waitUntil([] { return recorder().count(CB_EV_XUNFEI_HUACI_OTS_FINISH) == 1; }, 10s);
    // BizFree ends the library before the capture is finished, so all of its output is read.
    BizFree();
    const std::string out = capture.finish();

    // Both requests went through, signed ...
    ASSERT_TRUE(recognised);
    ASSERT_TRUE(translated);
    // The recognised text reaches the callback intact; only the traces leave it out.
    EXPECT_EQ(recorder().eventsOf(kOcr), (std::vector<Event> { { kOcr, 1, 0, "secret screen words" } }));
    EXPECT_EQ(recorder().eventsOf(CB_EV_XUNFEI_HUACI_OTS_FINISH),
        (std::vector<Event> { { CB_EV_XUNFEI_HUACI_OTS_FINISH, 0, kTag, "private translation" } }));
    for (const auto &request : ots.requests())
        EXPECT_TRUE(request.signatureOk) << request.signatureProblem;
    for (const auto &request : ocr.requests())
        EXPECT_TRUE(request.signatureOk) << request.signatureProblem;
    // ... their traces went to standard output ...
    EXPECT_NE(out.find("otsTrans--> <17 bytes> en cn"), std::string::npos) << out;
    EXPECT_NE(out.find("完整文本: <19 bytes>"), std::string::npos) << out;
    // ... and none of them carries a secret, a signature or user text.
    const std::vector<std::string> secrets
        = { "ots-secret", "ocr-secret", "ots-key", "ocr-key", "ots-app", "authorization", "signature", "hmac",
              "secret screen words", "private selection", "private translation", kImage.substr(0, 16) };
    for (const auto &secret : secrets)
        EXPECT_EQ(out.find(secret), std::string::npos) << secret << " in:\n" << out;
}
