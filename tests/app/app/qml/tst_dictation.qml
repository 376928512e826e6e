import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import Tobrin 1.0
import Tobrin.Kit 1.0

// The dictation window on the fake hub, under openbox: its states, the text
// it has typed, the countdown, where it opens, the hover rule, the level bar,
// and that it never takes the focus from the application being typed into.
Item {
    id: root
    width: 100
    height: 100

    readonly property bool english: harness.locale === "en_US"

    // "Another application": a window with a text field that has the focus.
    Window {
        id: fieldWindow
        title: "field"
        x: 40
        y: 500
        width: 300
        height: 80
        TextField {
            id: field
            anchors.fill: parent
            focus: true
        }
    }

    TestCase {
        id: test
        name: "DictationWindow"
        when: windowShown

        property var iatWindow: null
        property var screen: null

        function initTestCase() {
            WindowRouter.routes = {
                "/": "qrc:/qt/qml/Tobrin/res/MainWindow.qml",
                "/iat": "qrc:/qt/qml/Tobrin/res/IatWindow.qml"
            }
            var main = WindowRouter.findWindow("/") || WindowRouter.navigate("/")
            verify(main)
            iatWindow = WindowRouter.findWindow("/iat") || WindowRouter.navigate("/iat")
            verify(iatWindow)
            verify(!iatWindow.visible, "made hidden")
            screen = findChild(iatWindow.contentItem, "iatScreen")
            verify(screen)
            screen.tickInterval = 20
        }

        function init() {
            iatWindow.hide()
            screen.iatTimer.stop()
            screen.exitTimer.stop()
            screen.mouseExitState = true
            screen.caption = ""
            BizDelegate.xunfei_iat_state = 4
            BizDelegate.iat_data = ""
            BizDelegate.clearRecords()
        }

        // One long press as the dispatcher reports it.
        function longPress() {
            BizDelegate.iat_data = ""
            BizDelegate.xunfei_iat_state = 0
            BizDelegate.iat_window_visible = !BizDelegate.iat_window_visible
        }

        function test_windowShape() {
            compare(iatWindow.width, 260)
            compare(iatWindow.height, 260)
            compare(iatWindow.minimumWidth, 260)
            compare(iatWindow.maximumHeight, 260)
            verify(iatWindow.flags & Qt.WindowStaysOnTopHint)
            verify(iatWindow.flags & Qt.Tool, "a tool window")
            verify(iatWindow.flags & Qt.WindowDoesNotAcceptFocus)
            verify(!iatWindow.appBar.showMinimize)
            verify(!iatWindow.appBar.showMaximize)
            verify(iatWindow.appBar.showClose)
            compare(iatWindow.appBar.height, 30)
        }

        function test_titles_data() {
            return [
                { tag: "connecting", state: 0, zh: "正在连接...", en: "Connecting..." },
                { tag: "connected", state: 1, zh: "请说话...", en: "Please speak..." },
                { tag: "final", state: 2, zh: "", en: "" },
                { tag: "searched", state: 3, zh: "", en: "" },
                { tag: "released", state: 4, zh: "", en: "" }
            ]
        }
        function test_titles(data) {
            BizDelegate.xunfei_iat_state = data.state
            compare(iatWindow.title, english ? data.en : data.zh)
        }

        // 0 → 1 → 4 → 2: shown, counting, released, typed once, hidden.
        function test_dictationTypesTheFinalTextOnce() {
            longPress()
            tryVerify(function () { return iatWindow.visible }, 3000, "a long press shows the window")
            BizDelegate.xunfei_iat_state = 1
            compare(screen.caption, "59")
            verify(screen.iatTimer.running)
            BizDelegate.iat_data = "今天"
            BizDelegate.mic_volume = 40
            BizDelegate.xunfei_iat_state = 4
            verify(!screen.iatTimer.running)
            compare(screen.caption, "")
            compare(BizDelegate.callsOf("copyClipboardToWindow").length, 0, "nothing typed before the final text")

            BizDelegate.iat_data = "今天天气很好。"
            BizDelegate.xunfei_iat_state = 2
            compare(BizDelegate.callsOf("copyClipboardToWindow"), [["今天天气很好。", 1], ["", 2]])
            compare(screen.caption, english ? "Copied to clipboard" : "已放入剪贴板")
            tryVerify(function () { return !iatWindow.visible }, 3000, "hides about a tick later")
            compare(BizDelegate.callsOf("copyClipboardToWindow").length, 2)
        }

        function test_emptyFinalTextTypesNothing_data() {
            return [
                { tag: "empty", text: "" },
                { tag: "blank", text: "  " }
            ]
        }
        function test_emptyFinalTextTypesNothing(data) {
            longPress()
            BizDelegate.xunfei_iat_state = 4
            // A release before the connection, or a failed translation (CB_EV_XUNFEI_IAT_OTS_FINISH).
            BizDelegate.iat_data = data.text
            BizDelegate.xunfei_iat_state = 2
            compare(BizDelegate.callsOf("copyClipboardToWindow").length, 0)
            compare(screen.caption, "")
            tryVerify(function () { return !iatWindow.visible }, 3000)
        }

        function test_searchHidesWithoutTyping() {
            longPress()
            BizDelegate.xunfei_iat_state = 1
            BizDelegate.iat_data = "天气"
            BizDelegate.xunfei_iat_state = 3
            tryVerify(function () { return !iatWindow.visible }, 3000)
            compare(BizDelegate.callsOf("copyClipboardToWindow").length, 0)
        }

        function test_countdownStopsAtZero() {
            longPress()
            BizDelegate.xunfei_iat_state = 1
            tryVerify(function () { return !screen.iatTimer.running }, 5000)
            compare(screen.iatCount, 0)
            compare(screen.caption, "0")
            wait(100)
            compare(screen.caption, "0", "never below 0")
        }

        function test_placement_data() {
            // main x, y, width; screen width, height; expected x, y (window 260 by 260)
            return [
                { tag: "beside", mx: 100, my: 100, mw: 820, sw: 1280, sh: 800, x: 930, y: 120 },
                { tag: "past the right edge", mx: 400, my: 100, mw: 820, sw: 1280, sh: 800, x: 990, y: 120 },
                { tag: "exactly fits", mx: 0, my: 0, mw: 1010, sw: 1280, sh: 800, x: 1020, y: 20 },
                { tag: "one pixel over", mx: 0, my: 0, mw: 1011, sw: 1280, sh: 800, x: 990, y: 20 },
                { tag: "past the bottom", mx: 0, my: 600, mw: 820, sw: 1280, sh: 800, x: 830, y: 510 }
            ]
        }
        function test_placement(data) {
            var p = screen.placement(data.mx, data.my, data.mw, data.sw, data.sh, 260, 260)
            compare(p.x, data.x)
            compare(p.y, data.y)
        }

        function test_placedOnceBesideTheMainWindow() {
            var main = WindowRouter.findWindow("/")
            main.show()
            main.x = 100
            main.y = 60
            screen.runOnce = true
            longPress()
            tryVerify(function () { return iatWindow.visible }, 3000)
            var p = screen.placement(main.x, main.y, main.width, Screen.width, Screen.height, 260, 260)
            tryCompare(iatWindow, "x", p.x)
            tryCompare(iatWindow, "y", p.y)
            // Moving the main window afterwards does not move it.
            main.x = 20
            iatWindow.hide()
            longPress()
            tryVerify(function () { return iatWindow.visible }, 3000)
            compare(iatWindow.x, p.x)
        }

        function test_hoverKeepsItOpen() {
            longPress()
            BizDelegate.xunfei_iat_state = 1
            screen.pointerEntered()
            BizDelegate.iat_data = "你好"
            BizDelegate.xunfei_iat_state = 2
            wait(200)
            verify(iatWindow.visible, "the pointer rests on it")
            screen.pointerLeft()
            compare(screen.exitCount, 3)
            tryVerify(function () { return !iatWindow.visible }, 3000, "hides 3 ticks after the pointer left")
        }

        function test_leavingWhileConnectedDoesNotHide() {
            longPress()
            BizDelegate.xunfei_iat_state = 1
            screen.pointerEntered()
            screen.pointerLeft()
            wait(200)
            verify(iatWindow.visible)
            verify(!screen.exitTimer.running)
        }

        function test_levelBar_data() {
            return [
                { tag: "silence", volume: -96, position: 0 },
                { tag: "lowest", volume: 1, position: 0 },
                { tag: "middle", volume: 50, position: 49 / 99 },
                { tag: "full", volume: 100, position: 1 },
                { tag: "above", volume: 250, position: 1 }
            ]
        }
        function test_levelBar(data) {
            BizDelegate.mic_volume = data.volume
            fuzzyCompare(screen.levelBar.position, data.position, 0.001)
        }

        function test_textScrollsToItsEnd() {
            longPress()
            var text = ""
            for (var i = 0; i < 40; ++i)
                text += "第" + i + "句话。"
            BizDelegate.iat_data = text
            var area = screen.textArea
            var flick = area.parent.parent
            tryVerify(function () { return flick.contentY > 0 }, 2000)
            fuzzyCompare(flick.contentY, area.implicitHeight - flick.height, 1)
        }

        // Under openbox: the window shows while another window keeps the
        // keyboard focus, so the paste lands there.
        function test_z_neverTakesTheFocus() {
            fieldWindow.show()
            fieldWindow.raise()
            fieldWindow.requestActivate()
            tryVerify(function () { return fieldWindow.active }, 5000, "the text field's window has the focus")
            field.forceActiveFocus()
            longPress()
            tryVerify(function () { return iatWindow.visible }, 3000)
            BizDelegate.xunfei_iat_state = 1
            wait(500)
            verify(fieldWindow.active, "the focus stayed with the text field")
            verify(!iatWindow.active)
            verify(field.activeFocus)
            // The text shows while the focus stays.
            BizDelegate.iat_data = "你好"
            wait(200)
            verify(fieldWindow.active)
            BizDelegate.xunfei_iat_state = 4
            fieldWindow.hide()
        }
    }
}
