import QtQuick 2.15
import QtQuick.Window 2.15
import Tobrin 1.0
import Tobrin.Kit 1.0
import "qrc:/qt/qml/Tobrin/res/components/placement.js" as Place

// The one place where the main screen's dialogs are made, opened, placed,
// closed and called.  Each dialog of the account, prize and update features
// is made on first use from its own file and kept in `dialogs` by name; a
// feature whose file is not part of the build only leaves `lastDialog` and
// one console line.  The prompts are made by their owner and opened here.
QtObject {
    id: host

    // What the dialogs are made in: their window is the main window.
    property Item parentItem: null
    property var mainWindow: null
    // The avatar, under which the user panel opens.
    property Item avatar: null
    // The reply handler of the prize draw that the prize dialog's accept asks for.
    property QtObject prizeCallback: null

    property var dialogs: ({})
    property var missingDialogs: ({})
    // The last dialog asked for ({name, props, opened}), also when its file
    // is not part of this build.
    property var lastDialog: null

    // The panel under the avatar.  It never takes the keyboard, so it closes
    // on the user's gestures rather than on its loss of activation.
    readonly property QtObject userPanel: dialogs["UserInfoDialog"] || null
    readonly property bool userPanelOpen: userPanel !== null && userPanel.visible

    readonly property int windowRaise: 40
    readonly property int screenRaise: 20
    // The user panel's offset from the avatar's left edge, and its gap below it.
    readonly property int panelShift: 14
    readonly property int panelGap: 6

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
        var d = component.createObject(parentItem)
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
                BizDelegate.requestNet(BizEV.CB_EV_USER_PRIZE_GET, "", "", host.prizeCallback)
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

    // Records a dialog asked for, opened or not.
    function note(name, props, opened) {
        lastDialog = { "name": name, "props": props || ({}), "opened": opened }
    }

    // Opens a dialog with its properties set, placed by `place`.
    function openDialog(name, props, place) {
        note(name, props, false)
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

    // A prompt made by its owner, opened over the main window.
    function openPrompt(prompt) {
        placeWith(prompt, placeOverWindow)
        prompt.open()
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
        callDialog("UserInfoModifyDialog", "forgetRecord")
    }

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
        Place.overWindow(d, mainWindow, windowRaise)
    }

    // Centred on the main window's screen, 20 pixels above its centre.
    function placeOnScreen(d) {
        if ("centred" in d)
            d.centred = false
        var s = mainWindow && mainWindow.screen ? mainWindow.screen : Screen
        d.x = Math.round((s.width - d.width) / 2)
        d.y = Math.round((s.height - d.height) / 2) - screenRaise
    }

    // Under the avatar.
    function placeUnderAvatar(d) {
        var p = avatar.mapToGlobal(0, 0)
        d.x = Math.round(p.x - d.width / 2 + panelShift)
        d.y = Math.round(p.y + avatar.height + panelGap)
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
        return openDialog("UserInfoDialog", {}, placeUnderAvatar)
    }

    function openUpdateDialog(props) {
        return openDialog("UpdateDialog", props, placeOverWindow)
    }
}
