#pragma once

#include "backend/backend_context.h"
#include "core/delivery.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pellaro {

class RequestRouter;

// The version record of a version-check answer.
struct Version {
    std::string AppMd5;
    int64_t AppSize = 0;
    std::string DowloadUrl; // the backend's key lacks the "n"
    std::string Modify;
    int64_t Status = -1; // 0: nothing newer; above 0: a newer version; -1: the record had none
    int64_t VersionCode = 0;
    std::string VersionName;
    std::string LocalPath;
    bool operator==(const Version &) const = default;
};

// The version-check answer handed to the application.
struct Response {
    int64_t Errorcode = -1; // -1: the reply had none
    std::string Msg;
    Version version;
    std::string Mode; // the caller's mode ("quiet" or empty), unless the reply has one
    bool operator==(const Response &) const = default;
};

// The answer's JSON: its members in the fixed order errorcode, msg, version
// (appMd5, appSize, dowloadUrl, modify, status, versionCode, versionName,
// localPath), mode.
std::string writeResponse(const Response &response);

// Reads a rewritten reply (the version record already decrypted) over the
// starting values; nothing when a member has the wrong JSON type.
std::optional<Response> readResponse(std::string_view rewrittenReply, std::string_view mode);

// Request 10046: asks the backend whether a newer version than `appVersion`
// exists and answers with the normalised Response, or one failure.
void CheckVersioin(
    const BackendContext &ctx, const std::string &mode, const std::string &appVersion, const EventFn &cb);

// Request 10048: downloads the package into the application data folder and
// answers with its path, or the envelope -1004 "DownloadUpdate".
void DownloadUpdate(
    const BackendContext &ctx, const std::string &url, const std::string &md5, const EventFn &cb);

void registerUpdateRoutes(RequestRouter &router, const BackendContext &ctx);

} // namespace pellaro
