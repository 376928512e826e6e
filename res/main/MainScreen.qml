import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtQuick.Window 2.15
import Tobrin 1.0
import Tobrin.Kit 1.0
import "qrc:/qt/qml/Tobrin/res/components/net_util.js" as Net

// The main screen: the content of the main window.  On the surface: the app
// bar (logo, title, notices, avatar, pin, minimise, close), the navigation
// with the server's menu, the QR code, the connection and battery status and
// the current page.  Behind it: the handler of the hub's notification map,
// the coin balance and user state, the device's registration information,
// the error bar, and the account, prize, prompt and update dialogs.
Item {
    id: screen
    objectName: "mainScreen"

    property int goldCoin: 0
    property int silverCoin: 0

    // What the registration information set.
    property string barTitle
    property string logoSource
    property string logoHomeUrl
    property string qrCodeUrl
    property string qrMemo
    property var menuList: []
    property var menuSignData: ({})
    property string avatarSource: "qrc:/qt/qml/Tobrin/res/imgs/device_unknow.png"

    // The quiet version check: once per run, this long after the first
    // registration information, on the wall clock.  A QML Timer counts on
    // the scene graph's animation clock while an animation runs (the notice
    // line scrolls), and that clock runs ahead of the wall clock where frames
    // come faster than the screen refreshes; so the due time is kept here and
    // the timer only wakes the check up.
    property int quietCheckDelay: 7000
    property bool quietCheckDone: false
    // Wall-clock milliseconds at which the quiet check is due; 0 until planned.
    property double quietCheckDue: 0
    // The wall clock in milliseconds since the epoch; tests replace it.
    property var wallClock: function () { return Date.now() }
    // Set once the restart into another language is scheduled: nothing more
    // of the registration information is applied then.
    property bool restartScheduled: false

    // The last error shown and the last dialog asked for ({name, props}),
    // also when the dialog's file is not part of this build.
    property string lastError
    property var lastDialog: null

    readonly property var mainWindow: Window.window
    readonly property alias pages: pageRouter
    readonly property alias marquee: noticeLine
    readonly property alias prompt: promptDialog
    readonly property alias notePrompt: smallPrompt
    // The prize draw's reply handler (the prize dialog's accept sends it).
    readonly property alias prizeCallback: prizeCb
    readonly property alias quietCheckTimer: quietCheckTimer

    readonly property string guestAvatar: "qrc:/qt/qml/Tobrin/res/imgs/default_guest.png"
    readonly property string manAvatar: "qrc:/qt/qml/Tobrin/res/imgs/default_man.png"
    readonly property string womanAvatar: "qrc:/qt/qml/Tobrin/res/imgs/default_woman.png"

    // Paths whose page's restart request is connected.
    property var restartHooks: ({})

    readonly property var pageRoutes: ({
        "/dev": Resolver.toUrl("res/Page_dev.qml"),
        "/ai": Resolver.toUrl("res/Page_ai.qml"),
        "/soft": Resolver.toUrl("res/Page_soft.qml"),
        "/garden": Resolver.toUrl("res/Page_garden.qml")
    })

    // ---- helpers -------------------------------------------------------

    // A reply as an object, or null: a text that is not a JSON object changes
    // nothing and is reported once, without its content.
    function parseObject(text, what) {
        if (text !== null && typeof text === "object")
            return text
        var value
        try {
            value = JSON.parse(text)
        } catch (e) {
            console.warn("MainScreen:", what, "is not JSON")
            return null
        }
        if (value === null || typeof value !== "object" || Array.isArray(value)) {
            console.warn("MainScreen:", what, "is not a JSON object")
            return null
        }
        return value
    }

    function toInt(value) {
        var n = Number(value)
        return isFinite(n) ? Math.trunc(n) : 0
    }

    // Pictures from the backend load only from web addresses.
    function webImage(url, fallback) {
        return Net.webImage(url, fallback)
    }

    function userAvatar(d) {
        return webImage(d.imageUrl, toInt(d.sex) === 1 ? manAvatar : womanAvatar)
    }

    function pageAvailable(path) {
        var address = pageRoutes[path]
        if (address === undefined)
            return false
        var component = Qt.createComponent(address, Component.PreferSynchronous)
        return component.status === Component.Ready
    }

    // ---- state the hub keeps -----------------------------------------------

    function setCoin(g, s) {
        goldCoin = toInt(g)
        silverCoin = toInt(s)
        SettingsHelper.setCoin(goldCoin, silverCoin)
        BizDelegate.coin = goldCoin + silverCoin
    }

    function setUserInfo(d) {
        setCoin(d.goldCoin, d.silverCoin)
        BizDelegate.user_type = 1
        avatarSource = userAvatar(d)
    }

    function scheduleRestart() {
        if (restartScheduled)
            return
        restartScheduled = true
        // After the handler has finished: the router destroys every window.
        Qt.callLater(function () { WindowRouter.exit(931) })
    }

    function setDevRegInfo(text) {
        if (restartScheduled)
            return
        var d = parseObject(text, "registration information")
        if (!d)
            return
        BizDelegate.dev_reg_info = d
        setCoin(d.goldCoin, d.silverCoin)

        if (typeof d.model === "string")
            BizDelegate.usbmic_lock = !(d.model.indexOf("-UA") >= 0 || d.model.indexOf("-DA") >= 0)

        if (typeof d.lang === "string") {
            var locale = d.lang.replace(/-/g, "_") === "zh_CN" ? "zh_CN" : "en_US"
            SettingsHelper.saveLocale(locale)
            BizDelegate.lang_lock = true
            if (locale !== AppInfo.locale) {
                // Only a locale that reads back restarts: when the settings
                // cannot be written the new process would come back in the
                // old language and restart again.
                if (SettingsHelper.savedLocale() === locale) {
                    scheduleRestart()
                    return
                }
                console.warn("MainScreen: the language", locale, "could not be saved; it applies at a later start")
            }
        }

        BizDelegate.user_type = toInt(d.userType)
        if (BizDelegate.user_type === 0)
            avatarSource = guestAvatar
        else if (BizDelegate.user_type === 1)
            avatarSource = userAvatar(d)

        qrCodeUrl = typeof d.qrCodeUrl === "string" ? d.qrCodeUrl : ""
        qrMemo = typeof d.qrMemo === "string" ? d.qrMemo : ""
        barTitle = typeof d.title === "string" ? d.title : ""
        if (barTitle !== "" && mainWindow)
            mainWindow.title = barTitle
        logoSource = webImage(d.logoIconUrl)
        logoHomeUrl = typeof d.logoHomeUrl === "string" ? d.logoHomeUrl : ""

        menuList = Array.isArray(d.menuList) ? d.menuList : []
        menuSignData = { "agentID": d.agentID, "partnerkey": d.partnerkey, "sn": BizDelegate.sn }

        if (Array.isArray(d.notifications) && d.notifications.length > 0)
            showNotices(d.notifications)
    }

    // ---- notification map -------------------------------------------------

    function handleNotification(n) {
        if (!n || n.event === undefined)
            return
        switch (Number(n.event)) {
        case BizEV.CB_EV_AUTO_BOOT:
            if (n.isAutoStart && mainWindow)
                mainWindow.hide()
            break
        case BizEV.CB_EV_REG_INFO_POST:
            setDevRegInfo(n.data)
            if (n.checkUpdate && !restartScheduled && !quietCheckDone)
                planQuietCheck()
            break
        case BizEV.CB_EV_SUBMIT_USER_CONSUMED_AI_POST: {
            setCoin(n.gold, n.silver)
            var usage = parseObject(n.data, "usage reply")
            if (usage && Array.isArray(usage.notifications) && usage.notifications.length > 0
                    && usage.notifications[0] && typeof usage.notifications[0].msg === "string")
                showNotices(usage.notifications)
            break
        }
        case BizEV.CB_EV_COIN_NOT_ENOUGH:
            if (silverCoin <= 0 && goldCoin <= 0)
                openPrizeDialog()
            break
        case BizEV.CB_EV_LOGOUT_USER_INFO_POST: {
            var logout = parseObject(n.data, "logout reply")
            if (logout) {
                setCoin(logout.goldCoin, logout.silverCoin)
                BizDelegate.user_type = toInt(logout.userType)
            }
            break
        }
        case BizEV.CB_EV_GET_USER_INFO_POST: {
            var user = parseObject(n.data, "user information")
            if (user)
                setUserInfo(user)
            forgetSecrets()
            break
        }
        case BizEV.CB_EV_LOGIN_BY_NAME_POST:
        case BizEV.CB_EV_LOGIN_BY_PHONE_POST: {
            var login = parseObject(n.data, "login reply")
            if (login)
                setUserInfo(login)
            forgetSecrets()
            closeDialog("LoginDialog")
            break
        }
        case BizEV.CB_EV_CHECK_VERSION_POST:
            handleVersion(n.data)
            break
        case BizEV.CB_EV_NEED_LOGIN:
            showRegisterPrompt()
            break
        case BizEV.CB_EV_GET_TASKINFO_POST:
            showTaskPrompt(n.data, n.attach)
            break
        default:
            break
        }
    }

    function handleVersion(text) {
        var r = parseObject(text, "version reply")
        if (!r)
            return
        var v = r.version !== null && typeof r.version === "object" ? r.version : ({})
        var status = v.status !== undefined ? toInt(v.status) : -1
        if (status === 0 && r.mode === "quiet")
            return
        var props = {
            "version_str": status === 0 ? AppInfo.version : String(v.versionName === undefined ? "" : v.versionName),
            "promptText": String(v.modify === undefined ? "" : v.modify),
            "url": String(v.dowloadUrl === undefined ? "" : v.dowloadUrl),
            "md5": String(v.appMd5 === undefined ? "" : v.appMd5),
            "status": status
        }
        if (AppInfo.debugMode) {
            lastDialog = { "name": "UpdateDialog", "props": props, "opened": false }
            return
        }
        openDialog("UpdateDialog", props, placeOverWindow)
    }

    function planQuietCheck() {
        quietCheckDue = wallClock() + quietCheckDelay
        wakeQuietCheckIn(quietCheckDelay)
    }

    function wakeQuietCheckIn(ms) {
        quietCheckTimer.interval = Math.max(1, Math.ceil(ms))
        quietCheckTimer.restart()
    }

    // Early by the wall clock: sleep again for what is left.
    function quietCheckWoke() {
        var left = quietCheckDue - wallClock()
        if (left > 0)
            wakeQuietCheckIn(left)
        else
            quietCheck()
    }

    function quietCheck() {
        if (quietCheckDone)
            return
        quietCheckDone = true
        BizDelegate.requestNet(BizEV.CB_EV_CHECK_VERSION_POST, "quiet", AppInfo.version, versionCb)
    }

    // ---- errors ------------------------------------------------------------

    function errorMessage(text) {
        var e
        try {
            e = JSON.parse(text)
        } catch (x) {
            return text
        }
        if (e === null || typeof e !== "object" || e.errorcode === undefined)
            return text
        var message = AppInfo.error_info_code["code" + e.errorcode]
        if (message !== undefined)
            return message
        // A code the table does not know: the unknown error, with its number.
        var unknown = AppInfo.error_info_code["code-1"]
        return (unknown !== undefined ? unknown : qsTr("未知错误")) + " (" + e.errorcode + ")"
    }

    function showError(text) {
        lastError = errorMessage(text)
        if (mainWindow && mainWindow.infoBar)
            mainWindow.infoBar.showWarning(lastError, 6000, qsTr("提示"))
    }

    function errorTableText(code) {
        var message = AppInfo.error_info_code["code" + code]
        return message !== undefined ? message : errorMessage(JSON.stringify({ "errorcode": code }))
    }

    // ---- dialogs -------------------------------------------------------------

    // Each dialog of the account, prize and update features is made on first
    // use from its own file in res/components; a feature whose file is not
    // part of the build only leaves lastDialog and one console line.
    property var dialogs: ({})
    property var missingDialogs: ({})

    function dialog(name) {
        if (dialogs[name])
            return dialogs[name]
        if (missingDialogs[name])
            return null
        var component = Qt.createComponent(Resolver.toUrl("res/components/" + name + ".qml"))
        if (component.status !== Component.Ready) {
            var missing = missingDialogs
            missing[name] = true
            missingDialogs = missing
            console.warn("MainScreen: no", name + ":", component.errorString().trim())
            return null
        }
        var d = component.createObject(screen)
        if (!d)
            return null
        wireDialog(name, d)
        var cache = dialogs
        cache[name] = d
        dialogs = cache
        return d
    }

    function wireDialog(name, d) {
        if (name === "LoginDialog" && d.goRegister)
            d.goRegister.connect(function () {
                d.close()
                openRegisterDialog()
            })
        else if (name === "PrizeDialog" && d.accepted)
            d.accepted.connect(function () {
                BizDelegate.requestNet(BizEV.CB_EV_USER_PRIZE_GET, "", "", prizeCb)
            })
        else if (name === "UserInfoDialog" && d.modifyClicked)
            d.modifyClicked.connect(function () {
                var props = {}
                var keys = ["imageUrl", "userNickName", "sex", "phoneNo", "userName"]
                for (var i = 0; i < keys.length; ++i)
                    props[keys[i]] = d[keys[i]]
                // The profile dialog takes over, as it takes the focus.
                d.close()
                openDialog("UserInfoModifyDialog", props, placeOverWindow)
            })
    }

    // Opens a dialog with its properties set, placed by `place`.
    function openDialog(name, props, place) {
        lastDialog = { "name": name, "props": props || ({}), "opened": false }
        var d = dialog(name)
        if (!d)
            return null
        for (var key in props)
            d[key] = props[key]
        placeWith(d, place)
        if (typeof d.openDig === "function")
            d.openDig()
        else if (typeof d.open === "function")
            d.open()
        else
            d.visible = true
        lastDialog.opened = true
        return d
    }

    function closeDialog(name) {
        var d = dialogs[name]
        if (d && typeof d.close === "function")
            d.close()
    }

    // Calls a function of a dialog that has been made (and has it).
    function callDialog(name, fn) {
        var d = dialogs[name]
        if (d && typeof d[fn] === "function")
            d[fn]()
    }

    // After a sign-in or a registration: every password field and the SMS
    // and captcha codes of the account dialogs are emptied.
    function forgetSecrets() {
        callDialog("LoginDialog", "clearSecrets")
        callDialog("RegisterDialog", "clearSecrets")
    }

    // At sign-out: nobody else at the desk can sign in again with one click
    // or read the last user's data.
    function forgetUser() {
        callDialog("LoginDialog", "clearAll")
        callDialog("RegisterDialog", "clear")
        forgetSecrets()
        callDialog("UserInfoDialog", "forgetRecord")
    }

    // The panel under the avatar.  It never takes the keyboard, so it closes
    // on the user's gestures here rather than on its loss of activation.
    readonly property QtObject userPanel: dialogs["UserInfoDialog"] || null
    readonly property bool userPanelOpen: userPanel !== null && userPanel.visible

    function closeUserPanel() {
        closeDialog("UserInfoDialog")
    }

    // A dialog of the kit places itself with `place` each time it opens,
    // once its content for this opening is laid out; others are placed now.
    function placeWith(d, place) {
        if (!place)
            return
        if ("placement" in d)
            d.placement = place
        else
            place(d)
    }

    // Centred on the main window, 40 pixels above its centre.
    function placeOverWindow(d) {
        if ("centred" in d)
            d.centred = false
        var w = mainWindow
        if (!w)
            return
        d.x = w.x + Math.round((w.width - d.width) / 2)
        d.y = w.y + Math.round((w.height - d.height) / 2) - 40
    }

    // Centred on the screen, 20 pixels above its centre.
    function placeOnScreen(d) {
        if ("centred" in d)
            d.centred = false
        d.x = Math.round((Screen.width - d.width) / 2)
        d.y = Math.round((Screen.height - d.height) / 2) - 20
    }

    function openLoginDialog() {
        return openDialog("LoginDialog", {}, placeOverWindow)
    }

    function openRegisterDialog() {
        var d = dialog("RegisterDialog")
        if (d && typeof d.clear === "function")
            d.clear()
        return openDialog("RegisterDialog", {}, placeOverWindow)
    }

    function openPrizeDialog() {
        return openDialog("PrizeDialog", {}, placeOnScreen)
    }

    function openUserInfoDialog() {
        return openDialog("UserInfoDialog", {}, function (d) {
            var p = avatarBox.mapToGlobal(0, 0)
            d.x = Math.round(p.x - d.width / 2 + 14)
            d.y = Math.round(p.y + avatarBox.height + 6)
        })
    }

    function openPrompt(dialogItem) {
        placeWith(dialogItem, placeOverWindow)
        dialogItem.open()
    }

    function showRegisterPrompt() {
        promptDialog.promptText = qsTr("该功能只对注册用户开放，请去注册账号，初始注册用户送 500个银豆哦!")
        promptDialog.actionText = ""
        promptDialog.model = []
        promptDialog.action = registerAction
        lastDialog = { "name": "RegisterPrompt", "props": {}, "opened": true }
        openPrompt(promptDialog)
    }

    function showTaskPrompt(data, attach) {
        if (BizDelegate.user_type === 0) {
            showRegisterPrompt()
            return
        }
        var info = parseObject(data, "task information")
        if (!info)
            return
        var taskID = attach && attach.taskID !== undefined ? attach.taskID : undefined
        var actions = []
        if (Array.isArray(info.actions)) {
            for (var i = 0; i < info.actions.length; ++i) {
                var a = info.actions[i] || {}
                actions.push({ "buttonTitle": String(a.buttonTitle === undefined ? "" : a.buttonTitle),
                               "actionID": a.actionID, "taskID": taskID })
            }
        }
        promptDialog.title = qsTr("任务信息")
        promptDialog.promptText = info.message === undefined ? "" : String(info.message)
        promptDialog.actionText = ""
        promptDialog.model = actions
        promptDialog.action = taskActions
        lastDialog = { "name": "TaskPrompt", "props": { "actions": actions }, "opened": true }
        openPrompt(promptDialog)
    }

    function joinTask(taskID, actionID) {
        promptDialog.close()
        BizDelegate.requestNet(BizEV.CB_EV_JOIN_TASKINFO_POST, JSON.stringify({ "taskID": taskID, "actionID": actionID }),
                               "", joinTaskCb)
    }

    function showNote(text) {
        smallPrompt.promptText = text
        openPrompt(smallPrompt)
    }

    // ---- notices, menu, avatar ------------------------------------------------

    function showNotices(list) {
        var model = []
        for (var i = 0; i < list.length; ++i) {
            var n = list[i] || {}
            model.push({ "title": n.msg === undefined ? "" : String(n.msg), "url": n.link === undefined ? "" : String(n.link),
                         "action": toInt(n.action), "duration": Number(n.duration) || 0,
                         "startMode": toInt(n.startMode), "taskID": n.taskID })
        }
        noticeLine.model = model
        noticeLine.currentIndex = 0
        noticeLine.start()
    }

    function noticeClicked(notice) {
        if (!notice)
            return
        var mode = toInt(notice.startMode)
        if (mode === 0) {
            if (notice.title !== "" || notice.url !== "")
                BizDelegate.openWebUrl(notice.url)
        } else if (mode === 3) {
            taskCb.attach = { "taskID": notice.taskID }
            BizDelegate.requestNet(BizEV.CB_EV_GET_TASKINFO_POST, JSON.stringify({ "taskID": notice.taskID }), "", taskCb)
        }
    }

    function openMenuEntry(entry) {
        var start = toInt(entry.startMode)
        var visit = toInt(entry.visitMode)
        var url = entry.visitUrl === undefined ? "" : String(entry.visitUrl)
        if (start === 0 && visit === 0)
            BizDelegate.openWebUrl(url)
        else if (start === 1 && visit === 0)
            BizDelegate.openCef2(url)
        else if ((start === 0 || start === 1) && visit === 1)
            BizDelegate.requestNet(BizEV.CB_EV_URL_PARAMS_MD5_SIGN, JSON.stringify(menuSignData), url,
                                   start === 0 ? signForBrowserCb : signForViewerCb)
        else
            console.warn("MainScreen: menu entry with start mode", start, "and visit mode", visit, "is not served")
    }

    function avatarClicked() {
        var type = BizDelegate.user_type
        if (type < 0)
            BizDelegate.requestNet(BizEV.CB_EV_NET_CHECK, "", "")
        else if (type === 0)
            openLoginDialog()
        else if (userPanelOpen)
            closeUserPanel()
        else
            openUserInfoDialog()
    }

    function navigateTo(path) {
        if (pageRouter.currentPath !== path && pageAvailable(path))
            pageRouter.navigate(path)
    }

    // A page that asks for a restart (the software page's language) goes
    // through the guarded restart.
    Connections {
        target: pageRouter
        function onNavigated(path) {
            screen.closeUserPanel()
            var page = pageRouter.pageAt(path)
            if (page && page.restartRequested !== undefined && !screen.restartHooks[path]) {
                page.restartRequested.connect(screen.scheduleRestart)
                screen.restartHooks[path] = true
            }
        }
    }

    // ---- hub ---------------------------------------------------------------

    Connections {
        target: BizDelegate
        function onNotificationChanged() {
            screen.handleNotification(BizDelegate.notification)
        }
        function onErr_infoChanged() {
            if (BizDelegate.err_info !== "")
                screen.showError(BizDelegate.err_info)
        }
        function onUser_typeChanged() {
            if (BizDelegate.user_type === 0)
                screen.avatarSource = screen.guestAvatar
            if (screen.lastUserType === 1 && BizDelegate.user_type !== 1)
                screen.forgetUser()
            screen.lastUserType = BizDelegate.user_type
        }
    }
    // The user type as it was before its latest change: leaving 1 is a
    // sign-out.
    property int lastUserType: -1

    Timer {
        id: quietCheckTimer
        repeat: false
        onTriggered: screen.quietCheckWoke()
    }

    NetworkCB {
        id: versionCb
        onSuccess: function (result) {
            BizDelegate.notification = { "event": BizEV.CB_EV_CHECK_VERSION_POST, "data": result, "t": Date.now() }
        }
    }
    NetworkCB {
        id: taskCb
        onSuccess: function (result) {
            var r = screen.parseObject(result, "task reply")
            if (!r)
                return
            if (r.errorcode === 0) {
                BizDelegate.notification = { "event": BizEV.CB_EV_GET_TASKINFO_POST, "data": r.taskInfo,
                                             "attach": taskCb.attach, "t": Date.now() }
            } else {
                BizDelegate.err_info = ""
                BizDelegate.err_info = screen.errorTableText(r.errorcode)
            }
        }
    }
    NetworkCB {
        id: joinTaskCb
        onSuccess: function (result) {
            var r = screen.parseObject(result, "task join reply")
            if (r && r.errorcode === 0 && typeof r.goldCoin === "number" && typeof r.silverCoin === "number") {
                screen.setCoin(r.goldCoin, r.silverCoin)
                BizDelegate.requestNet(BizEV.CB_EV_GET_USERBLOCKS_POST, "", "", userBlocksCb)
            }
        }
    }
    NetworkCB {
        id: userBlocksCb
        onSuccess: function (result) {
            var r = screen.parseObject(result, "user blocks reply")
            if (!r || r.errorcode !== 0)
                return
            if (screen.gardenButtonItem && screen.gardenButtonItem.enabled) {
                screen.gardenButtonItem.checked = true
                screen.navigateTo("/garden")
            }
            // The decrypted field is the list, or an object that holds it.
            var blocks = Net.userBlockList(r.userBlocks)
            if (blocks === null) {
                console.warn("MainScreen: the user blocks reply holds no list of blocks")
                return
            }
            BizDelegate.uiEvent(BizEV.CB_EV_REFRESH_USERBLOCKS, { "userBlocks": blocks })
        }
    }
    NetworkCB {
        id: signForBrowserCb
        attachNumb: 0
        onSuccess: function (result) {
            BizDelegate.openWebUrl(result)
        }
    }
    NetworkCB {
        id: signForViewerCb
        attachNumb: 1
        onSuccess: function (result) {
            BizDelegate.openCef2(result)
        }
    }
    NetworkCB {
        id: prizeCb
        onSuccess: function (result) {
            console.log("prizeCb", result)
            var r
            try {
                r = JSON.parse(result)
            } catch (e) {
                return
            }
            if (r === null || typeof r !== "object")
                return
            if (r.errorcode === 0 && Number(r.prize) > 0) {
                screen.setCoin(0, r.silverCoin)
                screen.showNote(qsTr("恭喜你获得了") + r.prize + qsTr("个银豆"))
            } else if (r.errorcode === -207) {
                screen.showNote(qsTr("不需要奖励"))
            } else if (r.errorcode === -208) {
                screen.showNote(qsTr("已经获得了奖励"))
            }
        }
    }

    // ---- surface -------------------------------------------------------------

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.dark ? "#70B0D7FE" : "#B0D7FE" }
            GradientStop { position: 1; color: Theme.dark ? "#40EEF4FF" : "#EEF4FF" }
        }
    }

    // The app bar's row; the window's own bar underneath moves the window.
    Item {
        id: bar
        objectName: "appBarRow"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 50

        RowLayout {
            anchors.fill: parent
            spacing: 0
            Item { Layout.preferredWidth: 12 }
            Image {
                id: logo
                objectName: "logo"
                Layout.preferredWidth: 48
                Layout.preferredHeight: 48
                fillMode: Image.PreserveAspectFit
                source: screen.logoSource
                sourceSize: Qt.size(96, 96)
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: BizDelegate.openWebUrl(screen.logoHomeUrl)
                }
            }
            Item { Layout.preferredWidth: 4 }
            Text {
                objectName: "titleText"
                text: screen.barTitle !== "" ? screen.barTitle : qsTr("AI智能语音鼠标")
                // The backend's texts are shown as they are, never as markup.
                textFormat: Text.PlainText
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: Theme.textColor
                elide: Text.ElideRight
                Layout.maximumWidth: 220
            }
            Item { Layout.fillWidth: true }
            Rectangle {
                id: noticePane
                objectName: "noticePane"
                Layout.preferredWidth: 304
                Layout.preferredHeight: 26
                radius: 3
                color: Qt.rgba(201 / 255, 228 / 255, 1, 0.5)
                border.width: 1
                border.color: Theme.dark ? Qt.rgba(0, 0, 0, 0.4) : Qt.rgba(1, 1, 1, 0.4)
                Icon {
                    id: volumeIcon
                    anchors.left: parent.left
                    anchors.leftMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                    iconSource: FluentIcons.graph_Volume
                    iconSize: 14
                    iconColor: Theme.primaryColor
                }
                CoolMarquee {
                    id: noticeLine
                    anchors.left: volumeIcon.right
                    anchors.leftMargin: 4
                    anchors.right: parent.right
                    anchors.rightMargin: 4
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    speedFactor: 30
                    layoutDirection: Qt.RightToLeft
                    delegate: Button {
                        flat: true
                        padding: 0
                        height: 26
                        font.pixelSize: 10
                        opacity: 0.6
                        text: modelData && modelData.title !== undefined ? modelData.title : ""
                        background: Item {}
                        contentItem: Text {
                            text: parent.text
                            textFormat: Text.PlainText
                            font: parent.font
                            color: Theme.primaryColor
                            verticalAlignment: Text.AlignVCenter
                        }
                        onClicked: screen.noticeClicked(modelData)
                    }
                }
            }
            Item { Layout.preferredWidth: 25 }
            Item {
                id: avatarBox
                objectName: "avatar"
                Layout.preferredWidth: 30
                Layout.preferredHeight: 30
                RoundImage {
                    objectName: "avatarImage"
                    anchors.centerIn: parent
                    width: 28
                    height: 28
                    radius: 14
                    source: screen.avatarSource
                    sourceSize: Qt.size(56, 56)
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 15
                    color: "transparent"
                    border.width: avatarArea.containsMouse ? 1 : 0
                    border.color: Theme.primaryColor
                }
                MouseArea {
                    id: avatarArea
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: screen.avatarClicked()
                }
            }
            Item { Layout.preferredWidth: 20 }
            IconButton {
                id: pinButton
                objectName: "pinButton"
                Layout.preferredWidth: 24
                Layout.preferredHeight: 24
                iconSource: FluentIcons.graph_Pin
                iconSize: 12
                readonly property bool pinned: screen.mainWindow ? screen.mainWindow.stayTop : false
                iconColor: pinned ? Theme.primaryColor : Theme.textColor
                text: pinned ? qsTr("取消置顶") : qsTr("置顶")
                onClicked: screen.mainWindow.stayTop = !screen.mainWindow.stayTop
            }
            Item { Layout.preferredWidth: 10 }
            IconButton {
                id: minimizeButton
                objectName: "minimizeButton"
                Layout.preferredWidth: 24
                Layout.preferredHeight: 24
                iconSource: FluentIcons.graph_ChromeMinimize
                iconSize: 10
                text: qsTr("最小化")
                onClicked: screen.mainWindow.showMinimized()
            }
            Item { Layout.preferredWidth: 10 }
            IconButton {
                id: closeButton
                objectName: "screenCloseButton"
                Layout.preferredWidth: 24
                Layout.preferredHeight: 24
                iconSource: FluentIcons.graph_ChromeClose
                iconSize: 10
                hoverIconColor: "#FFFFFF"
                text: qsTr("关闭")
                background: Rectangle {
                    radius: Theme.radius
                    color: closeButton.pressed ? Qt.darker(Colors.red.normal, 1.1)
                         : closeButton.hovered ? Colors.red.normal : "transparent"
                }
                onClicked: {
                    if (Qt.platform.os === "osx")
                        screen.mainWindow.showMinimized()
                    else
                        screen.mainWindow.hide()
                }
            }
            Item { Layout.preferredWidth: 12 }
        }
    }

    // The navigation, the server's menu, the QR code and the status row.
    ButtonGroup {
        id: navGroup
        exclusive: true
    }

    ColumnLayout {
        id: leftPane
        objectName: "leftPane"
        anchors.left: parent.left
        anchors.top: bar.bottom
        anchors.topMargin: 25
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        width: 132
        spacing: 5

        Repeater {
            id: navButtons
            model: [
                { "path": "/dev", "label": qsTr("鼠标设置"), "icon": FluentIcons.graph_Mouse },
                { "path": "/ai", "label": qsTr("智能设置"), "icon": FluentIcons.graph_Robot },
                { "path": "/soft", "label": qsTr("软件设置"), "icon": FluentIcons.graph_Settings },
                { "path": "/garden", "label": qsTr("我的菜园"), "icon": FluentIcons.graph_Construction }
            ]
            CheckButton {
                id: navButton
                objectName: "nav" + modelData.path.replace("/", "_")
                Layout.preferredHeight: 36
                Layout.fillWidth: true
                Layout.leftMargin: 12
                text: modelData.label
                icoName: modelData.icon
                ButtonGroup.group: navGroup
                checked: index === 0
                // The page is compiled to tell whether it is part of the build
                // only once the entry can be enabled: not before the first
                // screen shows, while the user state is still unknown.
                enabled: BizDelegate.user_type > -1 && screen.pageAvailable(modelData.path)
                opacity: enabled ? 1 : 0.45
                onClicked: screen.navigateTo(modelData.path)
                Component.onCompleted: {
                    if (modelData.path === "/garden")
                        screen.gardenButtonItem = navButton
                }
            }
        }

        Repeater {
            id: menuButtons
            model: screen.menuList
            CheckButton {
                objectName: "menu_" + index
                Layout.preferredHeight: 36
                Layout.fillWidth: true
                Layout.leftMargin: 12
                text: modelData && modelData.name !== undefined ? String(modelData.name) : ""
                icoName: FluentIcons.graph_Cloud
                onClicked: {
                    screen.openMenuEntry(modelData)
                    // Menu entries are no pages: the entry does not stay selected.
                    checked = false
                }
            }
        }

        Item { Layout.fillHeight: true }

        Item {
            objectName: "qrBlock"
            Layout.fillWidth: true
            Layout.leftMargin: 6
            Layout.preferredHeight: 120
            visible: screen.qrMemo !== ""
            QrCode {
                id: qr
                anchors.top: parent.top
                anchors.horizontalCenter: parent.horizontalCenter
                width: 96
                height: 96
                text: screen.qrCodeUrl
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: BizDelegate.openWebUrl(screen.qrCodeUrl)
                }
            }
            Text {
                anchors.top: qr.bottom
                anchors.topMargin: 4
                anchors.left: parent.left
                anchors.right: parent.right
                horizontalAlignment: Text.AlignHCenter
                text: screen.qrMemo
                textFormat: Text.PlainText
                font.pixelSize: 10
                color: Theme.textColor
                elide: Text.ElideRight
            }
        }

        Item { Layout.fillHeight: true }

        // The connection state and the battery level stay together on one
        // line; the two connection icons go on a line above them when the
        // language's words leave no room beside them.
        Flow {
            id: statusRow
            objectName: "statusRow"
            Layout.leftMargin: 12
            Layout.preferredWidth: 132 - 12 - 4
            spacing: 3
            readonly property int ble: BizDelegate.ble_conn_state
            readonly property int hid: BizDelegate.hid_conn_state
            readonly property bool connected: ble === 3 || hid === 3
            readonly property color text: Theme.textColor
            readonly property color faint: Qt.rgba(text.r, text.g, text.b, 0.2)
            Icon {
                objectName: "bleIcon"
                height: 18
                iconSource: FluentIcons.graph_Bluetooth
                iconSize: 16
                iconColor: parent.ble === 3 ? Theme.primaryColor : parent.ble === 0 ? parent.faint : parent.text
            }
            Icon {
                objectName: "usbIcon"
                height: 18
                iconSource: parent.hid === 0 ? FluentIcons.graph_USB : FluentIcons.graph_Connected
                iconSize: 16
                iconColor: parent.hid === 3 ? Theme.primaryColor : parent.hid === 0 ? parent.faint : parent.text
            }
            Row {
                objectName: "stateGroup"
                spacing: 3
                Text {
                    objectName: "connectionText"
                    height: 18
                    text: statusRow.connected ? qsTr("已连接") : qsTr("未连接")
                    font.pixelSize: 11
                    verticalAlignment: Text.AlignVCenter
                    color: statusRow.connected ? Theme.primaryColor : Qt.rgba(0, 0, 0, 0.5)
                }
                Row {
                    objectName: "batteryGroup"
                    visible: BizDelegate.battery_level !== 0
                    spacing: 3
                    Icon {
                        objectName: "batteryIcon"
                        height: 18
                        iconSource: FluentIcons.battery(BizDelegate.battery_level)
                        iconSize: 16
                        iconColor: Theme.primaryColor
                        rotation: 90
                    }
                    Text {
                        objectName: "batteryText"
                        height: 18
                        text: BizDelegate.battery_level + "%"
                        font.pixelSize: 11
                        verticalAlignment: Text.AlignVCenter
                        color: Theme.primaryColor
                    }
                }
            }
        }
    }

    // The fourth navigation entry, which a joined task selects.
    property Item gardenButtonItem: null

    Rectangle {
        id: pageArea
        objectName: "pageArea"
        anchors.left: leftPane.right
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        radius: 7
        color: Theme.dark ? Qt.rgba(0, 0, 0, 0.45) : Qt.rgba(1, 1, 1, 0.85)
        clip: true
        PageRouter {
            id: pageRouter
            anchors.fill: parent
            routes: screen.pageRoutes
        }
    }

    // ---- permission poll ----------------------------------------------------

    // Every 3 s until the desktop has all three capabilities (simulated
    // paste, Bluetooth, screen grab); a warning bar while one is missing.
    PermissionBar {
        id: permissionBar
        objectName: "permissionBar"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 40
        z: 1000
    }

    // ---- prompts -------------------------------------------------------------

    PromptDialog {
        id: promptDialog
    }
    Component {
        id: registerAction
        RadiusButton {
            objectName: "registerButton"
            width: 108
            height: 24
            text: qsTr("还没账号？去注册")
            onClicked: {
                promptDialog.close()
                screen.openRegisterDialog()
            }
        }
    }
    Component {
        id: taskActions
        Row {
            property var model: []
            spacing: 8
            Repeater {
                model: parent.model
                RadiusButton {
                    objectName: "taskAction_" + index
                    height: 24
                    text: modelData.buttonTitle
                    onClicked: screen.joinTask(modelData.taskID, modelData.actionID)
                }
            }
        }
    }

    PromptDialog {
        id: smallPrompt
        objectName: "notePrompt"
        title: qsTr("提示")
        action: Component {
            RadiusButton {
                width: 100
                height: 24
                text: qsTr("确定")
                onClicked: smallPrompt.close()
            }
        }
    }

    // The bar's clickable items take their clicks instead of moving the window.
    property bool hitTestRegistered: false
    function registerHitTest() {
        if (hitTestRegistered || !mainWindow || typeof mainWindow.setHitTestVisible !== "function")
            return
        hitTestRegistered = true
        var items = [logo, noticePane, avatarBox, pinButton, minimizeButton, closeButton]
        for (var i = 0; i < items.length; ++i)
            mainWindow.setHitTestVisible(items[i])
    }
    onMainWindowChanged: registerHitTest()

    // While the user panel is open, a press anywhere in the main window, the
    // app bar included, closes it, except on the avatar, whose click closes
    // it; the press goes on to what lies under it.
    MouseArea {
        id: userPanelDismiss
        objectName: "userPanelDismiss"
        parent: screen.mainWindow ? screen.mainWindow.contentItem : screen
        anchors.fill: parent
        // Above the window's app bar and info bar.
        z: 100000
        enabled: screen.userPanelOpen
        acceptedButtons: Qt.AllButtons
        onPressed: {
            if (!avatarBox.contains(avatarBox.mapFromItem(userPanelDismiss, mouse.x, mouse.y)))
                screen.closeUserPanel()
            mouse.accepted = false
        }
    }

    Component.onCompleted: {
        lastUserType = BizDelegate.user_type
        registerHitTest()
        pageRouter.navigate("/dev")
        BizDelegate.openDev()
    }
}
