import QtQuick 2.15
import QtTest 1.15
import Tobrin 1.0
import Tobrin.Kit 1.0
import "../../qml/shots.js" as Shots

// The AI-key link dialog: its two kinds, the stored values it starts from,
// its answers, the favourites check box with and without a login, the
// favourites answered through the callback, and the installed applications
// of the fixture XDG tree.
Item {
    id: root
    width: 600
    height: 400

    Component { id: dialogComponent; EditUrlDialog {} }

    SignalSpy { id: urlSpy; signalName: "setUrl" }
    SignalSpy { id: appSpy; signalName: "setApp" }

    TestCase {
        id: dialogTest
        name: "EditUrlDialog"
        when: windowShown

        property var dialog: null

        function init() {
            ini.clear()
            BizDelegate.user_type = 1
            BizDelegate.sn = "PX-0042"
            BizDelegate.requests = []
            AppInfo.error_info_code = { "code-1000": "network failed (test)" }
            dialog = createTemporaryObject(dialogComponent, root)
            verify(dialog)
            urlSpy.clear()
            appSpy.clear()
            urlSpy.target = dialog
            appSpy.target = dialog
        }

        function cleanup() {
            if (dialog)
                dialog.close()
        }

        function child(name) {
            var found = findChild(dialog.contentItem, name)
            verify(found, name)
            return found
        }

        function openFor(kind) {
            dialog.openType = kind
            dialog.open()
            tryCompare(dialog, "visible", true)
            Shots.rendered(dialogTest, dialog.contentItem)
        }

        function setFields(name, url) {
            child("nameField").text = name
            child("urlField").text = url
        }

        function test_kindsTitleAndLabels() {
            openFor(0)
            var head = findChild(dialog.contentItem, "titleText")
            compare(head.text, qsTranslate("EditUrlDialog", "弹出网页"))
            compare(child("urlLabel").text, qsTranslate("EditUrlDialog", "网址"))
            compare(child("listCheck").text, qsTranslate("EditUrlDialog", "我的收藏"))
            compare(dialog.listModel.count, 0)
            dialog.close()
            openFor(1)
            compare(head.text, qsTranslate("EditUrlDialog", "弹出应用"))
            compare(child("urlLabel").text, qsTranslate("EditUrlDialog", "应用"))
            compare(child("listCheck").text, qsTranslate("EditUrlDialog", "已安装的桌面快捷方式"))
            // The applications of the fixture tree, as found once.
            compare(dialog.listModel.count, 3)
            compare(dialog.listModel.get(0).name, "alpha Browser")
            verify(dialog.listModel.get(0).visitUrl.endsWith("/system/applications/browser.desktop"))
        }

        function test_storedTargetAndReopening() {
            SettingsHelper.saveAikeyOneUrlObj({ "name": "Docs", "url": "https://docs.example" })
            SettingsHelper.saveAikeyOneAppObj({ "name": "Editor", "url": "/usr/bin/zed" })
            openFor(0)
            compare(dialog.nameText, "Docs")
            compare(dialog.urlText, "https://docs.example")
            setFields("Edited", "https://edited.example")
            dialog.close()
            // The same kind again keeps what the user left.
            openFor(0)
            compare(dialog.nameText, "Edited")
            dialog.close()
            // Another kind in between reloads the stored values.
            openFor(1)
            compare(dialog.nameText, "Editor")
            compare(dialog.urlText, "/usr/bin/zed")
            dialog.close()
            openFor(0)
            compare(dialog.nameText, "Docs")
        }

        // Escape through the X server in the active dialog, as its close
        // button: the dialog closes and answers nothing.
        function test_escapeClosesWithoutAnswer() {
            openFor(0)
            setFields("Docs", "https://docs.example")
            dialog.requestActivate()
            tryCompare(dialog, "active", true)
            verify(harness.xKey("Escape"))
            tryCompare(dialog, "visible", false)
            compare(urlSpy.count, 0)
            compare(appSpy.count, 0)
        }

        function test_confirmAnswers_data() {
            return [
                { tag: "web page, both", kind: 0, name: "Docs", url: "https://docs.example", type: 1 },
                { tag: "web page, no name", kind: 0, name: "", url: "https://docs.example", type: 0 },
                { tag: "web page, no address", kind: 0, name: "Docs", url: "", type: 0 },
                { tag: "application, both", kind: 1, name: "Editor", url: "/usr/bin/zed", type: 1 },
                { tag: "application, empty", kind: 1, name: "", url: "", type: 0 }
            ]
        }

        function test_confirmAnswers(data) {
            openFor(data.kind)
            setFields(data.name, data.url)
            mouseClick(child("confirmButton"))
            var spy = data.kind === 0 ? urlSpy : appSpy
            var other = data.kind === 0 ? appSpy : urlSpy
            compare(spy.count, 1)
            compare(other.count, 0)
            compare(spy.signalArguments[0][0], data.name)
            compare(spy.signalArguments[0][1], data.url)
            compare(spy.signalArguments[0][2], data.type)
            tryCompare(dialog, "visible", false)
        }

        function test_resetEmptiesFields() {
            openFor(0)
            setFields("a", "b")
            mouseClick(child("resetButton"))
            compare(dialog.nameText, "")
            compare(dialog.urlText, "")
        }

        function test_guestCannotListFavourites() {
            BizDelegate.user_type = 0
            openFor(0)
            mouseClick(child("listCheck"))
            compare(dialog.favouritesChecked, false)
            verify(dialog.errorVisible)
            compare(dialog.errorMessage, qsTranslate("EditUrlDialog", "此功能需要登录"))
            compare(BizDelegate.requests.length, 0)
        }

        function test_noMouseSendsNothing() {
            BizDelegate.sn = ""
            openFor(0)
            mouseClick(child("listCheck"))
            compare(dialog.favouritesChecked, true)
            compare(dialog.errorVisible, false)
            compare(BizDelegate.requests.length, 0)
            compare(dialog.listModel.count, 0)
        }

        function favouritesRequest() {
            openFor(0)
            mouseClick(child("listCheck"))
            compare(dialog.favouritesChecked, true)
            compare(BizDelegate.requests.length, 1)
            var request = BizDelegate.requests[0]
            compare(request[0], BizEV.CB_EV_MY_FAVORAI_POST)
            compare(request[1], "")
            compare(request[2], "")
            verify(request[3])
            return request[3]
        }

        function test_favouritesListedAndPicked() {
            var callback = favouritesRequest()
            callback.success(JSON.stringify([
                { "name": "Chat", "visitUrl": "https://chat.example/", "id": 1 },
                { "name": "Script", "visitUrl": "javascript:alert(1)", "id": 2 },
                { "name": "Local", "visitUrl": "file:///etc/passwd", "id": 3 },
                { "name": "Draw", "visitUrl": "http://draw.example/app", "id": 4 }
            ]))
            // Only web addresses may become the AI key's target.
            compare(dialog.listModel.count, 2)
            compare(dialog.listModel.get(0).name, "Chat")
            compare(dialog.listModel.get(1).visitUrl, "http://draw.example/app")
            var list = child("entryList")
            Shots.rendered(dialogTest, list)
            var second = list.itemAtIndex(1)
            verify(second)
            mouseClick(second)
            compare(dialog.nameText, "Draw")
            compare(dialog.urlText, "http://draw.example/app")
            verify(second.checked)
            // Clearing the box empties the list.
            mouseClick(child("listCheck"))
            compare(dialog.listModel.count, 0)
        }

        function test_favouritesError_data() {
            return [
                { tag: "known code", reply: "{\"errorcode\":-1000,\"target\":\"favorai\"}", shown: "network failed (test)" },
                { tag: "not JSON", reply: "gateway timeout", shown: "gateway timeout" }
            ]
        }

        function test_favouritesError(data) {
            var callback = favouritesRequest()
            callback.error(data.reply)
            verify(dialog.errorVisible)
            compare(dialog.errorMessage, data.shown)
            // The page hides a shown error when it opens the dialog again.
            dialog.hideError()
            compare(dialog.errorVisible, false)
        }

        function test_installedApplicationsBox() {
            openFor(1)
            compare(dialog.listModel.count, 3)
            mouseClick(child("listCheck"))
            compare(dialog.favouritesChecked, true)
            compare(dialog.listModel.count, 3)
            compare(BizDelegate.requests.length, 0)
            mouseClick(child("listCheck"))
            compare(dialog.listModel.count, 3)
            var list = child("entryList")
            Shots.rendered(dialogTest, list)
            mouseClick(list.itemAtIndex(0))
            compare(dialog.nameText, "alpha Browser")
            verify(dialog.urlText.endsWith("browser.desktop"))
        }

        function test_z_screenshots() {
            SettingsHelper.saveAikeyOneUrlObj({ "name": "Docs", "url": "https://docs.example" })
            var callback = favouritesRequest()
            callback.success(JSON.stringify([
                { "name": "Chat", "visitUrl": "https://chat.example/" },
                { "name": "Draw", "visitUrl": "https://draw.example/" }
            ]))
            wait(200)
            verify(harness.saveScreen(harness.artefactDir + "/edit_url_dialog_web_" + harness.locale + ".png"))
            dialog.close()
            openFor(1)
            wait(200)
            verify(harness.saveScreen(harness.artefactDir + "/edit_url_dialog_app_" + harness.locale + ".png"))
        }
    }
}
