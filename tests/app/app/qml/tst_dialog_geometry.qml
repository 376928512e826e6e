import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import Tobrin 1.0
import Tobrin.Kit 1.0
import "../../../qml/shots.js" as Shots

// The main screen's dialogs as windows under the window manager, opened and
// used with clicks through the X server, in the locale of the run: each
// opening places the dialog from its size for that opening (centred on the
// main window, 40 pixels above its centre, as the X server reports both
// windows), each window is as tall as what it draws, and using them prints
// neither a binding loop nor an X error.  Where no compositor runs, the clear
// corners of a dialog are covered; with one (a stand-in client holding the
// compositing-manager selection) they stay clear.  Screenshots of each
// dialog go to the artefact folder.  Escape through the X server closes an
// active dialog as its close button does, except the prize dialog and the
// note on the prize draw's outcome, which stay; an open list in a dialog
// takes the key first.
TestCase {
    id: test
    name: "DialogGeometry"
    when: windowShown

    readonly property bool english: harness.locale === "en_US"
    readonly property int raise: 40
    // The update dialog's margin under its buttons, the profile dialog's
    // under its confirm button.
    readonly property int updateBottomMargin: 20
    readonly property int profileBottomMargin: 6
    readonly property int settleMs: 3000
    // Long enough for a key press to have had its effect.
    readonly property int keyEffectMs: 500
    // The pointer comes to a click from this far up and left.
    readonly property int approach: 8

    property var window: null
    property var screen: null
    property int loopsBefore: 0
    property int xErrorsBefore: 0
    property double lastClick: 0

    readonly property string longNotes: english
        ? "Faster OCR, a clearer dictation window, word selection in more programs, fixes for the Bluetooth link "
          + "and for the garden's lists, and a lighter start at login."
        : "更快的文字识别、更清楚的听写窗口、更多程序里的划词翻译，修复蓝牙连接和菜园列表的问题，开机启动更轻快。"
    readonly property string longTask: english
        ? "Invite three friends to try the voice mouse this week and earn 300 silver beans for each friend who "
          + "signs up; the beans arrive within a day of their first dictation. Friends who already have an "
          + "account do not count, and each friend counts once, however many times the invitation is sent."
        : "本周邀请三位好友体验语音鼠标，每位注册的好友可为你赢得300个银豆；好友第一次听写后一天内到账。"
          + "已有账号的好友不计入，每位好友只计一次，无论邀请发送了多少次。银豆可在菜园里兑换课程和礼品。"
    readonly property string packagePath: "/home/user/.local/share/Norvik/Pellaro/downloads/Pellaro-1.8.0-update.dmg"

    function initTestCase() {
        WindowRouter.routes = { "/": "qrc:/qt/qml/Tobrin/res/MainWindow.qml" }
        window = WindowRouter.findWindow("/") || WindowRouter.navigate("/")
        verify(window)
        window.show()
        screen = findChild(window.contentItem, "mainScreen")
        verify(screen)
        tryVerify(function () { return harness.xGeometry(window).width === window.width }, settleMs)
    }

    function init() {
        BizDelegate.clearRecords()
        BizDelegate.user_type = 1
        if (!window.visible)
            window.show()
        window.requestActivate()
        tryCompare(window, "active", true)
        loopsBefore = harness.messagesContaining("Binding loop").length
        xErrorsBefore = harness.messagesContaining("XCB error").length
    }

    function verifyQuiet() {
        compare(harness.messagesContaining("Binding loop").slice(loopsBefore), [], "no binding loop")
        compare(harness.messagesContaining("XCB error").slice(xErrorsBefore), [], "no X error")
    }

    function notify(map) {
        map.t = Date.now() + Math.random()
        BizDelegate.notification = map
    }

    function lastRequest() { return BizDelegate.requests[BizDelegate.requests.length - 1] }

    // A left click in the middle of an item, through the X server.  Two
    // clicks closer than the double-click interval would be one double
    // click (even on two windows), which a hand moving on never makes.
    function click(item) {
        verify(item, "an item to click")
        var since = Date.now() - lastClick
        if (since <= Qt.styleHints.mouseDoubleClickInterval)
            wait(Qt.styleHints.mouseDoubleClickInterval - since + 1)
        var p = item.mapToGlobal(item.width / 2, item.height / 2)
        verify(harness.xMove(Math.round(p.x) - approach, Math.round(p.y) - approach))
        verify(harness.xClick(Math.round(p.x), Math.round(p.y), 1))
        // The click has reached the server when the tool returns.
        lastClick = Date.now()
    }

    function shoot(name) {
        wait(150)
        verify(harness.saveScreen(harness.artefactDir + "/" + name + "_" + harness.locale + ".png"))
    }

    // Waits until the X server shows the dialog at its size, then checks that
    // it sits centred on the main window, 40 pixels above its centre.
    function verifyPlacedOverMainWindow(d) {
        tryCompare(d, "visible", true)
        // Its first frame is drawn, its content laid out: the size it shows.
        Shots.rendered(test, d.contentItem)
        var g = null
        tryVerify(function () {
            g = harness.xGeometry(d)
            return g.width === d.width && g.height === d.height
        }, settleMs, "the window has its size")
        var m = harness.xGeometry(window)
        var x = m.x + Math.round((m.width - g.width) / 2)
        var y = m.y + Math.round((m.height - g.height) / 2) - raise
        tryVerify(function () {
            g = harness.xGeometry(d)
            return g.x === x && g.y === y
        }, settleMs, "placed at " + x + "," + y + " for its height " + d.height + ", not at " + g.x + "," + g.y)
        return g
    }

    // The space between an item's bottom edge and the bottom of `frame`.
    function spaceUnder(item, frame) {
        return frame.height - item.mapToItem(frame, 0, item.height).y
    }

    // The main screen's dialog of that name, once a click has made it.
    function dialogNamed(name) {
        tryVerify(function () { return screen.dialogs[name] !== undefined }, settleMs, name)
        return screen.dialogs[name]
    }

    function closeByItsButton(d) {
        click(findChild(d.contentItem, "closeButton"))
        tryCompare(d, "visible", false)
    }

    // The check for updates as the user asks for it: the software page's
    // button, answered with `version`.
    function checkForUpdate(version) {
        click(findChild(window.contentItem, "nav_soft"))
        var button = null
        tryVerify(function () {
            button = findChild(window.contentItem, "checkUpdateButton")
            return button !== null && button.visible
        })
        Shots.rendered(test, window.contentItem)
        var before = BizDelegate.requests.length
        click(button)
        tryVerify(function () { return BizDelegate.requests.length > before })
        compare(lastRequest()[0], BizEV.CB_EV_CHECK_VERSION_POST)
        lastRequest()[3].success(JSON.stringify({ "version": version }))
        var d = dialogNamed("UpdateDialog")
        tryCompare(d, "visible", true)
        return d
    }

    function upToDate() {
        return { "status": 0, "versionName": "1.7.4", "modify": "", "dowloadUrl": "", "appMd5": "" }
    }

    function newer() {
        return { "status": 1, "versionName": "1.8.0", "modify": longNotes, "dowloadUrl": "http://127.0.0.1:9/p.dmg",
                 "appMd5": "0123456789abcdef0123456789abcdef" }
    }

    function verifyUpdateFrame(d, buttonName) {
        var frame = findChild(d.contentItem, "frame")
        verify(frame)
        compare(frame.height, d.height, "the window is as tall as its frame")
        compare(spaceUnder(findChild(d.contentItem, buttonName), frame), updateBottomMargin)
    }

    // Up to date, then a newer version with long notes (taller), then up to
    // date again (shorter): every opening is placed from its own height.
    function test_updateDialog() {
        var d = checkForUpdate(upToDate())
        verifyPlacedOverMainWindow(d)
        verifyUpdateFrame(d, "cancelButton")
        click(findChild(d.contentItem, "cancelButton"))
        tryCompare(d, "visible", false)

        d = checkForUpdate(newer())
        verifyPlacedOverMainWindow(d)
        verifyUpdateFrame(d, "updateButton")
        shoot("dialog_update")
        click(findChild(d.contentItem, "updateButton"))
        tryCompare(d, "downloadVisible", true)
        var download = lastRequest()
        compare(download[0], BizEV.CB_EV_DOWNLOAD_UPDATE_GET)
        download[3].downloading(40)
        download[3].downloading(100)
        download[3].success(packagePath)
        tryCompare(d, "packagePath", packagePath)
        Shots.rendered(test, d.contentItem)
        verifyUpdateFrame(d, "updateButton")
        shoot("dialog_update_verified")
        closeByItsButton(d)

        d = checkForUpdate(upToDate())
        verifyPlacedOverMainWindow(d)
        click(findChild(d.contentItem, "cancelButton"))
        tryCompare(d, "visible", false)
        verifyQuiet()
    }

    // A long task prompt, then the guest's registration prompt (shorter), its
    // sign-up action, then the long task prompt again and its action.
    function test_guestPrompt() {
        var task = { "message": longTask, "actions": [{ "buttonTitle": english ? "Join" : "参加", "actionID": 7 }] }
        notify({ "event": BizEV.CB_EV_GET_TASKINFO_POST, "data": task, "attach": { "taskID": 3 } })
        var prompt = screen.prompt
        var taskHeight = verifyPlacedOverMainWindow(prompt).height
        closeByItsButton(prompt)

        BizDelegate.user_type = 0
        notify({ "event": BizEV.CB_EV_NEED_LOGIN })
        var guestHeight = verifyPlacedOverMainWindow(prompt).height
        verify(guestHeight < taskHeight, "the guest prompt (" + guestHeight + ") is shorter than the task (" + taskHeight + ")")
        shoot("dialog_guest_prompt")
        click(findChild(prompt.contentItem, "registerButton"))
        tryCompare(prompt, "visible", false)
        var register = dialogNamed("RegisterDialog")
        verifyPlacedOverMainWindow(register)
        closeByItsButton(register)

        BizDelegate.user_type = 1
        notify({ "event": BizEV.CB_EV_GET_TASKINFO_POST, "data": task, "attach": { "taskID": 3 } })
        verifyPlacedOverMainWindow(prompt)
        click(findChild(prompt.contentItem, "taskAction_0"))
        tryCompare(prompt, "visible", false)
        compare(lastRequest()[0], BizEV.CB_EV_JOIN_TASKINFO_POST)
        verifyQuiet()
    }

    // From the avatar through the user panel's profile button.
    function test_profileDialog() {
        click(findChild(window.contentItem, "avatar"))
        var panel = dialogNamed("UserInfoDialog")
        tryCompare(panel, "visible", true)
        compare(lastRequest()[0], BizEV.CB_EV_GET_USER_INFO_POST)
        lastRequest()[3].success(JSON.stringify({ "goldCoin": 5, "silverCoin": 500, "sex": 1, "userName": "bob",
                                                  "userNickName": "Bob", "phoneNo": 13812345678, "imageUrl": "" }))
        Shots.rendered(test, panel.contentItem)
        click(findChild(panel.contentItem, "modifyButton"))
        var d = dialogNamed("UserInfoModifyDialog")
        var g = verifyPlacedOverMainWindow(d)
        var frame = findChild(d.contentItem, "frame")
        verify(frame)
        compare(frame.height, d.height, "the window is as tall as its frame")
        compare(g.height, frame.height)
        compare(spaceUnder(findChild(d.contentItem, "confirmButton"), frame), profileBottomMargin)
        shoot("dialog_profile")
        closeByItsButton(d)
        verifyQuiet()
    }

    function isBlack(c) { return c.r < 0.05 && c.g < 0.05 && c.b < 0.05 }

    // The prompt's top left pixel lies outside its rounded frame.
    function test_cornersWithAndWithoutCompositor() {
        BizDelegate.user_type = 0
        verify(!WindowHelper.compositing, "openbox runs without a compositor")
        notify({ "event": BizEV.CB_EV_NEED_LOGIN })
        var prompt = screen.prompt
        var g = verifyPlacedOverMainWindow(prompt)
        verify(prompt.backdropShown)
        var corner = harness.screenPixel(g.x, g.y)
        verify(!isBlack(corner), "the corner is covered, not black: " + corner)
        compare(corner, prompt.backdropColor)
        closeByItsButton(prompt)

        // A compositor that starts later is seen by the next opening.
        verify(harness.takeCompositorSelection())
        tryCompare(WindowHelper, "compositing", true)
        notify({ "event": BizEV.CB_EV_NEED_LOGIN })
        verifyPlacedOverMainWindow(prompt)
        verify(!prompt.backdropShown, "with a compositor the corners stay clear")
        closeByItsButton(prompt)
        verify(harness.releaseCompositorSelection())
        tryCompare(WindowHelper, "compositing", false)
        verifyQuiet()
    }

    // ---- Escape -----------------------------------------------------------
    // Each opener brings a dialog up as the user does and returns it.
    function openLogin() {
        BizDelegate.user_type = 0
        click(findChild(window.contentItem, "avatar"))
        var d = dialogNamed("LoginDialog")
        tryCompare(d, "visible", true)
        return d
    }

    function openGuestPrompt() {
        BizDelegate.user_type = 0
        notify({ "event": BizEV.CB_EV_NEED_LOGIN })
        tryCompare(screen.prompt, "visible", true)
        return screen.prompt
    }

    function openRegistration() {
        var prompt = openGuestPrompt()
        click(findChild(prompt.contentItem, "registerButton"))
        tryCompare(prompt, "visible", false)
        var d = dialogNamed("RegisterDialog")
        tryCompare(d, "visible", true)
        return d
    }

    function openTaskPrompt() {
        var task = { "message": longTask, "actions": [{ "buttonTitle": english ? "Join" : "参加", "actionID": 7 }] }
        notify({ "event": BizEV.CB_EV_GET_TASKINFO_POST, "data": task, "attach": { "taskID": 3 } })
        tryCompare(screen.prompt, "visible", true)
        return screen.prompt
    }

    function openProfile() {
        click(findChild(window.contentItem, "avatar"))
        var panel = dialogNamed("UserInfoDialog")
        tryCompare(panel, "visible", true)
        lastRequest()[3].success(JSON.stringify({ "goldCoin": 5, "silverCoin": 500, "sex": 1, "userName": "bob",
                                                  "userNickName": "Bob", "phoneNo": 13812345678, "imageUrl": "" }))
        Shots.rendered(test, panel.contentItem)
        click(findChild(panel.contentItem, "modifyButton"))
        var d = dialogNamed("UserInfoModifyDialog")
        tryCompare(d, "visible", true)
        return d
    }

    function openUpdate() {
        return checkForUpdate(newer())
    }

    function openPrize() {
        screen.setCoin(0, 0)
        notify({ "event": BizEV.CB_EV_COIN_NOT_ENOUGH })
        var d = dialogNamed("PrizeDialog")
        tryCompare(d, "visible", true)
        return d
    }

    function openPrizeNote() {
        var prize = openPrize()
        click(findChild(prize.contentItem, "lotteryButton"))
        tryCompare(prize, "visible", false)
        tryVerify(function () { return lastRequest()[0] === BizEV.CB_EV_USER_PRIZE_GET })
        lastRequest()[3].success('{"errorcode":-208}')
        tryVerify(function () { return screen.notePrompt !== null && screen.notePrompt.visible })
        return screen.notePrompt
    }

    function test_escape_data() {
        return [
            { tag: "login", open: "openLogin", closes: true },
            { tag: "registration", open: "openRegistration", closes: true },
            { tag: "profile", open: "openProfile", closes: true },
            { tag: "guest prompt", open: "openGuestPrompt", closes: true },
            { tag: "task prompt", open: "openTaskPrompt", closes: true },
            { tag: "update", open: "openUpdate", closes: true },
            { tag: "prize", open: "openPrize", closes: false },
            { tag: "prize note", open: "openPrizeNote", closes: false }
        ]
    }

    // Escape in the active dialog, as its close button: the dialog closes and
    // nothing is sent (a task prompt joins no task).  The prize dialog and
    // its note stay until their own buttons are used.
    function test_escape(row) {
        var d = test[row.open]()
        d.requestActivate()
        tryCompare(d, "active", true)
        var requests = BizDelegate.requests.length
        verify(harness.xKey("Escape"))
        if (row.closes) {
            tryCompare(d, "visible", false)
        } else {
            wait(keyEffectMs)
            verify(d.visible, "Escape leaves it open")
            closeByItsButton(d)
        }
        wait(keyEffectMs)
        compare(BizDelegate.requests.length, requests, "nothing sent")
        verifyQuiet()
    }

    // The gender list open in the registration: Escape closes the list, the
    // next one the dialog.
    function test_escape_closes_an_open_list_first() {
        var d = openRegistration()
        var combo = findChild(d.contentItem, "sexCombo")
        click(combo)
        tryCompare(combo.popup, "opened", true)
        verify(harness.xKey("Escape"))
        tryCompare(combo.popup, "visible", false)
        wait(keyEffectMs)
        verify(d.visible, "the dialog stays while its list closes")
        tryCompare(d, "active", true)
        verify(harness.xKey("Escape"))
        tryCompare(d, "visible", false)
        verifyQuiet()
    }
}
