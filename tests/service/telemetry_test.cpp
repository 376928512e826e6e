// Telemetry over MQTT: the platform's token against independently computed
// values, and the link through the public interface against a real mosquitto
// broker on 127.0.0.1, the local backend enabling telemetry for the mouse.
#include "cloud/onenet_token.h"
#include "device_harness.h"
#include "fake_backend.h"
#include "held_gate.h"
#include "mosquitto_broker.h"
#include "reply_sealer.h"
#include "trace_capture.h"

#include <gmock/gmock.h>
#include <mqtt/async_client.h>

#include <atomic>
#include <deque>

using namespace pellaro;
using namespace pellaro::test;
using namespace std::chrono_literals;

namespace {

// ---------------------------------------------------------------------------
// The token

using Seconds = std::chrono::seconds;
const std::chrono::system_clock::time_point kT1 { Seconds(1700000000) };
const std::chrono::system_clock::time_point kT2 { Seconds(1700086400) }; // a day later
// base64("pellaro-test-product-key-0123456")
const std::string kProductKey = "cGVsbGFyby10ZXN0LXByb2R1Y3Qta2V5LTAxMjM0NTY=";

struct TokenRow {
    const char *name;
    const char *res;
    int64_t expire;
    int version;
    std::chrono::system_clock::time_point now;
    const char *expected; // computed with Python's hmac, base64 and quote_plus
};

class TokenVectors : public ::testing::TestWithParam<TokenRow> { };

TEST_P(TokenVectors, MatchTheIndependentComputation)
{
    const TokenRow &row = GetParam();
    const OneNetToken token = GenerateOneNETToken(row.res, row.expire, kProductKey, row.version, row.now);
    ASSERT_TRUE(token.ok()) << token.error;
    EXPECT_EQ(token.token, row.expected);
}

INSTANTIATE_TEST_SUITE_P(OneNetToken, TokenVectors,
    ::testing::Values(TokenRow { "version1_48h", "products/P9/devices/01AB0C", 172800, 1, kT1,
                          "version=2018-10-31&res=products%2FP9%2Fdevices%2F01AB0C&et=1700172800&method=sha1"
                          "&sign=isrtLYhUZD05tzLVbs0K8XmiPao%3D" },
        TokenRow { "version2", "products/P9/devices/01AB0C", 172800, 2, kT1,
            "version=2022-05-01&res=products%2FP9%2Fdevices%2F01AB0C&et=1700172800&method=sha1"
            "&sign=dK9BE78TwVSj78jixQcwP6ebndY%3D" },
        TokenRow { "space_and_tilde_escaped", "products/a b/devices/x~y", 10, 1, kT1,
            "version=2018-10-31&res=products%2Fa+b%2Fdevices%2Fx~y&et=1700000010&method=sha1"
            "&sign=BOBEW6%2FjlewGte3XdXre4ekgwEE%3D" }),
    [](const auto &row) { return std::string(row.param.name); });

struct BadKeyRow {
    const char *name;
    std::string key;
};

class MalformedProductKey : public ::testing::TestWithParam<BadKeyRow> { };

// A key that is not strict Base64 never yields a token: the error names the
// fault, not the key.
TEST_P(MalformedProductKey, GivesTheErrorTextAndNoToken)
{
    const OneNetToken token
        = GenerateOneNETToken("products/P9/devices/01AB0C", 172800, GetParam().key, 1, kT1);
    EXPECT_FALSE(token.ok());
    EXPECT_TRUE(token.token.empty());
    EXPECT_THAT(token.error, ::testing::StartsWith("Key Base64解码失败："));
    EXPECT_THAT(token.error, ::testing::EndsWith("（Key格式是否正确？）"));
    EXPECT_GT(token.error.size(), std::string("Key Base64解码失败：（Key格式是否正确？）").size());
    if (GetParam().key.size() > 3) {
        EXPECT_EQ(token.error.find(GetParam().key), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(OneNetToken, MalformedProductKey,
    ::testing::Values(BadKeyRow { "empty", "" }, BadKeyRow { "short", "cGs" },
        BadKeyRow { "url_alphabet", "cGVsbGFyby10ZXN0LXByb2R1Y3Qta2V5LTAxMjM0NTY_" },
        BadKeyRow { "illegal_character", "cG$=" }, BadKeyRow { "fill_inside", "c=s=cGs=" },
        BadKeyRow { "fill_first", "=cGs" }, BadKeyRow { "trailing_bits_set", "cGt=" },
        BadKeyRow { "line_break", "cGs=\ncGs=" }, BadKeyRow { "blank", "cG s" }),
    [](const auto &row) { return std::string(row.param.name); });

TEST(OneNetTokenKey, StrictDecoderKeepsEveryValidKey)
{
    EXPECT_EQ(decodeBase64Strict("cGs="), std::optional<std::string>("pk"));
    EXPECT_EQ(decodeBase64Strict("cA=="), std::optional<std::string>("p"));
    EXPECT_EQ(decodeBase64Strict("cGVs"), std::optional<std::string>("pel"));
    EXPECT_EQ(decodeBase64Strict("+/+/"), std::optional<std::string>("\xfb\xff\xbf"));
}

// ---------------------------------------------------------------------------
// The link against a real broker

const std::string kSerial = "01AB0C";
const std::string kPrefix = "$sys/P9/01AB0C/";
const std::string kClientId = "01AB0C?network=1&sn=01AB0C&imei=3569&iccid=8986";
const std::string kRegistration
    = R"({"userToken":"tok-42","aiotEnable":1,"iccid":"8986","imei":"3569","model":"PM-1"})";
const MosquittoBroker::User kTester { "tester", "tester-pw" };

std::string tokenAt(std::chrono::system_clock::time_point now, const std::string &serial = kSerial)
{
    return GenerateOneNETToken("products/P9/devices/" + serial, 172800, kProductKey, 1, now).token;
}

std::string milliseconds(std::chrono::system_clock::time_point t)
{
    return std::to_string(
        std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count());
}

// The property post the platform must see for the mouse of these tests.
std::string expectedPost(std::chrono::system_clock::time_point now, const std::string &dpi)
{
    return R"({"id":")" + milliseconds(now)
        + R"(","params":{"ICCID":{"value":"8986"},"IMEI":{"value":"3569"},"firmwareVersion":{"value":"V1.2"},)"
          R"("mouseDPI":{"value":")"
        + dpi
        + R"("},"mouseType":{"value":"PM-1"},"resolution":{"value":"1920*1080"},"sn":{"value":"01AB0C"}},)"
          R"("version":"1.0"})";
}

Report serialReport(const std::string &serial)
{
    Report r = report({ 0x0A, static_cast<uint8_t>(serial.size() / 2 + 2), 0xFC });
    for (std::size_t i = 0; i + 1 < serial.size(); i += 2)
        r[3 + i / 2] = static_cast<uint8_t>(std::stoi(serial.substr(i, 2), nullptr, 16));
    return r;
}

Report firmwareReport(const std::string &text)
{
    Report r = report({ 0x0A, static_cast<uint8_t>(text.size() + 3), 0xF3 });
    std::copy(text.begin(), text.end(), r.begin() + 3);
    return r;
}

// The platform's side: a Paho client that watches the device's topics and
// sends property sets.
class PlatformPeer {
public:
    explicit PlatformPeer(int port, const std::string &id = "platform")
        : client_("tcp://127.0.0.1:" + std::to_string(port), id, nullptr)
    {
        client_.set_message_callback([this](mqtt::const_message_ptr m) {
            std::lock_guard lock(mutex_);
            messages_.emplace_back(m->get_topic(), m->get_payload_str());
            arrived_.notify_all();
        });
        auto options = mqtt::connect_options_builder()
                           .mqtt_version(4)
                           .clean_session(true)
                           .user_name(kTester.name)
                           .password(kTester.password)
                           .finalize();
        client_.connect(options)->wait_for(5s);
        client_.subscribe(kPrefix + "thing/property/post", 1)->wait_for(5s);
        client_.subscribe(kPrefix + "thing/property/set_reply", 1)->wait_for(5s);
    }
    ~PlatformPeer()
    {
        try {
            if (client_.is_connected())
                client_.disconnect()->wait_for(2s);
        } catch (const mqtt::exception &) {
        }
    }

    // `wait`: until the broker has the message.  (Paho runs the handlers of
    // every client of the process on one thread: while a handler of the
    // library's client is held, this client hears nothing either.)
    void set(const std::string &payload, bool wait = true)
    {
        auto token = client_.publish(kPrefix + "thing/property/set", payload, 1, false);
        if (wait)
            token->wait_for(5s);
    }
    void publish(const std::string &suffix, const std::string &payload)
    {
        client_.publish(kPrefix + suffix, payload, 1, false)->wait_for(5s);
    }

    // The next message on prefix + `suffix`, or nothing within `bound`.
    std::optional<std::string> next(const std::string &suffix, std::chrono::milliseconds bound = 5s)
    {
        std::unique_lock lock(mutex_);
        std::optional<std::string> out;
        arrived_.wait_for(lock, bound, [&] {
            for (auto it = messages_.begin(); it != messages_.end(); ++it) {
                if (it->first == kPrefix + suffix) {
                    out = it->second;
                    messages_.erase(it);
                    return true;
                }
            }
            return false;
        });
        return out;
    }
    std::size_t pending()
    {
        std::lock_guard lock(mutex_);
        return messages_.size();
    }

private:
    mqtt::async_client client_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<std::pair<std::string, std::string>> messages_;
};

class TelemetryLinkTest : public ::testing::Test {
protected:
    // The broker checks the token the first connection must bring; without
    // `withAuth` it lets anybody in.
    void SetUp() override { start(true); }

    void start(bool withAuth)
    {
        recorder().take();
        recorder().setClock(nullptr);
        traces = std::make_unique<TraceCapture>();
        std::vector<MosquittoBroker::User> users;
        if (withAuth)
            users = { { "P9", tokenAt(kT1) }, kTester };
        broker = std::make_unique<MosquittoBroker>(users);

        BizInit(0);
        BizRegCallback(onEvent);
        service = Service::current();
        service->telemetryLink().setClock(
            [this] { return std::chrono::system_clock::time_point(Seconds(now.load())); });
        BizSetConfig("backendBaseUrl", backend.baseUrl().c_str(), 0);
        BizSetConfig("backendSign", "qwer", 0);
        BizSetConfig("replyKey", kReplyKey.c_str(), 0);
        BizSetConfig("machineId", "007", 0);
        BizSetConfig("resolution", "1920*1080", 0);
        peer = std::make_unique<PlatformPeer>(broker->port());
    }

    void TearDown() override
    {
        peer.reset();
        BizFree();
        service.reset();
        traces.reset();
        broker.reset();
    }

    void scriptTelemetryReply(
        const std::string &registration = kRegistration, const std::string &key = kProductKey)
    {
        const std::string engine = R"({"product_key":")" + key
            + R"(","product_id":"P9","mqtt_adress":"127.0.0.1","mqtt_port":)" + std::to_string(broker->port())
            + "}";
        backend.script({ 200,
            R"({"errorcode":0,"registerInfo":")" + sealField(registration, kReplyKey) + R"(","aiotEngine":")"
                + sealField(engine, kReplyKey) + R"("})" });
    }

    // The mouse tells its serial (the backend answers with telemetry), then
    // its firmware version and DPI level; the link comes up.
    void connectMouse(const std::string &serial = kSerial)
    {
        scriptTelemetryReply();
        const std::size_t before = recorder().count(CB_EV_REG_INFO_POST);
        feed(Path::Usb, serialReport(serial));
        ASSERT_TRUE(waitUntil([&] { return recorder().count(CB_EV_REG_INFO_POST) == before + 1; }));
        feed(Path::Usb, firmwareReport("V1.2"));
        BizSetConfig("mouseDpiLevel", "2", 0);
        ASSERT_TRUE(waitUntil([&] { return service->telemetryLink().connected(); }, 10s));
    }

    void expectFirstPost() { EXPECT_EQ(peer->next("thing/property/post"), expectedPost(kT1, "2")); }

    std::atomic<int64_t> now { 1700000000 };
    FakeBackend backend;
    std::unique_ptr<MosquittoBroker> broker;
    std::shared_ptr<Service> service;
    std::unique_ptr<PlatformPeer> peer;
    std::unique_ptr<TraceCapture> traces;
};

TEST_F(TelemetryLinkTest, ConnectsOnceTheMouseIsKnownAndPostsItsProperties)
{
    scriptTelemetryReply();
    feed(Path::Usb, serialReport(kSerial));
    ASSERT_TRUE(waitUntil([] { return recorder().count(CB_EV_REG_INFO_POST) == 1; }));
    // Without the firmware version and the DPI level the link waits.
    std::this_thread::sleep_for(400ms);
    EXPECT_FALSE(service->telemetryLink().connected());
    feed(Path::Usb, firmwareReport("V1.2"));
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(service->telemetryLink().connected());
    BizSetConfig("mouseDpiLevel", "2", 0);
    ASSERT_TRUE(waitUntil([&] { return service->telemetryLink().connected(); }, 10s));

    expectFirstPost();
    const auto connections = broker->connections();
    ASSERT_EQ(connections.size(), 2u); // the platform's peer, then the mouse
    EXPECT_EQ(connections[1].clientId, kClientId);
    EXPECT_EQ(connections[1].protocol, 2); // MQTT 3.1.1
    EXPECT_TRUE(connections[1].cleanSession);
    EXPECT_EQ(connections[1].keepAlive, 30);
    EXPECT_EQ(connections[1].userName, "P9");
    // Both topics are subscribed with QoS 1 before the first post.
    EXPECT_EQ(broker->countLog("\t" + kPrefix + "thing/property/post/reply (QoS 1)"), 1u);
    EXPECT_EQ(broker->countLog("\t" + kPrefix + "thing/property/set (QoS 1)"), 1u);

    // A DPI level from the application is stored and posted.
    now = 1700000100;
    BizSetDpi("4");
    EXPECT_EQ(peer->next("thing/property/post"), expectedPost(kT1 + Seconds(100), "4"));
    EXPECT_EQ(service->config().mouseDpiLevel(), "4");

    // Neither the token nor the product key reaches a trace.
    for (const auto &line : traces->take()) {
        EXPECT_EQ(line.find(kProductKey), std::string::npos) << line;
        EXPECT_EQ(line.find("sign="), std::string::npos) << line;
    }
}

// A product key that is not Base64 gives no token and no connection; the
// error names the fault, never the key.
TEST_F(TelemetryLinkTest, MalformedProductKeyConnectsNothing)
{
    const std::string badKey = "cGVsbGFyby10ZXN0!cHJvZHVjdA==";
    scriptTelemetryReply(kRegistration, badKey);
    feed(Path::Usb, serialReport(kSerial));
    feed(Path::Usb, firmwareReport("V1.2"));
    BizSetConfig("mouseDpiLevel", "2", 0);
    ASSERT_TRUE(traces->waitStartsWith("Key Base64解码失败：", 5s));
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(service->telemetryLink().connected());
    EXPECT_EQ(broker->connections().size(), 1u); // the platform's peer only
    for (const auto &line : traces->take())
        EXPECT_EQ(line.find(badKey), std::string::npos) << line;
}

TEST_F(TelemetryLinkTest, DpiFromTheApplicationWithoutALinkIsNotStored)
{
    BizSetConfig("mouseDpiLevel", "2", 0);
    BizSetDpi("3");
    EXPECT_EQ(service->config().mouseDpiLevel(), "2");
}

struct SetRow {
    const char *name;
    std::string payload;
    std::optional<std::string> reply; // nothing: no reply at all
    std::optional<int64_t> event; // msg1 of CB_EV_SET_MOUSE_DPI
    std::string dpiAfter;
};

class RemoteDpi : public TelemetryLinkTest, public ::testing::WithParamInterface<SetRow> { };

// Every set message that parses is answered; only a level of 1 to 5 is taken.
// A marker set sent after the row's message shows when the link handled it.
TEST_P(RemoteDpi, SetMessage)
{
    const SetRow &row = GetParam();
    connectMouse();
    expectFirstPost();
    now = 1700000200;

    peer->set(row.payload);
    peer->set(R"({"id":"marker","version":"1.0","params":{}})");
    if (row.reply) {
        EXPECT_EQ(peer->next("thing/property/set_reply"), row.reply);
    }
    EXPECT_EQ(peer->next("thing/property/set_reply"), R"({"code":200,"id":"marker","msg":"success"})");

    const auto events = recorder().eventsOf(CB_EV_SET_MOUSE_DPI);
    if (row.event) {
        EXPECT_EQ(events, (std::vector<Event> { { CB_EV_SET_MOUSE_DPI, *row.event, 0, "" } }));
        EXPECT_EQ(peer->next("thing/property/post"), expectedPost(kT1 + Seconds(200), row.dpiAfter));
    } else {
        EXPECT_TRUE(events.empty());
        EXPECT_EQ(peer->next("thing/property/post", 300ms), std::nullopt);
    }
    EXPECT_EQ(service->config().mouseDpiLevel(), row.dpiAfter);
}

INSTANTIATE_TEST_SUITE_P(TelemetryLinkTest, RemoteDpi,
    ::testing::Values(SetRow { "level_3", R"({"id":"7","version":"1.0","params":{"mouseDPI":"3"}})",
                          R"({"code":200,"id":"7","msg":"success"})", 2, "3" },
        SetRow { "level_5", R"({"id":"8","version":"1.0","params":{"mouseDPI":"5"}})",
            R"({"code":200,"id":"8","msg":"success"})", 4, "5" },
        SetRow { "level_9_refused", R"({"id":"9","version":"1.0","params":{"mouseDPI":"9"}})",
            R"({"code":200,"id":"9","msg":"success"})", std::nullopt, "2" },
        SetRow { "level_0_refused", R"({"id":"10","version":"1.0","params":{"mouseDPI":"0"}})",
            R"({"code":200,"id":"10","msg":"success"})", std::nullopt, "2" },
        SetRow { "junk_level_refused", R"({"id":"11","version":"1.0","params":{"mouseDPI":"abc"}})",
            R"({"code":200,"id":"11","msg":"success"})", std::nullopt, "2" },
        SetRow { "empty_level_answered", R"({"id":"12","version":"1.0","params":{"mouseDPI":""}})",
            R"({"code":200,"id":"12","msg":"success"})", std::nullopt, "2" },
        SetRow { "level_as_number_unreadable", R"({"id":"13","version":"1.0","params":{"mouseDPI":3}})",
            std::nullopt, std::nullopt, "2" },
        SetRow { "not_json", "mouseDPI=3", std::nullopt, std::nullopt, "2" },
        SetRow { "not_an_object", R"(["3"])", std::nullopt, std::nullopt, "2" }),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(TelemetryLinkTest, OtherTopicsOnlyReachTheConsole)
{
    connectMouse();
    expectFirstPost();
    peer->publish("thing/property/post/reply", R"({"id":"1","code":200,"msg":"success"})");
    ASSERT_TRUE(waitUntil([&] {
        const auto lines = traces->lines();
        return std::any_of(lines.begin(), lines.end(), [](const std::string &t) {
            return t.starts_with("Received message: ") && t.ends_with("post/reply");
        });
    }));
    EXPECT_EQ(peer->next("thing/property/set_reply", 300ms), std::nullopt);
    EXPECT_TRUE(recorder().eventsOf(CB_EV_SET_MOUSE_DPI).empty());
}

// The broker restarts a day later and accepts only a token made now: the link
// reconnects with a fresh token, subscribes again and still takes sets.
TEST_F(TelemetryLinkTest, SurvivesABrokerRestartWithAFreshToken)
{
    connectMouse();
    expectFirstPost();
    peer.reset();

    broker->stop();
    now = 1700086400;
    broker->start({ { "P9", tokenAt(kT2) }, kTester });
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto ids = broker->connectedClients();
            return std::find(ids.begin(), ids.end(), kClientId) != ids.end();
        },
        15s));
    ASSERT_TRUE(broker->waitForLog("\t" + kPrefix + "thing/property/set (QoS 1)", 2, 5s));

    peer = std::make_unique<PlatformPeer>(broker->port());
    peer->set(R"({"id":"21","version":"1.0","params":{"mouseDPI":"3"}})");
    EXPECT_EQ(peer->next("thing/property/set_reply"), R"({"code":200,"id":"21","msg":"success"})");
    EXPECT_EQ(peer->next("thing/property/post"), expectedPost(kT2, "3"));
    EXPECT_EQ(
        recorder().eventsOf(CB_EV_SET_MOUSE_DPI), (std::vector<Event> { { CB_EV_SET_MOUSE_DPI, 2, 0, "" } }));
}

TEST_F(TelemetryLinkTest, BizFreeDisconnectsWithinItsBound)
{
    connectMouse();
    expectFirstPost();
    const auto start = std::chrono::steady_clock::now();
    BizFree();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
    EXPECT_TRUE(broker->waitForLog("Received DISCONNECT from " + kClientId, 1, 2s));
}

// The application's callback, holding a remote DPI level's event until the
// test lets it go.
std::shared_ptr<HeldGate> g_heldDpi;
void onEventHoldingDpi(int event, int64_t msg1, int64_t msg2, char *data)
{
    onEvent(event, msg1, msg2, data);
    if (event == CB_EV_SET_MOUSE_DPI && g_heldDpi)
        g_heldDpi->hold();
}

// The application holds a remote DPI level's event past the stop's bound.
// The stop keeps to that bound, one deadline for all of it, and keeps the
// client whose handler is still inside: when the handler goes on, everything
// it uses is still there (the address sanitizer builds check that), and it
// posts nothing more on a client that is being stopped.
TEST_F(TelemetryLinkTest, StopKeepsItsBoundAndTheClientOfAHeldHandler)
{
    connectMouse();
    expectFirstPost();
    const auto held = g_heldDpi = HeldGate::make();
    BizRegCallback(onEventHoldingDpi);
    peer->set(R"({"id":"31","version":"1.0","params":{"mouseDPI":"3"}})", /*wait=*/false);
    ASSERT_TRUE(held->waitHeld());

    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(service->stop(100ms)) << "the held handler outlived the stop";
    // Far below what the telemetry's own waits would add up to.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);

    held->release();
    // Once the handler has left, the kept client is stopped like any other.
    EXPECT_TRUE(service->telemetryLink().shutdown(std::chrono::steady_clock::now() + 5s));
    EXPECT_EQ(
        recorder().eventsOf(CB_EV_SET_MOUSE_DPI), (std::vector<Event> { { CB_EV_SET_MOUSE_DPI, 2, 0, "" } }));
    EXPECT_EQ(peer->next("thing/property/set_reply"), R"({"code":200,"id":"31","msg":"success"})");
    EXPECT_EQ(peer->next("thing/property/post", 300ms), std::nullopt);
    EXPECT_TRUE(broker->waitForLog("Received DISCONNECT from " + kClientId, 1, 2s));
    g_heldDpi.reset();
}

// A broker that lets anybody in: for mice whose tokens it need not check.
class TelemetryOpenBroker : public TelemetryLinkTest {
protected:
    void SetUp() override { start(false); }
};

const std::string kOtherSerial = "01AB0D";
const std::string kOtherClientId = "01AB0D?network=1&sn=01AB0D&imei=3569&iccid=8986";

// A second accepted reply (a new mouse) replaces the client: the broker sees
// only the new one.
TEST_F(TelemetryOpenBroker, SecondConnectionReplacesTheFirst)
{
    connectMouse();
    expectFirstPost();
    connectMouse(kOtherSerial);
    ASSERT_TRUE(broker->waitForLog("as " + kOtherClientId + " ", 1, 5s));
    ASSERT_TRUE(waitUntil([&] {
        const auto ids = broker->connectedClients();
        return std::find(ids.begin(), ids.end(), kClientId) == ids.end();
    }));
    EXPECT_THAT(broker->connectedClients(), ::testing::UnorderedElementsAre("platform", kOtherClientId));
    EXPECT_TRUE(broker->countLog("Received DISCONNECT from " + kClientId) == 1u);
}

// The first client is still trying to reconnect when the second connection
// starts: it is stopped too, and never comes back.
TEST_F(TelemetryOpenBroker, StopsAClientThatIsStillReconnecting)
{
    connectMouse();
    expectFirstPost();
    peer.reset();
    broker->stop();
    ASSERT_TRUE(waitUntil([&] { return !service->telemetryLink().connected(); }));

    scriptTelemetryReply();
    feed(Path::Usb, serialReport(kOtherSerial));
    ASSERT_TRUE(waitUntil([&] { return recorder().count(CB_EV_REG_INFO_POST) == 2; }));
    // The second connection fails while the broker is down.
    ASSERT_TRUE(traces->waitStartsWith("Error connecting to MQTT broker:", 5s));
    broker->start({});
    std::this_thread::sleep_for(3500ms); // past the first client's retries at 1 and 2 s
    EXPECT_EQ(broker->countLog("as " + kClientId + " "), 1u);
    EXPECT_FALSE(service->telemetryLink().connected());
}

// Without an IMEI the client id says network=0 and the post has no SIM fields.
TEST_F(TelemetryOpenBroker, WithoutImeiNoSimFields)
{
    scriptTelemetryReply(R"({"userToken":"t","aiotEnable":1,"iccid":"8986","imei":"","model":"PM-1"})");
    feed(Path::Usb, serialReport(kSerial));
    feed(Path::Usb, firmwareReport("V1.2"));
    BizSetConfig("mouseDpiLevel", "2", 0);
    ASSERT_TRUE(waitUntil([&] { return service->telemetryLink().connected(); }, 10s));
    EXPECT_EQ(peer->next("thing/property/post"),
        R"({"id":"1700000000000","params":{"firmwareVersion":{"value":"V1.2"},"mouseDPI":{"value":"2"},)"
        R"("mouseType":{"value":"PM-1"},"resolution":{"value":"1920*1080"},"sn":{"value":"01AB0C"}},"version":"1.0"})");
    const auto connections = broker->connections();
    ASSERT_EQ(connections.size(), 2u);
    EXPECT_EQ(connections[1].clientId, "01AB0C?network=0&sn=01AB0C");
}

} // namespace
