// The device information request against a local backend: what it sends, what
// every reply does to the identity store, and what reaches the callback.
#include "backend/device_info.h"
#include "core/trace.h"
#include "fake_backend.h"
#include "held_gate.h"
#include "library/service.h"
#include "reply_sealer.h"

#include <pellaro/biz.h>

#include "event_record.h"
#include "stdout_capture.h"
#include "trace_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

using namespace pellaro;
using namespace std::chrono_literals;
using namespace pellaro::test;
using pellaro::test::FakeBackend;
using pellaro::test::sealBytes;
using pellaro::test::sealField;

namespace {

// Sent as the sign query parameter, and also listed among the secrets that must not appear in
// traces.
const std::string kSign = "qwer";
// This text is what the request body carries as deviceID.
const std::string kSerial = "01AB0C";

const std::string kCredentialsJson
    = R"({"def_iat_appID":"cred-da","def_iat_apiKey":"cred-dk","def_iat_Secret":"cred-ds",)"
      R"("iat_appID":"cred-ia","iat_apiKey":"cred-ik","iat_Secret":"cred-is",)"
      R"("ots_appId":"cred-oa","ots_apiKey":"cred-ok","ots_Secret":"cred-os",)"
      R"("ocr_appId":"cred-ca","ocr_apiKey":"cred-ck","ocr_Secret":"cred-cs"})";
// The positional fields follow the key order of kCredentialsJson, so credentials decrypted from
// that JSON must compare equal to this value.
const CloudCredentials kCredentials { "cred-da", "cred-dk", "cred-ds", "cred-ia", "cred-ik", "cred-is",
    "cred-oa", "cred-ok", "cred-os", "cred-ca", "cred-ck", "cred-cs" };
const std::string kRegistration = R"({"userToken":"tok-42","nick":"amy","phone":"13800000000"})";
// aiotEnable 1 is what lets a reply's aiotEngine member count; the iccid, imei and model values
// reappear in kAiotSettings.
const std::string kRegistrationAiot
    = R"({"userToken":"tok-42","aiotEnable":1,"iccid":"8986","imei":"3569","model":"PM-1"})";
// The port is sent as the number 1883.9, while kAiotSettings expects the text "1883": the fraction
// is dropped when the number becomes text.
const std::string kAiotJson
    = R"({"product_key":"cGs=","product_id":"P9","mqtt_adress":"broker.local","mqtt_port":1883.9})";
// What kAiotJson and kRegistrationAiot give for kSerial.
const OneNetSettings kAiotSettings { kSerial, "cGs=", "P9", "1883", "broker.local", "8986", "3569", "PM-1" };

// Joins members into a JSON object without quoting the values, so each value must already be JSON
// text. "0" is a number, while sealed() output and "\"bad\"" carry their own quotes. An empty list
// gives "{}".
std::string reply(std::initializer_list<std::pair<const char *, std::string>> members)
{
    std::string out = "{";
    for (const auto &[k, v] : members) {
        // A comma goes before every member except the first, which is the only time out is just
        // "{".
        if (out.size() > 1)
            out += ",";
        out.append("\"").append(k).append("\":").append(v);
    }
    return out + "}";
}

// Each test gets its own fake backend and library service, and SetUp points that service at that
// backend.
class DeviceInfo : public ::testing::Test {
protected:
    void SetUp() override
    {
        service.config().set("backendBaseUrl", backend.baseUrl(), 0);
        service.config().set("backendSign", kSign, 0);
        service.config().set("replyKey", kReplyKey, 0);
        service.config().set("machineId", "007", 0);
        // Numeric settings pass an empty text and put the value in the third argument; here the
        // network timeout is set to 3000.
        service.config().set("netTimeoutMs", "", 3000);
    }
    // Stopping with a bound lets tests that leave requests running still end.
    void TearDown() override { service.stop(3000ms); }

    std::vector<Event> run(const std::string &serial = kSerial)
    {
        // Events are taken right after the call, so this relies on AuthRequest having delivered
        // its events before it returns.
        AuthRequest(service.deviceInfoContext(), serial, events.fn());
        return events.take();
    }

    FakeBackend backend;
    Service service { false };
    EventRecorder events;
};

// Every failure has the same event shape: the error event, a status in the second field, 0 in the
// third, and a small JSON text naming the error code and the failing part.
Event envelope(int code, const char *label, int64_t status)
{
    return { CB_EV_ERRROR, status, 0,
        "{\"errorcode\":" + std::to_string(code) + ",\"target\":\"" + label + "\"}" };
}

} // namespace

TEST_F(DeviceInfo, AcceptedReplyFillsTheStoreAndReportsTheRecord)
{
    backend.script({ 200,
        reply({ { "errorcode", "0" }, { "aiEngine", sealed(kCredentialsJson) },
            { "registerInfo", sealed(kRegistration) } }) });
    const auto got = run();

    const auto requests = backend.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/api/get_deviceInfo");
    // The query carries a 13-digit timestamp before the configured sign, in that order.
    EXPECT_TRUE(std::regex_match(requests[0].query, std::regex("timestamp=[0-9]{13}&sign=qwer")))
        << requests[0].query;
    // The body pairs the serial with the configured machine id, in that key order.
    EXPECT_EQ(requests[0].body, R"({"deviceID":"01AB0C","machineID":"007"})");

    EXPECT_EQ(got, (std::vector<Event> { { CB_EV_REG_INFO_POST, 0, 0, kRegistration } }));
    EXPECT_EQ(service.identity().credentials(), kCredentials);
    EXPECT_TRUE(service.identity().credentialsPresent());
    EXPECT_EQ(service.identity().backendIdentity(), (BackendIdentity { kSerial, "tok-42" }));
    EXPECT_TRUE(service.identity().authAnswered());
    // This registration has no aiotEnable, so the telemetry settings stay at their defaults.
    EXPECT_EQ(service.identity().oneNet(), OneNetSettings {});
}

TEST_F(DeviceInfo, ReplyWithoutEngineKeepsTheCredentials)
{
    // A set stored beforehand that can be told apart shows whether the reply overwrote it.
    CloudCredentials earlier;
    earlier.iat_apiKey = "earlier";
    service.identity().setCredentials(earlier);
    backend.script({ 200, reply({ { "errorcode", "0" }, { "registerInfo", sealed(kRegistration) } }) });
    EXPECT_EQ(run(), (std::vector<Event> { { CB_EV_REG_INFO_POST, 0, 0, kRegistration } }));
    EXPECT_EQ(service.identity().credentials(), earlier);
    EXPECT_EQ(service.identity().backendIdentity(), (BackendIdentity { kSerial, "tok-42" }));
}

// One row per outcome: the reply (or a refused connection), the events it
// gives, and which state changed.
TEST_F(DeviceInfo, FailureTable)
{
    enum class Peer {
        Listening, // the fake backend answers with the row's reply
        Closed, // nothing listens on the port: the connection is refused
    };
    struct Row {
        const char *name;
        FakeBackend::Reply reply;
        std::vector<Event> expected;
        // The expected value of authAnswered after the row's request.
        bool answered;
        // Whether the stored credentials equal kCredentials afterwards.
        bool credentialsStored;
        // Whether a device id was stored in the backend identity.
        bool identityStored;
        // Whether the telemetry settings equal kAiotSettings; otherwise they must equal the
        // defaults.
        bool oneNetStored = false;
        Peer peer = Peer::Listening;
    };
    // In the rows, the engine is checked before the record. A bad engine stops the request with
    // the identity unstored, while a good engine is kept even when the record fails afterwards.
    // Sealing failures give -1003 and JSON failures give -1001. Statuses are -5 and -7 for the
    // engine, -8 and -9 for the record and the telemetry engine, and -10 for a missing record.
    const std::string goodEngine = sealed(kCredentialsJson);
    const std::string goodInfo = sealed(kRegistration);
    // Flips one bit in the last byte of sealed credentials and re-encodes the result, so the value
    // is still valid Base64 and only the seal check can refuse it. The quotes make it a JSON
    // string for reply().
    const std::string tampered = "\"" + pellaro::test::base64Encode([] {
        std::string b = sealBytes(kCredentialsJson, kReplyKey);
        b.back() = static_cast<char>(b.back() ^ 1);
        return b;
    }()) + "\"";
    // Telemetry rows still deliver the registration event first and store the identity. The
    // telemetry settings are stored only for an accepted engine, and a port of 70000 is refused.
    // An errorcode given as text or as a boolean does not refuse the reply.
    const std::string aiotInfo = sealed(kRegistrationAiot);
    // The backend is destroyed when the lambda ends, which leaves a URL whose port no longer
    // listens.
    const std::string closedUrl = [] {
        FakeBackend gone;
        return gone.baseUrl();
    }();

    // A refused connection, or any status other than 200, gives -1000 with status -1 and marks
    // nothing answered. A body that is not a JSON object gives -1001 with status -2. Once an
    // object is parsed, authAnswered is true even if the reply is refused. A numeric nonzero
    // errorcode gives its negation as the status and echoes the reply with a target; a missing
    // errorcode gives -4.
    const std::vector<Row> rows = {
        { "connection refused", {}, { envelope(-1000, "AuthRequest", -1) }, false, false, false, false,
            Peer::Closed },
        { "status 404", { 404, "{}" }, { envelope(-1000, "AuthRequest", -1) }, false, false, false },
        { "status 201", { 201, goodInfo }, { envelope(-1000, "AuthRequest", -1) }, false, false, false },
        { "status 204", { 204, "" }, { envelope(-1000, "AuthRequest", -1) }, false, false, false },
        { "garbage", { 200, "<html>" }, { envelope(-1001, "AuthRequest", -2) }, false, false, false },
        { "empty body", { 200, "" }, { envelope(-1001, "AuthRequest", -2) }, false, false, false },
        { "not an object", { 200, "[0]" }, { envelope(-1001, "AuthRequest", -2) }, false, false, false },
        { "server refusal", { 200, R"({"errorcode":3,"msg":"no"})" },
            { { CB_EV_ERRROR, -3, 0, R"({"errorcode":3,"msg":"no","target":"AuthRequest1"})" } }, true, false,
            false },
        { "errorcode missing", { 200, R"({"msg":"no"})" },
            { { CB_EV_ERRROR, -4, 0, R"({"msg":"no","target":"AuthRequest2"})" } }, true, false, false },
        { "empty object", { 200, "{}" }, { { CB_EV_ERRROR, -4, 0, "{}AuthRequest2" } }, true, false, false },
        { "engine tampered",
            { 200, reply({ { "errorcode", "0" }, { "aiEngine", tampered }, { "registerInfo", goodInfo } }) },
            { envelope(-1003, "aiEngine", -5) }, true, false, false },
        { "engine short",
            { 200,
                reply({ { "errorcode", "0" }, { "aiEngine", "\"AAAA\"" }, { "registerInfo", goodInfo } }) },
            { envelope(-1003, "aiEngine", -5) }, true, false, false },
        { "engine not base64",
            { 200,
                reply({ { "errorcode", "0" }, { "aiEngine", "\"@@@@\"" }, { "registerInfo", goodInfo } }) },
            { envelope(-1003, "aiEngine", -5) }, true, false, false },
        { "engine plaintext not an object",
            { 200,
                reply(
                    { { "errorcode", "0" }, { "aiEngine", sealed("[1]") }, { "registerInfo", goodInfo } }) },
            { envelope(-1001, "aiEngine", -7) }, true, false, false },
        { "engine key of the wrong type",
            { 200,
                reply({ { "errorcode", "0" }, { "aiEngine", sealed(R"({"iat_apiKey":5})") },
                    { "registerInfo", goodInfo } }) },
            { envelope(-1001, "aiEngine", -7) }, true, false, false },
        { "engine not a text",
            { 200, reply({ { "errorcode", "0" }, { "aiEngine", "7" }, { "registerInfo", goodInfo } }) },
            { envelope(-1001, "aiEngine", -7) }, true, false, false },
        { "only errorcode 0", { 200, R"({"errorcode":0})" }, { envelope(-1002, "registerInfo", -10) }, true,
            false, false },
        { "record missing, engine kept", { 200, reply({ { "errorcode", "0" }, { "aiEngine", goodEngine } }) },
            { envelope(-1002, "registerInfo", -10) }, true, true, false },
        { "record tampered, engine kept",
            { 200,
                reply({ { "errorcode", "0" }, { "aiEngine", goodEngine }, { "registerInfo", tampered } }) },
            { envelope(-1003, "RregisterInfo", -8) }, true, true, false },
        { "record plaintext not JSON",
            { 200, reply({ { "errorcode", "0" }, { "registerInfo", sealed("nope") } }) },
            { envelope(-1001, "registerInfo", -9) }, true, false, false },
        { "record token of the wrong type",
            { 200, reply({ { "errorcode", "0" }, { "registerInfo", sealed(R"({"userToken":1})") } }) },
            { envelope(-1001, "registerInfo", -9) }, true, false, false },
        { "telemetry engine tampered",
            { 200,
                reply({ { "errorcode", "0" }, { "registerInfo", aiotInfo }, { "aiotEngine", tampered } }) },
            { { CB_EV_REG_INFO_POST, 0, 0, kRegistrationAiot }, envelope(-1003, "aiotEngine", -8) }, true,
            false, true },
        { "telemetry engine not an object",
            { 200,
                reply(
                    { { "errorcode", "0" }, { "registerInfo", aiotInfo }, { "aiotEngine", sealed("3") } }) },
            { { CB_EV_REG_INFO_POST, 0, 0, kRegistrationAiot }, envelope(-1001, "aiotEngine", -9) }, true,
            false, true },
        { "telemetry port out of range",
            { 200,
                reply({ { "errorcode", "0" }, { "registerInfo", aiotInfo },
                    { "aiotEngine",
                        sealed(
                            R"({"product_key":"a","product_id":"b","mqtt_adress":"c","mqtt_port":70000})") } }) },
            { { CB_EV_REG_INFO_POST, 0, 0, kRegistrationAiot }, envelope(-1001, "aiotEngine", -9) }, true,
            false, true },
        { "telemetry engine accepted",
            { 200,
                reply({ { "errorcode", "0" }, { "registerInfo", aiotInfo },
                    { "aiotEngine", sealed(kAiotJson) } }) },
            { { CB_EV_REG_INFO_POST, 0, 0, kRegistrationAiot } }, true, false, true, true },
        { "errorcode a text counts as success",
            { 200, reply({ { "errorcode", "\"bad\"" }, { "registerInfo", goodInfo } }) },
            { { CB_EV_REG_INFO_POST, 0, 0, kRegistration } }, true, false, true },
        { "errorcode a boolean counts as success",
            { 200, reply({ { "errorcode", "true" }, { "registerInfo", goodInfo } }) },
            { { CB_EV_REG_INFO_POST, 0, 0, kRegistration } }, true, false, true },
    };

    // Each row gets its own service so no stored state carries over. The shared backend receives
    // only the row's scripted reply. The request count is taken as a difference because the
    // backend keeps every earlier request.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const bool listening = row.peer == Peer::Listening;
        Service fresh(false);
        fresh.config().set("backendBaseUrl", listening ? backend.baseUrl() : closedUrl, 0);
        fresh.config().set("replyKey", kReplyKey, 0);
        if (listening)
            backend.script(row.reply);
        const std::size_t before = backend.requests().size();
        EventRecorder seen;
        AuthRequest(fresh.deviceInfoContext(), kSerial, seen.fn());
        EXPECT_EQ(seen.take(), row.expected);
        // A refused connection must not reach the shared backend at all.
        EXPECT_EQ(backend.requests().size() - before, listening ? 1u : 0u);
        EXPECT_EQ(fresh.identity().authAnswered(), row.answered);
        EXPECT_EQ(fresh.identity().credentials() == kCredentials, row.credentialsStored);
        EXPECT_EQ(!fresh.identity().backendIdentity().deviceId.empty(), row.identityStored);
        EXPECT_EQ(fresh.identity().oneNet(), row.oneNetStored ? kAiotSettings : OneNetSettings {});
        fresh.stop(1000ms);
    }
}

TEST_F(DeviceInfo, HttpsBackendIsTrustedThroughTheConfiguredCaOnly)
{
    // The process id keeps parallel runs of this test from sharing a certificate directory.
    const auto dir
        = std::filesystem::temp_directory_path() / ("pellaro-devinfo-tls-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto tls = pellaro::test::makeLoopbackCertificate(dir.string());
    FakeBackend secure(&tls);
    ASSERT_EQ(secure.baseUrl().rfind("https://", 0), 0u);
    // setDefault answers every request, so both runs below get the same reply.
    secure.setDefault({ 200,
        reply({ { "errorcode", "0" }, { "aiEngine", sealed(kCredentialsJson) },
            { "registerInfo", sealed(kRegistration) } }) });
    service.config().set("backendBaseUrl", secure.baseUrl(), 0);

    // The system's store does not know the test certificate: nothing is sent
    // and nothing changes.
    EXPECT_EQ(run(), (std::vector<Event> { envelope(-1000, "AuthRequest", -1) }));
    // The empty request list shows that the request never reached the backend.
    EXPECT_TRUE(secure.requests().empty());
    EXPECT_FALSE(service.identity().authAnswered());
    EXPECT_EQ(service.identity().backendIdentity(), BackendIdentity {});

    // Trusting the test certificate through caBundle is enough for the same request to succeed.
    service.config().set("caBundle", tls.certPem, 0);
    EXPECT_EQ(run(), (std::vector<Event> { { CB_EV_REG_INFO_POST, 0, 0, kRegistration } }));
    const auto requests = secure.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/api/get_deviceInfo");
    EXPECT_TRUE(std::regex_match(requests[0].query, std::regex("timestamp=[0-9]{13}&sign=qwer")))
        << requests[0].query;
    EXPECT_EQ(requests[0].body, R"({"deviceID":"01AB0C","machineID":"007"})");
    EXPECT_EQ(service.identity().credentials(), kCredentials);
    EXPECT_EQ(service.identity().backendIdentity(), (BackendIdentity { kSerial, "tok-42" }));
    std::filesystem::remove_all(dir);
}

TEST_F(DeviceInfo, TelemetryReplyFillsTheSettingsAndStartsTheLinkOnceTheMouseIsKnown)
{
    // connects counts calls to the injected connect function, and firmwareKnown decides whether
    // the version source returns a version.
    std::atomic<int> connects { 0 };
    std::atomic<bool> firmwareKnown { false };
    service.telemetry().setFirmwareVersionSource(
        [&] { return firmwareKnown ? std::string("V1.2") : std::string(); });
    // The injected connect reports a DPI event with level 2 through the callback it receives,
    // which shows which callback the link uses.
    service.telemetry().setConnect([&](const EventFn &cb) {
        ++connects;
        cb(CB_EV_SET_MOUSE_DPI, 2, 0, "");
    });
    backend.script({ 200,
        reply({ { "errorcode", "0" }, { "registerInfo", sealed(kRegistrationAiot) },
            { "aiotEngine", sealed(kAiotJson) } }) });
    // At this point the version source still returns empty text, so the link keeps waiting.
    EXPECT_EQ(run(), (std::vector<Event> { { CB_EV_REG_INFO_POST, 0, 0, kRegistrationAiot } }));
    EXPECT_EQ(service.identity().oneNet(), kAiotSettings);

    // The link starts only once both a DPI level and a firmware version are available. The loop
    // below polls for up to 3 seconds.
    service.config().set("mouseDpiLevel", "2", 0);
    firmwareKnown = true;
    for (int i = 0; i < 300 && connects == 0; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(connects, 1);
    // The link reports through the callback the request was given.
    EXPECT_EQ(events.take(), (std::vector<Event> { { CB_EV_SET_MOUSE_DPI, 2, 0, "" } }));
}

TEST_F(DeviceInfo, TelemetryOffOrWithoutEngineTouchesNothing)
{
    std::atomic<int> connects { 0 };
    service.telemetry().setFirmwareVersionSource([] { return std::string("V1"); });
    service.telemetry().setConnect([&](const EventFn &) { ++connects; });
    service.config().set("mouseDpiLevel", "1", 0);
    // aiotEnable 0 turns telemetry off even though this reply carries a valid engine.
    const std::string disabled = R"({"userToken":"t","aiotEnable":0})";
    backend.script({ 200,
        reply({ { "errorcode", "0" }, { "registerInfo", sealed(disabled) },
            { "aiotEngine", sealed(kAiotJson) } }) });
    // The second reply turns telemetry on but leaves out the engine; each run consumes the next
    // scripted reply.
    backend.script({ 200, reply({ { "errorcode", "0" }, { "registerInfo", sealed(kRegistrationAiot) } }) });
    // Each run still delivers exactly its registration event.
    EXPECT_EQ(run().size(), 1u);
    EXPECT_EQ(run().size(), 1u);
    EXPECT_EQ(service.identity().oneNet(), OneNetSettings {});
    std::this_thread::sleep_for(300ms); // a wait would have connected by now
    EXPECT_EQ(connects, 0);
}

TEST(TelemetryStartupWait, FiftyChecksInVirtualTime)
{
    // wait takes a callback and a sleep function, so the test drives time itself: the sleep lambda
    // only advances clock and returns true to continue.
    TelemetryStartup startup;
    int connects = 0;
    startup.setConnect([&](const EventFn &) { ++connects; });
    std::chrono::milliseconds clock { 0 };
    int checks = 0;
    startup.setDpiLevelSource([] { return std::string("2"); });

    // Never ready: 50 checks (100 ms .. 5000 ms), the worker ends at 5100 ms.
    startup.setFirmwareVersionSource([&] {
        ++checks;
        return std::string();
    });
    auto sleep = [&](std::chrono::milliseconds d) {
        clock += d;
        return true;
    };
    EXPECT_FALSE(startup.wait({}, sleep));
    EXPECT_EQ(checks, 50);
    // A 100 ms sleep comes before each of the 50 checks and one more follows the last check,
    // giving 5100 ms.
    EXPECT_EQ(clock, 5100ms);
    EXPECT_EQ(connects, 0);

    // Ready at the last check: connects at 5000 ms.
    clock = 0ms;
    checks = 0;
    startup.setFirmwareVersionSource([&] { return ++checks == 50 ? std::string("V1") : std::string(); });
    // Only the 50 sleeps before the checks happen: 50 × 100 ms = 5000 ms.
    EXPECT_TRUE(startup.wait({}, sleep));
    EXPECT_EQ(clock, 5000ms);
    EXPECT_EQ(connects, 1);

    // A stopping library ends the wait at once.
    EXPECT_FALSE(startup.wait({}, [](std::chrono::milliseconds) { return false; }));
    // A wait ended by the sleep returning false never connects.
    EXPECT_EQ(connects, 1);
}

TEST_F(DeviceInfo, HungBackendCostsAtMostTheTimeout)
{
    // A 300 ms timeout against a backend that never answers; the 2500 ms bound leaves room for
    // scheduling.
    service.config().set("netTimeoutMs", "", 300);
    backend.script({ 200, "", "application/json", /*hang=*/true });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(run(), (std::vector<Event> { envelope(-1000, "AuthRequest", -1) }));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms);
    EXPECT_FALSE(service.identity().authAnswered());
}

TEST_F(DeviceInfo, StoppingTheLibraryEndsAHeldRequest)
{
    // With a one-minute timeout, only the stop can end this request within the test's bounds.
    service.config().set("netTimeoutMs", "", 60000);
    backend.script({ 200, "", "application/json", /*hang=*/true });
    startDeviceInfoRequest(service.deviceInfoContext(), kSerial, events.fn());
    // Waiting until the backend has seen the request makes sure the stop meets a request in
    // flight.
    ASSERT_TRUE(backend.waitForRequests(1, 5000ms));
    EXPECT_TRUE(service.stop(3000ms)) << "the request outlived the stop";
    EXPECT_TRUE(events.take().empty()); // nothing is delivered after the stop
}

TEST_F(DeviceInfo, NetworkCheckNeedsTheProbeAndASerial)
{
    // setDefault answers any number of requests with the same record.
    backend.setDefault({ 200, reply({ { "errorcode", "0" }, { "registerInfo", sealed(kRegistration) } }) });
    runNetworkCheck(service.deviceInfoContext(), kSerial, events.fn()); // no probe host configured
    // A second call without a probe host also does nothing.
    runNetworkCheck(service.deviceInfoContext(), kSerial, events.fn());
    EXPECT_TRUE(events.take().empty());
    service.config().set("probeHost", "localhost", 0);
    // With the probe host set, an empty serial still gives no event.
    runNetworkCheck(service.deviceInfoContext(), "", events.fn());
    EXPECT_TRUE(events.take().empty());
    runNetworkCheck(service.deviceInfoContext(), kSerial, events.fn());
    EXPECT_EQ(events.take(), (std::vector<Event> { { CB_EV_REG_INFO_POST, 0, 0, kRegistration } }));
    // Only the last call reached the backend.
    EXPECT_EQ(backend.requests().size(), 1u);
}

// The network check's probe ends at the library's stop, whatever its own bound.
TEST_F(DeviceInfo, NetworkCheckEndsAtTheStop)
{
    // The resolver blocks in hold() until release(), so the check stays stuck in its host lookup.
    auto lookup = HeldGate::make();
    service.setHostResolver([lookup](const std::string &) {
        lookup->hold();
        return true;
    });
    service.config().set("probeHost", "probe.invalid", 0);
    // With a one-hour connect bound, only the stop can end the check in time.
    service.config().set("netConnectTimeoutMs", "", 3600000); // an hour
    // spawn runs the check on a thread the library owns, which is the work the stop must end.
    ASSERT_TRUE(
        service.spawn([this] { runNetworkCheck(service.deviceInfoContext(), kSerial, events.fn()); }));
    ASSERT_TRUE(lookup->waitHeld());
    EXPECT_TRUE(service.stop(3000ms)) << "the network check outlived the stop";
    // Released only after the stop has returned, so the stop had to end the check while the lookup
    // was still held.
    lookup->release();
    EXPECT_TRUE(events.take().empty());
    EXPECT_TRUE(backend.requests().empty());
}

TEST_F(DeviceInfo, RequestWithoutACallbackStillFillsTheStore)
{
    backend.script({ 200, reply({ { "errorcode", "0" }, { "registerInfo", sealed(kRegistration) } }) });
    // With an empty EventFn there is nothing to report to, yet the store must still be filled.
    startDeviceInfoRequest(service.deviceInfoContext(), kSerial, EventFn {});
    // Polls for up to 5 seconds for the asynchronous request to store the identity.
    for (int i = 0; i < 500 && service.identity().backendIdentity().deviceId.empty(); ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(service.identity().backendIdentity(), (BackendIdentity { kSerial, "tok-42" }));
}

TEST_F(DeviceInfo, ConcurrentRequestsNeverShowHalfASet)
{
    // Every credential field is "x", so any mix with kCredentials would differ from both whole
    // sets.
    const std::string other
        = R"({"def_iat_appID":"x","def_iat_apiKey":"x","def_iat_Secret":"x","iat_appID":"x","iat_apiKey":"x",)"
          R"("iat_Secret":"x","ots_appId":"x","ots_apiKey":"x","ots_Secret":"x","ocr_appId":"x","ocr_apiKey":"x","ocr_Secret":"x"})";
    // Eight scripted replies alternate between kCredentialsJson and the all-"x" set.
    for (int i = 0; i < 8; ++i)
        backend.script({ 200,
            reply({ { "errorcode", "0" }, { "aiEngine", sealed(i % 2 ? other : kCredentialsJson) },
                { "registerInfo", sealed(kRegistration) } }) });
    std::atomic<bool> done { false };
    // The reader keeps copying the credentials while the requests write them, and each copy must
    // be empty, kCredentials or the all-"x" set. An ASSERT failure inside the lambda returns from
    // it and ends the reader.
    std::thread reader([&] {
        while (!done) {
            const CloudCredentials c = service.identity().credentials();
            const bool whole = c == CloudCredentials {} || c == kCredentials
                || c == CloudCredentials { "x", "x", "x", "x", "x", "x", "x", "x", "x", "x", "x", "x" };
            ASSERT_TRUE(whole);
        }
    });
    for (int i = 0; i < 8; ++i)
        startDeviceInfoRequest(service.deviceInfoContext(), kSerial, events.fn());
    ASSERT_TRUE(backend.waitForRequests(8, 10000ms));
    // Waits up to 5 seconds for all eight events before stopping the reader.
    for (int i = 0; i < 500 && events.events().size() < 8; ++i)
        std::this_thread::sleep_for(10ms);
    done = true;
    reader.join();
    EXPECT_EQ(events.take().size(), 8u);
}

// Done when: through the C interface, a serial number new to the device
// handler brings the device information to the registered callback and opens
// the credential gate of the long press; in debug mode nothing secret reaches
// the trace.
namespace {
// The C callback type carries no context, so each slot number selects a separate static recorder
// with its own function.
EventRecorder &g_registered = callbackRecorder<1>();
EventRecorder &g_replies = callbackRecorder<2>();
constexpr CallbackFunc_T onEvent = recordEvent<1>;
constexpr CallbackFunc_T onReply = recordEvent<2>;

// Whether any recorded event has the given code.
bool contains(const std::vector<Event> &events, int code)
{
    return std::any_of(events.begin(), events.end(), [&](const Event &e) { return e.event == code; });
}
} // namespace

TEST(DeviceInfoEndToEnd, NewSerialBringsTheCredentialsAndNoSecretIsTraced)
{
    TraceCapture traces;
    FakeBackend backend;
    backend.setDefault({ 200,
        reply({ { "errorcode", "0" }, { "aiEngine", sealed(kCredentialsJson) },
            { "registerInfo", sealed(kRegistration) } }) });
    BizInit(1);
    BizSetConfig("backendBaseUrl", backend.baseUrl().c_str(), 0);
    BizSetConfig("backendSign", kSign.c_str(), 0);
    BizSetConfig("replyKey", kReplyKey.c_str(), 0);
    BizSetConfig("machineId", "007", 0);
    BizSetConfig("probeHost", "localhost", 0);
    BizSetConfig("goldCoin", "", 1);
    BizRegCallback(onEvent);
    // Drops any events delivered during setup, so the checks below see only the HID responses.
    g_registered.take();

    // Before: the long press is refused for the missing credentials.
    const unsigned char hold[64] = { 0x0A, 0x00, 0x99, 0x00, 0x00, 0x21 };
    const unsigned char release[64] = { 0x0A, 0x00, 0x99, 0x00, 0x00, 0x22 };
    BizHidCmdData(hold, 64);
    // takeUntil collects events until one with the given code arrives, so the last event collected
    // is the one asked for.
    const auto refused = g_registered.takeUntil(CB_EV_ERRROR);
    ASSERT_FALSE(refused.empty());
    // Without credentials, the long press is refused with -1005 for hid_cmd.
    EXPECT_EQ(refused.back(), (Event { CB_EV_ERRROR, 0, 0, R"({"errorcode":-1005,"target":"hid_cmd"})" }));
    BizHidCmdData(release, 64);

    // The serial number 01 AB 0C, seen for the first time.
    const unsigned char serial[64] = { 0x0A, 0x05, 0xFC, 0x01, 0xAB, 0x0C };
    BizHidCmdData(serial, 64);
    // Because the serial is new to the device handler, it triggers a device information request.
    const auto answered = g_registered.takeUntil(CB_EV_REG_INFO_POST);
    ASSERT_TRUE(contains(answered, CB_EV_REG_INFO_POST));
    EXPECT_EQ(answered.back(), (Event { CB_EV_REG_INFO_POST, 0, 0, kRegistration }));
    const auto requests = backend.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/api/get_deviceInfo");
    EXPECT_TRUE(std::regex_match(requests[0].query, std::regex("timestamp=[0-9]{13}&sign=qwer")));
    EXPECT_EQ(requests[0].body, R"({"deviceID":"01AB0C","machineID":"007"})");

    // After: the same long press passes the credential gate.
    BizHidCmdData(hold, 64);
    const auto passed = g_registered.takeUntil(CB_EV_KEY_AI_LONG_DOWN);
    EXPECT_TRUE(contains(passed, CB_EV_KEY_AI_LONG_DOWN));
    EXPECT_FALSE(contains(passed, CB_EV_ERRROR));
    BizHidCmdData(release, 64);

    // The application's network check asks again for the known serial and is
    // answered through its own callback with its tag.
    BizNet(CB_EV_NET_CHECK, "", "", 7, onReply);
    const auto checked = g_replies.takeUntil(CB_EV_REG_INFO_POST);
    EXPECT_EQ(checked, (std::vector<Event> { { CB_EV_REG_INFO_POST, 0, 7, kRegistration } }));
    // The known serial is asked for again, so the backend sees a second request.
    EXPECT_EQ(backend.requests().size(), 2u);

    BizFree();
    // Released after BizFree so that traces written during shutdown are included.
    traces.release();
    const auto traced = traces.lines();
    g_registered.take();

    // Besides the keys, token, phone number and the common prefix of every credential value, the
    // base URL and the loopback host count as secrets.
    const std::vector<std::string> secrets
        = { kReplyKey, kSign, "tok-42", "13800000000", "cred-", backend.baseUrl(), "127.0.0.1" };
    for (const auto &line : traced)
        for (const auto &secret : secrets)
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    EXPECT_FALSE(traced.empty()); // debug mode did trace
}

// The same path as above, but with the library's own trace writer: whatever it
// prints lands on the real standard output, which is read back here.
TEST(DeviceInfoEndToEnd, NothingSecretReachesTheRealStandardOutput)
{
    // An empty sink leaves printing to the library's own trace writer.
    trace::setSink({});
    FakeBackend backend;
    backend.setDefault({ 200,
        reply({ { "errorcode", "0" }, { "aiEngine", sealed(kCredentialsJson) },
            { "registerInfo", sealed(kRegistration) } }) });
    // Clears events left in the shared recorder by earlier tests.
    g_registered.take();

    StdoutCapture capture;
    ASSERT_TRUE(capture.active());
    // Nothing below may fail before finish(): a failure message would land in
    // the capture.
    BizInit(1);
    BizSetConfig("backendBaseUrl", backend.baseUrl().c_str(), 0);
    BizSetConfig("backendSign", kSign.c_str(), 0);
    BizSetConfig("replyKey", kReplyKey.c_str(), 0);
    BizSetConfig("machineId", "007", 0);
    BizRegCallback(onEvent);
    const unsigned char serial[64] = { 0x0A, 0x05, 0xFC, 0x01, 0xAB, 0x0C };
    BizHidCmdData(serial, 64);
    const auto answered = g_registered.takeUntil(CB_EV_REG_INFO_POST);
    BizFree();
    // Run after BizFree so every trace line printed during shutdown is in the result.
    const std::string out = capture.finish();
    // Cleared again so later tests start with an empty recorder.
    g_registered.take();

    // The request went through and its record reached the callback ...
    ASSERT_TRUE(contains(answered, CB_EV_REG_INFO_POST));
    EXPECT_EQ(answered.back(), (Event { CB_EV_REG_INFO_POST, 0, 0, kRegistration }));
    EXPECT_EQ(backend.requests().size(), 1u);
    // ... the debug traces went to standard output ...
    EXPECT_NE(
        out.find("registerInfo: <" + std::to_string(kRegistration.size()) + " bytes>"), std::string::npos)
        << out;
    // ... and none of them carries a secret.
    const std::vector<std::string> secrets
        = { kReplyKey, kSign, "tok-42", "13800000000", "cred-", backend.baseUrl(), "127.0.0.1" };
    for (const auto &secret : secrets)
        EXPECT_EQ(out.find(secret), std::string::npos) << secret << " in:\n" << out;
}
