import QtQuick 2.15
import QtQuick.Window 2.15
import Qt.labs.platform 1.1 as Platform
import Tobrin 1.0
import Tobrin.Kit 1.0

// The main window and the tray icon.  Closing the window through the window
// system ends the program; hiding it keeps the program in the tray.
FramelessWindow {
    id: window
    width: 820
    height: 520
    fixSize: true
    visible: true
    fitsAppBarWindows: true
    launchMode: WindowRouter.singleInstance
    // A url value: the window loads it as the source of its content.
    initialItem: Resolver.toUrl("res/MainScreen.qml")
    title: "Pellaro"
    // The main screen draws the bar's row (logo, title, notices, avatar and
    // its own buttons); the kit's bar underneath only moves the window.
    appBar.height: 50
    appBar.title: ""
    appBar.showIcon: false
    appBar.showMinimize: false
    appBar.showMaximize: false
    appBar.showClose: false

    // The hub, once the program registers it; the window works without it.
    readonly property QtObject hub: typeof BizDelegate !== "undefined" ? BizDelegate : null
    // The tray's version-check callback (made on first use).
    property QtObject updateCallback: null
    readonly property alias tray: trayIcon
    readonly property alias trayMenu: trayMenu

    // Shown, out of the minimised state, raised and given the focus.
    function restoreAndRaise() {
        if (window.visibility === Window.Minimized)
            window.showNormal()
        else if (!window.visible)
            window.show()
        window.raise()
        window.requestActivate()
    }

    function bringToFront() {
        restoreAndRaise()
        if (Qt.platform.os !== "osx" && hub)
            hub.activateWindow(window)
    }

    function showFromTray() {
        restoreAndRaise()
    }

    // The per-request callback type comes with the hub, so it is made here
    // from text rather than declared: the window must load without it.
    function makeUpdateCallback() {
        if (updateCallback)
            return updateCallback
        try {
            updateCallback = Qt.createQmlObject("import Tobrin 1.0; NetworkCB {}", window, "MainWindow.updateCallback")
        } catch (e) {
            console.warn("MainWindow: no update check without the hub:", e.message || e)
            return null
        }
        updateCallback.success.connect(function (text) {
            if (window.hub)
                window.hub.postNotice(BizEV.CB_EV_CHECK_VERSION_POST, { "data": text })
        })
        return updateCallback
    }

    function checkUpdate() {
        showFromTray()
        var callback = makeUpdateCallback()
        if (!hub || !callback)
            return
        hub.requestNet(BizEV.CB_EV_CHECK_VERSION_POST, "", AppInfo.version, callback)
    }

    function quit() {
        WindowRouter.exit(0)
        if (Qt.platform.os === "osx" && hub)
            hub.macosTrayExit(0)
    }

    onClosing: function (close) {
        close.accepted = false
        WindowRouter.exit(0)
    }

    Connections {
        target: window.hub
        ignoreUnknownSignals: true
        function onMain_activate_windowChanged() {
            window.bringToFront()
        }
    }

    // The tray's context menu is a popup of its own that no window's shortcut
    // context covers, so the quit item's shortcut is taken here while it is open.
    property bool trayMenuOpen: false
    Shortcut {
        sequence: "Ctrl+Q"
        context: Qt.ApplicationShortcut
        enabled: window.trayMenuOpen
        onActivated: window.quit()
    }

    readonly property url trayIconSource: "qrc:/qt/qml/Tobrin/logo_win.png"
    // The tray's picture loaded on its own, to tell whether the tray has one:
    // without it the tray entry would be invisible.
    readonly property Image trayIconProbe: Image {
        source: window.trayIconSource
    }

    Platform.SystemTrayIcon {
        id: trayIcon
        objectName: "trayIcon"
        // The icon goes in through the plain url property once the tray is
        // complete (its picture then loads at once), and the tray is shown
        // after it: a tray shown from its declaration is shown before its
        // picture loads, and an icon-less tray only warns.  The grouped
        // `icon` is a value type, and a script that writes or reads it now
        // and then fails with "Type QQuickPlatformIcon is not a value type"
        // (more often on a loaded machine), which left the tray without an
        // icon; nothing here touches it.
        visible: false
        Component.onCompleted: {
            iconSource = window.trayIconSource
            if (String(iconSource) !== String(window.trayIconSource)
                    || window.trayIconProbe.status !== Image.Ready)
                console.error("MainWindow: the tray icon", window.trayIconSource,
                              "could not be set; the tray entry has no picture")
            visible = true
        }
        tooltip: "Pellaro"

        onActivated: function (reason) {
            if (reason === Platform.SystemTrayIcon.Trigger)
                window.showFromTray()
        }

        menu: Platform.Menu {
            id: trayMenu
            onAboutToShow: {
                autoStartItem.checked = Qt.platform.os !== "osx" && SettingsHelper.isAutoRun()
                window.trayMenuOpen = true
            }
            onAboutToHide: window.trayMenuOpen = false

            Platform.MenuItem {
                objectName: "openItem"
                text: qsTr("打开主页")
                onTriggered: window.showFromTray()
            }
            Platform.MenuItem {
                objectName: "checkUpdateItem"
                text: qsTr("检查更新")
                onTriggered: window.checkUpdate()
            }
            Platform.MenuItem {
                id: autoStartItem
                objectName: "autoStartItem"
                text: qsTr("开机自动启动")
                enabled: Qt.platform.os !== "osx"
                checkable: true
                checked: Qt.platform.os !== "osx" && SettingsHelper.isAutoRun()
                onTriggered: SettingsHelper.setAutoRun(checked)
            }
            Platform.MenuSeparator {}
            Platform.MenuItem {
                objectName: "quitItem"
                text: qsTr("退出")
                shortcut: "Ctrl+Q"
                onTriggered: window.quit()
            }
        }
    }
}
