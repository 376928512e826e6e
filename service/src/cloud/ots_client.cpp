/*
 * Translates one text through the machine translation service with a single signed HTTPS POST and
 * reports how it ended. requestBody builds the JSON. requestHeaders hashes that exact body into
 * the Digest header and signs host, date, request line and digest through generateSignature.
 * translate checks credentials and coins, sends the request, reads code, message and
 * data.result.trans_result.dst from the reply, and queues a usage record on success. otsTrans maps
 * the resulting Outcome onto exactly one callback event.
 */
#include "cloud/ots_client.h"

#include "backend/ai_use_count.h"
#include "backend/identity_store.h"
#include "cloud/cloud_json.h"
#include "cloud/signing.h"
#include "core/app_config.h"
#include "core/trace.h"

#include <pellaro/biz.h>

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <array>
#include <span>
#include <stdexcept>

namespace pellaro::ots {
namespace {

// The usage kind of a successful translation, by the event it answers.
int usageKind(int64_t event)
{
    // Events without a listed kind return 0, and translate records no usage for them.
    switch (event) {
    case CB_EV_XUNFEI_IAT_OTS_FINISH:
        return 2;
    case CB_EV_XUNFEI_OCR_OTS_FINISH:
        return 4;
    case CB_EV_XUNFEI_HUACI_OTS_FINISH:
        return 5;
    default:
        return 0;
    }
}

std::string bytes(std::size_t count)
{
    // For example, 12 gives "<12 bytes>", so the trace shows how large the text is without showing
    // its content.
    return std::string("<").append(std::to_string(count)).append(" bytes>");
}

} // namespace

std::string signBody(std::string_view body)
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest {};
    unsigned int length = 0;
    static const unsigned char kEmpty = 0;
    // An empty body is hashed from a one-byte dummy pointer with length 0, so the digest stays
    // that of empty input.
    const void *data = body.empty() ? static_cast<const void *>(&kEmpty) : body.data();
    if (EVP_Digest(data, body.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    return signing::base64(std::span<const uint8_t>(digest.data(), length));
}

std::string generateSignature(std::string_view host, std::string_view date, std::string_view method,
    std::string_view path, std::string_view protocol, std::string_view digest, std::string_view secret)
{
    std::string text;
    // With an empty host the "host" line is left out entirely, not written with an empty value.
    if (!host.empty())
        text.append("host: ").append(host).append("\n");
    text.append("date: ").append(date).append("\n");
    text.append(method).append(" ").append(path).append(" ").append(protocol).append("\n");
    // The last line has no trailing newline; adding one would change the signature.
    text.append("digest: ").append(digest);
    return signing::hmacsign(text, secret);
}

std::string requestBody(
    std::string_view appId, std::string_view text, std::string_view from, std::string_view to)
{
    // nlohmann's objects keep their keys sorted: business, common, data.
    nlohmann::json body;
    body["common"]["app_id"] = std::string(appId);
    body["business"]["from"] = std::string(from);
    body["business"]["to"] = std::string(to);
    // The text is sent as Base64, so the body stays ASCII whatever bytes the text holds; the
    // replace handler only affects invalid UTF-8 in the app id or language codes.
    body["data"]["text"] = signing::base64(text);
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

HeaderMap requestHeaders(std::string_view host, std::string_view body, std::string_view apiKey,
    std::string_view secret, std::chrono::system_clock::time_point now)
{
    // Date and Digest are computed once and used both in the signature and in the headers, so the
    // two always agree.
    const std::string date = signing::httpDate(now, "UTC");
    const std::string digest = "SHA-256=" + signBody(body);
    // The request line is always "POST /v2/ots HTTP/1.1"; the path signed here must match the URL
    // that translate posts to.
    const std::string signature = generateSignature(host, date, "POST", kPath, "HTTP/1.1", digest, secret);
    HeaderMap headers;
    headers["Content-Type"] = "application/json";
    headers["Host"] = std::string(host);
    headers["Accept"] = "application/json,version=1.0";
    headers["Date"] = date;
    headers["Digest"] = digest;
    headers["Authorization"] = "api_key=\"" + std::string(apiKey)
        + "\", algorithm=\"hmac-sha256\", headers=\"host date request-line digest\", signature=\"" + signature
        + "\"";
    return headers;
}

Outcome translate(const Context &ctx, std::string_view text, int64_t event, std::string_view from,
    std::string_view to, int64_t duration)
{
    const CloudCredentials credentials = ctx.identity.credentials();
    // Missing credentials fail before the coin check, so a user without credentials sees the
    // authentication error, not the coin event.
    if (!credentials.present())
        return { Outcome::Failed, std::string(kAuthError) };
    // The coin gate is checked before any network traffic, and no usage record is queued for it.
    if (!ctx.config.coinsAvailable())
        return { Outcome::NoCoins, {} };

    // The text is the user's: only its length goes to the trace.
    trace::line("otsTrans--> " + bytes(text.size()) + " " + std::string(from) + " " + std::string(to));
    const std::string host = ctx.config.snapshot().OtsHost;
    const std::string body = requestBody(credentials.ots_appId, text, from, to);
    const HeaderMap headers
        = requestHeaders(host, body, credentials.ots_apiKey, credentials.ots_Secret, ctx.wallClock());
    NetOptions options = NetOptions::from(ctx.config.backend(), ctx.cancel);
    options.anyStatus = true; // the service explains a refusal in the body
    const NetReply reply = netPostWithHeader("https://" + host + std::string(kPath), body, &headers, options);
    if (!reply.ok()) {
        switch (reply.stage) {
        // A failure while building the request reports the fixed kRequestError text; a read
        // failure reports the client's own error text.
        case NetStage::Make:
            return { Outcome::Failed, std::string(kRequestError) };
        case NetStage::Read:
            return { Outcome::Failed, reply.error };
        default:
            trace::line("ots net err:" + reply.error);
            return { Outcome::Failed, reply.error };
        }
    }

    // Members that are missing keep their value; the code starts as -1, so a
    // reply that is not the service's JSON is a failure.
    int64_t code = -1;
    std::string message;
    std::string dst;
    std::string error;
    nlohmann::json doc;
    // A parse failure leaves doc unread and code at -1, so the parser's error becomes the failure
    // message.
    if (cloudjson::parse(reply.body, doc, error)) {
        cloudjson::Fields fields;
        if (!doc.is_object()) {
            fields.mismatch(doc, "OtsRespData", "object");
        } else {
            std::string ignored;
            fields.text(doc, "sid", ignored, "");
            // A reply without "code" keeps -1 and counts as a failure, like a non-JSON body.
            fields.integer(doc, "code", code, "");
            fields.text(doc, "message", message, "");
            if (const auto *data = fields.object(doc, "data", ""))
                if (const auto *result = fields.object(*data, "result", "data")) {
                    fields.text(*result, "from", ignored, "data.result");
                    fields.text(*result, "to", ignored, "data.result");
                    if (const auto *trans = fields.object(*result, "trans_result", "data.result")) {
                        fields.text(*trans, "dst", dst, "data.result.trans_result");
                        fields.text(*trans, "src", ignored, "data.result.trans_result");
                    }
                }
        }
        error = fields.error();
    }
    if (!error.empty()) {
        trace::line("OtsRespData json unmarshal error:" + error);
        // A reading error replaces the service's own message as the failure text.
        message = error;
    }
    if (code != 0) {
        trace::line("resp.Code:" + std::to_string(code));
        return { Outcome::Failed, message };
    }

    // Only kinds 2, 4 and 5 are counted, and only kind 2 carries the duration; with no usage queue
    // the record is skipped.
    if (const int kind = usageKind(event); kind != 0 && ctx.usage != nullptr) {
        ChanMsg msg;
        msg.ID = kind;
        if (kind == 2)
            msg.AUData.Duration = duration;
        // A usage counter stuck in a submission must not hold the translation.
        if (!ctx.usage->pushFor(std::move(msg), AiUseCount::kWorkerWait) && !ctx.usage->closed())
            trace::line("usage: the queue stayed full; a use was dropped");
    }
    // dst is returned as read, and stays empty if the reply had no trans_result.dst.
    return { Outcome::Translated, std::move(dst) };
}

void otsTrans(const Context &ctx, std::string_view text, int64_t event, const EventFn &cb,
    std::string_view from, std::string_view to, int64_t duration)
{
    const Outcome outcome = translate(ctx, text, event, from, to, duration);
    // The event is reused as the callback's 32-bit event code for both success and failure.
    const auto code = static_cast<int32_t>(event);
    switch (outcome.kind) {
    case Outcome::Translated:
        cb(code, 0, 0, outcome.text);
        break;
    case Outcome::NoCoins:
        cb(CB_EV_COIN_NOT_ENOUGH, 0, 0, "");
        break;
    case Outcome::Failed:
        // msg1 -1 tells a failure's text from a translation.
        cb(code, -1, 0, outcome.text);
        break;
    }
}

} // namespace pellaro::ots
