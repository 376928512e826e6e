// The account requests through BizNet against a local backend: what each one
// sends, what reaches its callback, and what it does to the user token.
#include "core/trace.h"
#include "event_record.h"
#include "fake_backend.h"
#include "library/service.h"
#include "reply_sealer.h"
#include "stdout_capture.h"

#include <pellaro/biz.h>

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using pellaro::Service;
using pellaro::test::FakeBackend;
using pellaro::test::kReplyKey;
using pellaro::test::sealed;
using pellaro::test::sealField;

namespace {

// The sign configured in SetUp: every request's query must end with it, and no trace may contain
// it.
const std::string kSign = "qwer";
// The device ID set on the identity in SetUp, which leads every request body as deviceID.
const std::string kDevice = "01AB0C";
// The token before any request: failure rows require it unchanged, and success rows whose reply
// brings no new token expect it back.
const std::string kToken = "tok-0";
// Texts that a body must carry escaped: a quote and a backslash.
const std::string kPhone = "138\"0\\0001234";
// The JSON form of kPhone: rows splice it into both the caller's text and the expected body, so
// the library must pass the escapes through unchanged.
const std::string kPhoneJson = R"("138\"0\\0001234")";
const std::string kPassword = "p\"w\\d";
const std::string kPasswordJson = R"("p\"w\\d")";
// A user record with a new token, which arrives sealed inside userInfo: rows expect the plain
// record delivered and the token switched to tok-new.
const std::string kRecord = R"({"userName":"amy","goldCoin":3,"silverCoin":4,"userToken":"tok-new"})";
// A record without userToken: a login that delivers it must leave kToken in place.
const std::string kRecordNoToken = R"({"userName":"amy","goldCoin":3})";

using Reply = pellaro::test::Event;

// The requests' callback: slot 1 of the kit's recorders.
pellaro::test::EventRecorder &replies()
{
    // Slot 1 ties replies() to onReply, so whatever onReply records, replies() can wait for and
    // take.
    return pellaro::test::callbackRecorder<1>();
}

void onReply(int event, int64_t msg1, int64_t msg2, char *data)
{
    // Has BizNet's callback signature and forwards every event, of any request, to recorder 1.
    pellaro::test::recordEvent<1>(event, msg1, msg2, data);
}

std::string envelope(int code, const std::string &label)
{
    // Builds the error text that failure rows expect; for example, envelope(-1000, "GetUserInfo")
    // gives {"errorcode":-1000,"target":"GetUserInfo"}.
    return "{\"errorcode\":" + std::to_string(code) + ",\"target\":\"" + label + "\"}";
}

// A library started through the C interface, pointed at the fake backend, for
// device kDevice and its user kToken.
class AccountLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Drops any event left by an earlier test before the library starts; the library is then
        // initialised, configured, and only then given its identity.
        replies().take();
        BizInit(0);
        BizSetConfig("backendBaseUrl", backend.baseUrl().c_str(), 0);
        BizSetConfig("backendSign", kSign.c_str(), 0);
        BizSetConfig("replyKey", kReplyKey.c_str(), 0);
        // Only the number matters for this key: 3000 ms bounds each exchange with the fake
        // backend.
        BizSetConfig("netTimeoutMs", "", 3000);
        Service::current()->identity().setAuthorised(kDevice, kToken);
    }
    // Pairs with BizInit in SetUp, so each test starts from a new library.
    void TearDown() override { BizFree(); }

    // Reads the token from the service's identity, which is the state that a request may replace.
    static std::string token() { return Service::current()->identity().userToken(); }

    // One request; its one reply.
    Reply request(int64_t code, const std::string &param1, const std::string &param2, int tag = 7)
    {
        // The tag comes back as msg2 (7 by default, 31 in the failure rows), and the rows compare
        // it with the event.
        BizNet(code, param1.c_str(), param2.c_str(), tag, onReply);
        // If waitFor gives up, a placeholder event with code 0 and the text "no reply" comes back,
        // and no row expects it.
        if (!replies().waitFor([](const auto &all) { return !all.empty(); }))
            return { 0, 0, 0, "no reply" };
        // Exactly one reply: anything after it would be a second final event.
        std::this_thread::sleep_for(20ms);
        // take() hands over the recorded events and leaves the recorder empty for the next
        // request, so a second event here shows up in the size check.
        const auto all = replies().take();
        EXPECT_EQ(all.size(), 1u);
        // Only the first event is compared; the size check above is what flags any extra ones.
        return all.front();
    }

    FakeBackend backend;
};

// ---- Each request's exact path, query and body, and its success. ----

struct SuccessRow {
    // Suffix of the test's name, and all that operator<< prints.
    const char *name;
    // The BizNet code of the request, which is also expected as the event number of its reply.
    int64_t code;
    std::string param1;
    std::string param2;
    // The body the fake backend answers with, always with status 200.
    std::string reply;
    const char *path;
    // The exact body expected, byte for byte: the identity first, then the caller's members.
    std::string body;
    Reply expected; // msg2 is the tag, 7
    // The user token the service must hold after the reply.
    std::string tokenAfter;
};

// Lets gtest print a row by its name instead of dumping its bytes.
std::ostream &operator<<(std::ostream &os, const SuccessRow &row)
{
    return os << row.name;
}

class AccountSuccess : public AccountLibrary, public ::testing::WithParamInterface<SuccessRow> { };

TEST_P(AccountSuccess, SendsItsBodyAndDeliversItsEvent)
{
    const SuccessRow &row = GetParam();
    backend.script({ 200, row.reply });
    EXPECT_EQ(request(row.code, row.param1, row.param2), row.expected);

    const auto requests = backend.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, row.path);
    // A 13-digit timestamp comes first; it changes on every run, so only its form is checked,
    // followed by the configured sign.
    EXPECT_TRUE(std::regex_match(requests[0].query, std::regex("timestamp=[0-9]{13}&sign=qwer")))
        << requests[0].query;
    EXPECT_EQ(requests[0].body, row.body);
    // The header is looked up by the exact key Content-Type; the ASSERT ends the test before end()
    // would be dereferenced.
    const auto type = requests[0].headers.find("Content-Type");
    ASSERT_NE(type, requests[0].headers.end());
    EXPECT_EQ(type->second, "application/json");
    // The token after the reply: a new one from the reply, or kToken when the reply brings none.
    EXPECT_EQ(token(), row.tokenAfter);
}

// The body of a request that has no caller data: just the identity from SetUp.
const std::string kIdentity = R"({"deviceID":"01AB0C","userToken":"tok-0"})";
// The identity with its closing brace replaced by a comma: a caller's object, minus its opening
// brace, follows it.
const std::string kIdentityHead = R"({"deviceID":"01AB0C","userToken":"tok-0",)";

// GCC 12 at -O3 reports a -Wmaybe-uninitialized false positive in the
// clean-up path of this list's construction; only here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// Registration takes param2 and ignores param1, and it takes its token from the plain reply. The
// user record and the logins deliver the record unsealed from userInfo, and the user record does
// so whatever its errorcode. The prize, captcha and SMS requests deliver the reply text as it
// came, error codes included. The captcha request takes its object from param1, while the SMS
// request builds phoneNo and code from two plain texts.
std::vector<SuccessRow> successRows()
{
    return {
        SuccessRow { "Registration", CB_EV_USER_REG_POST, "ignored",
            R"({"userName":"amy","password":)" + kPasswordJson + R"(,"phoneNo":)" + kPhoneJson + "}",
            R"({"errorcode":0,"userToken":"tok-reg"})", "/api/register_userInfo",
            kIdentityHead + R"("userName":"amy","password":)" + kPasswordJson + R"(,"phoneNo":)" + kPhoneJson
                + "}",
            { CB_EV_USER_REG_POST, 0, 7, R"({"errorcode":0,"userToken":"tok-reg"})" }, "tok-reg" },
        SuccessRow { "UserInfo", CB_EV_GET_USER_INFO_POST, "", "",
            R"({"errorcode":0,"userInfo":)" + sealed(kRecord) + "}", "/api/get_userInfo", kIdentity,
            { CB_EV_GET_USER_INFO_POST, 0, 7, kRecord }, kToken },
        SuccessRow { "UserInfoWhateverItsCode", CB_EV_GET_USER_INFO_POST, "", "",
            R"({"errorcode":9,"userInfo":)" + sealed(kRecord) + "}", "/api/get_userInfo", kIdentity,
            { CB_EV_GET_USER_INFO_POST, 0, 7, kRecord }, kToken },
        SuccessRow { "Logout", CB_EV_LOGOUT_USER_INFO_POST, "", "",
            R"({"userToken":"tok-guest","goldCoin":0,"silverCoin":5,"userType":0})", "/api/logout_userInfo",
            kIdentity,
            { CB_EV_LOGOUT_USER_INFO_POST, 0, 7,
                R"({"userToken":"tok-guest","goldCoin":0,"silverCoin":5,"userType":0})" },
            "tok-guest" },
        SuccessRow { "LoginByName", CB_EV_LOGIN_BY_NAME_POST, "",
            R"({"userName":"amy","password":)" + kPasswordJson + "}",
            R"({"errorcode":0,"userInfo":)" + sealed(kRecord) + "}", "/api/login_ByName",
            kIdentityHead + R"("userName":"amy","password":)" + kPasswordJson + "}",
            { CB_EV_LOGIN_BY_NAME_POST, 0, 7, kRecord }, "tok-new" },
        SuccessRow { "LoginByNameUpperCaseCode", CB_EV_LOGIN_BY_NAME_POST, "",
            R"({"userName":"amy","password":"x"})", R"({"ErrorCode":0,"userInfo":)" + sealed(kRecord) + "}",
            "/api/login_ByName", kIdentityHead + R"("userName":"amy","password":"x"})",
            { CB_EV_LOGIN_BY_NAME_POST, 0, 7, kRecord }, "tok-new" },
        SuccessRow { "LoginByNameRecordWithoutToken", CB_EV_LOGIN_BY_NAME_POST, "",
            R"({"userName":"amy","password":"x"})",
            R"({"errorcode":0,"userInfo":)" + sealed(kRecordNoToken) + "}", "/api/login_ByName",
            kIdentityHead + R"("userName":"amy","password":"x"})",
            { CB_EV_LOGIN_BY_NAME_POST, 0, 7, kRecordNoToken }, kToken },
        SuccessRow { "LoginByPhone", CB_EV_LOGIN_BY_PHONE_POST, "",
            R"({"phoneNo":)" + kPhoneJson + R"(,"smsCode":"1234"})",
            R"({"errorcode":0,"userInfo":)" + sealed(kRecord) + "}", "/api/login_ByPhone",
            kIdentityHead + R"("phoneNo":)" + kPhoneJson + R"(,"smsCode":"1234"})",
            { CB_EV_LOGIN_BY_PHONE_POST, 0, 7, kRecord }, "tok-new" },
        SuccessRow { "PrizeDrawn", CB_EV_USER_PRIZE_GET, "", "ignored",
            R"({"errorcode":0,"prize":3,"silverCoin":8})", "/api/get_userPrize", kIdentity,
            { CB_EV_USER_PRIZE_GET, 0, 7, R"({"errorcode":0,"prize":3,"silverCoin":8})" }, kToken },
        SuccessRow { "PrizeNotNeeded", CB_EV_USER_PRIZE_GET, "", "", R"({"errorcode":-207})",
            "/api/get_userPrize", kIdentity, { CB_EV_USER_PRIZE_GET, 0, 7, R"({"errorcode":-207})" },
            kToken },
        SuccessRow { "PrizeAlreadyDrawn", CB_EV_USER_PRIZE_GET, "", "", R"({"errorcode":-208})",
            "/api/get_userPrize", kIdentity, { CB_EV_USER_PRIZE_GET, 0, 7, R"({"errorcode":-208})" },
            kToken },
        SuccessRow { "ImageCaptcha", CB_EV_SMS_IMAGE_CAPTCHA_GET,
            R"({"phoneNo":)" + kPhoneJson + R"(,"mode":0})", "", R"({"errorcode":0,"image":"iVBORw0KGgo="})",
            "/api/get_smsImage", kIdentityHead + R"("phoneNo":)" + kPhoneJson + R"(,"mode":0})",
            { CB_EV_SMS_IMAGE_CAPTCHA_GET, 0, 7, R"({"errorcode":0,"image":"iVBORw0KGgo="})" }, kToken },
        SuccessRow { "ImageCaptchaAnyReply", CB_EV_SMS_IMAGE_CAPTCHA_GET, R"({"phoneNo":"1","mode":1})", "",
            "not JSON", "/api/get_smsImage", kIdentityHead + R"("phoneNo":"1","mode":1})",
            { CB_EV_SMS_IMAGE_CAPTCHA_GET, 0, 7, "not JSON" }, kToken },
        SuccessRow { "SmsCode", CB_EV_SEND_SMS_POST, kPhone, "ab\"c\\", R"({"errorcode":-3})",
            "/api/send_smsCode", kIdentityHead + R"("phoneNo":)" + kPhoneJson + R"(,"code":"ab\"c\\"})",
            { CB_EV_SEND_SMS_POST, 0, 7, R"({"errorcode":-3})" }, kToken },
    };
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// Each row becomes its own test, named after the row; for example,
// Account/AccountSuccess.SendsItsBodyAndDeliversItsEvent/Logout.
INSTANTIATE_TEST_SUITE_P(Account, AccountSuccess, ::testing::ValuesIn(successRows()),
    [](const auto &rowInfo) { return std::string(rowInfo.param.name); });

// ---- Each failure row: its status, its envelope, and the token after it. ----

struct FailureRow {
    const char *name;
    int64_t code;
    std::string param1;
    std::string param2;
    // The status and body that the fake backend answers with.
    FakeBackend::Reply reply;
    // The msg1 of the error event, which depends on the request as well as the failure: status 404
    // gives -1 for registration but -2 for the captcha request.
    int64_t status;
    // The event's text: usually an envelope of an internal code and a label, but for a refusal it
    // is the backend's own reply with the label added.
    std::string text;
    bool sent = true; // false: refused before anything went out
};

std::ostream &operator<<(std::ostream &os, const FailureRow &row)
{
    return os << row.name;
}

class AccountFailure : public AccountLibrary, public ::testing::WithParamInterface<FailureRow> { };

// Every failure gives one CB_EV_ERRROR event tagged 31 and leaves kToken alone, and rows with sent
// false also prove that the backend saw nothing.
TEST_P(AccountFailure, ReportsOneErrorAndLeavesTheTokenAlone)
{
    const FailureRow &row = GetParam();
    backend.script(row.reply);
    EXPECT_EQ(
        request(row.code, row.param1, row.param2, 31), (Reply { CB_EV_ERRROR, row.status, 31, row.text }));
    EXPECT_EQ(backend.requests().size(), row.sent ? 1u : 0u);
    EXPECT_EQ(token(), kToken);
}

// A valid login object, so that in these rows only the reply decides the outcome.
const std::string kLogin = R"({"userName":"amy","password":"x"})";
// 200000 characters of nested arrays, far deeper than the limit; it serves both as caller text and
// inside a reply.
const std::string kDeep = std::string(100000, '[') + std::string(100000, ']');
// 64 levels: the object and 63 arrays inside it.
const std::string kDeepObject = R"({"a":)" + std::string(63, '[') + std::string(63, ']') + "}";

// A non-zero code keeps the backend's members and adds target. When the reply does not end in its
// closing brace, as in LoginRefusedShortReply with its trailing newline, the label is simply
// appended to the raw text. An undecryptable record gives -1003, labelled userInfo for the user
// record and with the request's label for a login. Caller text that is not a JSON object, or that
// nests too deeply, is refused with -2 before anything is sent.
INSTANTIATE_TEST_SUITE_P(Account, AccountFailure,
    ::testing::Values(
        // Registration.
        FailureRow { "RegStatus404", CB_EV_USER_REG_POST, "", kLogin, { 404, "{}" }, -1,
            envelope(-1000, "UserRegRequest") },
        FailureRow { "RegNotJson", CB_EV_USER_REG_POST, "", kLogin, { 200, "<html>" }, -2,
            envelope(-1001, "UserRegRequest") },
        FailureRow { "RegNoCode", CB_EV_USER_REG_POST, "", kLogin,
            { 200, R"({"ErrorCode":0,"userToken":"t"})" }, -3, envelope(-1002, "UserRegRequest") },
        FailureRow { "RegCodeNotANumber", CB_EV_USER_REG_POST, "", kLogin,
            { 200, R"({"errorcode":"0","userToken":"t"})" }, -3, envelope(-1002, "UserRegRequest") },
        FailureRow { "RegRefused", CB_EV_USER_REG_POST, "", kLogin, { 200, R"({"errorcode":-205})" }, -3,
            R"({"errorcode":-205,"target":"UserRegRequest"})" },
        // Accepted, but without the new user's token: the member is missing.
        FailureRow { "RegNoToken", CB_EV_USER_REG_POST, "", kLogin, { 200, R"({"errorcode":0})" }, -3,
            envelope(-1002, "UserRegRequest") },
        FailureRow { "RegTokenNull", CB_EV_USER_REG_POST, "", kLogin,
            { 200, R"({"errorcode":0,"userToken":null})" }, -3, envelope(-1002, "UserRegRequest") },
        FailureRow { "RegTokenNotAText", CB_EV_USER_REG_POST, "", kLogin,
            { 200, R"({"errorcode":0,"userToken":5})" }, -3, envelope(-1002, "UserRegRequest") },
        FailureRow { "RegCallerTextNotAnObject", CB_EV_USER_REG_POST, "", R"("userName":"amy"})",
            { 200, "{}" }, -2, envelope(-1001, "UserRegRequest"), false },
        FailureRow { "RegCallerTextEmpty", CB_EV_USER_REG_POST, "", "", { 200, "{}" }, -2,
            envelope(-1001, "UserRegRequest"), false },
        // User record.
        FailureRow { "InfoStatus500", CB_EV_GET_USER_INFO_POST, "", "", { 500, "{}" }, -1,
            envelope(-1000, "GetUserInfo") },
        FailureRow { "InfoNotJson", CB_EV_GET_USER_INFO_POST, "", "", { 200, "" }, -2,
            envelope(-1001, "GetUserInfo") },
        FailureRow { "InfoMissing", CB_EV_GET_USER_INFO_POST, "", "", { 200, R"({"errorcode":-4})" }, -5,
            envelope(-1002, "GetUserInfo") },
        FailureRow { "InfoNotAText", CB_EV_GET_USER_INFO_POST, "", "",
            { 200, R"({"errorcode":0,"userInfo":{}})" }, -5, envelope(-1002, "GetUserInfo") },
        FailureRow { "InfoUndecryptable", CB_EV_GET_USER_INFO_POST, "", "",
            { 200, R"({"errorcode":0,"userInfo":"AAAA"})" }, -4, envelope(-1003, "userInfo") },
        // Logout.
        FailureRow { "LogoutStatus201", CB_EV_LOGOUT_USER_INFO_POST, "", "", { 201, R"({"userToken":"t"})" },
            -1, envelope(-1000, "LogoutUserInfo") },
        FailureRow { "LogoutNotJson", CB_EV_LOGOUT_USER_INFO_POST, "", "", { 200, "[1]" }, -2,
            envelope(-1001, "LogoutUserInfo") },
        FailureRow { "LogoutNoToken", CB_EV_LOGOUT_USER_INFO_POST, "", "", { 200, R"({"errorcode":0})" }, -4,
            envelope(-1002, "userToken") },
        FailureRow { "LogoutTokenNotAText", CB_EV_LOGOUT_USER_INFO_POST, "", "",
            { 200, R"({"userToken":7})" }, -4, envelope(-1002, "userToken") },
        // Login by name (and by phone, which shares the steps).
        FailureRow { "LoginStatus404", CB_EV_LOGIN_BY_NAME_POST, "", kLogin, { 404, "" }, -1,
            envelope(-1000, "LoginByName") },
        FailureRow { "LoginNotJson", CB_EV_LOGIN_BY_NAME_POST, "", kLogin, { 200, "{" }, -2,
            envelope(-1001, "LoginByName") },
        FailureRow { "LoginNoCode", CB_EV_LOGIN_BY_NAME_POST, "", kLogin, { 200, R"({"userInfo":"x"})" }, -5,
            envelope(-1002, "LoginByName") },
        FailureRow { "LoginCodeNotANumber", CB_EV_LOGIN_BY_NAME_POST, "", kLogin,
            { 200, R"({"errorcode":"0","userInfo":)" + sealed(kRecord) + "}" }, -5,
            envelope(-1002, "LoginByName") },
        FailureRow { "LoginRefused", CB_EV_LOGIN_BY_NAME_POST, "", kLogin,
            { 200, R"({"errorcode":-101,"msg":"bad"})" }, -4,
            R"({"errorcode":-101,"msg":"bad","target":"LoginByName"})" },
        FailureRow { "LoginRefusedShortReply", CB_EV_LOGIN_BY_PHONE_POST, "", kLogin,
            { 200, R"({"ErrorCode":1}
)" },
            -4, "{\"ErrorCode\":1}\nLoginByPhone" },
        FailureRow { "LoginNoRecord", CB_EV_LOGIN_BY_NAME_POST, "", kLogin, { 200, R"({"errorcode":0})" }, -5,
            envelope(-1002, "LoginByName") },
        FailureRow { "LoginRecordNotAText", CB_EV_LOGIN_BY_PHONE_POST, "", kLogin,
            { 200, R"({"errorcode":0,"userInfo":1})" }, -5, envelope(-1002, "LoginByPhone") },
        FailureRow { "LoginUndecryptable", CB_EV_LOGIN_BY_NAME_POST, "", kLogin,
            { 200, R"({"errorcode":0,"userInfo":"AAAA"})" }, -3, envelope(-1003, "LoginByName") },
        FailureRow { "LoginRecordNotJson", CB_EV_LOGIN_BY_PHONE_POST, "", kLogin,
            { 200, R"({"errorcode":0,"userInfo":)" + sealed("nope") + "}" }, -3,
            envelope(-1001, "LoginByPhone") },
        FailureRow { "LoginRecordTokenNotAText", CB_EV_LOGIN_BY_NAME_POST, "", kLogin,
            { 200, R"({"errorcode":0,"userInfo":)" + sealed(R"({"userToken":["t"]})") + "}" }, -5,
            envelope(-1002, "LoginByName") },
        FailureRow { "LoginCallerTextNotAnObject", CB_EV_LOGIN_BY_NAME_POST, "", "[1]", { 200, "{}" }, -2,
            envelope(-1001, "LoginByName"), false },
        FailureRow { "LoginCallerTextTooDeep", CB_EV_LOGIN_BY_PHONE_POST, "", kDeep, { 200, "{}" }, -2,
            envelope(-1001, "LoginByPhone"), false },
        FailureRow { "LoginCallerObjectTooDeep", CB_EV_LOGIN_BY_NAME_POST, "",
            R"({"a":[)" + kDeepObject + "]}", { 200, "{}" }, -2, envelope(-1001, "LoginByName"), false },
        // A deeply nested reply is read, not copied: no stack is exhausted.
        FailureRow { "LoginReplyDeeplyNested", CB_EV_LOGIN_BY_NAME_POST, "", kLogin,
            { 200, R"({"errorcode":0,"userInfo":"AAAA","deep":)" + kDeep + "}" }, -3,
            envelope(-1003, "LoginByName") },
        // Prize draw.
        FailureRow { "PrizeStatus404", CB_EV_USER_PRIZE_GET, "", "", { 404, "" }, -1,
            envelope(-1000, "GetUserPrize") },
        FailureRow {
            "PrizeNotJson", CB_EV_USER_PRIZE_GET, "", "", { 200, "x" }, -2, envelope(-1001, "GetUserPrize") },
        FailureRow {
            "PrizeNoCode", CB_EV_USER_PRIZE_GET, "", "", { 200, "{}" }, -5, envelope(-1002, "GetUserPrize") },
        FailureRow { "PrizeRefused", CB_EV_USER_PRIZE_GET, "", "", { 200, R"({"errorcode":-1})" }, -4,
            R"({"errorcode":-1,"target":"GetUserPrize"})" },
        // Captcha and SMS code: only a failed exchange is an error.
        FailureRow { "CaptchaStatus404", CB_EV_SMS_IMAGE_CAPTCHA_GET, R"({"phoneNo":"1","mode":0})", "",
            { 404, "" }, -2, envelope(-1000, "GetSmsImageCaptcha2") },
        FailureRow { "CaptchaCallerTextNotAnObject", CB_EV_SMS_IMAGE_CAPTCHA_GET, "phoneNo", "",
            { 200, "{}" }, -2, envelope(-1001, "GetSmsImageCaptcha2"), false },
        FailureRow { "SmsStatus500", CB_EV_SEND_SMS_POST, kPhone, "abcd", { 500, "" }, -2,
            envelope(-1000, "SendSms2") }),
    [](const auto &rowInfo) { return std::string(rowInfo.param.name); });

// kDeepObject is 64 levels deep and still goes out, while LoginCallerObjectTooDeep, which wraps it
// two levels deeper, is refused unsent.
TEST_F(AccountLibrary, CallerObjectAtTheDepthLimitIsSent)
{
    backend.script({ 200, R"({"errorcode":-101})" });
    const Reply reply = request(CB_EV_LOGIN_BY_NAME_POST, "", kDeepObject);
    // -4 is what a refused login by name reports, as in LoginRefused, so the reply was read.
    EXPECT_EQ(reply.msg1, -4);
    const auto requests = backend.requests();
    ASSERT_EQ(requests.size(), 1u);
    // substr(1) drops the caller object's opening brace, because its members are appended after
    // kIdentityHead.
    EXPECT_EQ(requests[0].body, kIdentityHead + kDeepObject.substr(1));
}

TEST_F(AccountLibrary, RequestsCarryTheTokenOfTheLastLogin)
{
    // The sealed record of this login carries tok-new, and the next request's body must already
    // use it.
    backend.script({ 200, R"({"errorcode":0,"userInfo":)" + sealed(kRecord) + "}" });
    request(CB_EV_LOGIN_BY_NAME_POST, "", kLogin);
    // Only the body that the prize request sends matters here, not its outcome.
    backend.script({ 200, R"({"errorcode":0})" });
    request(CB_EV_USER_PRIZE_GET, "", "");
    const auto requests = backend.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].body, R"({"deviceID":"01AB0C","userToken":"tok-new"})");
}

// What the library writes to the real standard output around the account
// requests (the always-on traces of the captcha and SMS requests among it)
// never holds the token, the password, the captcha text or more than the last
// four digits of the phone.
TEST_F(AccountLibrary, NoTraceHoldsASecret)
{
    // The library's own trace writer, onto the real standard output, read back.
    pellaro::trace::setSink({});
    pellaro::test::StdoutCapture capture;
    // Without an active capture nothing could be read back, so the test stops instead of passing
    // on empty output.
    ASSERT_TRUE(capture.active());
    // The first seven digits count as secret, while the last four, 5678, may appear in a trace.
    const std::string phone = "13812345678";
    const std::string captcha = "xq7k";
    const std::string password = "s3cret-pw";
    // Each call puts secrets where that request takes them: the phone in param1 for captcha and
    // SMS, phone and password in the caller object for logins and registration, and in one SMS
    // reply the phone echoed back.
    const struct {
        int64_t code;
        std::string param1;
        std::string param2;
        std::string reply;
    } calls[] = {
        { CB_EV_SMS_IMAGE_CAPTCHA_GET, R"({"phoneNo":")" + phone + R"(","mode":0})", "",
            R"({"errorcode":0,"image":"x"})" },
        { CB_EV_SEND_SMS_POST, phone, captcha, R"({"errorcode":0})" },
        { CB_EV_SEND_SMS_POST, phone, captcha, R"({"errorcode":-9,"phoneNo":")" + phone + R"("})" },
        { CB_EV_LOGIN_BY_PHONE_POST, "", R"({"phoneNo":")" + phone + R"(","smsCode":"5555"})",
            R"({"errorcode":0,"userInfo":)" + sealed(kRecord) + "}" },
        { CB_EV_LOGIN_BY_NAME_POST, "", R"({"userName":"amy","password":")" + password + R"("})",
            R"({"errorcode":1})" },
        { CB_EV_USER_REG_POST, "",
            R"({"userName":"amy","password":")" + password + R"(","phoneNo":")" + phone + R"("})",
            R"({"errorcode":0,"userToken":"tok-reg"})" },
        { CB_EV_LOGOUT_USER_INFO_POST, "", "", R"({"userToken":"tok-guest"})" },
    };
    for (const auto &call : calls) {
        backend.script({ 200, call.reply });
        request(call.code, call.param1, call.param2);
    }
    // A failed exchange traces its error too.
    backend.script({ 500, "" });
    request(CB_EV_SEND_SMS_POST, phone, captcha);
    const std::string out = capture.finish();
    std::vector<std::string> traced;
    // Splits the output into lines without their newline, and the last piece ends at the end of
    // the text, so a final line that lacks a newline is still checked.
    for (std::size_t start = 0, end; start < out.size(); start = end + 1) {
        end = out.find('\n', start);
        if (end == std::string::npos)
            end = out.size();
        traced.push_back(out.substr(start, end - start));
    }

    bool sawCaptcha = false, sawSms = false, sawSmsError = false;
    // Only the phone's first seven digits are listed, so a masked phone showing 5678 passes; the
    // sign, the reply key and the backend URL must stay out as well.
    const std::vector<std::string> secrets = { kToken, "tok-new", "tok-reg", "tok-guest", password, captcha,
        phone.substr(0, 7), kSign, kReplyKey, backend.baseUrl() };
    for (const auto &line : traced) {
        for (const auto &secret : secrets)
            EXPECT_EQ(line.find(secret), std::string::npos) << secret << " in: " << line;
        // rfind(prefix, 0) == 0 is a starts-with test, because the search cannot begin beyond
        // position 0.
        sawCaptcha = sawCaptcha || line.rfind("GetSmsImageCaptcha2 post data:", 0) == 0;
        sawSms = sawSms || line.rfind("SendSms2 devData:", 0) == 0;
        sawSmsError = sawSmsError || line.rfind("SendSms2 netPost error:", 0) == 0;
        if (line.rfind("GetSmsImageCaptcha2 post data:", 0) == 0 || line.rfind("SendSms2 devData:", 0) == 0) {
            // Those two traces must show the phone masked as seven stars followed by its last four
            // digits.
            EXPECT_NE(line.find("*******5678"), std::string::npos) << line;
        }
    }
    // These prove that the traces were written at all, so an empty capture cannot pass the secret
    // checks.
    EXPECT_TRUE(sawCaptcha);
    EXPECT_TRUE(sawSms);
    EXPECT_TRUE(sawSmsError);
}

} // namespace
