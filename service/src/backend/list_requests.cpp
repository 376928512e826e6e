/*
 * Runs eleven table-driven backend requests through one routine. Each row chooses how the body is
 * built from the caller's JSON and the stored identity, the API path, and how the reply's
 * encrypted field is treated. runListRequest builds the body, signs a timestamped URL and posts
 * it. It then passes the reply through, answers with the decrypted field, or puts the parsed
 * plaintext back in the field's place. Each failing step reports an error envelope with the row's
 * label and a fixed status, and registerListRoutes binds every row to its event.
 */
#include "backend/list_requests.h"

#include "backend/backend_body.h"
#include "backend/backend_url.h"
#include "backend/identity_store.h"
#include "backend/json_limits.h"
#include "backend/net_helper.h"
#include "backend/reply_crypto.h"
#include "core/app_config.h"
#include "core/request_router.h"
#include "core/stop_signal.h"
#include "core/trace.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>

namespace pellaro {
namespace {

using nlohmann::json;
using Body = ListRequest::Body;
using Reply = ListRequest::Reply;

// clang-format off
constexpr ListRequest kRequests[] = {
    {CB_EV_MY_FAVORAI_POST, "MyFavorAIRequest", "get_myFavorAI", Body::Identity, nullptr,
     Reply::PlainField, "aiList",
     nullptr, "MyFavorAIRequest", -1, "MyFavorAIRequest", "MyFavorAIRequest aiList not find", "aiList", nullptr,
     false, nullptr, false},
    {CB_EV_SYS_RECOMM_AI_POST, "SysRecommAIRequest", "get_sysRecommAI", Body::IdentityWithCategory, nullptr,
     Reply::PlainField, "aiList",
     nullptr, "SysRecommAIRequest", -1, "SysRecommAIRequest", "SysRecommAIRequest", "aiList", nullptr,
     false, nullptr, false},
    {CB_EV_NEW_MYFAVOR_POST, "UserNewFavorRequest", "new_myFavorAI", Body::Merged, nullptr,
     Reply::Unchanged, nullptr,
     "userAddFavorRequest", "userAddFavorRequest", 0, nullptr, nullptr, nullptr, nullptr,
     true, nullptr, false},
    {CB_EV_DEL_MYFAVOR_POST, "UserDelFavorRequest", "del_myFavorAI", Body::Merged, nullptr,
     Reply::Unchanged, nullptr,
     "userDelFavorRequest", "userDelFavorRequest", 0, nullptr, nullptr, nullptr, nullptr,
     true, nullptr, false},
    {CB_EV_ADD_MYFAVOR_POST, "UserAddFavorRequest", "add_myFavorAI", Body::Merged, nullptr,
     Reply::Unchanged, nullptr,
     "userAddFavorRequest", "userAddFavorRequest", 0, nullptr, nullptr, nullptr, nullptr,
     true, "UserAddFavorRequest data:", false},
    {CB_EV_VIDEO_LIST_POST, "UserVideoListRequest", "get_appVideoList", Body::Merged, nullptr,
     Reply::ArrayInPlace, "videoList",
     "userVideoListRequest", "userVideoListRequest", 0, "userVideoListRequest", nullptr, "videoList1", "videoList2",
     true, nullptr, true},
    {CB_EV_COURSE_RES_POST, "CourseResRequest", "get_courseList", Body::Merged, "source",
     Reply::ArrayInPlace, "courseList",
     "CourseResRequest", "CourseResRequest", -1, "CourseResRequest", nullptr, "courseList1", "courseList2",
     true, nullptr, true},
    {CB_EV_LEARNING_TOOLS_POST, "LearningToolRequest", "get_learningTools", Body::Merged, "category",
     Reply::ArrayInPlace, "aiList",
     "LearningToolRequest", "LearningToolRequest", -1, "LearningToolRequest", nullptr,
     "LearningToolRequest aiList1", "LearningToolRequest aiList2",
     true, "LearningToolRequest", true},
    {CB_EV_GET_TASKINFO_POST, "GetTaskinfo", "get_taskInfo", Body::Merged, nullptr,
     Reply::ObjectInPlace, "taskInfo",
     "GetTaskinfo", "GetTaskinfo", -1, "GetTaskinfo", nullptr, "GetTaskinfo taskInfo1", "GetTaskinfo taskInfo2",
     true, "GetTaskinfo", true},
    {CB_EV_JOIN_TASKINFO_POST, "JoinTaskinfoRequest", "join_taskInfo", Body::Merged, nullptr,
     Reply::Unchanged, nullptr,
     "JoinTaskinfoRequest", "JoinTaskinfoRequest", -1, nullptr, nullptr, nullptr, nullptr,
     true, "JoinTaskinfoRequest", false},
    {CB_EV_GET_USERBLOCKS_POST, "GetUserBlocksRequest", "get_userBlocks", Body::Identity, nullptr,
     Reply::ContainerInPlace, "userBlocks",
     nullptr, "GetUserBlocksRequest", -1, "GetUserBlocksRequest", nullptr,
     "GetUserBlocksRequest userBlocks", "GetUserBlocksRequest userBlocks",
     false, "GetUserBlocksRequest", true},
};
// clang-format on

constexpr int64_t kParamStatus = 0;
// A reply that is not a JSON object reports -2. A field that fails to decrypt, or whose plaintext
// is wrong, reports -3. A missing required field reports -4. The HTTP failure status comes from
// the row instead.
constexpr int64_t kReplyStatus = -2;
constexpr int64_t kFieldStatus = -3;
constexpr int64_t kMissingStatus = -4;

// Traces carry only sizes: bytes(42) gives "<42 bytes>", so no body or plaintext reaches the
// trace.
std::string bytes(std::size_t n)
{
    return std::string("<").append(std::to_string(n)).append(" bytes>");
}

// A body for the request, or nothing when the caller's text is not a usable
// JSON object (not JSON, not an object, or nested too deep to handle).
std::optional<std::string> makeBody(
    const ListRequest &request, const std::string &param, const BackendIdentity &identity)
{
    // Only Merged reads the caller's text. The identity bodies ignore param, never fail, and their
    // rows leave paramLabel null.
    switch (request.body) {
    case Body::Identity:
        return identityBody(identity.deviceId, identity.userToken);
    case Body::IdentityWithCategory:
        return identityBody(identity.deviceId, identity.userToken, /*withCategory=*/true);
    case Body::Merged:
        // The depth is checked on the raw text before mergedBody gets it, so a deeply bracketed
        // param is refused under paramLabel.
        if (!jsonNestingWithin(param))
            return std::nullopt;
        // Rows with an addedKey ("source" or "category") get that key in the body as an empty
        // string.
        if (request.addedKey != nullptr)
            return mergedBody(param, identity.deviceId, identity.userToken, { request.addedKey });
        return mergedBody(param, identity.deviceId, identity.userToken);
    }
    return std::nullopt;
}

bool isArrayOfObjects(const json &value)
{
    // An empty array passes, since all_of holds over no elements.
    return value.is_array()
        && std::all_of(value.begin(), value.end(), [](const json &e) { return e.is_object(); });
}

// Whether a decrypted field holds what its request expects in its place.
bool hasExpectedKind(Reply reply, const json &value)
{
    switch (reply) {
    case Reply::ArrayInPlace:
        return isArrayOfObjects(value);
    case Reply::ObjectInPlace:
        return value.is_object();
    case Reply::ContainerInPlace:
        // The backend sends the user's blocks as a list or as one object.
        return value.is_object() || value.is_array();
    case Reply::Unchanged:
    case Reply::PlainField:
        break;
    }
    // Unchanged and PlainField never arrive here from runListRequest, which answers both before
    // any plaintext is parsed.
    return false;
}

// The output is compact because indent -1 adds no spaces or newlines. Non-ASCII text stays UTF-8
// because ensure_ascii is false.
std::string write(const json &doc)
{
    // Keys in ascending byte order (the default map); bytes that are not
    // UTF-8 become U+FFFD rather than failing the answer.
    return doc.dump(-1, ' ', false, json::error_handler_t::replace);
}

} // namespace

std::span<const ListRequest> listRequests()
{
    return kRequests;
}

void runListRequest(
    const BackendContext &ctx, const ListRequest &request, const std::string &param, const EventFn &reply)
{
    // The settings are copied once, so one request keeps a single base URL, key and time-out set
    // even if the configuration changes meanwhile.
    const BackendSettings settings = ctx.config.backend();
    // Every failure puts its status in msg1 and a JSON error envelope, built from the code and the
    // row's label, in the text.
    auto fail = [&](int code, const char *label, int64_t status) {
        reply(CB_EV_ERRROR, status, 0, errorEnvelope(code, label));
    };

    const auto body = makeBody(request, param, ctx.identity.backendIdentity());
    if (!body)
        return fail(kErrJson, request.paramLabel, kParamStatus);

    const std::string url
        = backendRequestUrl(settings.baseUrl, request.path, getCurrTimestampStr(), settings.sign);
    if (settings.debug && request.traceRequest)
        trace::line(std::string(request.name) + " /api/" + request.path + " " + bytes(body->size()));

    // The stop flag is also the transfer's cancel flag, so a stop aborts an exchange already in
    // progress.
    const NetReply net = netPostWithHeader(url, *body, nullptr, NetOptions::from(settings, &ctx.stop.flag()));
    if (!net.ok()) {
        if (ctx.stop.raised())
            return; // cut short by the library's stop: nobody is left to tell
        return fail(kErrNetwork, request.httpLabel, request.httpStatus);
    }
    if (settings.debug && request.replyTrace != nullptr)
        trace::line(std::string(request.replyTrace) + " " + bytes(net.body.size()));

    // Unchanged rows answer with the raw reply text, even text that is not JSON.
    if (request.reply == Reply::Unchanged)
        return reply(request.event, 0, 0, net.body);

    json doc = parseBoundedJson(net.body);
    // A reply that parses but is an array or a scalar is refused just like one that does not
    // parse.
    if (doc.is_discarded() || !doc.is_object())
        return fail(kErrJson, request.replyLabel, kReplyStatus);

    const auto field = doc.find(request.field);
    // Only PlainField rows require the field. For the others a missing field passes the reply on,
    // rewritten by write.
    if (field == doc.end()) {
        if (request.reply == Reply::PlainField)
            return fail(kErrMissingKey, request.missingLabel, kMissingStatus);
        return reply(request.event, 0, 0, write(doc));
    }
    // A field that is not a text cannot be what the backend encrypted.
    if (!field->is_string())
        return fail(kErrDecrypt, request.decryptLabel, kFieldStatus);
    Decrypted plain = aesDecrypt(field->get_ref<const std::string &>(), settings.replyKey);
    if (!plain.ok())
        return fail(kErrDecrypt, request.decryptLabel, kFieldStatus);
    if (settings.debug && request.traceDecrypted)
        trace::line("de_data " + bytes(plain.plain.size()));

    if (request.reply == Reply::PlainField)
        return reply(request.event, 0, 0, plain.plain);

    // The plaintext gets the same depth bound and must be of the row's kind. For example, an
    // ArrayInPlace field that decrypts to [1,2] fails, because its elements are not objects.
    json opened = parseBoundedJson(plain.plain);
    if (opened.is_discarded() || !hasExpectedKind(request.reply, opened))
        return fail(kErrJson, request.plainJsonLabel, kFieldStatus);
    *field = std::move(opened);
    reply(request.event, 0, 0, write(doc));
}

void registerListRoutes(RequestRouter &router, const BackendContext &ctx)
{
    // Each route copies the context and refers to its row, which the static table keeps alive.
    for (const ListRequest &request : kRequests)
        router.add(request.event,
            [ctx, &request](const Request &r) { runListRequest(ctx, request, r.param1, r.reply); });
}

} // namespace pellaro
