import QtQuick 2.15
import QtTest 1.15
import Tobrin 1.0
import Tobrin.Kit 1.0
import "../../qml/shots.js" as Shots
import "../../qml/pointer.js" as Pointer

// The AI settings page on the real settings (a temporary INI file) and the
// fake hub: start values, the link dialog's round trip, the coin gate, the
// OCR shortcut switch and picker, the translation group's mirroring and the
// screenshot overlay's loader.
Item {
    id: root
    width: 760
    height: 760

    // Four of the recognition languages are enough for the selectors.
    readonly property var languages: [
        { "name": qsTranslate("App", "中文"), "code": "cn" },
        { "name": qsTranslate("App", "英语"), "code": "en" },
        { "name": qsTranslate("App", "日语"), "code": "ja" },
        { "name": qsTranslate("App", "韩语"), "code": "ko" }
    ]

    Component {
        id: pageComponent
        Rectangle {
            property alias page: page
            width: 740
            height: 740
            color: "#FFFFFF"
            Page_ai { id: page; anchors.fill: parent }
        }
    }

    // The main screen's page router, with the page's route as it will hold
    // it: the full address as text (the router takes any object, a url
    // value included, for a Component).
    Component {
        id: routerComponent
        PageRouter {
            width: 740
            height: 740
            routes: ({ "/ai": String(Resolver.toUrl("res/Page_ai.qml")) })
        }
    }

    TestCase {
        id: testCase
        name: "PageAi"
        when: windowShown

        property var holder: null
        property var page: null
        // ocrHotkey as stored at the moment the hub heard each switch call.
        property var hotkeyAtCall: []

        function init() {
            ini.clear()
            AppInfo.recg_Lang_list = root.languages
            BizDelegate.coin = 5
            BizDelegate.switchCalls = []
            BizDelegate.notification = {}
            BizDelegate.ocrSwitchResult = true
            BizDelegate.screenshot_activate_window = false
            hotkeyAtCall = []
        }

        function cleanup() {
            page = null
            holder = null
        }

        function createPage() {
            holder = createTemporaryObject(pageComponent, root)
            verify(holder)
            page = holder.page
            Shots.rendered(testCase, holder)
            return page
        }

        function child(name) {
            var found = findChild(page, name)
            verify(found, name)
            return found
        }

        function clickSegment(groupName, index) {
            var button = child(groupName).buttonAt(index)
            verify(button)
            mouseClick(button)
        }

        Connections {
            target: BizDelegate
            function onRequestsChanged() {
                var calls = BizDelegate.switchCalls
                if (calls.length > 0)
                    testCase.hotkeyAtCall.push(ini.value("ocrHotkey"))
            }
        }

        function test_voiceModeStart_data() {
            return [
                { tag: "typing", stored: "typing", index: 0, group: "typingGroup", written: "typing" },
                { tag: "trans", stored: "trans", index: 1, group: "transGroup", written: "trans" },
                { tag: "bogus", stored: "bogus", index: 2, group: "searchGroup", written: "search" }
            ]
        }

        function test_voiceModeStart(data) {
            SettingsHelper.saveVoiceMode(data.stored)
            createPage()
            compare(child("voiceModeGroup").currentIndex, data.index)
            compare(ini.value("voiceMode"), data.written)
            var groups = ["typingGroup", "transGroup", "searchGroup"]
            for (var i = 0; i < groups.length; ++i)
                compare(child(groups[i]).visible, groups[i] === data.group, groups[i])
            clickSegment("voiceModeGroup", 0)
            compare(ini.value("voiceMode"), "typing")
            verify(child("typingGroup").visible)
        }

        function test_startValuesAreNotWrittenBack() {
            SettingsHelper.saveVoiceLangIndex(2)
            SettingsHelper.saveOcrTransCodeToIndex(3)
            SettingsHelper.saveHuaCiTransCodeFromIndex(1)
            SettingsHelper.saveVoicePunctuationSwitch("off")
            SettingsHelper.saveVoiceSearchIndex("1")
            SettingsHelper.saveAikeyTypeIndex(1)
            SettingsHelper.saveOcrHotkey(["Alt", "F5"])
            // Beyond the four languages: a page that wrote its selectors'
            // start values back would change these.
            SettingsHelper.saveOcrTransCodeFromIndex(7)
            SettingsHelper.saveHuaCiTransCodeToIndex(9)
            createPage()
            compare(child("typingLang").currentIndex, 2)
            compare(child("transLang").currentIndex, 2)
            compare(child("ocrTo").currentIndex, 3)
            compare(child("wordFrom").currentIndex, 1)
            compare(child("punctuationSwitch").checked, false)
            compare(child("engineCombo").currentIndex, 1)
            compare(child("engineHome").text, "https://www.bing.com")
            compare(child("aiKeyTypeGroup").currentIndex, 1)
            compare(child("appCombo").visible, true)
            compare(child("webCombo").visible, false)
            compare(child("shortcutText").text, "Alt+F5")
            compare(ini.value("ocrTransCodeFromIndex"), 7)
            compare(ini.value("huaCiTransCodeToIndex"), 9)
            compare(ini.value("voiceLangIndex"), 2)
            // The switches start off, whatever the features' state.
            compare(child("wordSwitch").checked, false)
            compare(child("ocrSwitch").checked, false)
            compare(BizDelegate.switchCalls.length, 0)
        }

        function test_userChangesAreStored() {
            createPage()
            clickSegment("aiKeyTypeGroup", 1)
            compare(ini.value("aiKeyTypeIndex"), 1)
            mouseClick(child("punctuationSwitch"))
            compare(ini.value("voicePunctuationSwitch"), "off")
            mouseClick(child("punctuationSwitch"))
            compare(ini.value("voicePunctuationSwitch"), "on")
        }

        // The segmented switches under the user's pointer: a click on the
        // selected segment changes nothing, a click on another selects it;
        // either way exactly one segment is drawn highlighted, the selected
        // one, and the page shows its mode.
        function test_segmentClicks_data() {
            var keyType = { group: "aiKeyTypeGroup", setting: "aiKeyTypeIndex",
                            values: [0, 1], shows: ["webCombo", "appCombo"] }
            var voice = { group: "voiceModeGroup", setting: "voiceMode",
                          values: ["typing", "trans", "search"], shows: ["typingGroup", "transGroup", "searchGroup"] }
            return [
                { tag: "to web, on to web", sw: keyType, start: 0, click: 0 },
                { tag: "to web, on to app", sw: keyType, start: 0, click: 1 },
                { tag: "to app, on to app", sw: keyType, start: 1, click: 1 },
                { tag: "to app, on to web", sw: keyType, start: 1, click: 0 },
                { tag: "typing, on typing", sw: voice, start: 0, click: 0 },
                { tag: "typing, on search", sw: voice, start: 0, click: 2 },
                { tag: "translation, on translation", sw: voice, start: 1, click: 1 },
                { tag: "translation, on typing", sw: voice, start: 1, click: 0 },
                { tag: "search, on search", sw: voice, start: 2, click: 2 },
                { tag: "search, on translation", sw: voice, start: 2, click: 1 }
            ]
        }
        function test_segmentClicks(row) {
            if (row.sw.setting === "voiceMode")
                SettingsHelper.saveVoiceMode(row.sw.values[row.start])
            else
                SettingsHelper.saveAikeyTypeIndex(row.sw.values[row.start])
            createPage()
            var group = child(row.sw.group)
            compare(group.currentIndex, row.start)
            var clicked = 0
            group.clicked.connect(function () { ++clicked })
            // Twice on the same segment: the second click is the one that
            // took the highlight away.
            for (var n = 0; n < 2; ++n) {
                Pointer.click(testCase, group.buttonAt(row.click))
                tryCompare(group, "currentIndex", row.click)
                Pointer.move(testCase, holder, holder.width - 2, holder.height - 2)
                Shots.rendered(testCase, group)
                var lit = []
                for (var i = 0; i < row.sw.values.length; ++i) {
                    var b = group.buttonAt(i)
                    // The segment's fill, above its text.
                    var fill = Pointer.countColor(b, b.width / 2 - 2, 1, 4, 2, "#1161EA", 0.05)
                    compare(b.checked, fill === 8, "segment " + i + " checked as drawn")
                    if (fill === 8)
                        lit.push(i)
                }
                compare(lit, [row.click], "highlighted after click " + (n + 1))
                compare(ini.value(row.sw.setting), row.sw.values[row.click])
                for (var k = 0; k < row.sw.shows.length; ++k)
                    compare(child(row.sw.shows[k]).visible, k === row.click, row.sw.shows[k])
            }
            compare(clicked, row.click === row.start ? 0 : 1, "changes reported")
        }

        function test_translationGroupMirrorsTyping() {
            SettingsHelper.saveVoiceMode("trans")
            createPage()
            var typing = child("typingLang")
            var trans = child("transLang")
            compare(trans.currentIndex, 0)
            // The user's choice in the translation group, through its popup.
            mouseClick(trans)
            tryVerify(function () { return trans.popup.opened })
            var list = findChild(trans.popup, "popupList")
            verify(list, "popupList")
            tryVerify(function () { return list.itemAtIndex(3) !== null })
            mouseClick(list.itemAtIndex(3))
            tryCompare(trans.popup, "visible", false)
            compare(trans.currentIndex, 3)
            compare(typing.currentIndex, 3)
            compare(ini.value("voiceLangIndex"), 3)
            // And the other way: the typing selector's value shows here.
            typing.currentIndex = 1
            compare(trans.currentIndex, 1)
        }

        function test_linkDialogRoundTrip() {
            createPage()
            var combo = child("webCombo")
            compare(combo.count, 1)
            compare(combo.displayText, qsTranslate("Page_ai", "(None)"))
            mouseClick(child("editWebButton"))
            var dialog = page.linkDialog
            tryCompare(dialog, "visible", true)
            compare(dialog.openType, 0)
            compare(dialog.errorVisible, false)
            var win = dialog.transientParent
            verify(win)
            compare(dialog.y, win.y + 70)
            compare(dialog.x, win.x + Math.round((win.width - dialog.width) / 2))
            findChild(dialog.contentItem, "nameField").text = "Docs"
            findChild(dialog.contentItem, "urlField").text = "https://docs.example"
            mouseClick(findChild(dialog.contentItem, "confirmButton"))
            tryCompare(dialog, "visible", false)
            compare(combo.count, 2)
            compare(combo.currentIndex, 1)
            compare(combo.displayText, "Docs")
            compare(ini.value("aiKeyOneUrlIndex"), 1)
            compare(ini.value("aiKeyOneUrlObj"), { "name": "Docs", "url": "https://docs.example" })

            // A second confirmation replaces the entry.
            page.openLinkDialog(0)
            findChild(dialog.contentItem, "nameField").text = "Chat"
            findChild(dialog.contentItem, "urlField").text = "https://chat.example"
            mouseClick(findChild(dialog.contentItem, "confirmButton"))
            compare(combo.count, 2)
            compare(combo.displayText, "Chat")

            // An empty field removes the target.
            page.openLinkDialog(0)
            findChild(dialog.contentItem, "nameField").text = ""
            mouseClick(findChild(dialog.contentItem, "confirmButton"))
            compare(combo.count, 1)
            compare(combo.currentIndex, 0)
            compare(ini.value("aiKeyOneUrlIndex"), 0)
            compare(ini.value("aiKeyOneUrlObj"), {})

            // A page made later starts from what was stored.
            page.openLinkDialog(0)
            findChild(dialog.contentItem, "nameField").text = "Docs"
            findChild(dialog.contentItem, "urlField").text = "https://docs.example"
            mouseClick(findChild(dialog.contentItem, "confirmButton"))
            createPage()
            compare(child("webCombo").count, 2)
            compare(child("webCombo").currentIndex, 1)
        }

        function test_applicationTarget() {
            SettingsHelper.saveAikeyTypeIndex(1)
            createPage()
            var combo = child("appCombo")
            page.linkDialog.setApp("Editor", "/usr/share/applications/zed.desktop", 1)
            compare(combo.count, 2)
            compare(combo.currentIndex, 1)
            compare(ini.value("aiKeyOneAppIndex"), 1)
            compare(ini.value("aiKeyOneAppObj"), { "name": "Editor", "url": "/usr/share/applications/zed.desktop" })
            page.linkDialog.setApp("", "", 0)
            compare(combo.count, 1)
            compare(ini.value("aiKeyOneAppIndex"), 0)
            // Nothing to remove: nothing changes.
            page.linkDialog.setApp("", "", 0)
            compare(combo.count, 1)
        }

        function test_coinGate_data() {
            return [
                { tag: "word on without coins", name: "wordSwitch", coin: 0, start: false,
                  checked: false, calls: [], notice: true },
                { tag: "word on with coins", name: "wordSwitch", coin: 5, start: false,
                  checked: true, calls: [["word", true]], notice: false },
                { tag: "word off without coins", name: "wordSwitch", coin: 0, start: true,
                  checked: false, calls: [["word", false]], notice: false },
                { tag: "ocr on without coins", name: "ocrSwitch", coin: 0, start: false,
                  checked: false, calls: [], notice: true },
                { tag: "ocr on with coins", name: "ocrSwitch", coin: 5, start: false,
                  checked: true, calls: [["ocr", true]], notice: false },
                { tag: "ocr off without coins", name: "ocrSwitch", coin: 0, start: true,
                  checked: false, calls: [["ocr", false]], notice: false }
            ]
        }

        function test_coinGate(data) {
            createPage()
            var sw = child(data.name)
            if (data.start) {
                mouseClick(sw)
                verify(sw.checked)
                BizDelegate.switchCalls = []
            }
            BizDelegate.coin = data.coin
            var before = Date.now()
            mouseClick(sw)
            compare(sw.checked, data.checked)
            compare(BizDelegate.switchCalls, data.calls)
            if (data.notice) {
                compare(BizDelegate.notification.event, BizEV.CB_EV_COIN_NOT_ENOUGH)
                verify(BizDelegate.notification.t >= before)
            } else {
                compare(BizDelegate.notification.event, undefined)
            }
        }

        function test_failedShortcutRegistration() {
            createPage()
            BizDelegate.ocrSwitchResult = false
            var sw = child("ocrSwitch")
            mouseClick(sw)
            compare(BizDelegate.switchCalls, [["ocr", true]])
            // The failure must not look like success.
            compare(sw.checked, false)
            tryVerify(function () { return page.promptDialog.opened })
            compare(page.promptDialog.title, qsTranslate("Page_ai", "提示："))
            compare(findChild(page.promptDialog.contentItem, "promptText").text,
                    qsTranslate("Page_ai", "快捷键已被注册"))
            page.promptDialog.close()
        }

        function test_shortcutAccepted() {
            createPage()
            var sw = child("ocrSwitch")
            mouseClick(sw)
            verify(sw.checked)
            compare(ini.value("ocrHotkey"), ["Ctrl", "Shift", "X"])
            var picker = child("shortcutPicker")
            compare(picker.current, ["Ctrl", "Shift", "X"])
            hotkeyAtCall = []
            mouseClick(picker)
            tryVerify(function () { return picker.dialog !== null && picker.dialog.opened })
            keyClick(Qt.Key_K, Qt.AltModifier | Qt.ControlModifier)
            mouseClick(findChild(picker.dialog.contentItem, "saveButton"))
            // The old shortcut is released before the new one is stored.
            compare(BizDelegate.switchCalls, [["ocr", true], ["ocr", false]])
            compare(hotkeyAtCall, [["Ctrl", "Shift", "X"]])
            compare(ini.value("ocrHotkey"), ["Alt", "Ctrl", "K"])
            compare(sw.checked, false)
            compare(child("shortcutText").text, "Alt+Ctrl+K")
            compare(picker.text, qsTranslate("Page_ai", "编辑"))
        }

        function test_overlayLoaderCounter() {
            createPage()
            page.screenshotSource = Qt.resolvedUrl("ScreenshotStandIn.qml")
            var loader = page.overlayLoader
            compare(loader.item, null)
            BizDelegate.screenshot_activate_window = true
            tryVerify(function () { return loader.item !== null })
            var first = loader.item
            compare(first.imageCount, 2)
            verify(first.visible)
            // Off is a pulse too: a fresh overlay with the next number.
            BizDelegate.screenshot_activate_window = false
            tryVerify(function () { return loader.item !== null && loader.item !== first })
            compare(loader.item.imageCount, 3)
            verify(loader.item.visible)
            BizDelegate.screenshot_activate_window = true
            tryCompare(loader.item, "imageCount", 4)
            loader.item.visible = false
        }

        function test_routeLoadsThePageOnce() {
            var router = createTemporaryObject(routerComponent, root)
            verify(router)
            var first = router.navigate("/ai")
            verify(first)
            compare(first.objectName, "page_ai")
            verify(first.visible)
            compare(router.navigate("/ai"), first)
        }

        function test_z_screenshot() {
            SettingsHelper.saveAikeyOneUrlObj({ "name": "Docs", "url": "https://docs.example" })
            SettingsHelper.saveAikeyOneUrlIndex(1)
            SettingsHelper.saveVoiceMode("trans")
            createPage()
            Shots.rendered(testCase, holder)
            var image = Shots.grab(testCase, holder)
            image.save(harness.artefactDir + "/page_ai_" + harness.locale + ".png")
            var picker = child("shortcutPicker")
            mouseClick(picker)
            tryVerify(function () { return picker.dialog !== null && picker.dialog.opened })
            keyClick(Qt.Key_F5, Qt.AltModifier)
            wait(100)
            Shots.rendered(testCase, holder)
            verify(harness.saveScreen(harness.artefactDir + "/shortcut_picker_" + harness.locale + ".png"))
            mouseClick(findChild(picker.dialog.contentItem, "closeButton"))
        }
    }
}
