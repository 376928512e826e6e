import QtQml 2.15
import Tobrin 1.0
import Tobrin.Kit 1.0
import "qrc:/qt/qml/Tobrin/res/components/net_util.js" as Net
import "qrc:/qt/qml/Tobrin/res/main/main_util.js" as Main

// What the main screen keeps of the user and the device: the coin balance
// (also pushed to the hub and the library), the user type and the avatar,
// and what the device's registration information sets: the bar's title and
// logo, the QR code, the menu with its signing data, the notices and the
// language.  A language other than the running one restarts the program,
// once.
QtObject {
    id: session

    // The main window, whose title the registration information sets.
    property var window: null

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

    // Set once the restart into another language is scheduled: nothing more
    // of the registration information is applied then.
    property bool restartScheduled: false

    // The user type as it was before its latest change: leaving the
    // registered user is a sign-out.
    property int lastUserType: HubState.UserUnknown

    readonly property int manSex: 1

    readonly property string guestAvatar: "qrc:/qt/qml/Tobrin/res/imgs/default_guest.png"
    readonly property string manAvatar: "qrc:/qt/qml/Tobrin/res/imgs/default_man.png"
    readonly property string womanAvatar: "qrc:/qt/qml/Tobrin/res/imgs/default_woman.png"

    // The registration information brought a list of notices.
    signal noticesArrived(var list)
    // The user type left 1: whatever the last user typed or saw goes.
    signal signedOut()

    // Pictures from the backend load only from web addresses.
    function userAvatar(d) {
        return Net.webImage(d.imageUrl, Main.toInt(d.sex) === manSex ? manAvatar : womanAvatar)
    }

    function setCoin(g, s) {
        goldCoin = Main.toInt(g)
        silverCoin = Main.toInt(s)
        SettingsHelper.setCoin(goldCoin, silverCoin)
        BizDelegate.coin = goldCoin + silverCoin
    }

    function setUserInfo(d) {
        setCoin(d.goldCoin, d.silverCoin)
        BizDelegate.user_type = HubState.UserRegistered
        avatarSource = userAvatar(d)
    }

    function setUserType(type) {
        BizDelegate.user_type = Main.toInt(type)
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
        var d = Main.parseObject(text, "registration information")
        if (!d)
            return
        BizDelegate.dev_reg_info = d
        setCoin(d.goldCoin, d.silverCoin)
        if (typeof d.model === "string")
            BizDelegate.usbmic_lock = !(d.model.indexOf("-UA") >= 0 || d.model.indexOf("-DA") >= 0)
        if (typeof d.lang === "string" && applyLanguage(d.lang))
            return
        applyUser(d)
        applyBranding(d)
        menuList = Array.isArray(d.menuList) ? d.menuList : []
        menuSignData = { "agentID": d.agentID, "partnerkey": d.partnerkey, "sn": BizDelegate.sn }
        if (Array.isArray(d.notifications) && d.notifications.length > 0)
            noticesArrived(d.notifications)
    }

    // Saves the device's language; true when the restart into it is
    // scheduled.
    function applyLanguage(lang) {
        var locale = lang.replace(/-/g, "_") === "zh_CN" ? "zh_CN" : "en_US"
        SettingsHelper.saveLocale(locale)
        BizDelegate.lang_lock = true
        if (locale === AppInfo.locale)
            return false
        // Only a locale that reads back restarts: when the settings cannot be
        // written the new process would come back in the old language and
        // restart again.
        if (SettingsHelper.savedLocale() === locale) {
            scheduleRestart()
            return true
        }
        console.warn("MainScreen: the language", locale, "could not be saved; it applies at a later start")
        return false
    }

    function applyUser(d) {
        BizDelegate.user_type = Main.toInt(d.userType)
        if (BizDelegate.user_type === HubState.UserGuest)
            avatarSource = guestAvatar
        else if (BizDelegate.user_type === HubState.UserRegistered)
            avatarSource = userAvatar(d)
    }

    function applyBranding(d) {
        qrCodeUrl = typeof d.qrCodeUrl === "string" ? d.qrCodeUrl : ""
        qrMemo = typeof d.qrMemo === "string" ? d.qrMemo : ""
        barTitle = typeof d.title === "string" ? d.title : ""
        if (barTitle !== "" && window)
            window.title = barTitle
        logoSource = Net.webImage(d.logoIconUrl)
        logoHomeUrl = typeof d.logoHomeUrl === "string" ? d.logoHomeUrl : ""
    }

    property Connections hubLink: Connections {
        target: BizDelegate
        function onUser_typeChanged() {
            if (BizDelegate.user_type === HubState.UserGuest)
                session.avatarSource = session.guestAvatar
            if (session.lastUserType === HubState.UserRegistered && BizDelegate.user_type !== HubState.UserRegistered)
                session.signedOut()
            session.lastUserType = BizDelegate.user_type
        }
    }

    Component.onCompleted: lastUserType = BizDelegate.user_type
}
