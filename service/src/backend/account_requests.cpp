#include "backend/account_requests.h"

#include "backend/backend_body.h"
#include "backend/backend_url.h"
#include "backend/identity_store.h"
#include "backend/json_limits.h"
#include "backend/net_helper.h"
#include "backend/reply_crypto.h"
#include "backend/secret_mask.h"
#include "core/app_config.h"
#include "core/request_router.h"
#include "core/stop_signal.h"
#include "core/trace.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace pellaro {
namespace {

using nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// The prize draw's answers that are not refusals: no prize needed (-207), the
// prize already drawn today (-208).
constexpr double kPrizeNotNeeded = -207;
constexpr double kPrizeAlreadyDrawn = -208;

// One request under way: where it reports and under which label.
class Call {
public:
    Call(const BackendContext &ctx, const EventFn &cb, const char *label)
        : ctx_(ctx)
        , cb_(cb)
        , label_(label)
    {
    }

    const char *label() const { return label_; }
    const BackendContext &context() const { return ctx_; }

    void fail(int code, int64_t status) const { fail(code, label_, status); }
    void fail(int code, const char *label, int64_t status) const
    {
        cb_(CB_EV_ERRROR, status, 0, errorEnvelope(code, label));
    }
    // The server refused: its reply goes on with our label spliced in.
    void refused(std::string_view reply, int64_t status) const
    {
        cb_(CB_EV_ERRROR, status, 0, spliceServerError(reply, label_));
    }
    void succeed(int32_t event, std::string_view text) const { cb_(event, 0, 0, text); }

    // POSTs `body` to the request `name`.  The reply's body, or nothing: then
    // the failure was reported with `status` (or, when the library is
    // stopping, nobody is left to tell).
    std::optional<std::string> post(
        std::string_view name, const std::string &body, int64_t status, std::string_view errorTrace = {})
    {
        const BackendSettings settings = ctx_.config.backend();
        const std::string url
            = backendRequestUrl(settings.baseUrl, name, getCurrTimestampStr(), settings.sign);
        NetReply reply = netPostWithHeader(url, body, nullptr, NetOptions::from(settings, &ctx_.stop.flag()));
        if (reply.ok())
            return std::move(reply.body);
        if (!errorTrace.empty())
            trace::line(std::string(errorTrace) + reply.error);
        if (!ctx_.stop.raised())
            fail(kErrNetwork, status);
        return std::nullopt;
    }

private:
    const BackendContext &ctx_;
    const EventFn &cb_;
    const char *label_;
};

// The caller's JSON object after deviceID and userToken.  Nothing (and the
// request refused with -1001) when the text is not a JSON object or nests
// deeper than a caller's text may.
std::optional<std::string> splicedBody(const Call &call, std::string_view callerJson, int64_t status)
{
    if (jsonNestingWithin(callerJson)) {
        const BackendIdentity identity = call.context().identity.backendIdentity();
        if (auto body = prefixedBody(callerJson, identity.deviceId, identity.userToken))
            return body;
    }
    call.fail(kErrJson, status);
    return std::nullopt;
}

std::string identityBodyOf(const BackendContext &ctx)
{
    const BackendIdentity identity = ctx.identity.backendIdentity();
    return identityBody(identity.deviceId, identity.userToken);
}

// The reply as a JSON object, or nothing.
std::optional<json> parseObject(std::string_view text)
{
    json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object())
        return std::nullopt;
    return doc;
}

// A member that is there (present and not null).
const json *member(const json &doc, const char *name)
{
    const auto it = doc.find(name);
    return it == doc.end() || it->is_null() ? nullptr : &*it;
}

// The result code: "errorcode", else "ErrorCode".  A code that is not a JSON
// number counts as missing.
std::optional<double> resultCode(const json &doc, bool lowerCaseOnly = false)
{
    for (const char *name : { "errorcode", "ErrorCode" }) {
        if (const json *code = member(doc, name); code != nullptr && code->is_number())
            return code->get<double>();
        if (lowerCaseOnly)
            break;
    }
    return std::nullopt;
}

// A request body as a trace may show it: the device id and the captcha mode
// as they are, the phone number as its last four digits, every other value
// (token, captcha text, anything unknown) as its length.
std::string redacted(std::string_view body)
{
    const auto doc = OrderedJson::parse(body, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object())
        return maskSecret(body);
    std::string out = "{";
    for (const auto &[key, value] : doc.items()) {
        if (out.size() > 1)
            out += ",";
        const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
        out += key + ":";
        if (key == "deviceID" || (key == "mode" && value.is_number()))
            out += text;
        else if (key == "phoneNo")
            out += maskPhone(text);
        else
            out += maskSecret(text);
    }
    return out + "}";
}

// The user record of a login: decrypted, parsed, its token taken.
void finishLogin(Call &call, const std::string &reply, int32_t event)
{
    // Statuses of the login replies.
    constexpr int64_t kUndecryptable = -3;
    constexpr int64_t kRefused = -4;
    constexpr int64_t kMissing = -5;

    const auto doc = parseObject(reply);
    if (!doc)
        return call.fail(kErrJson, -2);
    const auto code = resultCode(*doc);
    if (!code)
        return call.fail(kErrMissingKey, kMissing);
    if (*code != 0)
        return call.refused(reply, kRefused);

    const json *info = member(*doc, "userInfo");
    if (info == nullptr || !info->is_string())
        return call.fail(kErrMissingKey, kMissing);
    const Decrypted plain
        = aesDecrypt(info->get_ref<const std::string &>(), call.context().config.backend().replyKey);
    if (!plain.ok())
        return call.fail(kErrDecrypt, kUndecryptable);
    const auto record = parseObject(plain.plain);
    if (!record)
        return call.fail(kErrJson, kUndecryptable);
    if (const json *token = member(*record, "userToken")) {
        if (!token->is_string())
            return call.fail(kErrMissingKey, kMissing);
        call.context().identity.setUserToken(token->get<std::string>());
    }
    call.succeed(event, plain.plain);
}

void login(const BackendContext &ctx, const std::string &credentials, const EventFn &cb, const char *label,
    std::string_view name, int32_t event)
{
    Call call(ctx, cb, label);
    const auto body = splicedBody(call, credentials, -2);
    if (!body)
        return;
    if (const auto reply = call.post(name, *body, -1))
        finishLogin(call, *reply, event);
}

} // namespace

void UserRegRequest(const BackendContext &ctx, const std::string &registration, const EventFn &cb)
{
    constexpr int64_t kRefusedOrMissing = -3;
    Call call(ctx, cb, "UserRegRequest");
    const auto body = splicedBody(call, registration, -2);
    if (!body)
        return;
    const auto reply = call.post("register_userInfo", *body, -1);
    if (!reply)
        return;
    const auto doc = parseObject(*reply);
    if (!doc)
        return call.fail(kErrJson, -2);
    const auto code = resultCode(*doc, /*lowerCaseOnly=*/true);
    if (!code)
        return call.fail(kErrMissingKey, kRefusedOrMissing);
    if (*code != 0)
        return call.refused(*reply, kRefusedOrMissing);
    // An accepted registration must name the new user's token; without one
    // the account is not usable, and the current token stays in place.
    const json *token = member(*doc, "userToken");
    if (token == nullptr || !token->is_string())
        return call.fail(kErrMissingKey, kRefusedOrMissing);
    ctx.identity.setUserToken(token->get<std::string>());
    call.succeed(CB_EV_USER_REG_POST, *reply);
}

void GetUserInfo(const BackendContext &ctx, const EventFn &cb)
{
    Call call(ctx, cb, "GetUserInfo");
    const auto reply = call.post("get_userInfo", identityBodyOf(ctx), -1);
    if (!reply)
        return;
    const auto doc = parseObject(*reply);
    if (!doc)
        return call.fail(kErrJson, -2);
    // The result code is not looked at: a refusal comes without "userInfo".
    const json *info = member(*doc, "userInfo");
    if (info == nullptr || !info->is_string())
        return call.fail(kErrMissingKey, -5);
    const Decrypted plain = aesDecrypt(info->get_ref<const std::string &>(), ctx.config.backend().replyKey);
    if (!plain.ok())
        return call.fail(kErrDecrypt, "userInfo", -4);
    call.succeed(CB_EV_GET_USER_INFO_POST, plain.plain);
}

void LogoutUserInfo(const BackendContext &ctx, const EventFn &cb)
{
    Call call(ctx, cb, "LogoutUserInfo");
    const auto reply = call.post("logout_userInfo", identityBodyOf(ctx), -1);
    if (!reply)
        return;
    const auto doc = parseObject(*reply);
    if (!doc)
        return call.fail(kErrJson, -2);
    const json *token = member(*doc, "userToken");
    if (token == nullptr || !token->is_string())
        return call.fail(kErrMissingKey, "userToken", -4);
    ctx.identity.setUserToken(token->get<std::string>());
    call.succeed(CB_EV_LOGOUT_USER_INFO_POST, *reply);
}

void LoginByName(const BackendContext &ctx, const std::string &credentials, const EventFn &cb)
{
    login(ctx, credentials, cb, "LoginByName", "login_ByName", CB_EV_LOGIN_BY_NAME_POST);
}

void LoginByPhone(const BackendContext &ctx, const std::string &credentials, const EventFn &cb)
{
    login(ctx, credentials, cb, "LoginByPhone", "login_ByPhone", CB_EV_LOGIN_BY_PHONE_POST);
}

void GetUserPrize(const BackendContext &ctx, const EventFn &cb)
{
    Call call(ctx, cb, "GetUserPrize");
    const auto reply = call.post("get_userPrize", identityBodyOf(ctx), -1);
    if (!reply)
        return;
    const auto doc = parseObject(*reply);
    if (!doc)
        return call.fail(kErrJson, -2);
    const auto code = resultCode(*doc);
    if (!code)
        return call.fail(kErrMissingKey, -5);
    if (*code != 0 && *code != kPrizeNotNeeded && *code != kPrizeAlreadyDrawn)
        return call.refused(*reply, -4);
    call.succeed(CB_EV_USER_PRIZE_GET, *reply);
}

void GetSmsImageCaptcha2(const BackendContext &ctx, const std::string &request, const EventFn &cb)
{
    Call call(ctx, cb, "GetSmsImageCaptcha2");
    const auto body = splicedBody(call, request, -2);
    if (!body)
        return;
    trace::line("GetSmsImageCaptcha2 post data: /api/get_smsImage " + redacted(*body));
    if (const auto reply = call.post("get_smsImage", *body, -2, "GetSmsImageCaptcha2 netPost error:"))
        call.succeed(CB_EV_SMS_IMAGE_CAPTCHA_GET, *reply);
}

void SendSms2(
    const BackendContext &ctx, const std::string &phone, const std::string &captcha, const EventFn &cb)
{
    Call call(ctx, cb, "SendSms2");
    const BackendIdentity identity = ctx.identity.backendIdentity();
    const std::string body = fixedBody({ { "deviceID", identity.deviceId },
        { "userToken", identity.userToken }, { "phoneNo", phone }, { "code", captcha } });
    trace::line("SendSms2 devData:" + redacted(body));
    const auto reply = call.post("send_smsCode", body, -2, "SendSms2 netPost error:");
    if (!reply)
        return;
    // The reply is the server's; what a trace may show of it is its result code.
    std::string shown = maskSecret(*reply);
    if (const auto doc = parseObject(*reply))
        if (const auto code = resultCode(*doc, /*lowerCaseOnly=*/true))
            shown = "errorcode " + json(*code).dump() + " " + shown;
    trace::line("SendSms2 data:" + shown);
    call.succeed(CB_EV_SEND_SMS_POST, *reply);
}

void registerAccountRoutes(RequestRouter &router, const BackendContext &ctx)
{
    router.add(CB_EV_USER_REG_POST, [ctx](const Request &r) { UserRegRequest(ctx, r.param2, r.reply); });
    router.add(CB_EV_GET_USER_INFO_POST, [ctx](const Request &r) { GetUserInfo(ctx, r.reply); });
    router.add(CB_EV_LOGOUT_USER_INFO_POST, [ctx](const Request &r) { LogoutUserInfo(ctx, r.reply); });
    router.add(CB_EV_LOGIN_BY_NAME_POST, [ctx](const Request &r) { LoginByName(ctx, r.param2, r.reply); });
    router.add(CB_EV_LOGIN_BY_PHONE_POST, [ctx](const Request &r) { LoginByPhone(ctx, r.param2, r.reply); });
    router.add(CB_EV_USER_PRIZE_GET, [ctx](const Request &r) { GetUserPrize(ctx, r.reply); });
    router.add(CB_EV_SMS_IMAGE_CAPTCHA_GET,
        [ctx](const Request &r) { GetSmsImageCaptcha2(ctx, r.param1, r.reply); });
    router.add(CB_EV_SEND_SMS_POST, [ctx](const Request &r) { SendSms2(ctx, r.param1, r.param2, r.reply); });
}

} // namespace pellaro
