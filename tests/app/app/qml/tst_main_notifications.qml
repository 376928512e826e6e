import QtQuick 2.15
import QtTest 1.15
import Tobrin 1.0

// The main screen's notification handler on its own, without the screen: each
// notification written into the hub's map asks its host for exactly the
// effects of its kind, in order; the host here only records them.
TestCase {
    id: test
    name: "MainNotifications"

    QtObject {
        id: fakeHost
        property var calls: []
        property bool restartScheduled: false
        property int goldCoin: 0
        property int silverCoin: 0

        function record(call) {
            var list = calls
            list.push(call)
            calls = list
        }
        function hideWindow() { record(["hideWindow"]) }
        function setDevRegInfo(text) { record(["setDevRegInfo", text]) }
        function planQuietCheck() { record(["planQuietCheck"]) }
        function setCoin(g, s) { record(["setCoin", g, s]) }
        function showNotices(list) { record(["showNotices", list]) }
        function openPrizeDialog() { record(["openPrizeDialog"]) }
        function setUserType(type) { record(["setUserType", type]) }
        function setUserInfo(d) { record(["setUserInfo", d]) }
        function forgetSecrets() { record(["forgetSecrets"]) }
        function closeDialog(name) { record(["closeDialog", name]) }
        function openUpdateDialog(props) { record(["openUpdateDialog", props]) }
        function noteDialog(name, props) { record(["noteDialog", name, props]) }
        function showRegisterPrompt() { record(["showRegisterPrompt"]) }
        function showTaskPrompt(info, attach) { record(["showTaskPrompt", info, attach]) }
    }

    MainNotifications {
        id: handler
        host: fakeHost
    }

    // The hub's state these cases change, put back after each.
    property int savedUserType: -1

    function init() {
        savedUserType = BizDelegate.user_type
        BizDelegate.user_type = 1
        fakeHost.calls = []
        fakeHost.restartScheduled = false
        fakeHost.goldCoin = 0
        fakeHost.silverCoin = 0
    }

    function cleanup() {
        AppInfo.debugMode = false
        BizDelegate.user_type = savedUserType
    }

    function notify(map) {
        map.t = Date.now() + Math.random()
        BizDelegate.notification = map
    }

    readonly property string regInfo: "{\"goldCoin\":2,\"silverCoin\":3,\"userType\":1}"
    readonly property var notices: [{ "msg": "新活动", "link": "https://a.invalid", "action": 1, "duration": 1, "startMode": 0 }]
    readonly property var user: ({ "goldCoin": 5, "silverCoin": 0, "sex": 2 })
    readonly property var task: ({ "message": "完成任务", "actions": [{ "buttonTitle": "去完成", "actionID": 2 }] })
    readonly property var newer: ({ "status": 1, "versionName": "1.8.0", "modify": "修复",
                                    "dowloadUrl": "https://example.invalid/p.dmg", "appMd5": "ab" })
    readonly property var newerDialog: ({ "version_str": "1.8.0", "promptText": "修复",
                                          "url": "https://example.invalid/p.dmg", "md5": "ab", "status": 1 })

    function test_effects_data() {
        return [
            { tag: "10063 at login", n: { "event": BizEV.CB_EV_AUTO_BOOT, "isAutoStart": true }, calls: [["hideWindow"]] },
            { tag: "10063 by the user", n: { "event": BizEV.CB_EV_AUTO_BOOT, "isAutoStart": false }, calls: [] },
            { tag: "10037 with the update check", n: { "event": BizEV.CB_EV_REG_INFO_POST, "data": regInfo, "checkUpdate": true },
              calls: [["setDevRegInfo", regInfo], ["planQuietCheck"]] },
            { tag: "10037 without the update check", n: { "event": BizEV.CB_EV_REG_INFO_POST, "data": regInfo, "checkUpdate": false },
              calls: [["setDevRegInfo", regInfo]] },
            { tag: "10037 while the restart is scheduled", restarting: true,
              n: { "event": BizEV.CB_EV_REG_INFO_POST, "data": regInfo, "checkUpdate": true }, calls: [["setDevRegInfo", regInfo]] },
            { tag: "10040 coins and notices", n: { "event": BizEV.CB_EV_SUBMIT_USER_CONSUMED_AI_POST, "gold": 3, "silver": 4,
                                                   "data": JSON.stringify({ "notifications": notices }) },
              calls: [["setCoin", 3, 4], ["showNotices", notices]] },
            { tag: "10040 notices without a text", n: { "event": BizEV.CB_EV_SUBMIT_USER_CONSUMED_AI_POST, "gold": 3, "silver": 4,
                                                        "data": JSON.stringify({ "notifications": [{ "link": "x" }] }) },
              calls: [["setCoin", 3, 4]] },
            { tag: "10040 not JSON", n: { "event": BizEV.CB_EV_SUBMIT_USER_CONSUMED_AI_POST, "gold": 1, "silver": 1, "data": "<html>" },
              calls: [["setCoin", 1, 1]], warning: /usage reply is not JSON/ },
            { tag: "10065 no coins", n: { "event": BizEV.CB_EV_COIN_NOT_ENOUGH }, calls: [["openPrizeDialog"]] },
            { tag: "10065 silver left", coins: [0, 5], n: { "event": BizEV.CB_EV_COIN_NOT_ENOUGH }, calls: [] },
            { tag: "10043 logout", n: { "event": BizEV.CB_EV_LOGOUT_USER_INFO_POST, "data": "{\"goldCoin\":1,\"silverCoin\":2,\"userType\":0}" },
              calls: [["setCoin", 1, 2], ["setUserType", 0]] },
            { tag: "10043 not JSON", n: { "event": BizEV.CB_EV_LOGOUT_USER_INFO_POST, "data": "oops" }, calls: [],
              warning: /logout reply is not JSON/ },
            { tag: "10042 user information", n: { "event": BizEV.CB_EV_GET_USER_INFO_POST, "data": JSON.stringify(user) },
              calls: [["setUserInfo", user], ["forgetSecrets"]] },
            { tag: "10044 login by name", n: { "event": BizEV.CB_EV_LOGIN_BY_NAME_POST, "data": JSON.stringify(user) },
              calls: [["setUserInfo", user], ["forgetSecrets"], ["closeDialog", "LoginDialog"]] },
            { tag: "10045 login by phone", n: { "event": BizEV.CB_EV_LOGIN_BY_PHONE_POST, "data": JSON.stringify(user) },
              calls: [["setUserInfo", user], ["forgetSecrets"], ["closeDialog", "LoginDialog"]] },
            { tag: "10046 quiet, nothing new", n: { "event": BizEV.CB_EV_CHECK_VERSION_POST, "data": "{\"mode\":\"quiet\",\"version\":{\"status\":0}}" },
              calls: [] },
            { tag: "10046 newer", n: { "event": BizEV.CB_EV_CHECK_VERSION_POST, "data": JSON.stringify({ "mode": "quiet", "version": newer }) },
              calls: [["openUpdateDialog", newerDialog]] },
            { tag: "10046 asked, nothing new", n: { "event": BizEV.CB_EV_CHECK_VERSION_POST, "data": "{\"version\":{\"status\":0,\"versionName\":\"9\"}}" },
              calls: [["openUpdateDialog", { "version_str": AppInfo.version, "promptText": "", "url": "", "md5": "",
                                             "status": 0 }]] },
            { tag: "10046 in debug mode", debug: true, n: { "event": BizEV.CB_EV_CHECK_VERSION_POST, "data": JSON.stringify({ "version": newer }) },
              calls: [["noteDialog", "UpdateDialog", newerDialog]] },
            { tag: "10064 needs login", n: { "event": BizEV.CB_EV_NEED_LOGIN }, calls: [["showRegisterPrompt"]] },
            { tag: "10058 task for a user", n: { "event": BizEV.CB_EV_GET_TASKINFO_POST, "data": task, "attach": { "taskID": 7 } },
              calls: [["showTaskPrompt", task, { "taskID": 7 }]] },
            { tag: "10058 task for a guest", userType: 0, n: { "event": BizEV.CB_EV_GET_TASKINFO_POST, "data": task, "attach": { "taskID": 7 } },
              calls: [["showRegisterPrompt"]] },
            { tag: "unknown event", n: { "event": BizEV.CB_EV_HEARTBEAT, "data": "{}" }, calls: [] }
        ]
    }
    function test_effects(data) {
        if (data.coins) {
            fakeHost.goldCoin = data.coins[0]
            fakeHost.silverCoin = data.coins[1]
        }
        if (data.restarting)
            fakeHost.restartScheduled = true
        if (data.userType !== undefined)
            BizDelegate.user_type = data.userType
        if (data.debug)
            AppInfo.debugMode = true
        if (data.warning)
            ignoreWarning(data.warning)
        notify(data.n)
        compare(fakeHost.calls, data.calls)
    }

    // Without a host, or without an event, nothing is asked and nothing throws.
    function test_nothingToAsk() {
        handler.handle(null)
        handler.handle({ "data": "{}" })
        compare(fakeHost.calls, [])
        handler.host = null
        notify({ "event": BizEV.CB_EV_NEED_LOGIN })
        handler.host = fakeHost
        compare(fakeHost.calls, [])
    }
}
