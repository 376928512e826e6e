import QtQuick 2.15
import QtQuick.Window 2.15
import Tobrin 1.0
import Tobrin.Kit 1.0

// The main screen: the content of the main window.  This file places its
// parts: the app bar (logo, title, notices, avatar, window buttons), the left
// pane (navigation, the server's menu, the QR code, the device status), the
// current page and the permission bar.  The parts behind them are joined
// here: the user and device state (MainSession), the hub's notification map
// (MainNotifications), the quiet version check, the error bar, the notices'
// and menu's links, the prompts and the dialog host.  The names forwarded
// below are the ones the pages, the notification handler and the tests use.
Item {
    id: screen
    objectName: "mainScreen"

    readonly property var mainWindow: Window.window

    // The user and the device's registration information.
    property alias goldCoin: session.goldCoin
    property alias silverCoin: session.silverCoin
    property alias barTitle: session.barTitle
    property alias logoSource: session.logoSource
    property alias logoHomeUrl: session.logoHomeUrl
    property alias qrCodeUrl: session.qrCodeUrl
    property alias qrMemo: session.qrMemo
    property alias menuList: session.menuList
    property alias menuSignData: session.menuSignData
    property alias avatarSource: session.avatarSource
    property alias restartScheduled: session.restartScheduled

    // The quiet version check; the wall clock in milliseconds since the
    // epoch, which tests replace.
    property alias quietCheckDelay: versionCheck.delay
    property alias quietCheckDone: versionCheck.done
    property alias quietCheckDue: versionCheck.due
    readonly property alias quietCheckTimer: versionCheck.timer
    property var wallClock: function () { return Date.now() }

    // The last error shown, the dialogs and the last dialog asked for.
    readonly property alias lastError: errorBar.lastError
    property alias lastDialog: dialogHost.lastDialog
    readonly property alias dialogs: dialogHost.dialogs
    readonly property alias userPanel: dialogHost.userPanel
    readonly property alias userPanelOpen: dialogHost.userPanelOpen

    readonly property alias pages: pageRouter
    readonly property alias marquee: bar.marquee
    readonly property alias prompt: prompts.prompt
    readonly property alias notePrompt: prompts.notePrompt
    // The prize draw's reply handler (the prize dialog's accept sends it).
    readonly property alias prizeCallback: prompts.prizeCallback

    readonly property var pageRoutes: ({
        "/dev": Resolver.toUrl("res/Page_dev.qml"),
        "/ai": Resolver.toUrl("res/Page_ai.qml"),
        "/soft": Resolver.toUrl("res/Page_soft.qml"),
        "/garden": Resolver.toUrl("res/Page_garden.qml")
    })
    // Paths whose page's restart request is connected.
    property var restartHooks: ({})

    // ---- navigation and the avatar -------------------------------------------

    function pageAvailable(path) {
        var address = pageRoutes[path]
        if (address === undefined)
            return false
        var component = Qt.createComponent(address, Component.PreferSynchronous)
        return component.status === Component.Ready
    }

    function navigateTo(path) {
        if (pageRouter.currentPath !== path && pageAvailable(path))
            pageRouter.navigate(path)
    }

    // The garden page, selected in the navigation as if clicked.
    function openGarden() {
        var entry = leftPane.gardenButton
        if (entry && entry.enabled) {
            entry.checked = true
            navigateTo("/garden")
        }
    }

    function avatarClicked() {
        var type = BizDelegate.user_type
        if (type <= HubState.UserUnknown)
            BizDelegate.requestNet(BizEV.CB_EV_NET_CHECK, "", "")
        else if (type === HubState.UserGuest)
            dialogHost.openLoginDialog()
        else if (userPanelOpen)
            dialogHost.closeUserPanel()
        else
            dialogHost.openUserInfoDialog()
    }

    function hideWindow() {
        if (mainWindow)
            mainWindow.hide()
    }

    // ---- forwarded to the parts ------------------------------------------------

    function setCoin(g, s) { session.setCoin(g, s) }
    function setUserInfo(d) { session.setUserInfo(d) }
    function setUserType(type) { session.setUserType(type) }
    function setDevRegInfo(text) { session.setDevRegInfo(text) }
    function scheduleRestart() { session.scheduleRestart() }
    function planQuietCheck() { versionCheck.plan() }
    function showError(text) { errorBar.showError(text) }
    function showNotices(list) { links.showNotices(list) }
    function noticeClicked(notice) { links.noticeClicked(notice) }
    function openMenuEntry(entry) { links.openMenuEntry(entry) }
    function showRegisterPrompt() { prompts.showRegisterPrompt() }
    function showTaskPrompt(data, attach) { prompts.showTaskPrompt(data, attach) }
    function showNote(text) { prompts.showNote(text) }
    function dialog(name) { return dialogHost.dialog(name) }
    function openDialog(name, props, place) { return dialogHost.openDialog(name, props, place) }
    function closeDialog(name) { dialogHost.closeDialog(name) }
    function callDialog(name, fn) { dialogHost.callDialog(name, fn) }
    function noteDialog(name, props) { dialogHost.note(name, props, false) }
    function openUpdateDialog(props) { dialogHost.openUpdateDialog(props) }
    function openPrizeDialog() { dialogHost.openPrizeDialog() }
    function forgetSecrets() { dialogHost.forgetSecrets() }
    function closeUserPanel() { dialogHost.closeUserPanel() }

    // ---- the parts behind the surface ------------------------------------------

    MainSession {
        id: session
        window: screen.mainWindow
        onNoticesArrived: function (list) { links.showNotices(list) }
        onSignedOut: dialogHost.forgetUser()
    }
    MainNotifications {
        id: notifications
        host: screen
    }
    MainVersionCheck {
        id: versionCheck
        wallClock: screen.wallClock
    }
    MainErrors {
        id: errorBar
        window: screen.mainWindow
    }
    MainLinks {
        id: links
        marquee: bar.marquee
        errors: errorBar
        signData: session.menuSignData
    }
    MainDialogHost {
        id: dialogHost
        parentItem: screen
        mainWindow: screen.mainWindow
        avatar: bar.avatar
        prizeCallback: prompts.prizeCallback
    }
    MainPrompts {
        id: prompts
        dialogs: dialogHost
        host: screen
    }

    // A page that asks for a restart (the software page's language) goes
    // through the guarded restart.
    Connections {
        target: pageRouter
        function onNavigated(path) {
            dialogHost.closeUserPanel()
            var page = pageRouter.pageAt(path)
            if (page && page.restartRequested !== undefined && !screen.restartHooks[path]) {
                page.restartRequested.connect(screen.scheduleRestart)
                screen.restartHooks[path] = true
            }
        }
    }

    // ---- surface -----------------------------------------------------------------

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.dark ? "#70B0D7FE" : "#B0D7FE" }
            GradientStop { position: 1; color: Theme.dark ? "#40EEF4FF" : "#EEF4FF" }
        }
    }

    // The app bar's row; the window's own bar underneath moves the window.
    MainAppBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        window: screen.mainWindow
        title: screen.barTitle
        logoSource: screen.logoSource
        logoHomeUrl: screen.logoHomeUrl
        avatarSource: screen.avatarSource
        onAvatarClicked: screen.avatarClicked()
        onNoticeClicked: function (notice) { screen.noticeClicked(notice) }
    }

    MainSidePane {
        id: leftPane
        anchors.left: parent.left
        anchors.top: bar.bottom
        anchors.topMargin: 25
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        host: screen
        menuList: screen.menuList
        qrCodeUrl: screen.qrCodeUrl
        qrMemo: screen.qrMemo
        onPageChosen: function (path) { screen.navigateTo(path) }
        onMenuEntryChosen: function (entry) { screen.openMenuEntry(entry) }
    }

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

    // Every 3 s until the desktop has all three capabilities (simulated
    // paste, Bluetooth, screen grab); a warning bar while one is missing.
    PermissionBar {
        id: permissionBar
        objectName: "permissionBar"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 40
        z: 1000
    }

    // The bar's clickable items take their clicks instead of moving the window.
    property bool hitTestRegistered: false
    function registerHitTest() {
        if (hitTestRegistered || !mainWindow || typeof mainWindow.setHitTestVisible !== "function")
            return
        hitTestRegistered = true
        var items = bar.hitTestItems
        for (var i = 0; i < items.length; ++i)
            mainWindow.setHitTestVisible(items[i])
    }
    onMainWindowChanged: registerHitTest()

    UserPanelCloser {
        objectName: "userPanelDismiss"
        parent: screen.mainWindow ? screen.mainWindow.contentItem : screen
        dialogs: dialogHost
        avatar: bar.avatar
    }

    Component.onCompleted: {
        registerHitTest()
        pageRouter.navigate("/dev")
        BizDelegate.openDev()
    }
}
