import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import Tobrin 1.0
import Tobrin.Kit 1.0
import "../../../qml/pointer.js" as Pointer
import "../../../qml/shots.js" as Shots

// The main screen's dialogs as windows under the window manager, opened and
// used with clicks through the X server, in the locale of the run: each
// opening places the dialog from its size for that opening (centred on the
// main window, 40 pixels above its centre, as the X server reports both
// windows), each window is as tall as what it draws with the same margin
// under its buttons and no text larger than its title, a dialog that grows
// while shown keeps its middle where it was, the shared prompt window shows
// only what its latest prompt gives it, and using them prints neither a
// binding loop nor an X error.  Where no compositor runs, the clear corners
// of a dialog are covered; with one (a stand-in client holding the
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
    // The prize dialog sits this far above the middle of the screen.
    readonly property int screenRaise: 20
    // The margin every dialog keeps under its buttons.
    readonly property int bottomMargin: 20
    readonly property int settleMs: 3000
    // Long enough for a key press to have had its effect.
    readonly property int keyEffectMs: 500
    // The pointer comes to a click from this far up and left.
    readonly property int approach: 8

    property var window: null
    property var screen: null
    property int loopsBefore: 0
    property int xErrorsBefore: 0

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
    // A user record as the backend sends it.
    readonly property var bob: ({ "goldCoin": 5, "silverCoin": 500, "sex": 1, "userName": "bob", "userNickName": "Bob",
                                  "phoneNo": 13812345678, "imageUrl": "" })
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

    // A case that failed half-way leaves no modal dialog over the next one.
    function cleanup() {
        var open = [screen.prompt, screen.notePrompt]
        for (var name in screen.dialogs)
            open.push(screen.dialogs[name])
        for (var i = 0; i < open.length; ++i)
            if (open[i] && open[i].visible)
                open[i].close()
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

    // A left click in the middle of an item, through the X server, that the
    // pointer comes to from a little up and left, so that the item's hover
    // has begun before the press.
    function click(item) {
        Pointer.approachAndClick(test, item, approach)
    }

    function shoot(name) {
        wait(150)
        verify(harness.saveScreen(harness.artefactDir + "/" + name + "_" + harness.locale + ".png"))
    }

    // Waits until the X server shows the dialog at its size, then checks that
    // it sits where `placeFor` puts a window of that size ({x, y}).
    function verifyPlaced(d, placeFor) {
        tryCompare(d, "visible", true)
        // Its first frame is drawn, its content laid out: the size it shows.
        Shots.rendered(test, d.contentItem)
        var g = null
        tryVerify(function () {
            g = harness.xGeometry(d)
            return g.width === d.width && g.height === d.height
        }, settleMs, "the window has its size")
        var want = placeFor(g)
        tryVerify(function () {
            g = harness.xGeometry(d)
            return g.x === want.x && g.y === want.y
        }, settleMs, "placed at " + want.x + "," + want.y + " for its height " + d.height + ", not at " + g.x + "," + g.y)
        return g
    }

    // Centred on the main window, 40 pixels above its centre.
    function verifyPlacedOverMainWindow(d) {
        return verifyPlaced(d, function (g) {
            var m = harness.xGeometry(window)
            return { "x": m.x + Math.round((m.width - g.width) / 2),
                     "y": m.y + Math.round((m.height - g.height) / 2) - raise }
        })
    }

    // Centred on the main window's screen, 20 pixels above its middle.
    function verifyPlacedOnScreen(d) {
        return verifyPlaced(d, function (g) {
            var s = window.screen
            return { "x": Math.round((s.width - g.width) / 2), "y": Math.round((s.height - g.height) / 2) - screenRaise }
        })
    }

    // Waits until the X server shows the dialog at its present size with its
    // middle at `centreY` (half a pixel off where the height is odd) and its
    // left edge at `x`.
    function verifyCentredOn(d, x, centreY, when) {
        Shots.rendered(test, d.contentItem)
        var g = null
        var settled = function () {
            g = harness.xGeometry(d)
            return g.height === d.height && g.x === x && Math.abs(g.y + g.height / 2 - centreY) <= 0.5
        }
        for (var waited = 0; !settled() && waited < settleMs; waited += 50)
            wait(50)
        verify(settled(), when + ": the middle at " + centreY + ", not at " + (g.y + g.height / 2) + " (top " + g.y
               + ", height " + g.height + " here, " + d.height + " in Qt; left " + g.x + ", not " + x + ")")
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

    // The dialog's window is as tall as its frame, here and on the X
    // server, and keeps the dialogs' margin under the button.
    function verifyFrame(d, buttonName) {
        var frame = findChild(d.contentItem, "frame")
        verify(frame)
        compare(frame.height, d.height, "the window is as tall as its frame")
        tryVerify(function () { return harness.xGeometry(d).height === frame.height }, settleMs,
                  "the X server has the window as tall as its frame")
        compare(spaceUnder(findChild(d.contentItem, buttonName), frame), bottomMargin, "the margin under " + buttonName)
    }

    // The visible texts of an item and its descendants that are drawn in
    // letters (the icon font's glyphs aside), as [text, pixel size].
    function textSizes(item, out) {
        if (!item.visible)
            return out
        if (typeof item.text === "string" && item.text !== "" && item.font !== undefined
                && item.font.family !== FluentIcons.fontFamily)
            out.push([item.text, item.font.pixelSize > 0 ? item.font.pixelSize : item.fontInfo.pixelSize])
        for (var i = 0; i < item.children.length; ++i)
            textSizes(item.children[i], out)
        return out
    }

    // No text of the dialog is drawn larger than its title.
    function verifyTitleIsLargest(d) {
        var title = findChild(d.contentItem, "titleText")
        verify(title && title.visible, "the dialog shows a title")
        var texts = textSizes(d.contentItem, [])
        verify(texts.length > 1)
        for (var i = 0; i < texts.length; ++i)
            verify(texts[i][1] <= title.font.pixelSize,
                   "\"" + texts[i][0] + "\" at " + texts[i][1] + " px, the title at " + title.font.pixelSize + " px")
    }

    // The profile dialog as the user opens it: the avatar, then the user
    // panel's profile button, with `record` as the backend's user record.
    // The profile of `record` (bob when none is given), opened from the avatar.
    function openProfile(record) {
        click(findChild(window.contentItem, "avatar"))
        var panel = dialogNamed("UserInfoDialog")
        tryCompare(panel, "visible", true)
        compare(lastRequest()[0], BizEV.CB_EV_GET_USER_INFO_POST)
        lastRequest()[3].success(JSON.stringify(record || bob))
        Shots.rendered(test, panel.contentItem)
        click(findChild(panel.contentItem, "modifyButton"))
        var d = dialogNamed("UserInfoModifyDialog")
        tryCompare(d, "visible", true)
        return d
    }

    // Each dialog opened the user's way: `open` names the way, `place` where
    // it sits, `button` the lowest button.
    function openFor(way) {
        if (way === "up to date")
            return checkForUpdate(upToDate())
        if (way === "newer")
            return checkForUpdate(newer())
        if (way === "profile")
            return openProfile(bob)
        return openPrize()
    }

    function test_frame_data() {
        return [
            { tag: "update, up to date", open: "up to date", place: "window", button: "cancelButton", shot: "" },
            { tag: "update, newer", open: "newer", place: "window", button: "updateButton", shot: "dialog_update" },
            { tag: "profile", open: "profile", place: "window", button: "confirmButton", shot: "dialog_profile" },
            { tag: "prize", open: "prize", place: "screen", button: "lotteryButton", shot: "dialog_prize" }
        ]
    }

    function test_frame(row) {
        var d = openFor(row.open)
        var g = row.place === "screen" ? verifyPlacedOnScreen(d) : verifyPlacedOverMainWindow(d)
        verifyFrame(d, row.button)
        compare(g.height, d.height)
        verifyTitleIsLargest(d)
        if (row.shot !== "")
            shoot(row.shot)
        closeByItsButton(d)
        verifyQuiet()
    }

    // Up to date, then a newer version with long notes (taller), then up to
    // date again (shorter): every opening is placed from its own height.
    function test_updateDialog() {
        var d = checkForUpdate(upToDate())
        verifyPlacedOverMainWindow(d)
        verifyFrame(d, "cancelButton")
        click(findChild(d.contentItem, "cancelButton"))
        tryCompare(d, "visible", false)

        d = checkForUpdate(newer())
        verifyPlacedOverMainWindow(d)
        verifyFrame(d, "updateButton")
        click(findChild(d.contentItem, "updateButton"))
        tryCompare(d, "downloadVisible", true)
        var download = lastRequest()
        compare(download[0], BizEV.CB_EV_DOWNLOAD_UPDATE_GET)
        download[3].downloading(40)
        download[3].downloading(100)
        download[3].success(packagePath)
        tryCompare(d, "packagePath", packagePath)
        Shots.rendered(test, d.contentItem)
        verifyFrame(d, "updateButton")
        shoot("dialog_update_verified")
        closeByItsButton(d)

        d = checkForUpdate(upToDate())
        verifyPlacedOverMainWindow(d)
        click(findChild(d.contentItem, "cancelButton"))
        tryCompare(d, "visible", false)
        verifyQuiet()
    }

    // A download shows its progress row, then its outcome in a line or three:
    // the dialog grows on both sides of the middle it was placed at.
    function test_updateDialogKeepsItsMiddle_data() {
        return [
            { tag: "verified", end: "success" },
            { tag: "failed", end: "error" }
        ]
    }

    function test_updateDialogKeepsItsMiddle(row) {
        var d = checkForUpdate(newer())
        var g = verifyPlacedOverMainWindow(d)
        var x = g.x
        var middle = g.y + g.height / 2
        var before = g.height
        click(findChild(d.contentItem, "updateButton"))
        tryCompare(d, "downloadVisible", true)
        var download = lastRequest()
        compare(download[0], BizEV.CB_EV_DOWNLOAD_UPDATE_GET)
        g = verifyCentredOn(d, x, middle, "the download row shown")
        verify(g.height > before, "the dialog grew with its download row: " + before + " to " + g.height)
        download[3].downloading(40)
        verifyCentredOn(d, x, middle, "at 40 %")
        shoot("dialog_update_downloading")
        download[3].downloading(100)
        tryCompare(d, "downloadText", english ? "Verifying:" : "正在验证：")
        verifyCentredOn(d, x, middle, "verifying")
        if (row.end === "success") {
            download[3].success(packagePath)
            tryCompare(d, "packagePath", packagePath)
        } else {
            download[3].error('{"errorcode":-1004,"target":"DownloadUpdate"}')
            tryCompare(d, "downloadFailed", true)
        }
        g = verifyCentredOn(d, x, middle, row.tag)
        verify(g.height > before, "the dialog grew with its outcome: " + before + " to " + g.height)
        verifyFrame(d, "updateButton")
        closeByItsButton(d)
        verifyQuiet()
    }

    // ---- the shared prompt window ---------------------------------------

    readonly property var twoActions: ({ "message": english ? "Try dictation three times today." : "今天试用三次听写。",
                                         "actions": [{ "buttonTitle": english ? "Join" : "参加", "actionID": 7 },
                                                     { "buttonTitle": english ? "Later" : "稍后", "actionID": 8 }] })
    readonly property var oneAction: ({ "message": english ? "Share the garden with a friend." : "把菜园分享给朋友。",
                                        "actions": [{ "buttonTitle": english ? "Share" : "分享", "actionID": 9 }] })

    // The "+" card of the garden's favourites, the garden shown.
    function newFavouriteCard() {
        click(findChild(window.contentItem, "nav_garden"))
        var page = null
        tryVerify(function () {
            page = findChild(window.contentItem, "gardenPage")
            return page !== null && page.visible
        }, settleMs, "the garden shows")
        var favourites = page.grids[0]
        if (favourites.count === 0) {
            var asked = null
            for (var i = BizDelegate.requests.length - 1; i >= 0 && !asked; --i)
                if (BizDelegate.requests[i][0] === BizEV.CB_EV_MY_FAVORAI_POST)
                    asked = BizDelegate.requests[i]
            verify(asked, "the garden asked for the favourites")
            asked[3].success("[]")
        }
        var cards = favourites.contentItem.children[0].children
        for (var k = 0; k < cards.length; ++k)
            if (cards[k].isNew === true) {
                Shots.rendered(test, cards[k])
                return cards[k]
            }
        fail("no card to add a favourite")
    }

    // Brings up the prompt of that kind as its user does: a task notice's
    // reply from the hub, or a guest's click on the garden's "+".
    function showPromptOf(kind) {
        if (kind === "guest adds") {
            BizDelegate.user_type = 0
            click(newFavouriteCard())
        } else if (kind === "guest's task") {
            BizDelegate.user_type = 0
            notify({ "event": BizEV.CB_EV_GET_TASKINFO_POST, "data": twoActions, "attach": { "taskID": 3 } })
        } else {
            BizDelegate.user_type = 1
            notify({ "event": BizEV.CB_EV_GET_TASKINFO_POST, "data": kind === "task" ? twoActions : oneAction,
                     "attach": { "taskID": 3 } })
        }
        var prompt = screen.prompt
        verify(prompt, "a prompt for " + kind)
        verifyPlacedOverMainWindow(prompt)
        return prompt
    }

    // The buttons of the prompt's action, as [name, text].
    function promptButtons(prompt) {
        var item = prompt.actionItem
        var candidates = []
        if (item) {
            candidates.push(item)
            for (var k = 0; k < item.children.length; ++k)
                candidates.push(item.children[k])
        }
        var out = []
        for (var i = 0; i < candidates.length; ++i) {
            var b = candidates[i]
            if (/^(registerButton|taskAction_\d+)$/.test(b.objectName) && b.visible)
                out.push([b.objectName, b.text])
        }
        return out
    }

    readonly property var registerButtons: [["registerButton", english ? "Sign up" : "还没账号？去注册"]]
    readonly property string registerText: english
        ? "This feature is only available to registered users. Please register an account—new users will receive 500 silver beans as a welcome gift!"
        : "该功能只对注册用户开放，请去注册账号，初始注册用户送 500个银豆哦!"

    // What the prompt of each kind shows.
    function expectedOf(kind) {
        if (kind === "guest adds" || kind === "guest's task")
            return { "title": english ? "Prompt" : "提示", "text": registerText, "buttons": registerButtons }
        var task = kind === "task" ? twoActions : oneAction
        var buttons = []
        for (var i = 0; i < task.actions.length; ++i)
            buttons.push(["taskAction_" + i, task.actions[i].buttonTitle])
        return { "title": english ? "Task info" : "任务信息", "text": task.message, "buttons": buttons }
    }

    // Each row shows one kind of prompt, closes it, then shows the next kind
    // in the same window, which shows only what the next one gives it; then
    // one of its buttons is clicked: the close button, the sign-up (closes
    // the prompt, opens the registration) or a task's action (closes the
    // prompt, joins the task with that action).
    function test_promptReuse_data() {
        return [
            { tag: "task, then a guest adds", before: "task", then: "guest adds", press: "registerButton" },
            { tag: "a guest adds, then a task", before: "guest adds", then: "task", press: "taskAction_1" },
            { tag: "task, then a guest's task", before: "task", then: "guest's task", press: "closeButton" },
            { tag: "a guest's task, then a task", before: "guest's task", then: "one action", press: "taskAction_0" },
            { tag: "two actions, then one", before: "task", then: "one action", press: "closeButton" },
            { tag: "a guest adds twice", before: "guest adds", then: "guest adds", press: "closeButton" }
        ]
    }

    function test_promptReuse(row) {
        var prompt = showPromptOf(row.before)
        closeByItsButton(prompt)

        prompt = showPromptOf(row.then)
        var expected = expectedOf(row.then)
        compare(findChild(prompt.contentItem, "titleText").text, expected.title)
        compare(prompt.title, expected.title)
        compare(findChild(prompt.contentItem, "promptText").text, expected.text)
        compare(promptButtons(prompt), expected.buttons)
        compare(prompt.actionText, "")
        if (row.then === "guest adds")
            shoot("dialog_guest_prompt_after_" + row.before.replace(/[^a-z]+/g, "_"))

        var requests = BizDelegate.requests.length
        if (row.press === "closeButton") {
            closeByItsButton(prompt)
            compare(BizDelegate.requests.length, requests, "closing asks for nothing")
        } else if (row.press === "registerButton") {
            click(findChild(prompt.contentItem, "registerButton"))
            tryCompare(prompt, "visible", false)
            var register = dialogNamed("RegisterDialog")
            verifyPlacedOverMainWindow(register)
            closeByItsButton(register)
        } else {
            var index = Number(row.press.split("_")[1])
            var task = row.then === "task" ? twoActions : oneAction
            click(findChild(prompt.contentItem, row.press))
            tryCompare(prompt, "visible", false)
            compare(BizDelegate.requests.length, requests + 1)
            compare(lastRequest()[0], BizEV.CB_EV_JOIN_TASKINFO_POST)
            compare(JSON.parse(lastRequest()[1]), { "taskID": 3, "actionID": task.actions[index].actionID })
        }
        verifyQuiet()
    }

    // ---- sign-out ------------------------------------------------------------

    // Signed in, the profile opened and a field typed into; signed out through
    // the user panel: the profile's window keeps nothing of that user.
    function test_signOutForgetsTheProfile() {
        // The login dialog's reply, as the hub hands it on.
        notify({ "event": BizEV.CB_EV_LOGIN_BY_PHONE_POST, "data": JSON.stringify(bob) })
        tryCompare(BizDelegate, "user_type", 1)
        var d = openProfile(bob)
        verifyPlacedOverMainWindow(d)
        var phone = findChild(d.contentItem, "phoneField")
        compare(phone.text, "13812345678")
        compare(findChild(d.contentItem, "userNameField").text, "bob")
        click(phone)
        tryCompare(phone, "activeFocus", true)
        verify(harness.xKey("End"))
        verify(harness.xKey("9"))
        tryCompare(phone, "text", "138123456789")
        closeByItsButton(d)

        click(findChild(window.contentItem, "avatar"))
        var panel = dialogNamed("UserInfoDialog")
        tryCompare(panel, "visible", true)
        lastRequest()[3].success(JSON.stringify(bob))
        Shots.rendered(test, panel.contentItem)
        click(findChild(panel.contentItem, "logoutButton"))
        tryCompare(panel, "visible", false)
        compare(lastRequest()[0], BizEV.CB_EV_LOGOUT_USER_INFO_POST)
        lastRequest()[3].success('{"goldCoin":0,"silverCoin":20,"userType":0}')
        tryCompare(BizDelegate, "user_type", 0)

        compare(d.phoneNo, "")
        compare(d.userName, "")
        compare(d.userNickName, "")
        compare(d.imageUrl, "")
        var names = ["userNameField", "phoneField", "nickField"]
        for (var i = 0; i < names.length; ++i)
            compare(findChild(d.contentItem, names[i]).text, "", names[i])
        compare(panel.phoneNo, "")
        compare(panel.userName, "")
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

    function openUpdate() {
        return checkForUpdate(newer())
    }

    // The hub reports a user out of coins.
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
