import QtQuick 2.15
import QtTest 1.15
import Tobrin 1.0
import Tobrin.Kit 1.0
import "qrc:/qt/qml/Tobrin/res/components/net_util.js" as Net
import "../../../qml/pointer.js" as Pointer
import "../../../qml/shots.js" as Shots

// The login and registration dialogs in the locale of the run: the field
// rules, the exact request texts, the countdown, the replies and their error
// texts, with the fake hub recording the requests.
TestCase {
    id: test
    name: "AccountDialogs"
    when: windowShown

    readonly property bool english: harness.locale === "en_US"
    function tr(zh, en) { return english ? en : zh }

    Component { id: loginComponent; LoginDialog {} }
    Component { id: registerComponent; RegisterDialog {} }

    function initTestCase() {
        AppInfo.error_info_code = {
            "code-1": tr("未知错误", "Unknown Error"),
            "code-213": tr("图形验证码不正确", "The graphic verification code is incorrect"),
            "code-214": tr("短信验证码不正确", "The SMS verification code is incorrect"),
            "code-1000": tr("网络错误", "Network Error")
        }
    }

    function init() {
        BizDelegate.requests = []
        BizDelegate.sn = "SN0001"
        BizDelegate.notification = ({})
    }

    function lastRequest() { return BizDelegate.requests[BizDelegate.requests.length - 1] }
    function child(root, name) {
        var c = findChild(root.contentItem, name)
        verify(c !== null, name)
        return c
    }
    function makeLogin() {
        var d = createTemporaryObject(loginComponent, test)
        d.open()
        tryCompare(d, "visible", true)
        return d
    }
    function makeRegister() {
        var d = createTemporaryObject(registerComponent, test)
        d.open()
        tryCompare(d, "visible", true)
        return d
    }

    // ---- the rules, as tables -------------------------------------------
    function test_phone_rule_data() {
        return [
            { tag: "plain", text: "13812345678", ok: true },
            { tag: "with +86", text: "+8613812345678", ok: true },
            { tag: "surrounded", text: "tel:13912345678;", ok: true },
            { tag: "second digit 2", text: "12812345678", ok: false },
            { tag: "ten digits", text: "1381234567", ok: false },
            { tag: "empty", text: "", ok: false }
        ]
    }
    function test_phone_rule(row) { compare(Net.validPhone(row.text), row.ok) }

    function test_user_name_rule_data() {
        return [
            { tag: "three", text: "abc", ok: true },
            { tag: "thirty", text: "a" + "b".repeat(29), ok: true },
            { tag: "thirty-one", text: "a" + "b".repeat(30), ok: false },
            { tag: "two", text: "ab", ok: false },
            { tag: "digit first", text: "1abc", ok: false },
            { tag: "underscore and digits", text: "a_1_2", ok: true },
            { tag: "dash", text: "ab-c", ok: false }
        ]
    }
    function test_user_name_rule(row) { compare(Net.validUserName(row.text), row.ok) }

    function test_password_rule_data() {
        return [
            { tag: "all three kinds", text: "abc123@x", ok: true },
            { tag: "seven", text: "ab12@xy", ok: false },
            { tag: "no special", text: "abcd1234", ok: false },
            { tag: "no digit", text: "abcd@efg", ok: false },
            { tag: "no letter", text: "1234@567", ok: false },
            { tag: "space", text: "abc 123@x", ok: false },
            { tag: "backslash and slash", text: "a1\\/bcdef", ok: true },
            { tag: "other symbol", text: "abc123@x~", ok: false }
        ]
    }
    function test_password_rule(row) { compare(Net.validPassword(row.text), row.ok) }

    function test_error_text_data() {
        return [
            { tag: "known", text: '{"errorcode":-213,"target":"x"}', expected: tr("图形验证码不正确", "The graphic verification code is incorrect") },
            { tag: "unknown code", text: '{"errorcode":-777}', expected: tr("未知错误", "Unknown Error") + " -777" },
            { tag: "not JSON", text: "gateway down", expected: "gateway down" }
        ]
    }
    function test_error_text(row) { compare(Net.errorText(AppInfo.error_info_code, row.text), row.expected) }

    function test_web_address_data() {
        return [
            { tag: "www", url: "www.example.com/a", opened: "http://www.example.com/a" },
            { tag: "https", url: " https://example.com/x?y=1 ", opened: "https://example.com/x?y=1" },
            { tag: "upper-case www", url: "WWW.Example.com", opened: "http://WWW.Example.com" },
            { tag: "file", url: "file:///etc/passwd", opened: "" },
            { tag: "custom scheme", url: "tobrin://do", opened: "" },
            { tag: "empty", url: "", opened: "" }
        ]
    }
    function test_web_address(row) {
        var before = BizDelegate.callsOf("openWebUrl").length
        compare(Net.openWeb(BizDelegate, row.url), row.opened !== "")
        var calls = BizDelegate.callsOf("openWebUrl")
        if (row.url.trim() === "") {
            compare(calls.length, before)
            return
        }
        // Every address goes to the hub's one check, "www." made http first.
        compare(calls.length, before + 1)
        if (row.opened !== "")
            compare(calls[calls.length - 1][0], row.opened)
    }

    // ---- login dialog ---------------------------------------------------
    function test_login_without_device() {
        BizDelegate.sn = ""
        var d = makeLogin()
        compare(child(d, "phoneLogin").enabled, false)
        compare(child(d, "nameLogin").enabled, false)
        BizDelegate.sn = "SN2"
        compare(child(d, "phoneLogin").enabled, true)
    }

    function test_login_captcha_and_sms() {
        var d = makeLogin()
        var phone = child(d, "phoneBox"), captcha = child(d, "captchaBox"), sms = child(d, "smsBox")
        var message = child(d, "phoneMessage")
        phone.text = "1381234567"
        verify(phone.marked)
        compare(message.text, tr("手机号格式错误！", "Invalid phone number format"))
        // captcha button with a bad number: only the mark
        child(d, "captchaButton").clicked()
        compare(BizDelegate.requests.length, 0)
        phone.text = "13812345678"
        verify(!phone.marked)
        compare(message.text, "")
        child(d, "captchaButton").clicked()
        compare(lastRequest()[0], BizEV.CB_EV_SMS_IMAGE_CAPTCHA_GET)
        compare(lastRequest()[1], '{"phoneNo":"13812345678","mode":0}')
        compare(lastRequest()[2], "")
        verify(!child(d, "captchaButton").visible)
        lastRequest()[3].success('{"errorcode":0,"image":"iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg=="}')
        compare(String(child(d, "captchaImage").source), "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==")

        var smsButton = child(d, "smsButton")
        compare(smsButton.enabled, false)
        captcha.text = "AbC"
        compare(smsButton.enabled, false)
        captcha.text = "AbCd"
        compare(smsButton.enabled, true)
        smsButton.clicked()
        compare(lastRequest()[0], BizEV.CB_EV_SEND_SMS_POST)
        compare(lastRequest()[1], "13812345678")
        compare(lastRequest()[2], "abcd")
        lastRequest()[3].success('{"errorcode":-213}')
        compare(message.text, tr("图形验证码不正确", "The graphic verification code is incorrect"))
        compare(smsButton.enabled, true)
        smsButton.clicked()
        lastRequest()[3].success('{"errorcode":0}')
        compare(smsButton.enabled, false)
        compare(message.text, "")
        tryCompare(smsButton, "text", tr("获取验证码", "Get") + "(59)", 1500)
    }

    function test_login_captcha_failures() {
        var d = makeLogin()
        child(d, "phoneBox").text = "13812345678"
        child(d, "captchaButton").clicked()
        lastRequest()[3].success('{"errorcode":-1}')
        compare(child(d, "phoneMessage").text, tr("未知错误", "Unknown Error"))
        verify(child(d, "captchaButton").visible)
        verify(!child(d, "captchaImage").visible)
        // the request itself failing: its text, and the button comes back
        child(d, "captchaButton").clicked()
        lastRequest()[3].error('{"errorcode":-1000,"target":"captcha"}')
        compare(child(d, "phoneMessage").text, tr("网络错误", "Network Error"))
        verify(child(d, "captchaButton").visible)
        // a reply that is not JSON changes nothing
        child(d, "captchaButton").clicked()
        lastRequest()[3].success("<html>")
        verify(!child(d, "captchaButton").visible)
    }

    function test_login_by_phone() {
        var d = makeLogin()
        var login = child(d, "phoneLogin")
        login.clicked()
        compare(BizDelegate.requests.length, 0)
        verify(child(d, "phoneBox").marked)
        child(d, "phoneBox").text = "13812345678"
        login.clicked()
        verify(child(d, "smsBox").marked)
        compare(BizDelegate.requests.length, 0)
        child(d, "smsBox").text = "123456"
        verify(!child(d, "smsBox").marked)
        login.clicked()
        compare(lastRequest()[0], BizEV.CB_EV_LOGIN_BY_PHONE_POST)
        compare(lastRequest()[1], "")
        compare(lastRequest()[2], '{"phoneNo":"13812345678","smsCode":"123456"}')
        compare(login.enabled, false)
        lastRequest()[3].error('{"errorcode":-214,"target":"login"}')
        compare(login.enabled, true)
        compare(child(d, "phoneMessage").text, tr("短信验证码不正确", "The SMS verification code is incorrect"))
        login.clicked()
        var record = '{"goldCoin":3,"silverCoin":500,"sex":1}'
        lastRequest()[3].success(record)
        compare(BizDelegate.notification.event, BizEV.CB_EV_LOGIN_BY_PHONE_POST)
        compare(BizDelegate.notification.data, record)
        verify(BizDelegate.notification.t > 0)
    }

    function test_login_by_name() {
        var d = makeLogin()
        d.currentTab = 1
        var login = child(d, "nameLogin")
        login.clicked()
        verify(child(d, "nameBox").marked)
        child(d, "nameBox").text = "alice"
        verify(!child(d, "nameBox").marked)
        login.clicked()
        verify(child(d, "passwordBox").marked)
        compare(BizDelegate.requests.length, 0)
        child(d, "passwordBox").text = "pa\"ss"
        login.clicked()
        compare(lastRequest()[0], BizEV.CB_EV_LOGIN_BY_NAME_POST)
        compare(lastRequest()[2], '{"userName":"alice","password":"pa\\"ss"}')
        lastRequest()[3].error("not json")
        compare(child(d, "nameMessage").text, "not json")
        login.clicked()
        lastRequest()[3].success('{"userName":"alice"}')
        compare(BizDelegate.notification.event, BizEV.CB_EV_LOGIN_BY_NAME_POST)
    }

    // A password typed and the dialog closed without a sign-in, by its close
    // button or Escape: the password is gone when it opens again; the user
    // name stays.
    function test_login_closed_forgets_the_password_data() {
        return [
            { tag: "close button", escape: false },
            { tag: "Escape", escape: true }
        ]
    }
    function test_login_closed_forgets_the_password(row) {
        var d = makeDialog({ component: loginComponent })
        Pointer.click(test, child(d, "loginTab1"))
        tryCompare(d, "currentTab", 1)
        Pointer.typeInto(test, child(d, "nameBox").field, ["a", "m", "y"])
        Pointer.typeInto(test, child(d, "passwordBox").field, ["s", "3", "c", "r", "e", "t"])
        tryCompare(child(d, "passwordBox"), "text", "s3cret")
        if (row.escape) {
            verify(harness.xKey("Escape"))
        } else {
            Pointer.click(test, child(d, "closeButton"))
        }
        tryCompare(d, "visible", false)
        compare(BizDelegate.requests.length, 0)
        d.open()
        tryCompare(d, "visible", true)
        compare(child(d, "passwordBox").text, "")
        compare(child(d, "nameBox").text, "amy")
    }

    function test_register_link() {
        var d = makeLogin()
        var spy = createTemporaryQmlObject('import QtTest 1.15; SignalSpy { signalName: "goRegister" }', test)
        spy.target = d
        var link = child(d, "registerLink")
        mouseClick(link)
        compare(spy.count, 1)
        BizDelegate.sn = ""
        mouseClick(link)
        compare(spy.count, 1)
    }

    // ---- registration dialog --------------------------------------------
    function fillRegistration(d) {
        child(d, "phoneBox").text = "13812345678"
        child(d, "smsBox").text = "654321"
        child(d, "nameBox").text = "alice_1"
        child(d, "passwordBox").text = "abc123@x"
        child(d, "nickBox").text = "Alice"
    }

    function test_register_field_checks() {
        var d = makeRegister()
        var message = child(d, "message")
        child(d, "nameBox").text = "1ab"
        verify(child(d, "nameBox").marked)
        compare(message.text, tr("用户名格式错误：必须以字母开头，长度3-30位，只能包含字母、数字或下划线",
                                 "Username format invalid: must start with a letter, 3-30 characters, only letters, digits or underscores"))
        child(d, "passwordBox").text = "abcdefgh"
        verify(child(d, "passwordBox").marked)
        compare(message.text, tr("密码格式错误：不少于8位，必须由数字、字母、特殊字符组成",
                                 "Password format invalid.(≥8 chars, includes number, letter, special char)"))
        child(d, "passwordBox").text = "abc123@x"
        verify(!child(d, "passwordBox").marked)
        child(d, "confirmBox").text = "abc123@"
        verify(child(d, "confirmBox").marked)
        compare(message.text, tr("两次输入的密码不一致", "The two entered passwords do not match"))
        child(d, "confirmBox").text = "abc123@x"
        verify(!child(d, "confirmBox").marked)
        compare(message.text, "")
        // the SMS field takes at most six digits
        child(d, "smsBox").field.text = ""
        d.requestActivate()
        child(d, "smsBox").field.forceActiveFocus()
        tryVerify(function() { return d.active && child(d, "smsBox").field.activeFocus })
        var keys = "12a34567"
        for (var k = 0; k < keys.length; ++k)
            keyClick(keys[k])
        compare(child(d, "smsBox").text, "123456")
    }

    function test_register_order_and_request_data() {
        return [
            { tag: "male", sex: 0, sent: 1 },
            { tag: "female", sex: 1, sent: 2 }
        ]
    }
    function test_register_order_and_request(row) {
        var d = makeRegister()
        var button = child(d, "registerButton")
        var order = ["phoneBox", "smsBox", "nameBox", "passwordBox", "nickBox"]
        fillRegistration(d)
        for (var i = 0; i < order.length; ++i) {
            var saved = child(d, order[i]).text
            child(d, order[i]).text = ""
            child(d, order[i]).marked = false
            button.clicked()
            verify(child(d, order[i]).marked, order[i])
            compare(BizDelegate.requests.length, 0)
            child(d, order[i]).text = saved
        }
        child(d, "sexCombo").currentIndex = row.sex
        button.clicked()
        compare(lastRequest()[0], BizEV.CB_EV_USER_REG_POST)
        compare(lastRequest()[1], "")
        compare(lastRequest()[2], '{"phoneNo":"13812345678","smsCode":"654321","userName":"alice_1",'
                + '"password":"abc123@x","userNickName":"Alice","sex":' + row.sent + '}')
    }

    function test_register_replies() {
        var d = makeRegister()
        fillRegistration(d)
        child(d, "registerButton").clicked()
        lastRequest()[3].error('{"errorcode":-205,"target":"reg"}')
        compare(child(d, "message").text, tr("未知错误", "Unknown Error") + " -205")
        compare(child(d, "registerButton").enabled, true)
        child(d, "registerButton").clicked()
        lastRequest()[3].success('{"errorcode":0}')
        compare(lastRequest()[0], BizEV.CB_EV_GET_USER_INFO_POST)
        compare(lastRequest()[1], "")
        compare(lastRequest()[2], "")
        lastRequest()[3].success("")
        verify(d.visible)
        var record = '{"userName":"alice_1","goldCoin":0,"silverCoin":500}'
        lastRequest()[3].success(record)
        compare(BizDelegate.notification.event, BizEV.CB_EV_GET_USER_INFO_POST)
        compare(BizDelegate.notification.data, record)
        compare(child(d, "phoneBox").text, "")
        compare(child(d, "nickBox").text, "")
        verify(!d.visible)
    }

    function test_register_captcha_error() {
        var d = makeRegister()
        child(d, "phoneBox").text = "13812345678"
        child(d, "captchaButton").clicked()
        compare(lastRequest()[1], '{"phoneNo":"13812345678","mode":1}')
        lastRequest()[3].error('{"errorcode":-1000,"target":"captcha"}')
        compare(child(d, "message").text, tr("网络错误", "Network Error"))
    }

    function test_register_clear() {
        var d = makeRegister()
        fillRegistration(d)
        child(d, "captchaBox").text = "abcd"
        child(d, "phoneBox").marked = true
        d.clear()
        compare(child(d, "phoneBox").text, "")
        compare(child(d, "passwordBox").text, "")
        verify(!child(d, "phoneBox").marked)
        compare(child(d, "message").text, "")
        compare(child(d, "captchaBox").text, "abcd")
    }

    // ---- the phone verification, one part of both dialogs -----------------
    // Each row is a dialog with the name of its message line and what the
    // SMS button does to the marks there.
    function verificationRows() {
        return [
            { tag: "login", component: loginComponent, message: "phoneMessage", mode: 0, sendClearsMarks: true },
            { tag: "registration", component: registerComponent, message: "message", mode: 1, sendClearsMarks: false }
        ]
    }
    function makeDialog(row) {
        var d = createTemporaryObject(row.component, test)
        d.open()
        tryCompare(d, "visible", true)
        d.requestActivate()
        tryCompare(d, "active", true)
        return d
    }
    // A failed captcha request shows its text and gives the button back: no
    // empty picture is left to click.
    function test_verification_captcha_error_data() { return verificationRows() }
    function test_verification_captcha_error(row) {
        var d = makeDialog(row)
        child(d, "phoneBox").text = "13812345678"
        child(d, "captchaButton").clicked()
        compare(lastRequest()[0], BizEV.CB_EV_SMS_IMAGE_CAPTCHA_GET)
        compare(lastRequest()[1], '{"phoneNo":"13812345678","mode":' + row.mode + '}')
        verify(!child(d, "captchaButton").visible)
        lastRequest()[3].error('{"errorcode":-1000,"target":"captcha"}')
        compare(child(d, row.message).text, tr("网络错误", "Network Error"))
        verify(child(d, "captchaButton").visible)
        verify(!child(d, "captchaImage").visible)
        compare(String(child(d, "captchaImage").source), "")
    }

    // The SMS code is six digits at most, typed or not.
    function test_verification_sms_digits_data() { return verificationRows() }
    function test_verification_sms_digits(row) {
        var d = makeDialog(row)
        var sms = child(d, "smsBox")
        Pointer.typeInto(test, sms.field, ["1", "2", "a", "3", "4", "5", "6", "7"])
        tryCompare(sms, "text", "123456")
    }

    // A marked SMS box loses its mark once four digits are typed.
    function test_verification_sms_mark_data() { return verificationRows() }
    function test_verification_sms_mark(row) {
        var d = makeDialog(row)
        var sms = child(d, "smsBox")
        sms.marked = true
        Pointer.typeInto(test, sms.field, ["1", "2", "3"])
        tryCompare(sms, "text", "123")
        verify(sms.marked, "three digits are no code yet")
        verify(harness.xKey("4"))
        tryCompare(sms, "text", "1234")
        verify(!sms.marked)
    }

    // The login's SMS button takes the marks off the phone, captcha and SMS
    // boxes; the registration's leaves them.
    function test_verification_send_marks_data() { return verificationRows() }
    function test_verification_send_marks(row) {
        var d = makeDialog(row)
        var boxes = ["phoneBox", "captchaBox", "smsBox"]
        child(d, "phoneBox").text = "13812345678"
        child(d, "captchaBox").text = "abcd"
        for (var i = 0; i < boxes.length; ++i)
            child(d, boxes[i]).marked = true
        Pointer.click(test, child(d, "smsButton"))
        tryVerify(function () { return BizDelegate.requests.length > 0 && lastRequest()[0] === BizEV.CB_EV_SEND_SMS_POST })
        for (i = 0; i < boxes.length; ++i)
            compare(child(d, boxes[i]).marked, !row.sendClearsMarks, boxes[i])
    }

    // Screenshots of both dialogs in the locale of the run, for the record.
    function test_zz_screenshots() {
        var d = makeLogin()
        child(d, "phoneBox").text = "13812345678"
        child(d, "captchaBox").text = "ab"
        wait(200)
        Shots.save(test, d.contentItem, harness.artefactDir + "/login_" + harness.locale + ".png")
        d.currentTab = 1
        child(d, "nameBox").marked = true
        wait(200)
        Shots.save(test, d.contentItem, harness.artefactDir + "/login_name_" + harness.locale + ".png")
        var r = makeRegister()
        child(r, "phoneBox").text = "13812345678"
        child(r, "nameBox").text = "1bad"
        wait(200)
        Shots.save(test, r.contentItem, harness.artefactDir + "/register_" + harness.locale + ".png")
    }
}
