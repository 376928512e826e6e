import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import Tobrin 1.0
import Tobrin.Kit 1.0
import "../app/qml/text_fit.js" as Fit
import "../../qml/pointer.js" as Pointer
import "../../qml/shots.js" as Shots

// The AI settings page's drop-down lists, in the locale of the run, opened
// by clicks through a real X server: every list leaves the label above its
// box readable.
Item {
    id: root
    width: 760
    height: 760

    readonly property var languages: [
        { "name": qsTranslate("App", "中文"), "code": "cn" },
        { "name": qsTranslate("App", "英语"), "code": "en" },
        { "name": qsTranslate("App", "日语"), "code": "ja" },
        { "name": qsTranslate("App", "韩语"), "code": "ko" }
    ]

    // All ten recognition languages of the program.
    readonly property var allLanguages: [
        { "name": qsTranslate("App", "中文"), "code": "zh_cn" },
        { "name": qsTranslate("App", "英语"), "code": "en_us" },
        { "name": qsTranslate("App", "广东话"), "code": "zh_cn" },
        { "name": qsTranslate("App", "上海话"), "code": "zh_cn" },
        { "name": qsTranslate("App", "闽南话"), "code": "zh_cn" },
        { "name": qsTranslate("App", "俄语"), "code": "ru-ru" },
        { "name": qsTranslate("App", "日语"), "code": "ja_jp" },
        { "name": qsTranslate("App", "韩语"), "code": "ko_kr" },
        { "name": qsTranslate("App", "泰语"), "code": "th_TH" },
        { "name": qsTranslate("App", "越南语"), "code": "vi_VN" }
    ]

    // The page where the main window holds it: right of the navigation pane
    // and under the title bar of the 820 by 520 window.
    Component {
        id: mainSizedComponent
        Window {
            property alias page: page
            x: 20
            y: 20
            width: 820
            height: 520
            visible: true
            color: "#FFFFFF"
            Page_ai { id: page; x: 132; y: 50; width: 676; height: 458 }
        }
    }

    Component {
        id: pageComponent
        Window {
            property alias page: page
            x: 20
            y: 20
            width: 740
            height: 760
            visible: true
            color: "#FFFFFF"
            Page_ai { id: page; anchors.fill: parent }
        }
    }

    TestCase {
        id: fitTest
        name: "PageAiTextFit"
        when: windowShown

        // Binding loops and X errors printed before the running test.
        property int troubleBefore: 0

        function init() {
            troubleBefore = Fit.trouble(harness).length
            ini.clear()
            AppInfo.recg_Lang_list = root.languages
            BizDelegate.coin = 5
            // A stored application, so that its list holds two entries.
            SettingsHelper.saveAikeyOneAppObj({ "name": "Editor", "url": "/usr/share/applications/zed.desktop" })
        }

        // The pointer leaves the window before it goes: a window unmapped
        // under the pointer makes Qt's X connection report BadWindow.
        function cleanup() {
            Pointer.leave(fitTest, Screen)
            wait(50)
            compare(Fit.trouble(harness).slice(troubleBefore), [])
        }

        function test_list_opens_below_its_label_data() {
            return [
                { tag: "web page", keyType: 0, voice: 0, box: "webCombo", label: ["弹出网页：", "Pop up the home page:"] },
                { tag: "application", keyType: 1, voice: 0, box: "appCombo", label: ["弹出应用：", "Pop up the home app:"] },
                { tag: "typing language", keyType: 0, voice: 0, box: "typingLang", label: ["识别语种：", "Recognition language:"] },
                { tag: "translation source", keyType: 0, voice: 1, box: "transLang", label: ["识别语种：", "Recognition language:"] },
                { tag: "translation target", keyType: 0, voice: 1, box: "transTo", label: ["翻译语种：", "Translation language:"] },
                { tag: "search engine", keyType: 0, voice: 2, box: "engineCombo", label: ["搜索引擎：", "Search engine:"] },
                { tag: "word selection source", keyType: 0, voice: 0, box: "wordFrom", label: ["识别语种：", "Recognition language:"] },
                { tag: "screenshot target", keyType: 0, voice: 0, box: "ocrTo", label: ["翻译语种：", "Translation language:"] }
            ]
        }
        function test_list_opens_below_its_label(row) {
            var w = createTemporaryObject(pageComponent, root)
            var box = openList(w, row)
            if (row.tag === "application") {
                wait(200)
                Shots.rendered(fitTest, w.page)
                Shots.save(fitTest, w.page, harness.artefactDir + "/fit_ai_app_list_" + harness.locale + ".png")
            }
            verify(harness.xKey("Escape"))
            tryCompare(box.popup, "visible", false)
        }

        // The lists of all ten languages in the page as the main window
        // holds it: longer than the room under their boxes, they keep clear
        // of the label above and of the window's edge, and scroll.
        function test_long_list_keeps_clear_of_its_label_data() {
            return [
                { tag: "typing language", keyType: 0, voice: 0, box: "typingLang", label: ["识别语种：", "Recognition language:"] },
                { tag: "translation source", keyType: 0, voice: 1, box: "transLang", label: ["识别语种：", "Recognition language:"] },
                { tag: "translation target", keyType: 0, voice: 1, box: "transTo", label: ["翻译语种：", "Translation language:"] },
                { tag: "word selection source", keyType: 0, voice: 0, box: "wordFrom", label: ["识别语种：", "Recognition language:"] },
                { tag: "word selection target", keyType: 0, voice: 0, box: "wordTo", label: ["翻译语种：", "Translation language:"] }
            ]
        }
        function test_long_list_keeps_clear_of_its_label(row) {
            AppInfo.recg_Lang_list = root.allLanguages
            var w = createTemporaryObject(mainSizedComponent, root)
            var box = openList(w, row)
            var popup = box.popup
            var list = popup.contentItem
            compare(list.count, 10)
            verify(Fit.sceneBottom(popup.background) <= w.height - popup.bottomMargin, "the list ends inside the window")
            verify(popup.height >= 4 * box.entryHeight, "the list shows a few entries at least")
            if (list.contentHeight > list.height)
                tryCompare(list.ScrollBar.vertical, "policy", ScrollBar.AlwaysOn)
            if (row.tag === "typing language") {
                wait(200)
                Shots.rendered(fitTest, w.page)
                verify(harness.saveScreen(harness.artefactDir + "/fit_ai_typing_languages_" + harness.locale + ".png"))
            }
            verify(harness.xKey("Escape"))
            tryCompare(popup, "visible", false)
        }

        // Opens a box's list with the pointer, with its section chosen as the
        // user does, and checks that the list opens clear of the label.
        function openList(w, row) {
            verify(w)
            w.requestActivate()
            tryCompare(w, "active", true)
            var page = w.page
            Shots.rendered(fitTest, page)
            // The sections chosen as the user does, by their segments.
            var keyType = findChild(page, "aiKeyTypeGroup"), voice = findChild(page, "voiceModeGroup")
            if (keyType.currentIndex !== row.keyType)
                Pointer.click(fitTest, keyType.buttonAt(row.keyType))
            tryCompare(keyType, "currentIndex", row.keyType)
            if (voice.currentIndex !== row.voice)
                Pointer.click(fitTest, voice.buttonAt(row.voice))
            tryCompare(voice, "currentIndex", row.voice)
            var box = findChild(page, row.box)
            tryVerify(function () { return box.visible && box.width > 0 })
            Shots.rendered(fitTest, page)
            var label = Fit.labelAbove(box)
            verify(label !== null)
            compare(label.text, harness.locale === "en_US" ? row.label[1] : row.label[0])
            verify(Fit.sceneBottom(box) <= w.height, row.box + " lies in the window")
            Pointer.click(fitTest, box)
            tryCompare(box.popup, "opened", true)
            tryCompare(box.popup, "grow", 1)
            var top = Fit.sceneTop(box.popup.background)
            verify(top >= Fit.sceneBottom(label),
                   "the list's top " + top + " is above the label's bottom " + Fit.sceneBottom(label))
            return box
        }
    }
}
