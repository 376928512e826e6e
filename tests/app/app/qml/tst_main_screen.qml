import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import Tobrin 1.0
import Tobrin.Kit 1.0
import "../../../qml/shots.js" as Shots

// The main screen in the main window on the fake hub, in the locale of the
// run: the notification map, the registration information, the version
// check, the error bar, the menu, the avatar and the device page.  The last
// case restarts into the other language, which ends every window.
Item {
    id: root
    width: 100
    height: 100

    readonly property bool english: harness.locale === "en_US"
    readonly property string otherLang: english ? "zh-CN" : "en-US"
    readonly property string ownLang: english ? "en-US" : "zh-CN"

    function tr(zh, en) { return english ? en : zh }

    TestCase {
        id: test
        name: "MainScreen"
        when: windowShown

        property var window: null
        property var screen: null
        property var uiEvents: []

        function initTestCase() {
            WindowRouter.routes = {
                "/": "qrc:/qt/qml/Tobrin/res/MainWindow.qml",
                "/iat": "qrc:/qt/qml/Tobrin/res/IatWindow.qml"
            }
            // Without the root document the error table is filled here.
            if (AppInfo.error_info_code["code-1000"] === undefined)
                AppInfo.error_info_code = {
                    "code-1": tr("未知错误", "Unknown Error"),
                    "code-204": tr("用户不存在", "User Not Found"),
                    "code-1000": tr("网络错误", "Network Error")
                }
            BizDelegate.clearRecords()
            window = WindowRouter.findWindow("/") || WindowRouter.navigate("/")
            verify(window)
            window.show()
            screen = findChild(window.contentItem, "mainScreen")
            verify(screen)
            // The prompt windows wait for their first showing.
            compare(screen.prompt, null)
            compare(screen.notePrompt, null)
            // Complete: the device connections are asked for once, so a
            // receiver plugged in before the start is opened too.
            compare(BizDelegate.callsOf("openDev").length, 1)
            screen.marquee.startDelay = 10
            BizDelegate.uiEvent.connect(function (event, data) { uiEvents.push([event, data]) })
        }

        function init() {
            BizDelegate.clearRecords()
            screen.lastDialog = null
            screen.restartScheduled = false
            BizDelegate.user_type = 1
            if (!window.visible)
                window.show()
        }

        function cleanup() {
            if (!screen)
                return
            if (screen.prompt)
                screen.prompt.close()
            if (screen.notePrompt)
                screen.notePrompt.close()
        }

        function notify(map) {
            map.t = Date.now() + Math.random()
            BizDelegate.notification = map
        }

        function regInfo(extra) {
            var d = {
                "goldCoin": 2, "silverCoin": 3, "model": "PM-100", "userType": 0, "imageUrl": "", "sex": 1,
                "qrCodeUrl": "https://example.invalid/qr", "qrMemo": "扫码关注", "title": "诺维克",
                "logoIconUrl": "", "logoHomeUrl": "https://example.invalid/", "agentID": 12,
                "partnerkey": "pk", "menuList": [], "notifications": []
            }
            for (var k in extra)
                d[k] = extra[k]
            return d
        }

        // ---- start --------------------------------------------------------

        function test_startShowsDevicePageAndOpensTheDevice() {
            compare(screen.pages.currentPath, "/dev")
            verify(findChild(screen, "pageDev"))
            // Asked once when the screen was made (before this case's records).
            var main = WindowRouter.findWindow("/")
            verify(main.visible)
        }

        function test_autoStart_data() {
            return [
                { tag: "at login", autoStart: true, visible: false },
                { tag: "by the user", autoStart: false, visible: true }
            ]
        }
        function test_autoStart(data) {
            notify({ "event": BizEV.CB_EV_AUTO_BOOT, "isAutoStart": data.autoStart })
            compare(window.visible, data.visible)
        }

        function test_windowButtons() {
            var pin = findChild(screen, "pinButton")
            var close = findChild(screen, "screenCloseButton")
            verify(!window.stayTop)
            compare(pin.text, tr("置顶", "Sticky on Top"))
            pin.clicked()
            verify(window.stayTop)
            verify(window.flags & Qt.WindowStaysOnTopHint)
            compare(pin.text, tr("取消置顶", "Sticky on Top cancelled"))
            pin.clicked()
            verify(!window.stayTop)
            compare(close.text, tr("关闭", "Close"))
            var exits = harness.exitCodes.length
            close.clicked()
            verify(!window.visible, "hidden, the program stays in the tray")
            compare(harness.exitCodes.length, exits)
            window.show()
        }

        // ---- the notification table ------------------------------------

        function test_notification_data() {
            return [
                { tag: "10040 coins", n: { "event": BizEV.CB_EV_SUBMIT_USER_CONSUMED_AI_POST, "data": "{}", "gold": 3, "silver": 4 }, coin: 7 },
                { tag: "10040 coins and notices", n: { "event": BizEV.CB_EV_SUBMIT_USER_CONSUMED_AI_POST, "gold": 0, "silver": 9,
                      "data": JSON.stringify({ "notifications": [{ "msg": "新活动", "link": "https://a.invalid", "action": 1,
                                                                   "duration": 1, "startMode": 0 }] }) },
                  coin: 9, notice: "新活动" },
                { tag: "10040 not JSON", n: { "event": BizEV.CB_EV_SUBMIT_USER_CONSUMED_AI_POST, "data": "<html>", "gold": 1, "silver": 1 }, coin: 2,
                  warning: /usage reply is not JSON/ },
                { tag: "10065 no coins", before: [0, 0], n: { "event": BizEV.CB_EV_COIN_NOT_ENOUGH }, dialog: "PrizeDialog" },
                { tag: "10065 silver left", before: [0, 5], n: { "event": BizEV.CB_EV_COIN_NOT_ENOUGH }, dialog: null },
                { tag: "10043 logout", n: { "event": BizEV.CB_EV_LOGOUT_USER_INFO_POST, "data": "{\"goldCoin\":1,\"silverCoin\":2,\"userType\":0}" },
                  coin: 3, userType: 0, avatar: "default_guest.png" },
                { tag: "10042 user info", userTypeBefore: 0,
                  n: { "event": BizEV.CB_EV_GET_USER_INFO_POST, "data": "{\"goldCoin\":5,\"silverCoin\":0,\"sex\":2,\"imageUrl\":\"\"}" },
                  coin: 5, userType: 1, avatar: "default_woman.png" },
                { tag: "10044 login by name", userTypeBefore: 0,
                  n: { "event": BizEV.CB_EV_LOGIN_BY_NAME_POST, "data": "{\"goldCoin\":1,\"silverCoin\":1,\"sex\":1}" },
                  coin: 2, userType: 1, avatar: "default_man.png" },
                { tag: "10045 login by phone", userTypeBefore: 0,
                  n: { "event": BizEV.CB_EV_LOGIN_BY_PHONE_POST, "data": "{\"goldCoin\":0,\"silverCoin\":8,\"sex\":1,\"imageUrl\":\"file:///etc/passwd\"}" },
                  coin: 8, userType: 1, avatar: "default_man.png" },
                { tag: "10064 needs login", n: { "event": BizEV.CB_EV_NEED_LOGIN }, dialog: "RegisterPrompt" },
                { tag: "10058 task for a user", n: { "event": BizEV.CB_EV_GET_TASKINFO_POST, "attach": { "taskID": 7 },
                      "data": { "message": "完成任务", "actions": [{ "buttonTitle": "去完成", "actionID": 2 }] } },
                  dialog: "TaskPrompt" },
                { tag: "10058 task for a guest", userTypeBefore: 0,
                  n: { "event": BizEV.CB_EV_GET_TASKINFO_POST, "attach": { "taskID": 7 }, "data": { "message": "x", "actions": [] } },
                  dialog: "RegisterPrompt" },
                { tag: "unknown event", n: { "event": BizEV.CB_EV_HEARTBEAT }, dialog: null }
            ]
        }
        function test_notification(data) {
            if (data.before)
                screen.setCoin(data.before[0], data.before[1])
            if (data.userTypeBefore !== undefined)
                BizDelegate.user_type = data.userTypeBefore
            if (data.warning)
                ignoreWarning(data.warning)
            notify(data.n)
            if (data.coin !== undefined) {
                compare(BizDelegate.coin, data.coin)
                compare(screen.goldCoin + screen.silverCoin, data.coin)
                var pushed = SettingsHelper.coins[SettingsHelper.coins.length - 1]
                compare(pushed[0] + pushed[1], data.coin, "pushed to the library")
            }
            if (data.userType !== undefined)
                compare(BizDelegate.user_type, data.userType)
            if (data.avatar !== undefined)
                verify(screen.avatarSource.endsWith(data.avatar), screen.avatarSource)
            if (data.notice !== undefined)
                compare(screen.marquee.model[0].title, data.notice)
            if (data.dialog !== undefined)
                compare(screen.lastDialog ? screen.lastDialog.name : null, data.dialog)
        }

        // The prize dialog sits centred on the main window's screen, 20
        // pixels above its centre.
        function test_prizeDialogOnTheScreen() {
            screen.setCoin(0, 0)
            notify({ "event": BizEV.CB_EV_COIN_NOT_ENOUGH })
            var d = screen.dialogs["PrizeDialog"]
            verify(d)
            verify(d.visible)
            compare(d.x, Math.round((Screen.width - d.width) / 2))
            compare(d.y, Math.round((Screen.height - d.height) / 2) - 20)
            screen.closeDialog("PrizeDialog")
            tryCompare(d, "visible", false)
        }

        function test_registerPromptOpensRegistration() {
            notify({ "event": BizEV.CB_EV_NEED_LOGIN })
            verify(screen.prompt.visible)
            compare(screen.prompt.promptText, tr("该功能只对注册用户开放，请去注册账号，初始注册用户送 500个银豆哦!",
                                                 "This feature is only available to registered users. Please register an account—new users will receive 500 silver beans as a welcome gift!"))
            var button = findChild(screen.prompt.actionItem, "registerButton") || screen.prompt.actionItem
            compare(button.width, 108)
            compare(button.text, tr("还没账号？去注册", "Sign up"))
            button.clicked()
            verify(!screen.prompt.visible)
            compare(screen.lastDialog.name, "RegisterDialog")
        }

        function test_taskPromptJoinsAndRefreshesTheGarden() {
            notify({ "event": BizEV.CB_EV_GET_TASKINFO_POST, "attach": { "taskID": 7 },
                     "data": { "message": "完成任务", "actions": [{ "buttonTitle": "去完成", "actionID": 2 },
                                                                 { "buttonTitle": "稍后", "actionID": 3 }] } })
            verify(screen.prompt.visible)
            compare(screen.prompt.title, tr("任务信息", "Task info"))
            compare(screen.prompt.promptText, "完成任务")
            var row = screen.prompt.actionItem
            var second = findChild(row, "taskAction_1")
            verify(second)
            compare(second.text, "稍后")
            second.clicked()
            verify(!screen.prompt.visible)
            compare(BizDelegate.requests.length, 1)
            var join = BizDelegate.requests[0]
            compare(join[0], BizEV.CB_EV_JOIN_TASKINFO_POST)
            compare(JSON.parse(join[1]), { "taskID": 7, "actionID": 3 })

            join[3].success("{\"errorcode\":0,\"goldCoin\":4,\"silverCoin\":6}")
            compare(BizDelegate.coin, 10)
            compare(BizDelegate.requests.length, 2)
            compare(BizDelegate.requests[1][0], BizEV.CB_EV_GET_USERBLOCKS_POST)
            uiEvents = []
            BizDelegate.requests[1][3].success("{\"errorcode\":0,\"userBlocks\":[{\"id\":1}]}")
            compare(uiEvents.length, 1)
            compare(uiEvents[0][0], BizEV.CB_EV_REFRESH_USERBLOCKS)
            compare(uiEvents[0][1].userBlocks, [{ "id": 1 }])
            // A failed join changes nothing.
            BizDelegate.clearRecords()
            join[3].success("{\"errorcode\":-1}")
            compare(BizDelegate.requests.length, 0)
        }

        // The decrypted "userBlocks" of the reply is the list, or an object
        // that holds it; the garden gets the list inside "userBlocks".
        function test_userBlocksReplyShapes_data() {
            return [
                { tag: "list", reply: { "errorcode": 0, "userBlocks": [{ "Title": "A" }] }, sent: [{ "Title": "A" }] },
                { tag: "object", reply: { "errorcode": 0, "userBlocks": { "userBlocks": [{ "Title": "A" }] } },
                  sent: [{ "Title": "A" }] },
                { tag: "empty list", reply: { "errorcode": 0, "userBlocks": [] }, sent: [] },
                { tag: "no list", reply: { "errorcode": 0, "userBlocks": { "blocks": 1 } }, sent: null },
                { tag: "refused", reply: { "errorcode": -1 }, sent: null }
            ]
        }
        function test_userBlocksReplyShapes(data) {
            notify({ "event": BizEV.CB_EV_GET_TASKINFO_POST, "attach": { "taskID": 7 },
                     "data": { "message": "m", "actions": [{ "buttonTitle": "去完成", "actionID": 2 }] } })
            findChild(screen.prompt.actionItem, "taskAction_0").clicked()
            BizDelegate.requests[0][3].success("{\"errorcode\":0,\"goldCoin\":1,\"silverCoin\":1}")
            compare(BizDelegate.requests[1][0], BizEV.CB_EV_GET_USERBLOCKS_POST)
            uiEvents = []
            if (data.tag === "no list")
                ignoreWarning(/holds no list of blocks/)
            BizDelegate.requests[1][3].success(JSON.stringify(data.reply))
            if (data.sent === null) {
                compare(uiEvents.length, 0)
                return
            }
            compare(uiEvents.length, 1)
            compare(uiEvents[0][0], BizEV.CB_EV_REFRESH_USERBLOCKS)
            compare(uiEvents[0][1].userBlocks, data.sent)
        }

        function test_prizeReplies_data() {
            return [
                { tag: "won", reply: "{\"errorcode\":0,\"prize\":50,\"silverCoin\":50}", note: tr("恭喜你获得了50个银豆", "Congratulations on winning 50 silver beans."), coin: 50 },
                { tag: "not needed", reply: "{\"errorcode\":-207}", note: tr("不需要奖励", "No need for rewards.") },
                { tag: "already", reply: "{\"errorcode\":-208}", note: tr("已经获得了奖励", "The reward has been received.") },
                { tag: "other", reply: "{\"errorcode\":-1}", note: null },
                { tag: "not JSON", reply: "oops", note: null }
            ]
        }
        function test_prizeReplies(data) {
            screen.setCoin(0, 0)
            var prizeCb = screen.prizeCallback
            prizeCb.success(data.reply)
            compare(screen.notePrompt !== null && screen.notePrompt.visible, data.note !== null)
            if (data.note !== null)
                compare(screen.notePrompt.promptText, data.note)
            if (data.coin !== undefined)
                compare(BizDelegate.coin, data.coin)
        }

        // ---- registration information ----------------------------------

        function test_devRegInfo_data() {
            return [
                { tag: "model -UA", d: { "model": "PM-100-UA" }, lock: false },
                { tag: "model -DA", d: { "model": "X-DA-2" }, lock: false },
                { tag: "model plain", d: { "model": "PM-100" }, lock: true },
                { tag: "guest", d: { "userType": 0 }, userType: 0, avatar: "default_guest.png" },
                { tag: "user with picture", d: { "userType": 1, "imageUrl": "http://127.0.0.1:9/a.png" },
                  userType: 1, avatar: "http://127.0.0.1:9/a.png" },
                { tag: "user without picture", d: { "userType": 1, "imageUrl": "", "sex": 2 }, userType: 1,
                  avatar: "default_woman.png" }
            ]
        }
        function test_devRegInfo(data) {
            BizDelegate.usbmic_lock = !data.lock
            BizDelegate.sn = "SN-42"
            screen.setDevRegInfo(JSON.stringify(regInfo(data.d)))
            if (data.lock !== undefined)
                compare(BizDelegate.usbmic_lock, data.lock)
            if (data.userType !== undefined)
                compare(BizDelegate.user_type, data.userType)
            if (data.avatar !== undefined)
                verify(screen.avatarSource.endsWith(data.avatar), screen.avatarSource)
            compare(BizDelegate.coin, 5)
            compare(BizDelegate.dev_reg_info.agentID, 12)
            compare(screen.qrMemo, "扫码关注")
            compare(screen.barTitle, "诺维克")
            compare(window.title, "诺维克")
            compare(screen.menuSignData, { "agentID": 12, "partnerkey": "pk", "sn": "SN-42" })
        }

        function test_devRegInfoKeepsWhatIsMissing() {
            BizDelegate.usbmic_lock = true
            BizDelegate.lang_lock = false
            var saves = SettingsHelper.localeSaves.length
            var d = regInfo({})
            delete d.model
            delete d.lang
            screen.setDevRegInfo(JSON.stringify(d))
            compare(BizDelegate.usbmic_lock, true)
            compare(BizDelegate.lang_lock, false)
            compare(SettingsHelper.localeSaves.length, saves)
            // Not JSON: nothing changes and no exception skips anything later.
            ignoreWarning(/registration information is not JSON/)
            screen.setDevRegInfo("{broken")
            compare(BizDelegate.coin, 5)
        }

        function test_sameLanguageDoesNotRestart() {
            var exits = harness.exitCodes.length
            screen.setDevRegInfo(JSON.stringify(regInfo({ "lang": ownLang })))
            wait(50)
            compare(harness.exitCodes.length, exits)
            verify(!screen.restartScheduled)
            verify(BizDelegate.lang_lock)
            compare(SettingsHelper.localeSaves[SettingsHelper.localeSaves.length - 1], harness.locale)
        }

        function test_failedSaveDoesNotRestart() {
            var exits = harness.exitCodes.length
            SettingsHelper.localeWritable = false
            ignoreWarning(/could not be saved/)
            screen.setDevRegInfo(JSON.stringify(regInfo({ "lang": otherLang, "userType": 1 })))
            SettingsHelper.localeWritable = true
            wait(50)
            compare(harness.exitCodes.length, exits)
            verify(!screen.restartScheduled)
            // The rest of the information still applies.
            compare(BizDelegate.user_type, 1)
        }

        function test_menuSigningUsesTheSerialOfTheMoment() {
            BizDelegate.sn = "FIRST"
            screen.setDevRegInfo(JSON.stringify(regInfo({})))
            BizDelegate.sn = "SECOND"
            compare(screen.menuSignData.sn, "FIRST")
        }

        // ---- version -------------------------------------------------------

        function test_version_data() {
            return [
                { tag: "quiet, nothing new", r: { "mode": "quiet", "version": { "status": 0 } }, dialog: null },
                { tag: "quiet, newer", r: { "mode": "quiet", "version": { "status": 1, "versionName": "1.8.0",
                      "modify": "修复", "dowloadUrl": "https://example.invalid/p.dmg", "appMd5": "ab" } },
                  dialog: { "version_str": "1.8.0", "promptText": "修复", "url": "https://example.invalid/p.dmg",
                            "md5": "ab", "status": 1 } },
                { tag: "asked, nothing new", r: { "mode": "", "version": { "status": 0, "versionName": "1.7.4" } },
                  dialog: { "version_str": "1.7.4", "promptText": "", "url": "", "md5": "", "status": 0 } },
                { tag: "asked, nothing new: the own version", r: { "mode": "", "version": { "status": 0, "versionName": "9.9.9",
                      "modify": "Nothing new" } },
                  dialog: { "version_str": AppInfo.version, "promptText": "Nothing new", "url": "", "md5": "", "status": 0 } },
                { tag: "record without status", r: { "mode": "", "version": { "versionName": "1.8.0", "modify": "?" } },
                  dialog: { "version_str": "1.8.0", "promptText": "?", "url": "", "md5": "", "status": -1 } },
                { tag: "not JSON", text: "<html>", dialog: null, warning: /version reply is not JSON/ }
            ]
        }
        function test_version(data) {
            if (data.warning)
                ignoreWarning(data.warning)
            notify({ "event": BizEV.CB_EV_CHECK_VERSION_POST, "data": data.text !== undefined ? data.text : JSON.stringify(data.r) })
            if (data.dialog === null) {
                compare(screen.lastDialog, null)
                return
            }
            compare(screen.lastDialog.name, "UpdateDialog")
            compare(screen.lastDialog.props, data.dialog)
        }

        function test_versionInDebugModeDoesNotOpen() {
            AppInfo.debugMode = true
            notify({ "event": BizEV.CB_EV_CHECK_VERSION_POST, "data": JSON.stringify({ "version": { "status": 2, "versionName": "2.0" } }) })
            AppInfo.debugMode = false
            compare(screen.lastDialog.name, "UpdateDialog")
            compare(screen.lastDialog.opened, false)
        }

        function test_quietCheckOncePerRun() {
            screen.quietCheckDone = false
            screen.quietCheckDelay = 20
            notify({ "event": BizEV.CB_EV_REG_INFO_POST, "data": JSON.stringify(regInfo({})), "checkUpdate": true })
            tryVerify(function () { return BizDelegate.requests.length === 1 }, 2000)
            var r = BizDelegate.requests[0]
            compare(r[0], BizEV.CB_EV_CHECK_VERSION_POST)
            compare(r[1], "quiet")
            compare(r[2], AppInfo.version)
            // Its reply comes back through the notification map.
            r[3].success(JSON.stringify({ "mode": "quiet", "version": { "status": 0 } }))
            compare(BizDelegate.notification.event, BizEV.CB_EV_CHECK_VERSION_POST)
            compare(screen.lastDialog, null)
            notify({ "event": BizEV.CB_EV_REG_INFO_POST, "data": JSON.stringify(regInfo({})), "checkUpdate": true })
            wait(100)
            compare(BizDelegate.requests.length, 1, "once per run")
        }

        // The quiet check is due 7000 ms after the first registration
        // information by the wall clock.  A timer that wakes it earlier (its
        // animation clock running ahead) only puts it back to sleep for what
        // is left.
        function test_quietCheckWaitsForTheWallClock() {
            var now = 1765500000000
            screen.wallClock = function () { return now }
            screen.quietCheckDone = false
            screen.quietCheckDelay = 7000
            notify({ "event": BizEV.CB_EV_REG_INFO_POST, "data": JSON.stringify(regInfo({})), "checkUpdate": true })
            var timer = screen.quietCheckTimer
            compare(screen.quietCheckDue, now + 7000)
            verify(timer.running)
            compare(timer.interval, 7000)

            now += 2800
            timer.triggered()
            compare(BizDelegate.requests.length, 0, "not before the wall clock says so")
            verify(timer.running)
            compare(timer.interval, 4200)

            now += 4199
            timer.triggered()
            compare(BizDelegate.requests.length, 0)
            compare(timer.interval, 1)

            now += 1
            timer.triggered()
            compare(BizDelegate.requests.length, 1)
            compare(BizDelegate.requests[0][0], BizEV.CB_EV_CHECK_VERSION_POST)
            compare(BizDelegate.requests[0][1], "quiet")
            verify(screen.quietCheckDone)
            screen.wallClock = function () { return Date.now() }
        }

        // ---- errors ---------------------------------------------------------

        function test_errorBar_data() {
            return [
                { tag: "known code", text: "{\"errorcode\":-1000,\"target\":\"GetDevInfo\"}", shown: tr("网络错误", "Network Error") },
                { tag: "unknown code", text: "{\"errorcode\":-4242,\"target\":\"x\"}", shown: tr("未知错误", "Unknown Error") + " (-4242)" },
                { tag: "raw text", text: "磁盘已满", shown: "磁盘已满" },
                { tag: "JSON without code", text: "{\"target\":\"x\"}", shown: "{\"target\":\"x\"}" }
            ]
        }
        function test_errorBar(data) {
            var bar = window.infoBar
            bar.clear()
            BizDelegate.err_info = ""
            BizDelegate.err_info = data.text
            compare(screen.lastError, data.shown)
            compare(bar.count, 1)
            compare(bar.textAt(0), data.shown)
            compare(bar.titleAt(0), tr("提示", "Prompt"))
            bar.clear()
        }

        // ---- notices --------------------------------------------------------

        function test_noticeClicks_data() {
            return [
                { tag: "link", notice: { "title": "看看", "url": "https://a.invalid/n", "startMode": 0 },
                  calls: [["https://a.invalid/n"]], requests: 0 },
                { tag: "empty", notice: { "title": "", "url": "", "startMode": 0 }, calls: [], requests: 0 },
                { tag: "task", notice: { "title": "任务", "url": "", "startMode": 3, "taskID": 9 }, calls: [], requests: 1 },
                { tag: "other mode", notice: { "title": "x", "url": "https://a.invalid", "startMode": 1 }, calls: [], requests: 0 }
            ]
        }
        function test_noticeClicks(data) {
            screen.noticeClicked(data.notice)
            compare(BizDelegate.callsOf("openWebUrl"), data.calls)
            compare(BizDelegate.requests.length, data.requests)
            if (data.requests) {
                var r = BizDelegate.requests[0]
                compare(r[0], BizEV.CB_EV_GET_TASKINFO_POST)
                compare(JSON.parse(r[1]), { "taskID": 9 })
                compare(r[3].attach, { "taskID": 9 })
                r[3].success(JSON.stringify({ "errorcode": 0, "taskInfo": { "message": "m", "actions": [] } }))
                compare(BizDelegate.notification.event, BizEV.CB_EV_GET_TASKINFO_POST)
                compare(BizDelegate.notification.attach, { "taskID": 9 })
                compare(screen.lastDialog.name, "TaskPrompt")
                r[3].success(JSON.stringify({ "errorcode": -204 }))
                compare(screen.lastError, tr("用户不存在", "User Not Found"))
            }
        }

        // ---- menu -----------------------------------------------------------

        function test_menuModes_data() {
            return [
                { tag: "browser, plain", start: 0, visit: 0, call: ["openWebUrl", "https://m.invalid/p"] },
                { tag: "viewer, plain", start: 1, visit: 0, call: ["openCef2", "https://m.invalid/p"] },
                { tag: "browser, signed", start: 0, visit: 1, signed: 0, call: ["openWebUrl", "https://m.invalid/p?qvsrc=12"] },
                { tag: "viewer, signed", start: 1, visit: 1, signed: 1, call: ["openCef2", "https://m.invalid/p?qvsrc=12"] },
                { tag: "not served", start: 2, visit: 0, call: null }
            ]
        }
        function test_menuModes(data) {
            BizDelegate.sn = "SN-1"
            screen.setDevRegInfo(JSON.stringify(regInfo({
                "menuList": [{ "name": "官网", "startMode": data.start, "visitMode": data.visit, "visitUrl": "https://m.invalid/p" }]
            })))
            BizDelegate.clearRecords()
            var entry = findChild(screen, "menu_0")
            verify(entry)
            compare(entry.text, "官网")
            if (data.call === null)
                ignoreWarning(/is not served/)
            entry.clicked()
            verify(!entry.checked, "menu entries do not stay selected")
            if (data.signed !== undefined) {
                compare(BizDelegate.requests.length, 1)
                var r = BizDelegate.requests[0]
                compare(r[0], BizEV.CB_EV_URL_PARAMS_MD5_SIGN)
                compare(JSON.parse(r[1]), { "agentID": 12, "partnerkey": "pk", "sn": "SN-1" })
                compare(r[2], "https://m.invalid/p")
                compare(r[3].attachNumb, data.signed)
                compare(BizDelegate.calls.length, 0)
                r[3].success("https://m.invalid/p?qvsrc=12")
            }
            if (data.call === null) {
                compare(BizDelegate.calls.length, 0)
                compare(BizDelegate.requests.length, 0)
                return
            }
            compare(BizDelegate.callsOf(data.call[0]), [[data.call[1]]])
        }

        // ---- avatar ----------------------------------------------------------

        function test_avatar_data() {
            return [
                { tag: "no information yet", type: -1, request: BizEV.CB_EV_NET_CHECK, dialog: null },
                { tag: "guest", type: 0, request: null, dialog: "LoginDialog" },
                // The user panel asks for the user record as it opens.
                { tag: "user", type: 1, request: BizEV.CB_EV_GET_USER_INFO_POST, dialog: "UserInfoDialog" }
            ]
        }
        function test_avatar(data) {
            BizDelegate.user_type = data.type
            screen.avatarClicked()
            if (data.request !== null) {
                compare(BizDelegate.requests.length, 1)
                compare(BizDelegate.requests[0].slice(0, 3), [data.request, "", ""])
            } else {
                compare(BizDelegate.requests.length, 0)
            }
            compare(screen.lastDialog ? screen.lastDialog.name : null, data.dialog)
        }

        function test_navigationFollowsTheUserType() {
            var dev = findChild(screen, "nav_dev")
            BizDelegate.user_type = -1
            verify(!dev.enabled)
            BizDelegate.user_type = 0
            verify(dev.enabled)
            verify(dev.checked)
            // An entry is enabled exactly when its page is part of the build.
            verify(screen.pageAvailable("/ai"))
            verify(!screen.pageAvailable("/nowhere"))
            var paths = ["/dev", "/ai", "/soft", "/garden"]
            for (var i = 0; i < paths.length; ++i) {
                var button = findChild(screen, "nav" + paths[i].replace("/", "_"))
                compare(button.enabled, screen.pageAvailable(paths[i]), paths[i])
            }
        }

        function test_statusRow_data() {
            return [
                { tag: "nothing", ble: 0, hid: 0, battery: 0, text: ["未连接", "Not connected"], batteryShown: false },
                { tag: "receiver open", ble: 0, hid: 1, battery: 0, text: ["未连接", "Not connected"], batteryShown: false },
                { tag: "usb", ble: 0, hid: 3, battery: 84, text: ["已连接", "Connected"], batteryShown: true },
                { tag: "ble", ble: 3, hid: 0, battery: 100, text: ["已连接", "Connected"], batteryShown: true }
            ]
        }
        function test_statusRow(data) {
            BizDelegate.ble_conn_state = data.ble
            BizDelegate.hid_conn_state = data.hid
            BizDelegate.battery_level = data.battery
            compare(findChild(screen, "connectionText").text, tr(data.text[0], data.text[1]))
            compare(findChild(screen, "batteryText").visible, data.batteryShown)
            if (data.batteryShown) {
                compare(findChild(screen, "batteryText").text, data.battery + "%")
                compare(findChild(screen, "batteryIcon").iconSource, FluentIcons.battery(data.battery))
            }
        }

        // ---- layout in the locale of the run -------------------------------------

        // The connection label and the battery level on one line, inside the
        // left pane.
        function test_statusRowOnOneLine_data() {
            return [
                { tag: "usb, 84 %", ble: 0, hid: 3, battery: 84 },
                { tag: "ble, 100 %", ble: 3, hid: 0, battery: 100 },
                { tag: "both, 100 %", ble: 3, hid: 3, battery: 100 }
            ]
        }
        function test_statusRowOnOneLine(data) {
            BizDelegate.ble_conn_state = data.ble
            BizDelegate.hid_conn_state = data.hid
            BizDelegate.battery_level = data.battery
            Shots.rendered(test, window.contentItem)
            var pane = findChild(screen, "leftPane")
            var label = findChild(screen, "connectionText")
            var battery = findChild(screen, "batteryGroup")
            verify(battery.visible)
            var labelAt = label.mapToItem(pane, 0, 0)
            var batteryAt = battery.mapToItem(pane, 0, 0)
            compare(batteryAt.y, labelAt.y, "the battery beside the label, not below it")
            verify(batteryAt.x >= labelAt.x + label.width, "the battery after the label")
            verify(batteryAt.x + battery.width <= pane.width,
                   "the battery inside the pane: " + (batteryAt.x + battery.width) + " > " + pane.width)
            BizDelegate.ble_conn_state = 0
            BizDelegate.hid_conn_state = 0
            BizDelegate.battery_level = 0
        }

        // The segmented selectors at the right end of the AI page's headings
        // stay whole, left of the page's scroll bar, in the main window.
        function test_aiPageSelectorsClearOfTheScrollBar_data() {
            return [
                { tag: "AI key", group: "aiKeyTypeGroup" },
                { tag: "voice mode", group: "voiceModeGroup" }
            ]
        }
        function test_aiPageSelectorsClearOfTheScrollBar(data) {
            BizDelegate.user_type = 1
            mouseClick(findChild(screen, "nav_ai"))
            tryCompare(screen.pages, "currentPath", "/ai")
            var page = findChild(screen, "page_ai")
            verify(page)
            Shots.rendered(test, window.contentItem)
            var flick = findChild(page, "pageFlickable")
            var bar = findChild(page, "pageScrollBar")
            verify(bar.visible, "the page scrolls in the main window")
            var group = findChild(page, data.group)
            var last = group.buttonAt(group.buttonModel.length - 1)
            var left = last.mapToItem(flick, 0, 0).x
            var right = last.mapToItem(flick, last.width, 0).x
            var barLeft = bar.mapToItem(flick, 0, 0).x
            verify(left >= 0)
            verify(right <= barLeft, "the last pill ends at " + right + ", the scroll bar starts at " + barLeft)
            verify(right <= flick.width)
            Shots.save(test, window.contentItem, harness.artefactDir + "/ai_page_" + harness.locale + ".png")
            mouseClick(findChild(screen, "nav_dev"))
            tryCompare(screen.pages, "currentPath", "/dev")
        }

        // ---- device page -----------------------------------------------------

        function test_devicePage() {
            var page = findChild(screen, "pageDev")
            BizDelegate.sn = "PS12345"
            BizDelegate.firmware_ver = "V1.0.3"
            compare(findChild(page, "snText").text, "PS12345")
            compare(findChild(page, "firmwareText").text, "V1.0.3")
            BizDelegate.sn = ""
            compare(findChild(page, "snText").text, "")
        }

        function test_devicePageEnablement_data() {
            return [
                { tag: "nothing connected", hid: 0, ble: 0, enabled: false },
                { tag: "receiver only", hid: 1, ble: 2, enabled: false },
                { tag: "usb", hid: 3, ble: 0, enabled: true },
                { tag: "ble", hid: 0, ble: 3, enabled: true }
            ]
        }
        function test_devicePageEnablement(data) {
            var page = findChild(screen, "pageDev")
            BizDelegate.hid_conn_state = data.hid
            BizDelegate.ble_conn_state = data.ble
            BizDelegate.dpi_level_index = 2
            var labels = ["1600", "2400", "3200", "4000", "4800"]
            for (var i = 0; i < labels.length; ++i) {
                var b = findChild(page, "dpi_" + labels[i])
                compare(b.enabled, data.enabled, labels[i])
                compare(b.checked, i === 2, "shows the level last reported")
            }
        }

        function test_devicePageFollowsTheLevelAfterAClick() {
            var page = findChild(screen, "pageDev")
            BizDelegate.hid_conn_state = 3
            BizDelegate.dpi_level_index = 1
            var b3200 = findChild(page, "dpi_3200")
            var b2400 = findChild(page, "dpi_2400")
            var b4800 = findChild(page, "dpi_4800")
            mouseClick(b3200)
            compare(BizDelegate.callsOf("setDpi"), [["3200"]])
            verify(b3200.checked, "the click selects")
            verify(!b2400.checked)
            // The mouse reports another level: the buttons follow it.
            BizDelegate.dpi_level_index = 4
            verify(b4800.checked)
            verify(!b3200.checked)
            BizDelegate.dpi_level_index = 1
            verify(b2400.checked)
            verify(!b4800.checked)
            // Outside the list: none.
            BizDelegate.dpi_level_index = 7
            verify(!b2400.checked && !b3200.checked && !b4800.checked)
            BizDelegate.hid_conn_state = 0
        }

        // ---- screenshots -------------------------------------------------------

        function test_y_screenshot() {
            BizDelegate.user_type = 0
            BizDelegate.hid_conn_state = 3
            BizDelegate.battery_level = 80
            BizDelegate.sn = "PS2024A0001"
            BizDelegate.firmware_ver = "V1.2.7"
            BizDelegate.dpi_level_index = 2
            screen.setDevRegInfo(JSON.stringify(regInfo({
                "title": "", "menuList": [{ "name": tr("帮助中心", "Help"), "startMode": 0, "visitMode": 0, "visitUrl": "https://h.invalid" }],
                "notifications": [{ "msg": tr("欢迎使用语音鼠标", "Welcome to the voice mouse"), "link": "", "action": 1, "duration": 0, "startMode": 0 }]
            })))
            window.title = "Pellaro"
            window.show()
            window.raise()
            window.infoBar.clear()
            // One quick pass, then the notice stays centred.
            screen.marquee.speedFactor = 1
            tryVerify(function () { return !screen.marquee.running }, 3000)
            wait(400)
            Shots.rendered(test, window.contentItem)
            var image = Shots.grab(test, window.contentItem)
            image.save(harness.artefactDir + "/main_screen_" + harness.locale + ".png")
            screen.marquee.speedFactor = 30
            BizDelegate.hid_conn_state = 0
        }

        // Last: the restart ends every window.  A locale change schedules
        // exactly one exit with 931, after the handler.
        function test_z_languageChangeRestartsOnce() {
            var main = screen
            var exits = harness.exitCodes.length
            screen.quietCheckDone = false
            notify({ "event": BizEV.CB_EV_REG_INFO_POST, "data": JSON.stringify(regInfo({ "lang": otherLang, "userType": 1 })), "checkUpdate": true })
            verify(screen.restartScheduled)
            compare(harness.exitCodes.length, exits, "not inside the handler")
            // Nothing after the language step was applied.
            compare(BizDelegate.user_type, 1)
            notify({ "event": BizEV.CB_EV_REG_INFO_POST, "data": JSON.stringify(regInfo({ "lang": otherLang })), "checkUpdate": true })
            tryVerify(function () { return harness.exitCodes.length > exits }, 2000)
            screen = null
            wait(100)
            compare(harness.exitCodes.slice(exits), [931])
            compare(SettingsHelper.locale, english ? "zh_CN" : "en_US")
            compare(BizDelegate.requests.length, 0, "no quiet check once the restart is scheduled")
            SettingsHelper.locale = harness.locale
        }
    }
}
