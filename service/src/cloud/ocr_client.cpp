/*
 * Sends an image to the cloud OCR service and hands the recognised text to a callback. ocr checks
 * credentials and coins, builds a JSON body, and signs the endpoint URL with an HMAC over host,
 * date and request line before posting it. The reply is JSON whose payload text is Base64 of a
 * second JSON document; readTextContent checks that document member by member before whole_text is
 * passed on. Each path through ocr ends in exactly one callback. Traces record sizes and the
 * unsigned endpoint rather than the recognised text or the signed query.
 */
#include "cloud/ocr_client.h"

#include "backend/identity_store.h"
#include "backend/net_helper.h"
#include "cloud/cloud_json.h"
#include "cloud/signing.h"
#include "core/app_config.h"
#include "core/base64.h"
#include "core/trace.h"

#include <pellaro/biz.h>

#include <nlohmann/json.hpp>

namespace pellaro::ocr {
namespace {

// Gives "<42 bytes>" for 42, so traces show only a size.
std::string bytes(std::size_t count)
{
    return std::string("<").append(std::to_string(count)).append(" bytes>");
}

int base64Value(char c)
{
    return base64Sextet(c);
}

// Strict standard Base64 with "=" fill; line breaks are skipped.  The error
// names the offset of the first byte that does not fit.
bool base64Decode(std::string_view text, std::string &out, std::string &error)
{
    out.clear();
    // Four characters decode to at most three bytes: 8 characters reserve 6.
    out.reserve(text.size() / 4 * 3);
    uint32_t group = 0;
    int filled = 0;
    int padding = 0;
    std::size_t lastOffset = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n')
            continue;
        lastOffset = i;
        // Inside a group, only more fill may follow fill. Once a group has closed with fill,
        // padding is 3, so any later non-break byte fails here.
        if (padding > 0 && c != '=') {
            error = "illegal base64 data at input byte " + std::to_string(i);
            return false;
        }
        if (c == '=') {
            // Fill is legal only in the third or fourth position of a group: "QQ==" passes, while
            // "Q===" fails at offset 1.
            if (filled < 2) {
                error = "illegal base64 data at input byte " + std::to_string(i);
                return false;
            }
            ++padding;
            ++filled;
        } else {
            const int v = base64Value(c);
            if (v < 0) {
                error = "illegal base64 data at input byte " + std::to_string(i);
                return false;
            }
            group = (group << 6) | static_cast<uint32_t>(v);
            ++filled;
        }
        if (filled == 4) {
            // The shift left-aligns a short group. With padding 2, two sextets such as 16 and 16
            // form 0x410; shifting by 12 gives 0x410000, and its top byte 0x41 is the only byte
            // written.
            group <<= 6 * padding;
            out += static_cast<char>((group >> 16) & 0xFF);
            if (padding < 2)
                out += static_cast<char>((group >> 8) & 0xFF);
            if (padding < 1)
                out += static_cast<char>(group & 0xFF);
            group = 0;
            filled = 0;
            if (padding > 0)
                padding = 3; // nothing may follow the fill
        }
    }
    // A trailing partial group, such as 5 characters, fails at the offset just after the last
    // non-break character.
    if (filled != 0) {
        error = "illegal base64 data at input byte " + std::to_string(lastOffset + 1);
        return false;
    }
    return true;
}

// Checks the result document's members the way a strict decoder would and
// takes its whole text.
void readTextContent(const nlohmann::json &doc, std::string &wholeText, cloudjson::Fields &fields)
{
    if (!doc.is_object()) {
        fields.mismatch(doc, "TextContent", "object");
        return;
    }
    // Most members are only type-checked; their values land in these throwaway variables.
    int64_t ignoredInt = 0;
    std::string ignoredText;
    auto integers = [&](const nlohmann::json &list, std::string_view where) {
        for (const auto &item : list)
            if (!item.is_null() && !item.is_number_integer())
                fields.mismatch(item, where, "int");
    };
    // char_centers and char_polygons are lists of integer lists. A null inner list passes, and any
    // other non-list is a mismatch.
    auto integerLists = [&](const nlohmann::json &line, const char *key) {
        const std::string where = std::string("lines.") + key;
        if (const auto *lists = fields.array(line, key, "lines"))
            for (const auto &list : *lists) {
                if (list.is_array())
                    integers(list, where);
                else if (!list.is_null())
                    fields.mismatch(list, where, "[]int");
            }
    };
    fields.integer(doc, "image_angle", ignoredInt, "");
    if (const auto *lines = fields.array(doc, "lines", "")) {
        for (const auto &line : *lines) {
            // Null line entries are skipped like missing members. Other non-object entries are
            // reported and skipped.
            if (line.is_null())
                continue;
            if (!line.is_object()) {
                fields.mismatch(line, "lines", "object");
                continue;
            }
            fields.integer(line, "angle", ignoredInt, "lines");
            integerLists(line, "char_centers");
            integerLists(line, "char_polygons");
            if (const auto *scores = fields.array(line, "char_score", "lines"))
                for (const auto &s : *scores)
                    if (!s.is_null() && !s.is_number())
                        fields.mismatch(s, "lines.char_score", "float64");
            if (const auto *position = fields.array(line, "position", "lines"))
                integers(*position, "lines.position");
            fields.integer(line, "property", ignoredInt, "lines");
            fields.number(line, "score", "lines");
            fields.text(line, "text", ignoredText, "lines");
        }
    }
    if (const auto *map = fields.array(doc, "property_map", ""))
        for (const auto &item : *map)
            if (!item.is_null() && !item.is_string())
                fields.mismatch(item, "property_map", "string");
    fields.integer(doc, "rotated_image_height", ignoredInt, "");
    fields.integer(doc, "rotated_image_width", ignoredInt, "");
    // whole_text is the only value kept; when it is missing or null, the caller's string stays
    // empty.
    fields.text(doc, "whole_text", wholeText, "");
}

} // namespace

bool parseURL(std::string_view url, Url &out, std::string &error)
{
    const auto invalid = [&] {
        error = "invalid request url: " + std::string(url);
        return false;
    };
    const auto scheme = url.find("://");
    if (scheme == std::string_view::npos || scheme == 0)
        return invalid();
    const std::string_view rest = url.substr(scheme + 3);
    const auto slash = rest.find('/');
    if (slash == std::string_view::npos || slash == 0)
        return invalid();
    out.Schema = std::string(url.substr(0, scheme + 3));
    out.Host = std::string(rest.substr(0, slash));
    out.Path = std::string(rest.substr(slash));
    return true;
}

std::string assembleWsAuthURL(std::string_view hosturl, std::string_view method, std::string_view apiKey,
    std::string_view apiSecret, std::chrono::system_clock::time_point now, std::string &error)
{
    Url url;
    if (!parseURL(hosturl, url, error))
        return {};
    trace::line("url " + url.Schema + " " + url.Host + " " + url.Path);
    const std::string date = signing::httpDate(now, "GMT");
    // The signed text has three lines (host, date, request line), matching the "headers" list
    // named in the authorization value.
    std::string text;
    text.append("host: ").append(url.Host).append("\n");
    text.append("date: ").append(date).append("\n");
    text.append(method).append(" ").append(url.Path).append(" HTTP/1.1");
    const std::string signature = signing::hmacsign(text, apiSecret);
    const std::string origin = "api_key=\"" + std::string(apiKey)
        + "\", algorithm=\"hmac-sha256\", headers=\"host date request-line\", signature=\"" + signature
        + "\"";
    // Sorted keys: authorization, date, host.
    std::string signedUrl(hosturl);
    // The authorization value is Base64-encoded and then query-escaped, and the three parameters
    // are appended to the unsigned URL.
    signedUrl += "?authorization=" + signing::queryEscape(signing::base64(origin));
    signedUrl += "&date=" + signing::queryEscape(date);
    signedUrl += "&host=" + signing::queryEscape(url.Host);
    return signedUrl;
}

std::string requestBody(std::string_view appId, std::string_view imageBase64)
{
    // nlohmann's objects keep their keys sorted, at every level.
    nlohmann::json body;
    body["header"]["app_id"] = std::string(appId);
    body["header"]["status"] = 3;
    auto &res = body["parameter"]["hh_ocr_recognize_doc"]["recognizeDocumentRes"];
    res["compress"] = "raw";
    res["encoding"] = "utf8";
    res["format"] = "json";
    auto &image = body["payload"]["image"];
    image["encoding"] = "png";
    image["image"] = std::string(imageBase64);
    image["status"] = 3;
    // Dumped without indentation. Invalid UTF-8 in a string is replaced rather than making dump
    // throw.
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Decodes the Base64 result text, parses it as JSON, and checks its shape. `wholeText` is assigned
// only when every step passes.
bool ParseOCRResponse(std::string_view text, std::string &wholeText, std::string &error)
{
    std::string decoded;
    if (!base64Decode(text, decoded, error)) {
        error = "base64 decode error: " + error;
        return false;
    }
    nlohmann::json doc;
    if (!cloudjson::parse(decoded, doc, error)) {
        error = "json unmarshal error: " + error;
        return false;
    }
    cloudjson::Fields fields;
    std::string whole;
    readTextContent(doc, whole, fields);
    if (!fields.error().empty()) {
        error = "json unmarshal error: " + fields.error();
        return false;
    }
    wholeText = std::move(whole);
    return true;
}

void ocr(const Context &ctx, const std::string &imageBase64, const EventFn &cb)
{
    // Without credentials, the finish event carries kAuthError and no request is made.
    const CloudCredentials credentials = ctx.identity.credentials();
    if (!credentials.present()) {
        cb(CB_EV_XUNFEI_OCR_FINISH, 0, 0, kAuthError);
        return;
    }
    // A coin shortage sends its own event with an empty message instead of the finish event.
    if (!ctx.config.coinsAvailable()) {
        cb(CB_EV_COIN_NOT_ENOUGH, 0, 0, "");
        return;
    }

    const std::string body = requestBody(credentials.ocr_appId, imageBase64);
    const std::string host = ctx.config.snapshot().OcrHost;
    const std::string endpoint = "https://" + host + std::string(kPath);
    std::string error;
    const std::string url = assembleWsAuthURL(
        endpoint, "POST", credentials.ocr_apiKey, credentials.ocr_Secret, ctx.wallClock(), error);
    if (url.empty())
        trace::line("ocr sign err:" + error); // the request goes on and fails to be made
    // The signed query is a credential: the trace names scheme, host and path only.
    trace::line("ocr url: " + endpoint);

    const HeaderMap headers { { "Content-Type", "application/json" }, { "host", host },
        { "appid", credentials.ocr_appId } };
    NetOptions options = NetOptions::from(ctx.config.backend(), ctx.cancel);
    options.anyStatus = true; // the service explains a refusal in the body
    const NetReply reply = netPostWithHeader(url, body, &headers, options);
    if (!reply.ok()) {
        // The stage picks the message prefix: Make when the request could not be made, Read when
        // the body could not be read, and "net err2" for any other stage.
        switch (reply.stage) {
        case NetStage::Make:
            cb(CB_EV_XUNFEI_OCR_FINISH, 0, 0, "ocr net err1:" + reply.error);
            return;
        case NetStage::Read:
            trace::line("ots ReadAll err:" + reply.error);
            cb(CB_EV_XUNFEI_OCR_FINISH, 0, 0, "ocr ReadAll err:" + reply.error);
            return;
        default:
            trace::line("ocr net err:" + reply.error);
            cb(CB_EV_XUNFEI_OCR_FINISH, 0, 0, "ocr net err2:" + reply.error);
            return;
        }
    }

    // The body holds the recognised screen text: only its length is traced.
    trace::line("ocr " + bytes(reply.body.size()));
    std::string text;
    nlohmann::json doc;
    // A parse failure leaves the parser's message in `error` and skips the field checks; both
    // paths meet at the test below.
    if (cloudjson::parse(reply.body, doc, error)) {
        cloudjson::Fields fields;
        if (!doc.is_object()) {
            fields.mismatch(doc, "OCRResponse", "object");
        } else {
            int64_t code = 0;
            std::string ignored;
            if (const auto *header = fields.object(doc, "header", "")) {
                fields.integer(*header, "code", code, "header");
                fields.text(*header, "message", ignored, "header");
                fields.text(*header, "sid", ignored, "header");
            }
            if (const auto *payload = fields.object(doc, "payload", ""))
                if (const auto *res = fields.object(*payload, "recognizeDocumentRes", "payload")) {
                    const char *where = "payload.recognizeDocumentRes";
                    // These members are only type-checked; "text" below holds the Base64 result
                    // document.
                    for (const char *key : { "compress", "encoding", "format", "seq", "status" })
                        fields.text(*res, key, ignored, where);
                    fields.text(*res, "text", text, where);
                }
        }
        // This overwrites whatever `error` held before, so afterwards it reflects only this
        // reply's parse and shape checks.
        error = fields.error();
    }
    if (!error.empty()) {
        trace::line("josn Unmarshal err:" + error);
        cb(CB_EV_XUNFEI_OCR_FINISH, 0, 0, "josn Unmarshal err:" + error);
        return;
    }

    std::string wholeText;
    // A missing "text" leaves `text` empty; that decodes to an empty string, which then fails JSON
    // parsing inside this call.
    if (!ParseOCRResponse(text, wholeText, error)) {
        trace::line("ParseOCRResponse err:" + error);
        cb(CB_EV_XUNFEI_OCR_FINISH, 0, 0, "ParseOCRResponse err:" + error);
        return;
    }
    trace::line("完整文本: " + bytes(wholeText.size()));
    // Success is the only event sent with 1 as its second argument.
    cb(CB_EV_XUNFEI_OCR_FINISH, 1, 0, wholeText);
}

} // namespace pellaro::ocr
