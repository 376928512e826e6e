/*
 * Handles the version check and the update download. CheckVersioin posts the device identity to
 * the backend's check_version URL and decrypts the reply's version record with the reply key. It
 * then puts the record back into the reply as an object, reads the result into a Response over its
 * starting values, and answers with writeResponse's fixed layout or with one Failure.
 * DownloadUpdate hands the URL and the digest to netGetDownload and answers with the stored
 * package's path. Both stay silent when the library's stop signal ended the exchange.
 */
#include "backend/update_client.h"

#include "backend/backend_body.h"
#include "backend/backend_url.h"
#include "backend/identity_store.h"
#include "backend/json_limits.h"
#include "backend/net_helper.h"
#include "backend/reply_crypto.h"
#include "backend/update_download.h"
#include "core/app_config.h"
#include "core/json_members.h"
#include "core/request_router.h"
#include "core/stop_signal.h"
#include "core/trace.h"

#include <nlohmann/json.hpp>

namespace pellaro {
namespace {

using nlohmann::json;

// One failure answer: code and label go into the error envelope, and status becomes the event's
// first number. Status -1 marks a failed post and -2 a reply that could not be read;
// kRefusedStatus, -3, marks a reply whose errorcode is not 0.
struct Failure {
    int code;
    const char *label;
    int64_t status;
};

constexpr Failure kPostFailed { kErrNetwork, "CheckVersioin", -1 };
constexpr Failure kReplyNotJson { kErrJson, "CheckVersioin", -2 };
constexpr Failure kVersionMissing { kErrJson, "CheckVersioin2", -2 };
constexpr Failure kVersionUnreadable { kErrJson, "CheckVersioin3", -2 };
constexpr Failure kWrongType { kErrJson, "CheckVersioin4", -2 };
constexpr int64_t kRefusedStatus = -3;
// The source value sent in each version-check body.
constexpr int64_t kAppSource = 1;

// Members read over a starting value: a missing or null member keeps it, one
// of another JSON type fails the whole reading (texts: core/json_members.h).
bool readInteger(const json &object, const char *name, int64_t &out)
{
    // A missing or null member keeps the starting value, so {"errorcode":null} leaves Errorcode at
    // -1.
    const auto it = object.find(name);
    if (it == object.end() || it->is_null())
        return true;
    // An unsigned number above INT64_MAX fails, and so does a float such as 1.5, since it is not
    // an integer number.
    if (it->is_number_unsigned()) {
        const auto value = it->get<uint64_t>();
        if (value > static_cast<uint64_t>(INT64_MAX))
            return false;
        out = static_cast<int64_t>(value);
        return true;
    }
    if (!it->is_number_integer())
        return false;
    out = it->get<int64_t>();
    return true;
}

// The reading stops at the first member of the wrong type. Members read before it are already
// written into v, but readResponse then discards the whole Response.
bool readVersion(const json &object, Version &v)
{
    return readText(object, "appMd5", v.AppMd5) && readInteger(object, "appSize", v.AppSize)
        && readText(object, "dowloadUrl", v.DowloadUrl) && readText(object, "modify", v.Modify)
        && readInteger(object, "status", v.Status) && readInteger(object, "versionCode", v.VersionCode)
        && readText(object, "versionName", v.VersionName) && readText(object, "localPath", v.LocalPath);
}

// The replace handler turns invalid UTF-8 in texts into U+FFFD instead of throwing.
std::string write(const json &doc)
{
    return doc.dump(-1, ' ', false, json::error_handler_t::replace);
}

} // namespace

std::string writeResponse(const Response &r)
{
    // ordered_json keeps insertion order, and that gives the fixed member order; plain json would
    // sort the keys.
    nlohmann::ordered_json version;
    version["appMd5"] = r.version.AppMd5;
    version["appSize"] = r.version.AppSize;
    version["dowloadUrl"] = r.version.DowloadUrl;
    version["modify"] = r.version.Modify;
    version["status"] = r.version.Status;
    version["versionCode"] = r.version.VersionCode;
    version["versionName"] = r.version.VersionName;
    version["localPath"] = r.version.LocalPath;
    nlohmann::ordered_json doc;
    doc["errorcode"] = r.Errorcode;
    doc["msg"] = r.Msg;
    doc["version"] = std::move(version);
    doc["mode"] = r.Mode;
    return doc.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::optional<Response> readResponse(std::string_view rewrittenReply, std::string_view mode)
{
    const json doc = parseBoundedJson(rewrittenReply);
    if (doc.is_discarded() || !doc.is_object())
        return std::nullopt;
    Response r;
    // The caller's mode is set before reading, so a "mode" in the reply overrides it, while a
    // missing or null one keeps it.
    r.Mode = std::string(mode);
    if (!readInteger(doc, "errorcode", r.Errorcode) || !readText(doc, "msg", r.Msg)
        || !readText(doc, "mode", r.Mode))
        return std::nullopt;
    // A missing or null record keeps the Version defaults, so Status stays -1; a record that is
    // not an object fails the reading.
    const auto version = doc.find("version");
    if (version != doc.end() && !version->is_null()) {
        if (!version->is_object() || !readVersion(*version, r.version))
            return std::nullopt;
    }
    return r;
}

void CheckVersioin(
    const BackendContext &ctx, const std::string &mode, const std::string &appVersion, const EventFn &cb)
{
    // Settings and identity are taken by value once, so the whole exchange uses a single set of
    // them.
    const BackendSettings settings = ctx.config.backend();
    const BackendIdentity identity = ctx.identity.backendIdentity();
    auto fail = [&](const Failure &f) { cb(CB_EV_ERRROR, f.status, 0, errorEnvelope(f.code, f.label)); };

    const std::string url
        = backendRequestUrl(settings.baseUrl, "check_version", getCurrTimestampStr(), settings.sign);
    const std::string body = fixedBody({ { "deviceID", identity.deviceId },
        { "userToken", identity.userToken }, { "source", kAppSource }, { "version", appVersion } });
    // The stop flag serves as the cancel flag, so raising stop ends the post at once.
    const NetReply net = netPostWithHeader(url, body, nullptr, NetOptions::from(settings, &ctx.stop.flag()));
    if (!net.ok()) {
        if (ctx.stop.raised())
            return; // cut short by the library's stop: nobody is left to tell
        return fail(kPostFailed);
    }

    json doc = parseBoundedJson(net.body);
    if (doc.is_discarded() || !doc.is_object())
        return fail(kReplyNotJson);
    // The record arrives as base64 text of an AES-256-GCM message.
    const auto version = doc.find("version");
    if (version == doc.end())
        return fail(kVersionMissing);
    // A record that is not a text, does not decrypt or does not hold an
    // object is one and the same failure.
    if (!version->is_string())
        return fail(kVersionUnreadable);
    const Decrypted plain = aesDecrypt(version->get_ref<const std::string &>(), settings.replyKey);
    if (!plain.ok())
        return fail(kVersionUnreadable);
    json record = parseBoundedJson(plain.plain);
    if (record.is_discarded() || !record.is_object())
        return fail(kVersionUnreadable);
    *version = std::move(record);
    // readResponse parses the rewritten reply, and a refused reply's error is spliced from it, so
    // both see the record as an object.
    const std::string rewritten = write(doc);

    const auto response = readResponse(rewritten, mode);
    if (!response)
        return fail(kWrongType);
    // A reply with no errorcode keeps -1 and is answered as refused, just like an explicit nonzero
    // code.
    if (response->Errorcode != 0)
        return cb(CB_EV_ERRROR, kRefusedStatus, 0, spliceServerError(rewritten, "CheckVersioin"));
    cb(CB_EV_CHECK_VERSION_POST, 0, 0, writeResponse(*response));
}

void DownloadUpdate(
    const BackendContext &ctx, const std::string &url, const std::string &md5, const EventFn &cb)
{
    const BackendSettings settings = ctx.config.backend();
    const std::string folder = ctx.config.snapshot().AppDataPath;
    // The query of a download link may carry a grant of the server's: the
    // trace shows the link up to it.
    trace::line("DownloadUpdate " + url.substr(0, url.find('?')) + " " + md5);

    DownloadOptions options;
    options.connectTimeout = settings.connectTimeout;
    options.stallTimeout = settings.downloadStallTimeout;
    options.caBundle = settings.caBundle;
    options.cancel = &ctx.stop.flag();
    const DownloadResult result = netGetDownload(url, md5, folder, cb, options);
    // The detailed error goes to the trace only; the application gets the fixed envelope.
    if (!result.ok()) {
        if (ctx.stop.raised())
            return;
        trace::line("DownloadUpdate failed: " + result.error);
        return cb(CB_EV_ERRROR, 0, 0, errorEnvelope(kErrDownload, "DownloadUpdate"));
    }
    // This is the path onto which netGetDownload commits the package.
    cb(CB_EV_DOWNLOAD_UPDATE_GET, 0, 0, folder + "/" + std::string(kUpdateFileName));
}

void registerUpdateRoutes(RequestRouter &router, const BackendContext &ctx)
{
    // Each row holds its own copy of the context.
    router.add(CB_EV_CHECK_VERSION_POST,
        [ctx](const Request &r) { CheckVersioin(ctx, r.param1, r.param2, r.reply); });
    router.add(CB_EV_DOWNLOAD_UPDATE_GET,
        [ctx](const Request &r) { DownloadUpdate(ctx, r.param1, r.param2, r.reply); });
}

} // namespace pellaro
