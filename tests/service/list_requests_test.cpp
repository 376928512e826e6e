// The list, favourite and task requests through BizNet against the local
// backend: what each one sends, what it answers, and each of its failures.
#include "backend/json_limits.h"
#include "backend/list_requests.h"
#include "backend_request_harness.h"
#include "library/service.h"
#include "trace_capture.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

using namespace pellaro::test;
using namespace std::chrono_literals;

namespace {

// These are the device identity and user token fragments that every expected body contains. Keys
// are expected in sorted order, so the identity fragment falls between the caller's keys
// alphabetically.
const std::string kIdentity = R"("deviceID":"01AB0C")";
const std::string kUser = R"("userToken":"tok-42")";

// One request as its Part lists it: path, body, reply handling and labels.
// ContainerInPlace: a JSON object or array, whichever the backend sent.
enum class Handling { Unchanged, PlainField, ArrayInPlace, ObjectInPlace, ContainerInPlace };
// Each entry describes one request. code is the BizNet event, and each label is the text expected
// in the error envelope when that step fails. A null label means the request has no such step.
struct Listed {
    const char *name;
    int code;
    const char *path;
    bool merged; // the caller's object is merged; otherwise an identity body
    Handling handling;
    // field is the reply member that carries the sealed text. It is null for requests whose reply
    // is passed on unchanged.
    const char *field;
    const char *paramLabel;
    const char *httpLabel;
    // httpStatus is the msg1 expected when the HTTP step fails: 0 for the favourite edits and the
    // video list, -1 for the rest.
    int64_t httpStatus;
    const char *replyLabel;
    const char *missingLabel;
    const char *decryptLabel;
    const char *plainLabel;
};

// clang-format off
const Listed kListed[] = {
    {"MyFavorAI", CB_EV_MY_FAVORAI_POST, "/api/get_myFavorAI", false, Handling::PlainField, "aiList",
     nullptr, "MyFavorAIRequest", -1, "MyFavorAIRequest", "MyFavorAIRequest aiList not find", "aiList", nullptr},
    {"SysRecommAI", CB_EV_SYS_RECOMM_AI_POST, "/api/get_sysRecommAI", false, Handling::PlainField, "aiList",
     nullptr, "SysRecommAIRequest", -1, "SysRecommAIRequest", "SysRecommAIRequest", "aiList", nullptr},
    {"NewFavor", CB_EV_NEW_MYFAVOR_POST, "/api/new_myFavorAI", true, Handling::Unchanged, nullptr,
     "userAddFavorRequest", "userAddFavorRequest", 0, nullptr, nullptr, nullptr, nullptr},
    {"DelFavor", CB_EV_DEL_MYFAVOR_POST, "/api/del_myFavorAI", true, Handling::Unchanged, nullptr,
     "userDelFavorRequest", "userDelFavorRequest", 0, nullptr, nullptr, nullptr, nullptr},
    {"AddFavor", CB_EV_ADD_MYFAVOR_POST, "/api/add_myFavorAI", true, Handling::Unchanged, nullptr,
     "userAddFavorRequest", "userAddFavorRequest", 0, nullptr, nullptr, nullptr, nullptr},
    {"VideoList", CB_EV_VIDEO_LIST_POST, "/api/get_appVideoList", true, Handling::ArrayInPlace, "videoList",
     "userVideoListRequest", "userVideoListRequest", 0, "userVideoListRequest", nullptr, "videoList1", "videoList2"},
    {"CourseList", CB_EV_COURSE_RES_POST, "/api/get_courseList", true, Handling::ArrayInPlace, "courseList",
     "CourseResRequest", "CourseResRequest", -1, "CourseResRequest", nullptr, "courseList1", "courseList2"},
    {"LearningTools", CB_EV_LEARNING_TOOLS_POST, "/api/get_learningTools", true, Handling::ArrayInPlace, "aiList",
     "LearningToolRequest", "LearningToolRequest", -1, "LearningToolRequest", nullptr,
     "LearningToolRequest aiList1", "LearningToolRequest aiList2"},
    {"TaskInfo", CB_EV_GET_TASKINFO_POST, "/api/get_taskInfo", true, Handling::ObjectInPlace, "taskInfo",
     "GetTaskinfo", "GetTaskinfo", -1, "GetTaskinfo", nullptr, "GetTaskinfo taskInfo1", "GetTaskinfo taskInfo2"},
    {"JoinTask", CB_EV_JOIN_TASKINFO_POST, "/api/join_taskInfo", true, Handling::Unchanged, nullptr,
     "JoinTaskinfoRequest", "JoinTaskinfoRequest", -1, nullptr, nullptr, nullptr, nullptr},
    {"UserBlocks", CB_EV_GET_USERBLOCKS_POST, "/api/get_userBlocks", false, Handling::ContainerInPlace, "userBlocks",
     nullptr, "GetUserBlocksRequest", -1, "GetUserBlocksRequest", nullptr,
     "GetUserBlocksRequest userBlocks", "GetUserBlocksRequest userBlocks"},
};
// clang-format on

// A request that succeeds: the caller's text, what is sent, the reply, the answer.
struct Success {
    const char *name;
    int code;
    // param is the caller's text passed to BizNet. path and body are the exact request the fake
    // backend should receive.
    std::string param;
    std::string path;
    std::string body;
    // reply is what the backend sends, with the sealed field built by sealed(). answer is the data
    // of the single success event.
    std::string reply;
    std::string answer;
};

// This gives gtest a readable name when it prints a Success row.
std::ostream &operator<<(std::ostream &os, const Success &s)
{
    return os << s.name;
}

// The rows show the body rules. Requests that are not merged ignore the caller's text, as the
// "ignored" and "not JSON at all" params show. Merged requests add the identity and token,
// replacing any the caller sent. Some requests also add an empty category or source.
std::vector<Success> successes()
{
    // The non-ASCII titles check that opened text reaches the answer unescaped.
    const std::string tools = R"([{"appID":1,"title":"工具"}])";
    // blocks is an object and blockList an array, so UserBlocks is exercised with both container
    // kinds.
    const std::string blocks = R"({"blocks":[{"id":2}]})";
    const std::string blockList = R"([{"blockID":2,"title":"学习"},{"blockID":5,"title":"办公"}])";
    // The answer takes a different form for each handling. PlainField answers with the opened text
    // alone. The in-place kinds re-write the reply with the field replaced and keys sorted; for
    // example, VideoList's "videoList, errorcode" becomes "errorcode, videoList". Unchanged
    // answers repeat the reply byte for byte, whitespace or non-JSON included.
    return {
        { "MyFavorAI", CB_EV_MY_FAVORAI_POST, "", "/api/get_myFavorAI", "{" + kIdentity + "," + kUser + "}",
            R"({"errorcode":0,"aiList":)" + sealed(tools) + "}", tools },
        { "SysRecommAI", CB_EV_SYS_RECOMM_AI_POST, "ignored", "/api/get_sysRecommAI",
            "{" + kIdentity + "," + kUser + R"(,"category":""})", R"({"aiList":)" + sealed("[]") + "}",
            "[]" },
        // A refusal of the server is a success event with its reply unchanged.
        { "NewFavorRefused", CB_EV_NEW_MYFAVOR_POST,
            R"({"title":"T","logoInex":1,"visitUrl":"u","memo":"m"})", "/api/new_myFavorAI",
            "{" + kIdentity + R"(,"logoInex":1,"memo":"m","title":"T",)" + kUser + R"(,"visitUrl":"u"})",
            R"({"errorcode":-215,"msg":"exists"})", R"({"errorcode":-215,"msg":"exists"})" },
        // The caller's own identity is replaced.
        { "DelFavor", CB_EV_DEL_MYFAVOR_POST, R"({"userToken":"x","appSource":2,"appID":7,"deviceID":"y"})",
            "/api/del_myFavorAI", R"({"appID":7,"appSource":2,)" + kIdentity + "," + kUser + "}",
            "{ \"errorcode\": 0 }\n", "{ \"errorcode\": 0 }\n" },
        { "AddFavor", CB_EV_ADD_MYFAVOR_POST, R"({"appID":7,"appSource":2,"fromBlock":"b"})",
            "/api/add_myFavorAI",
            R"({"appID":7,"appSource":2,)" + kIdentity + R"(,"fromBlock":"b",)" + kUser + "}",
            "not even JSON", "not even JSON" },
        { "VideoList", CB_EV_VIDEO_LIST_POST, R"({"appID":7,"appSource":2})", "/api/get_appVideoList",
            R"({"appID":7,"appSource":2,)" + kIdentity + "," + kUser + "}",
            R"({"videoList":)" + sealed(R"([{"url":"v1"}])") + R"(,"errorcode":0})",
            R"({"errorcode":0,"videoList":[{"url":"v1"}]})" },
        { "CourseList", CB_EV_COURSE_RES_POST, R"({"param":"p"})", "/api/get_courseList",
            "{" + kIdentity + R"(,"param":"p","source":"",)" + kUser + "}",
            R"({"courseList":)" + sealed(tools) + R"(,"errorcode":0})",
            R"({"courseList":[{"appID":1,"title":"工具"}],"errorcode":0})" },
        // Without its field a list reply is re-written with sorted keys.
        { "CourseListWithoutField", CB_EV_COURSE_RES_POST, R"({"param":1})", "/api/get_courseList",
            "{" + kIdentity + R"(,"param":1,"source":"",)" + kUser + "}", R"({"z":1,"errorcode":0})",
            R"({"errorcode":0,"z":1})" },
        { "LearningTools", CB_EV_LEARNING_TOOLS_POST, R"({"param":0.5})", "/api/get_learningTools",
            R"({"category":"",)" + kIdentity + R"(,"param":0.5,)" + kUser + "}",
            R"({"aiList":)" + sealed("[]") + "}", R"({"aiList":[]})" },
        { "TaskInfo", CB_EV_GET_TASKINFO_POST, R"({"taskID":3})", "/api/get_taskInfo",
            "{" + kIdentity + R"(,"taskID":3,)" + kUser + "}", R"({"taskInfo":)" + sealed(blocks) + "}",
            R"({"taskInfo":)" + blocks + "}" },
        { "JoinTask", CB_EV_JOIN_TASKINFO_POST, R"({"taskID":3,"actionID":1})", "/api/join_taskInfo",
            R"({"actionID":1,)" + kIdentity + R"(,"taskID":3,)" + kUser + "}", R"({"errorcode":0})",
            R"({"errorcode":0})" },
        { "UserBlocks", CB_EV_GET_USERBLOCKS_POST, "not JSON at all", "/api/get_userBlocks",
            "{" + kIdentity + "," + kUser + "}", R"({"errorcode":0,"userBlocks":)" + sealed(blocks) + "}",
            R"({"errorcode":0,"userBlocks":)" + blocks + "}" },
        // The user's blocks may also come as a list; it is opened in place the same way.
        { "UserBlocksList", CB_EV_GET_USERBLOCKS_POST, "", "/api/get_userBlocks",
            "{" + kIdentity + "," + kUser + "}",
            R"({"userBlocks":)" + sealed(blockList) + R"(,"errorcode":0})",
            R"({"errorcode":0,"userBlocks":)" + blockList + "}" },
    };
}

// BackendRequests supplies the fake backend and the net, sent and lastTag helpers used below. The
// parameter interface adds one Success row per test.
class ListRequestSuccess : public BackendRequests, public ::testing::WithParamInterface<Success> { };

} // namespace

TEST_P(ListRequestSuccess, SendsItsBodyAndAnswersOnce)
{
    const Success &row = GetParam();
    backend.script({ 200, row.reply });
    const auto events = net(row.code, row.param);
    // Exactly one event is expected. Its msg1 is 0, msg2 is the call's tag, and its data is the
    // expected answer.
    EXPECT_EQ(events, (std::vector<Event> { { row.code, 0, lastTag(), row.answer } }));

    const auto requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, row.path);
    // The query must be a 13-digit timestamp, the width of a millisecond time, followed by the
    // configured sign.
    EXPECT_TRUE(std::regex_match(requests[0].query, std::regex("timestamp=[0-9]{13}&sign=qwer")))
        << requests[0].query;
    EXPECT_EQ(requests[0].body, row.body);
}

// Each test is named after its row.
INSTANTIATE_TEST_SUITE_P(Table, ListRequestSuccess, ::testing::ValuesIn(successes()),
    [](const auto &row) { return std::string(row.param.name); });

namespace {

// The ways a request can fail; each applies to the requests that have the step.
enum class Fault {
    // The four parameter faults hit only merged requests, because only those parse the caller's
    // text.
    ParamEmpty,
    ParamNull,
    ParamArray,
    ParamDeep,
    // The HTTP faults hit every request.
    Status404,
    ConnectionRefused,
    ReplyNotJson,
    // A reply that is valid JSON but an array is refused like one that is not JSON.
    ReplyArray,
    ReplyDeep,
    FieldMissing,
    FieldEmptyText,
    FieldTampered,
    FieldNotText,
    PlainNotJson,
    PlainWrongKind,
};

// One row pairs a request with a fault that applies to it. faultName supplies the test name.
struct FailureRow {
    const Listed *request;
    Fault fault;
    const char *faultName;
};

std::ostream &operator<<(std::ostream &os, const FailureRow &r)
{
    return os << r.request->name << "_" << r.faultName;
}

// The result mirrors which steps a request has. For example, FieldMissing applies only to
// PlainField: CourseListWithoutField shows that in-place handlers re-write a reply that lacks its
// field instead of failing.
bool applies(const Listed &r, Fault f)
{
    switch (f) {
    case Fault::ParamEmpty:
    case Fault::ParamNull:
    case Fault::ParamArray:
    case Fault::ParamDeep:
        return r.merged;
    case Fault::Status404:
    case Fault::ConnectionRefused:
        return true;
    case Fault::ReplyNotJson:
    case Fault::ReplyArray:
    case Fault::ReplyDeep:
        return r.handling != Handling::Unchanged;
    case Fault::FieldMissing:
        return r.handling == Handling::PlainField;
    case Fault::FieldEmptyText:
    case Fault::FieldTampered:
    case Fault::FieldNotText:
        return r.handling != Handling::Unchanged;
    case Fault::PlainNotJson:
    // Only in-place handlers parse the opened text, so only they can find it malformed or of the
    // wrong kind.
    case Fault::PlainWrongKind:
        return r.handling == Handling::ArrayInPlace || r.handling == Handling::ObjectInPlace
            || r.handling == Handling::ContainerInPlace;
    }
    // This is reached only for a value outside the listed enumerators.
    return false;
}

// The rows are every applicable pair of a request and a fault. MyFavorAI (PlainField, not merged),
// for example, gets 2 HTTP, 3 reply, 1 missing and 3 field faults, 9 rows in all. NewFavor
// (merged, Unchanged) gets 4 parameter and 2 HTTP faults, 6 rows in all.
std::vector<FailureRow> failureRows()
{
    const std::pair<Fault, const char *> faults[] = {
        { Fault::ParamEmpty, "ParamEmpty" },
        { Fault::ParamNull, "ParamNull" },
        { Fault::ParamArray, "ParamArray" },
        { Fault::ParamDeep, "ParamDeep" },
        { Fault::Status404, "Status404" },
        { Fault::ConnectionRefused, "ConnectionRefused" },
        { Fault::ReplyNotJson, "ReplyNotJson" },
        { Fault::ReplyArray, "ReplyArray" },
        { Fault::ReplyDeep, "ReplyDeep" },
        { Fault::FieldMissing, "FieldMissing" },
        { Fault::FieldEmptyText, "FieldEmptyText" },
        { Fault::FieldTampered, "FieldTampered" },
        { Fault::FieldNotText, "FieldNotText" },
        { Fault::PlainNotJson, "PlainNotJson" },
        { Fault::PlainWrongKind, "PlainWrongKind" },
    };
    std::vector<FailureRow> rows;
    for (const Listed &r : kListed)
        for (const auto &[fault, name] : faults)
            if (applies(r, fault))
                rows.push_back({ &r, fault, name });
    return rows;
}

class ListRequestFailure : public BackendRequests, public ::testing::WithParamInterface<FailureRow> { };

} // namespace

TEST_P(ListRequestFailure, ReportsOneEnvelope)
{
    const Listed &r = *GetParam().request;
    const Fault fault = GetParam().fault;
    // A valid object param makes sure that only the fault under test can fail the request.
    const std::string goodParam = R"({"taskID":1})";
    std::string param = goodParam;
    // The default reply is 200 with an empty object, which later cases overwrite as needed.
    FakeBackend::Reply reply { 200, "{}" };
    const std::string field = r.field == nullptr ? "" : r.field;
    auto withField
        = [&](const std::string &value) { return R"({"errorcode":0,")" + field + "\":" + value + "}"; };
    // wrongKind is a value of the opposite kind: an object where an array is expected, an array
    // where an object is expected, and a JSON string for ContainerInPlace, which accepts either
    // container.
    const std::string wrongKind = r.handling == Handling::ArrayInPlace ? R"({"a":1})"
        : r.handling == Handling::ObjectInPlace                        ? "[{}]"
                                                                       : R"("blocks")";

    // The event is expected on the tag after lastTag(), the tag this call uses. Each case below
    // fills in msg1 and the envelope.
    Event expected { CB_EV_ERRROR, 0, lastTag() + 1, "" };
    bool sends = true;
    switch (fault) {
    case Fault::ParamEmpty:
    case Fault::ParamNull:
    case Fault::ParamArray:
    case Fault::ParamDeep:
        // ParamDeep nests 100000 levels, far past the 64-level bound JsonNesting checks. The param
        // is refused before anything is sent.
        param = fault == Fault::ParamEmpty ? ""
            : fault == Fault::ParamNull    ? "null"
            : fault == Fault::ParamArray
            ? "[1]"
            : R"({"a":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
        expected.msg1 = 0;
        // Every parameter fault gives msg1 0 and an envelope code of -1001 with the request's
        // parameter label.
        expected.data = envelope(-1001, r.paramLabel);
        sends = false;
        break;
    case Fault::Status404:
        reply = { 404, "{}" };
        // An HTTP error status and a refused connection expect the same msg1 and envelope.
        expected.msg1 = r.httpStatus;
        expected.data = envelope(-1000, r.httpLabel);
        break;
    case Fault::ConnectionRefused:
        // Port 1 on loopback refuses the connection, so the fake backend never receives the
        // request.
        BizSetConfig("backendBaseUrl", "http://127.0.0.1:1", 0);
        expected.msg1 = r.httpStatus;
        expected.data = envelope(-1000, r.httpLabel);
        sends = false;
        break;
    case Fault::ReplyNotJson:
    case Fault::ReplyArray:
    case Fault::ReplyDeep:
        reply.body = fault == Fault::ReplyNotJson ? "<html>"
            : fault == Fault::ReplyArray
            ? "[]"
            : "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
        // Every unparsable reply gives msg1 -2, including an over-deep one.
        expected.msg1 = -2;
        expected.data = envelope(-1001, r.replyLabel);
        break;
    case Fault::FieldMissing:
        // The field is absent and errorcode is nonzero, which gives msg1 -4 and an envelope code
        // of -1002.
        reply.body = R"({"errorcode":-9,"msg":"refused"})";
        expected.msg1 = -4;
        expected.data = envelope(-1002, r.missingLabel);
        break;
    case Fault::FieldEmptyText:
    case Fault::FieldTampered:
    case Fault::FieldNotText:
        // The field fails to open in three ways: it is empty text, it holds sealed bytes with one
        // bit flipped, or it holds an array instead of text.
        reply.body = withField(fault == Fault::FieldEmptyText ? "\"\""
                : fault == Fault::FieldTampered               ? "\"" + base64Encode([] {
                      std::string b = sealBytes("[]", kReplyKey);
                      // Flipping the lowest bit of the last byte keeps the length and the base64
                      // form but spoils the sealed data.
                      b.back() = static_cast<char>(b.back() ^ 1);
                      return b;
                  }())
                    + "\""
                                                : "[]");
        expected.msg1 = -3;
        expected.data = envelope(-1003, r.decryptLabel);
        break;
    case Fault::PlainNotJson:
    case Fault::PlainWrongKind:
        // The text here is sealed correctly but opens to something unusable. It gets the same msg1
        // as a decrypt failure, -3, but an envelope code of -1001 with the plaintext label.
        reply.body = withField(sealed(fault == Fault::PlainNotJson ? "nope" : wrongKind));
        expected.msg1 = -3;
        expected.data = envelope(-1001, r.plainLabel);
        break;
    }

    backend.script(reply);
    const auto events = net(r.code, param);
    EXPECT_EQ(events, std::vector<Event> { expected });
    // Nothing is sent for parameter faults or a refused connection. Every other fault sends
    // exactly one request.
    EXPECT_EQ(sent().size(), sends ? 1u : 0u);
}

// Each test is named after the request and the fault.
INSTANTIATE_TEST_SUITE_P(Table, ListRequestFailure, ::testing::ValuesIn(failureRows()),
    [](const auto &row) { return std::string(row.param.request->name) + "_" + row.param.faultName; });

// Requests that run together each get their own answer.
TEST_F(BackendRequests, ParallelListRequestsAnswerTheirOwnTags)
{
    // The default reply answers every request, so the test does not depend on the order in which
    // the requests arrive.
    backend.setDefault({ 200, R"({"errorcode":0})" });
    constexpr int kRequests = 8;
    std::vector<int> tags;
    for (int i = 0; i < kRequests; ++i) {
        // Distinct tags from 5000 let each answer be matched to its own request.
        const int tag = 5000 + i;
        tags.push_back(tag);
        // The loop starts each call without waiting, so all eight are in flight together.
        BizNet(CB_EV_JOIN_TASKINFO_POST, ("{\"taskID\":" + std::to_string(i) + "}").c_str(), "", tag,
            onNetEvent);
    }
    for (const int tag : tags)
        EXPECT_EQ(waitFinal(tag, 10s),
            (std::vector<Event> { { CB_EV_JOIN_TASKINFO_POST, 0, tag, R"({"errorcode":0})" } }));
    // All eight requests must reach the backend, with none merged or dropped.
    EXPECT_EQ(sent().size(), static_cast<std::size_t>(kRequests));
}

// In debug mode the requests trace what they do, by sizes only: no token, no
// sign value, no caller text and no reply content reaches the trace.
TEST(ListRequestTrace, DebugTracesCarryNoContent)
{
    // The test builds its own service rather than using the fixture. The true argument is what
    // this test relies on for debug mode.
    FakeBackend backend;
    pellaro::Service service { true };
    service.config().set("backendBaseUrl", backend.baseUrl(), 0);
    service.config().set("backendSign", kSign, 0);
    service.config().set("replyKey", kReplyKey, 0);
    // The token is given recognisable text, so its absence from the trace can be checked.
    service.identity().setAuthorised(kSerial, "tok-secret-42");
    // The capture collects trace lines from here until it is released.
    TraceCapture trace;

    for (const auto &request : pellaro::listRequests()) {
        // Only these two requests are run: one merged, which traces its request, and one not
        // merged, which does not.
        if (request.event != CB_EV_GET_TASKINFO_POST && request.event != CB_EV_GET_USERBLOCKS_POST)
            continue;
        const std::string field = request.event == CB_EV_GET_TASKINFO_POST ? "taskInfo" : "userBlocks";
        // The secret is placed inside the sealed field, so it could only reach the trace through
        // the opened text.
        backend.script({ 200, "{\"" + field + "\":" + sealed(R"({"private":"reply-secret"})") + "}" });
        std::vector<Event> events;
        // runListRequest is called directly with a callback that collects the events.
        pellaro::runListRequest(service.backendContext(), request, R"({"memo":"caller-secret"})",
            [&](int32_t e, int64_t m1, int64_t m2, std::string_view d) {
                events.push_back({ e, m1, m2, std::string(d) });
            });
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].event, request.event);
    }
    // Capturing stops before the service is stopped.
    trace.release();
    service.stop(3s);
    const auto lines = trace.lines();

    // GetTaskinfo: request, reply and plaintext; GetUserBlocksRequest: reply and plaintext.
    ASSERT_EQ(lines.size(), 5u);
    // The first line is GetTaskinfo's request line. The third, after its reply line, is its
    // plaintext line.
    EXPECT_TRUE(lines[0].starts_with("GetTaskinfo /api/get_taskInfo <")) << lines[0];
    EXPECT_TRUE(lines[2].starts_with("de_data <")) << lines[2];
    for (const auto &line : lines)
        for (const char *secret : { "tok-secret-42", "caller-secret", "reply-secret", "qwer", "01AB0C" })
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

namespace {

// within is the expected result of jsonNestingWithin for the text.
struct NestingRow {
    const char *name;
    std::string text;
    bool within;
};

std::ostream &operator<<(std::ostream &os, const NestingRow &r)
{
    return os << r.name;
}

std::vector<NestingRow> nestingRows()
{
    // 64 levels is the largest depth allowed and 65 exceeds it. Brackets inside strings do not
    // count, and an escaped quote does not end the string. Levels that close before others open do
    // not add up. Unbalanced closers stay within the bound, because the bound does not check
    // validity.
    return {
        { "Levels64", std::string(64, '[') + std::string(64, ']'), true },
        { "Levels65", std::string(65, '[') + std::string(65, ']'), false },
        { "BracketsInAString", R"({"memo":")" + std::string(500, '[') + R"("})", true },
        { "BracketsAfterAnEscapedQuote", R"({"memo":"\")" + std::string(500, '{') + R"("})", true },
        { "ClosedLevelsDoNotAddUp", std::string(64, '{') + std::string(64, '}') + std::string(64, '['),
            true },
        { "NotJson", "]]]}}}", true },
    };
}

class JsonNesting : public ::testing::TestWithParam<NestingRow> { };

} // namespace

// The nesting bound counts only brackets that structure the text: those inside
// strings, escaped quotes included, do not count.
TEST_P(JsonNesting, CountsStructureOnly)
{
    // Only over-deep rows check parseBoundedJson. Some rows within the bound, such as NotJson, are
    // not valid JSON, so they would also come back discarded.
    EXPECT_EQ(pellaro::jsonNestingWithin(GetParam().text), GetParam().within);
    if (!GetParam().within) {
        EXPECT_TRUE(pellaro::parseBoundedJson(GetParam().text).is_discarded());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, JsonNesting, ::testing::ValuesIn(nestingRows()),
    [](const auto &row) { return std::string(row.param.name); });
