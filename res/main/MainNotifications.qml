import QtQml 2.15
import Tobrin 1.0
import "qrc:/qt/qml/Tobrin/res/main/main_util.js" as Main

// The main screen's reading of the hub's notification map, assigned as a
// whole for every notification: one function per kind of notification, each
// turning the payload into what it asks of its host.  Any other event is
// ignored.  The host is the main screen (or a test's stand-in) and offers:
//   hideWindow()                      setDevRegInfo(text), restartScheduled
//   planQuietCheck()                  setCoin(gold, silver), goldCoin, silverCoin
//   showNotices(list)                 openPrizeDialog()
//   setUserType(type)                 setUserInfo(record), forgetSecrets()
//   closeDialog(name)                 openUpdateDialog(props), noteDialog(name, props)
//   showRegisterPrompt()              showTaskPrompt(info, attach)
QtObject {
    id: handler

    property QtObject host: null

    readonly property int upToDate: 0
    readonly property int noStatus: -1

    function handle(n) {
        if (!n || n.event === undefined || !host)
            return
        switch (Number(n.event)) {
        case BizEV.CB_EV_AUTO_BOOT:
            autoStarted(n)
            break
        case BizEV.CB_EV_REG_INFO_POST:
            registrationInfo(n)
            break
        case BizEV.CB_EV_SUBMIT_USER_CONSUMED_AI_POST:
            usageSubmitted(n)
            break
        case BizEV.CB_EV_COIN_NOT_ENOUGH:
            coinsRanOut()
            break
        case BizEV.CB_EV_LOGOUT_USER_INFO_POST:
            signedOut(n)
            break
        case BizEV.CB_EV_GET_USER_INFO_POST:
            registered(n)
            break
        case BizEV.CB_EV_LOGIN_BY_NAME_POST:
        case BizEV.CB_EV_LOGIN_BY_PHONE_POST:
            signedIn(n)
            break
        case BizEV.CB_EV_CHECK_VERSION_POST:
            versionReply(n)
            break
        case BizEV.CB_EV_NEED_LOGIN:
            host.showRegisterPrompt()
            break
        case BizEV.CB_EV_GET_TASKINFO_POST:
            taskInfo(n)
            break
        default:
            break
        }
    }

    // Started at login: the main window stays hidden.
    function autoStarted(n) {
        if (n.isAutoStart)
            host.hideWindow()
    }

    function registrationInfo(n) {
        host.setDevRegInfo(n.data)
        if (n.checkUpdate && !host.restartScheduled)
            host.planQuietCheck()
    }

    // The usage reply's notices show when the first one has a text.
    function usageSubmitted(n) {
        host.setCoin(n.gold, n.silver)
        var usage = Main.parseObject(n.data, "usage reply")
        if (usage && Array.isArray(usage.notifications) && usage.notifications.length > 0
                && usage.notifications[0] && typeof usage.notifications[0].msg === "string")
            host.showNotices(usage.notifications)
    }

    // The prize draw only when no coin of either kind is left.
    function coinsRanOut() {
        if (host.silverCoin <= 0 && host.goldCoin <= 0)
            host.openPrizeDialog()
    }

    function signedOut(n) {
        var logout = Main.parseObject(n.data, "logout reply")
        if (!logout)
            return
        host.setCoin(logout.goldCoin, logout.silverCoin)
        host.setUserType(logout.userType)
    }

    // The user record after a registration.
    function registered(n) {
        var user = Main.parseObject(n.data, "user information")
        if (user)
            host.setUserInfo(user)
        host.forgetSecrets()
    }

    function signedIn(n) {
        var login = Main.parseObject(n.data, "login reply")
        if (login)
            host.setUserInfo(login)
        host.forgetSecrets()
        host.closeDialog("LoginDialog")
    }

    // Nothing new after a quiet check shows nothing; otherwise the update
    // dialog shows the record (or the own version when nothing is new),
    // unless the program runs in debug mode.
    function versionReply(n) {
        var r = Main.parseObject(n.data, "version reply")
        if (!r)
            return
        var v = r.version !== null && typeof r.version === "object" ? r.version : ({})
        var status = v.status !== undefined ? Main.toInt(v.status) : noStatus
        if (status === upToDate && r.mode === "quiet")
            return
        var props = {
            "version_str": status === upToDate ? AppInfo.version : asText(v.versionName),
            "promptText": asText(v.modify),
            "url": asText(v.dowloadUrl),
            "md5": asText(v.appMd5),
            "status": status
        }
        if (AppInfo.debugMode)
            host.noteDialog("UpdateDialog", props)
        else
            host.openUpdateDialog(props)
    }

    // A guest is asked to register instead.
    function taskInfo(n) {
        if (BizDelegate.user_type === HubState.UserGuest)
            host.showRegisterPrompt()
        else
            host.showTaskPrompt(n.data, n.attach)
    }

    function asText(value) {
        return String(value === undefined ? "" : value)
    }

    property Connections hubLink: Connections {
        target: BizDelegate
        function onNotificationChanged() {
            handler.handle(BizDelegate.notification)
        }
    }
}
