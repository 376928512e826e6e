#include "cloud/telemetry_link.h"

#include "cloud/onenet_token.h"
#include "core/deadline.h"
#include "core/json_members.h"
#include "core/trace.h"

#include <pellaro/biz.h>

#include <mqtt/async_client.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <charconv>
#include <optional>

namespace pellaro {
namespace {

constexpr std::string_view kPost = "thing/property/post";
constexpr std::string_view kPostReply = "thing/property/post/reply";
constexpr std::string_view kSet = "thing/property/set";
constexpr std::string_view kSetReply = "thing/property/set_reply";
constexpr int kReplyCode = 200;
// How often a waiting caller looks whether its client is being stopped.
constexpr std::chrono::milliseconds kWaitStep { 50 };
constexpr std::chrono::milliseconds kDisconnectWait { 1000 };
// Paho ends a connection attempt after the connect time-out; this only guards
// against an attempt that never reports back.
constexpr std::chrono::seconds kConnectWaitMargin { 5 };

std::string errorText(int rc)
{
    return mqtt::exception::error_str(rc) + " (" + std::to_string(rc) + ")";
}

// Logs the failure of an action that nobody waits for (inside Paho's handlers).
class FailureLog final : public mqtt::iaction_listener {
public:
    explicit FailureLog(std::string what)
        : what_(std::move(what))
    {
    }
    void on_failure(const mqtt::token &tok) override
    {
        trace::line(what_ + errorText(tok.get_return_code()));
    }
    void on_success(const mqtt::token &) override { }

private:
    std::string what_;
};

// Holds the gate for a scope; false when the client is being stopped.
class GateHold {
public:
    explicit GateHold(DeliveryGate &gate)
        : gate_(gate)
        , in_(gate.enter())
    {
    }
    ~GateHold()
    {
        if (in_)
            gate_.leave();
    }
    GateHold(const GateHold &) = delete;
    GateHold &operator=(const GateHold &) = delete;
    explicit operator bool() const { return in_; }

private:
    DeliveryGate &gate_;
    bool in_;
};

// An incoming property set.  Members that are missing or null stay empty; a
// member of another type makes the whole message unreadable.
struct PSetData {
    std::string ID;
    std::string Version;
    struct {
        std::string MouseDPI;
    } Params;
};

std::optional<PSetData> parseSet(std::string_view payload)
{
    const auto doc = nlohmann::json::parse(payload, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object())
        return std::nullopt;
    PSetData set;
    if (!readText(doc, "id", set.ID) || !readText(doc, "version", set.Version))
        return std::nullopt;
    const auto params = doc.find("params");
    if (params != doc.end() && !params->is_null()) {
        if (!params->is_object() || !readText(*params, "mouseDPI", set.Params.MouseDPI))
            return std::nullopt;
    }
    return set;
}

// A decimal integer with an optional sign, nothing around it.
std::optional<int> parseLevel(std::string_view text)
{
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string dump(const nlohmann::json &value)
{
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace

struct TelemetryLink::Shared {
    explicit Shared(TelemetrySources s)
        : sources(std::move(s))
    {
    }

    std::chrono::system_clock::time_point now() const
    {
        std::lock_guard lock(mutex);
        return clock ? clock() : std::chrono::system_clock::now();
    }

    std::string propertyPost(const OneNetSettings &settings) const
    {
        nlohmann::json params = nlohmann::json::object();
        const auto put = [&](const char *name, std::string value) {
            params[name] = { { "value", std::move(value) } };
        };
        if (!settings.imei.empty()) {
            put("ICCID", settings.iccid);
            put("IMEI", settings.imei);
        }
        put("firmwareVersion", sources.firmwareVersion ? sources.firmwareVersion() : std::string());
        put("mouseDPI", sources.dpiLevel ? sources.dpiLevel() : std::string());
        put("mouseType", settings.model);
        put("resolution", sources.resolution ? sources.resolution() : std::string());
        put("sn", settings.deviceName);
        const auto ms
            = std::chrono::duration_cast<std::chrono::milliseconds>(now().time_since_epoch()).count();
        const nlohmann::json post
            = { { "id", std::to_string(ms) }, { "params", params }, { "version", "1.0" } };
        return dump(post);
    }

    const TelemetrySources sources;
    mutable std::mutex mutex; // clock
    Now clock;
};

// One MQTT client with its handlers.  The handlers and every caller that uses
// the client hold the gate; stop() closes it, waits for them, and only then
// destroys the client.  A session whose handler outlasts the stop is kept by
// its owner until the handler has left: the handlers use the session itself.
class TelemetryLink::Session {
public:
    Session(std::shared_ptr<const Shared> shared, OneNetSettings settings, EventFn cb)
        : shared_(std::move(shared))
        , settings_(std::move(settings))
        , cb_(std::move(cb))
        , url_("tcp://" + settings_.brokerHost + ":" + settings_.brokerPort)
        , prefix_("$sys/" + settings_.productId + "/" + settings_.deviceName + "/")
        , res_("products/" + settings_.productId + "/devices/" + settings_.deviceName)
    {
        clientId_ = settings_.imei.empty() ? settings_.deviceName + "?network=0&sn=" + settings_.deviceName
                                           : settings_.deviceName + "?network=1&sn=" + settings_.deviceName
                + "&imei=" + settings_.imei + "&iccid=" + settings_.iccid;
    }
    ~Session()
    {
        // The owner keeps a session whose handler is still inside.  Should one
        // get here all the same, its client is given up rather than destroyed
        // under that handler (which would wait for the handler for good).
        if (!stop(std::chrono::steady_clock::now()))
            static_cast<void>(client_.release());
    }
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    const std::string &res() const { return res_; }

    // Creates the client and installs the handlers; throws on a bad URL.
    void open()
    {
        client_ = std::make_unique<mqtt::async_client>(url_, clientId_, nullptr);
        client_->set_connected_handler([this](const std::string &cause) { onConnected(cause); });
        client_->set_connection_lost_handler([this](const std::string &cause) { onConnectionLost(cause); });
        client_->set_message_callback([this](mqtt::const_message_ptr msg) { messageHandler(msg); });
        client_->set_update_connection_handler(
            [this](mqtt::connect_data &data) { return onReconnect(data); });
    }

    // Connects, subscribes both topics and posts once, waiting for each step.
    // False when the connection did not come up.
    bool connectAndSetUp(const std::string &token)
    {
        GateHold hold(gate_);
        if (!hold)
            return false;
        try {
            const auto options = mqtt::connect_options_builder()
                                     .mqtt_version(kMqttVersion311)
                                     .clean_session(true)
                                     .keep_alive_interval(kKeepAlive)
                                     .connect_timeout(kConnectTimeout)
                                     .automatic_reconnect(kRetryMin, kRetryMax)
                                     .user_name(settings_.productId)
                                     .password(token)
                                     .finalize();
            if (!await(client_->connect(options), kConnectTimeout + kConnectWaitMargin)) {
                trace::line("Error connecting to MQTT broker: no answer");
                return false;
            }
        } catch (const mqtt::exception &e) {
            trace::line(std::string("Error connecting to MQTT broker: ") + e.what());
            return false;
        }
        for (const auto suffix : { kPostReply, kSet }) {
            if (!SubscribeTopic(suffix))
                return true;
        }
        sendData({}, /*wait=*/true);
        return true;
    }

    // BizSetDpi: nothing while the client is not connected.
    void sendIfConnected(const std::string &dpi)
    {
        GateHold hold(gate_);
        if (!hold || !client_->is_connected())
            return;
        sendData(dpi, /*wait=*/true);
    }

    bool connected()
    {
        GateHold hold(gate_);
        return hold && client_ && client_->is_connected();
    }

    // Ends the session by `deadline`: no handler runs after it, the client is
    // gone.  False when a handler is still inside then: destroying the client
    // under it would pull the ground from under it, so the client stays as it
    // is, and a later stop tries again.
    bool stop(std::chrono::steady_clock::time_point deadline)
    {
        std::lock_guard lock(stopMutex_);
        if (!client_)
            return true;
        if (!gate_.close(timeLeft(deadline))) {
            if (!stopLate_.exchange(true))
                trace::line("telemetry: a handler did not end; the client is kept until it has");
            return false;
        }
        try {
            if (client_->is_connected()) {
                auto token = client_->disconnect(kDisconnectQuiesce);
                token->wait_for(std::min(kDisconnectWait, timeLeft(deadline)));
            }
        } catch (const mqtt::exception &e) {
            trace::line(std::string("telemetry: disconnect failed: ") + e.what());
        }
        client_.reset();
        return true;
    }

private:
    // Waits for `tok` while the session lives; throws when the action failed.
    bool await(const mqtt::token_ptr &tok, std::chrono::milliseconds bound)
    {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        while (!tok->wait_for(kWaitStep)) {
            if (!gate_.isOpen() || std::chrono::steady_clock::now() >= deadline)
                return false;
        }
        return true;
    }

    bool SubscribeTopic(std::string_view suffix)
    {
        const std::string topic = prefix_ + std::string(suffix);
        try {
            if (await(client_->subscribe(topic, kSubscribeQos), kSubscribeWait))
                return true;
            trace::line("Error subscribing to topic " + topic + " no answer");
        } catch (const mqtt::exception &e) {
            trace::line("Error subscribing to topic " + topic + " " + e.what());
        }
        return false;
    }

    // Inside a handler: the subscription is sent, its failure only logged.
    void subscribeWithoutWaiting(std::string_view suffix)
    {
        const std::string topic = prefix_ + std::string(suffix);
        try {
            client_->subscribe(topic, kSubscribeQos, nullptr, subscribeLog_);
        } catch (const mqtt::exception &e) {
            trace::line("Error subscribing to topic " + topic + " " + e.what());
        }
    }

    // The caller holds the gate.  Inside a handler `wait` is false: Paho's
    // thread must never block on its own work.
    void Publish(std::string_view suffix, const std::string &payload, bool wait)
    {
        try {
            auto msg = mqtt::make_message(prefix_ + std::string(suffix), payload, kPublishQos, false);
            if (!wait) {
                client_->publish(msg, nullptr, publishLog_);
                return;
            }
            if (!await(client_->publish(msg), kPublishWait))
                trace::line("Publish err: no completion");
        } catch (const mqtt::exception &e) {
            trace::line(std::string("Publish err: ") + e.what());
        }
    }

    void sendData(const std::string &dpi, bool wait)
    {
        if (!dpi.empty())
            shared_->sources.setDpiLevel(dpi);
        const std::string post = shared_->propertyPost(settings_);
        trace::line("dataJson " + post);
        Publish(kPost, post, wait);
    }

    void messageHandler(const mqtt::const_message_ptr &msg)
    {
        GateHold hold(gate_);
        if (!hold || !msg)
            return;
        const std::string &topic = msg->get_topic();
        const std::string &payload = msg->get_payload_str();
        trace::line("Received message: " + payload + " from topic: " + topic);
        if (topic != prefix_ + std::string(kSet))
            return;
        const auto set = parseSet(payload);
        if (!set)
            return;
        // Every readable set message is answered, whatever its level says.
        const nlohmann::json reply = { { "code", kReplyCode }, { "id", set->ID }, { "msg", "success" } };
        Publish(kSetReply, dump(reply), /*wait=*/false);

        const std::string &text = set->Params.MouseDPI;
        if (text.empty())
            return;
        const auto level = parseLevel(text);
        if (!level) {
            trace::line("mouse DPI set error " + text);
            return;
        }
        if (*level < kMinDpiLevel || *level > kMaxDpiLevel) {
            trace::line("mouse DPI set error: num < 1 || num > 5 " + std::to_string(*level));
            return;
        }
        // Only a valid level is stored and posted.
        shared_->sources.setDpiLevel(std::to_string(*level));
        trace::line("CB_EV_SET_MOUSE_DPI " + std::to_string(*level - 1));
        if (cb_)
            cb_(CB_EV_SET_MOUSE_DPI, *level - 1, 0, "");
        // The application may have held the event past a stop: the client
        // is going away, nothing more is posted.
        if (gate_.isOpen())
            sendData({}, /*wait=*/false);
    }

    void onConnected(const std::string &)
    {
        GateHold hold(gate_);
        if (!hold)
            return;
        trace::line("Connected to: " + url_);
        // A clean session forgets the subscriptions: a reconnection renews them.
        if (connections_++ == 0)
            return;
        for (const auto suffix : { kPostReply, kSet })
            subscribeWithoutWaiting(suffix);
    }

    void onConnectionLost(const std::string &cause)
    {
        GateHold hold(gate_);
        if (hold)
            trace::line("Connect lost: " + cause);
    }

    // Before every automatic reconnection: the token of the first connection
    // may have expired by now, so each attempt gets a fresh one.
    bool onReconnect(mqtt::connect_data &data)
    {
        GateHold hold(gate_);
        if (!hold)
            return false;
        const OneNetToken token = GenerateOneNETToken(
            res_, kTokenLifetime.count(), settings_.productKey, kTokenVersion, shared_->now());
        if (!token.ok()) {
            trace::line(token.error);
            return false;
        }
        data.set_user_name(settings_.productId);
        data.set_password(token.token);
        trace::line("telemetry: reconnecting with a fresh token");
        return true;
    }

    const std::shared_ptr<const Shared> shared_;
    const OneNetSettings settings_;
    const EventFn cb_;
    const std::string url_;
    const std::string prefix_;
    const std::string res_;
    std::string clientId_;
    FailureLog publishLog_ { "Publish err: " };
    FailureLog subscribeLog_ { "Error subscribing to topic: " };
    DeliveryGate gate_;
    std::atomic<int> connections_ { 0 };
    std::atomic<bool> stopLate_ { false };
    std::mutex stopMutex_;
    std::unique_ptr<mqtt::async_client> client_;
};

namespace {

// Sessions whose handler still ran when their link went away.  They are never
// destroyed: that handler uses them.  Only a link destroyed without a stop
// that succeeded leaves any here.
void keepForGood(std::vector<std::shared_ptr<void>> sessions)
{
    static std::mutex mutex;
    static auto *const kept = new std::vector<std::shared_ptr<void>>();
    std::lock_guard lock(mutex);
    for (auto &session : sessions)
        kept->push_back(std::move(session));
}

} // namespace

TelemetryLink::TelemetryLink(TelemetrySources sources)
    : shared_(std::make_shared<Shared>(std::move(sources)))
{
}

TelemetryLink::~TelemetryLink()
{
    shutdown(std::chrono::steady_clock::now() + kReplaceBound);
    std::vector<std::shared_ptr<void>> left;
    {
        std::lock_guard lock(mutex_);
        for (auto &session : kept_)
            left.push_back(std::move(session));
        kept_.clear();
    }
    if (!left.empty())
        keepForGood(std::move(left));
}

void TelemetryLink::setClock(Now now)
{
    std::lock_guard lock(shared_->mutex);
    shared_->clock = std::move(now);
}

std::shared_ptr<TelemetryLink::Session> TelemetryLink::current() const
{
    std::lock_guard lock(mutex_);
    return session_;
}

void TelemetryLink::MqttConn(const EventFn &cb)
{
    std::lock_guard connecting(connectMutex_);
    {
        std::lock_guard lock(mutex_);
        if (shutdown_)
            return;
    }
    // Only one client at a time, also when the previous one is reconnecting.
    MqttClose();

    const OneNetSettings settings = shared_->sources.oneNet();
    auto session = std::make_shared<Session>(shared_, settings, cb);
    const OneNetToken token = GenerateOneNETToken(
        session->res(), kTokenLifetime.count(), settings.productKey, kTokenVersion, shared_->now());
    if (!token.ok()) {
        trace::line(token.error);
        return;
    }
    try {
        session->open();
    } catch (const std::exception &e) {
        trace::line(std::string("Error connecting to MQTT broker: ") + e.what());
        return;
    }
    {
        std::lock_guard lock(mutex_);
        if (shutdown_)
            return;
        session_ = session;
    }
    if (!session->connectAndSetUp(token.token)) {
        {
            std::lock_guard lock(mutex_);
            if (session_ != session)
                return; // a stop has taken it over
            session_.reset();
        }
        retire(std::move(session), std::chrono::steady_clock::now() + kReplaceBound);
    }
}

void TelemetryLink::setDpi(const std::string &dpi)
{
    if (auto session = current())
        session->sendIfConnected(dpi);
}

bool TelemetryLink::connected() const
{
    auto session = current();
    return session && session->connected();
}

void TelemetryLink::MqttClose()
{
    closeAll(std::chrono::steady_clock::now() + kReplaceBound);
}

bool TelemetryLink::shutdown(std::chrono::steady_clock::time_point deadline)
{
    {
        std::lock_guard lock(mutex_);
        shutdown_ = true;
    }
    return closeAll(deadline);
}

bool TelemetryLink::closeAll(std::chrono::steady_clock::time_point deadline)
{
    std::vector<std::shared_ptr<Session>> sessions;
    {
        std::lock_guard lock(mutex_);
        sessions = std::exchange(kept_, {});
        if (session_)
            sessions.push_back(std::exchange(session_, nullptr));
    }
    bool allGone = true;
    for (auto &session : sessions)
        allGone = retire(std::move(session), deadline) && allGone;
    return allGone;
}

bool TelemetryLink::retire(std::shared_ptr<Session> session, std::chrono::steady_clock::time_point deadline)
{
    if (session->stop(deadline))
        return true;
    std::lock_guard lock(mutex_);
    kept_.push_back(std::move(session));
    return false;
}

std::string TelemetryLink::propertyPost(const OneNetSettings &settings) const
{
    return shared_->propertyPost(settings);
}

} // namespace pellaro
