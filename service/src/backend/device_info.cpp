#include "backend/device_info.h"

#include "backend/backend_body.h"
#include "backend/backend_url.h"
#include "backend/identity_store.h"
#include "backend/net_helper.h"
#include "backend/reply_crypto.h"
#include "core/app_config.h"
#include "core/json_members.h"
#include "core/stop_signal.h"
#include "core/trace.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>

namespace pellaro {
namespace {

using nlohmann::json;

// One failure of the request: the envelope's code and label and the status
// that travels in msg1.
struct Failure {
    int code;
    const char *label;
    int64_t status;
};

constexpr Failure kExchangeFailed { kErrNetwork, "AuthRequest", -1 };
constexpr Failure kReplyNotJson { kErrJson, "AuthRequest", -2 };
constexpr Failure kAiEngineDecrypt { kErrDecrypt, "aiEngine", -5 };
constexpr Failure kAiEngineJson { kErrJson, "aiEngine", -7 };
constexpr Failure kRegisterInfoMissing { kErrMissingKey, "registerInfo", -10 };
constexpr Failure kRegisterInfoDecrypt { kErrDecrypt, "RregisterInfo", -8 };
constexpr Failure kRegisterInfoJson { kErrJson, "registerInfo", -9 };
constexpr Failure kAiotEngineDecrypt { kErrDecrypt, "aiotEngine", -8 };
constexpr Failure kAiotEngineJson { kErrJson, "aiotEngine", -9 };

// A decrypted reply field parsed as a JSON object, or the failure it makes.
struct Opened {
    json object;
    std::string plain;
    std::optional<Failure> failure;
};

// A field that is there: present and not null.
const json *field(const json &doc, const char *name)
{
    const auto it = doc.find(name);
    return it == doc.end() || it->is_null() ? nullptr : &*it;
}

Opened openField(
    const json &value, std::string_view key, const Failure &decryptFailure, const Failure &jsonFailure)
{
    Opened out;
    // A field that is not a text cannot be what the backend encrypted: it is
    // read like a plaintext that does not parse.
    if (!value.is_string()) {
        out.failure = jsonFailure;
        return out;
    }
    Decrypted plain = aesDecrypt(value.get_ref<const std::string &>(), key);
    if (!plain.ok()) {
        out.failure = decryptFailure;
        return out;
    }
    out.object = json::parse(plain.plain, nullptr, /*allow_exceptions=*/false);
    if (out.object.is_discarded() || !out.object.is_object()) {
        out.failure = jsonFailure;
        return out;
    }
    out.plain = std::move(plain.plain);
    return out;
}

// The readers below start from empty records: a missing or null text member
// reads as empty, one of another type makes the object unusable.
std::optional<CloudCredentials> readCredentials(const json &engine)
{
    CloudCredentials c;
    const std::pair<const char *, std::string *> keys[] = {
        { "def_iat_appID", &c.def_iat_appID },
        { "def_iat_apiKey", &c.def_iat_apiKey },
        { "def_iat_Secret", &c.def_iat_Secret },
        { "iat_appID", &c.iat_appID },
        { "iat_apiKey", &c.iat_apiKey },
        { "iat_Secret", &c.iat_Secret },
        { "ots_appId", &c.ots_appId },
        { "ots_apiKey", &c.ots_apiKey },
        { "ots_Secret", &c.ots_Secret },
        { "ocr_appId", &c.ocr_appId },
        { "ocr_apiKey", &c.ocr_apiKey },
        { "ocr_Secret", &c.ocr_Secret },
    };
    for (const auto &[name, target] : keys)
        if (!readText(engine, name, *target))
            return std::nullopt;
    return c;
}

// What the request takes from the registration record.
struct Registration {
    std::string userToken;
    bool telemetry = false;
    std::string iccid, imei, model;
};

std::optional<Registration> readRegistration(const json &info)
{
    Registration r;
    if (!readText(info, "userToken", r.userToken) || !readText(info, "iccid", r.iccid)
        || !readText(info, "imei", r.imei) || !readText(info, "model", r.model))
        return std::nullopt;
    if (const json *enable = field(info, "aiotEnable")) {
        if (!enable->is_number())
            return std::nullopt;
        r.telemetry = enable->get<double>() == 1.0;
    }
    return r;
}

// The broker port: a JSON number cut to its integer part.  Anything that is
// not a port number (out of 1..65535) makes the object unusable.
std::optional<std::string> readPort(const json &engine)
{
    const json *value = field(engine, "mqtt_port");
    if (value == nullptr || !value->is_number())
        return std::nullopt;
    const double port = std::trunc(value->get<double>());
    if (!(port >= 1.0 && port <= 65535.0))
        return std::nullopt;
    return std::to_string(static_cast<int>(port));
}

std::optional<OneNetSettings> readOneNet(const json &engine, const std::string &serial, const Registration &r)
{
    OneNetSettings s;
    s.deviceName = serial;
    if (!readText(engine, "product_key", s.productKey) || !readText(engine, "product_id", s.productId))
        return std::nullopt;
    auto port = readPort(engine);
    if (!port)
        return std::nullopt;
    s.brokerPort = std::move(*port);
    if (!readText(engine, "mqtt_adress", s.brokerHost))
        return std::nullopt;
    s.iccid = r.iccid;
    s.imei = r.imei;
    s.model = r.model;
    return s;
}

} // namespace

void startDeviceInfoRequest(const DeviceInfoContext &ctx, std::string serial, EventFn cb)
{
    if (!cb) // reports are then dropped, as for an unregistered callback
        cb = [](int32_t, int64_t, int64_t, std::string_view) {};
    ctx.spawn([ctx, serial = std::move(serial), cb = std::move(cb)] { AuthRequest(ctx, serial, cb); });
}

void AuthRequest(const DeviceInfoContext &ctx, const std::string &serial, const EventFn &cb)
{
    const BackendSettings settings = ctx.backend.config.backend();
    IdentityStore &store = ctx.backend.identity;
    StopSignal &stop = ctx.backend.stop;
    auto report = [&](const Failure &f) { cb(CB_EV_ERRROR, f.status, 0, errorEnvelope(f.code, f.label)); };
    auto passOn = [&](std::string_view reply, std::string_view label, int64_t status) {
        cb(CB_EV_ERRROR, status, 0, spliceServerError(reply, label));
    };

    const std::string url
        = backendRequestUrl(settings.baseUrl, "get_deviceInfo", getCurrTimestampStr(), settings.sign);
    const std::string body = fixedBody({ { "deviceID", serial }, { "machineID", settings.machineId } });
    const NetReply reply = netPostWithHeader(url, body, nullptr, NetOptions::from(settings, &stop.flag()));
    if (!reply.ok()) {
        // Cut short by the library's stop: nobody is left to tell.
        if (stop.raised())
            return;
        return report(kExchangeFailed);
    }

    const json doc = json::parse(reply.body, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object())
        return report(kReplyNotJson);
    store.setAuthAnswered();

    const auto errorcode = doc.find("errorcode");
    if (errorcode == doc.end())
        return passOn(reply.body, "AuthRequest2", -4);
    if (errorcode->is_number() && errorcode->get<double>() != 0.0)
        return passOn(reply.body, "AuthRequest1", -3);

    if (const json *engine = field(doc, "aiEngine")) {
        const Opened opened = openField(*engine, settings.replyKey, kAiEngineDecrypt, kAiEngineJson);
        if (opened.failure)
            return report(*opened.failure);
        auto credentials = readCredentials(opened.object);
        if (!credentials)
            return report(kAiEngineJson);
        store.setCredentials(std::move(*credentials));
    }

    const json *info = field(doc, "registerInfo");
    if (info == nullptr)
        return report(kRegisterInfoMissing);
    const Opened registration = openField(*info, settings.replyKey, kRegisterInfoDecrypt, kRegisterInfoJson);
    if (registration.failure)
        return report(*registration.failure);
    const auto record = readRegistration(registration.object);
    if (!record)
        return report(kRegisterInfoJson);

    store.setAuthorised(serial, record->userToken);
    // The record holds the user token and the user's own data: its size only.
    if (settings.debug)
        trace::line("registerInfo: <" + std::to_string(registration.plain.size()) + " bytes>");
    cb(CB_EV_REG_INFO_POST, 0, 0, registration.plain);

    const json *aiot = field(doc, "aiotEngine");
    if (!record->telemetry || aiot == nullptr)
        return;
    const Opened engine = openField(*aiot, settings.replyKey, kAiotEngineDecrypt, kAiotEngineJson);
    if (engine.failure)
        return report(*engine.failure);
    auto oneNet = readOneNet(engine.object, serial, *record);
    if (!oneNet)
        return report(kAiotEngineJson);
    store.setOneNet(std::move(*oneNet));

    ctx.spawn([startTelemetry = ctx.startTelemetry, cb] { startTelemetry(cb); });
}

void runNetworkCheck(const DeviceInfoContext &ctx, const std::string &deviceSerial, const EventFn &reply)
{
    if (!ctx.networkUp())
        return;
    if (!deviceSerial.empty())
        AuthRequest(ctx, deviceSerial, reply);
}

} // namespace pellaro
