import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import Tobrin 1.0
import Tobrin.Kit 1.0
import "../qml/text_fit.js" as Fit
import "../../../qml/pointer.js" as Pointer
import "../../../qml/shots.js" as Shots

// The screenshot overlay, the OCR window and the word-selection popup on the
// real desktop image provider, under Xvfb with openbox, against the fake hub
// and settings.  A helper window paints known colours so that the pixels
// the overlay hands over can be checked exactly.
Item {
    id: root
    width: 100
    height: 100

    readonly property bool english: harness.locale === "en_US"
    // The helper window's two colours, left half and right half.
    readonly property color leftColour: "#12AB34"
    readonly property color rightColour: "#C01050"
    readonly property rect paintArea: Qt.rect(100, 100, 300, 200)

    function languageList() {
        return [
            { "name": english ? "Chinese" : "中文" }, { "name": english ? "English" : "英语" },
            { "name": english ? "Cantonese" : "广东话" }, { "name": english ? "Shanghainese" : "上海话" },
            { "name": english ? "Minnanese" : "闽南话" }, { "name": english ? "Russian" : "俄语" },
            { "name": english ? "Japanese" : "日语" }, { "name": english ? "Korean" : "韩语" },
            { "name": english ? "Thai" : "泰语" }, { "name": english ? "Vietnamese" : "越南语" }
        ]
    }

    // Language pairs of the tool bars: the usual ones show both names whole
    // in both languages; the longest names end in an ellipsis where the bar
    // has no room for them, never cut off.
    function languagePairRows() {
        return [
            { tag: "English to Chinese", source: 1, target: 0, whole: true },
            { tag: "Chinese to English", source: 0, target: 1, whole: true },
            { tag: "Japanese to Korean", source: 6, target: 7, whole: true },
            { tag: "Shanghainese to Vietnamese", source: 3, target: 9, whole: !english }
        ]
    }

    // The pair as shown on its bar, before `next` (the item after it).
    function verifyLanguagePair(tc, pair, next, spacing, data) {
        pair.sourceIndex = data.source
        pair.targetIndex = data.target
        tc.waitForItemPolished(pair.parent)
        var names = [tc.findChild(pair, "sourceName"), tc.findChild(pair, "targetName")]
        var pickers = [pair.sourcePicker, pair.targetPicker]
        for (var i = 0; i < 2; ++i) {
            tc.verify(names[i], "name " + i)
            if (data.whole)
                tc.verify(pickers[i].width >= Math.min(pair.pickerWidth, i === 0 ? pair.sourceNeeds : pair.targetNeeds),
                          "picker " + i + " is " + pickers[i].width + " wide")
            var room = names[i].width - names[i].leftPadding - names[i].rightPadding
            tc.verify(names[i].contentWidth <= room + 0.5,
                      "'" + names[i].text + "' is " + names[i].contentWidth + " wide in a box of " + room)
            tc.compare(names[i].truncated, !data.whole, "'" + names[i].text + "' whole")
        }
        var end = pair.mapToItem(next.parent, pair.width, 0).x
        tc.verify(end + spacing <= next.x + 0.5, "the pair ends at " + end + ", the next item starts at " + next.x)
    }

    Window {
        id: painter
        x: root.paintArea.x
        y: root.paintArea.y
        width: root.paintArea.width
        height: root.paintArea.height
        flags: Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
        visible: true
        Row {
            anchors.fill: parent
            Rectangle { width: parent.width / 2; height: parent.height; color: root.leftColour }
            Rectangle { width: parent.width / 2; height: parent.height; color: root.rightColour }
        }
    }

    readonly property Component overlayComponent: Qt.createComponent("qrc:/qt/qml/Tobrin/res/ScreenshotWindow.qml")

    Window {
        id: otherWindow
        x: 600
        y: 500
        width: 200
        height: 120
        title: "other"
        Rectangle { anchors.fill: parent; color: "#DDDDDD" }
    }

    // How long a window may take to show its new frame on the screen: a
    // window that moves or changes its shape is drawn again, late on a
    // loaded machine, and until then the screen shows what was there before.
    readonly property int screenWaitMs: 15000

    function fuzzyColour(a, b) {
        return Math.abs(a.r - b.r) < 0.01 && Math.abs(a.g - b.g) < 0.01 && Math.abs(a.b - b.b) < 0.01
    }

    TestCase {
        id: overlayTest
        name: "ScreenshotOverlay"
        when: windowShown

        property var overlay: null

        function initTestCase() {
            AppInfo.recg_Lang_list = languageList()
            painter.x = paintArea.x
            painter.y = paintArea.y
            painter.show()
            Shots.rendered(overlayTest, painter.contentItem)
            // The window manager has placed it where asked.
            tryCompare(painter, "x", paintArea.x)
        }

        function init() {
            BizDelegate.clearRecords()
            SettingsHelper.clearIndexSaves()
            SettingsHelper.ocrFrom = 0
            SettingsHelper.ocrTo = 1
            // Pulses of earlier cases may have shown it; the picture is cleaner without.
            if (ocrTest.window && ocrTest.window.visible) {
                ocrTest.window.hide()
                // The windows under it repaint before the picture is taken.
                wait(300)
            }
            count += 1
            overlay = overlayComponent.createObject(null, { "imageCount": 40 + count })
            overlay.open()
            tryCompare(overlay, "visibility", Window.FullScreen)
            tryCompare(overlay, "width", Screen.width)
            tryCompare(overlay, "active", true)
            Shots.rendered(overlayTest, overlay.contentItem)
        }

        property int count: 0

        function cleanup() {
            if (overlay) {
                overlay.hide()
                overlay.destroy()
                overlay = null
            }
            wait(50)
        }

        function test_pictureIsTheScreen() {
            compare(overlay.picture.status, Image.Ready)
            compare(overlay.picture.source.toString(), "image://desktop/" + overlay.imageCount)
            compare(overlay.picture.sourceSize.width, Screen.width)
            compare(overlay.picture.sourceSize.height, Screen.height)
            verify(overlay.prompt.visible)
            verify(!overlay.toolBar.visible)
            // The crop takes the very picture shown: the helper window's colours.
            var image = ScreenCapture.crop(overlay.pictureId, Qt.rect(paintArea.x + 10, paintArea.y + 10, 20, 20), 1)
            compare(harness.imageSize(image), Qt.size(20, 20))
            verify(fuzzyColour(harness.imagePixel(image, 0, 0), leftColour))
            // Another id than the picture's gives nothing.
            verify(harness.imageSize(ScreenCapture.crop("other", Qt.rect(0, 0, 5, 5), 1)).width <= 0)
        }

        function test_texts() {
            compare(findChild(overlay.toolBar, "translateButton").text, english ? "Translation" : "翻译")
            compare(findChild(overlay.toolBar, "copyButton").text,
                    english ? "Save the image to the clipboard" : "保存图片到剪贴板")
            compare(findChild(overlay.toolBar, "cancelButton").text, english ? "Cancel" : "取消")
            verify(overlay.prompt.text.indexOf(english ? "Esc key</font> to exit." : "Esc键</font>退出") > 0)
        }

        function test_drag_data() {
            var x1 = paintArea.x + 20, y1 = paintArea.y + 30
            var x2 = paintArea.x + 260, y2 = paintArea.y + 150
            return [
                { tag: "down-right", from: [x1, y1], to: [x2, y2] },
                { tag: "up-left", from: [x2, y2], to: [x1, y1] },
                { tag: "down-left", from: [x2, y1], to: [x1, y2] },
                { tag: "up-right", from: [x1, y2], to: [x2, y1] }
            ]
        }

        function test_drag(data) {
            verify(harness.xDrag(data.from[0], data.from[1], data.to[0], data.to[1]))
            var x1 = paintArea.x + 20, y1 = paintArea.y + 30
            tryCompare(overlay.toolBar, "visible", true)
            compare(overlay.selectionRect, Qt.rect(x1, y1, 240, 120))
            compare(overlay.selection.x, x1)
            compare(overlay.selection.width, 240)
            verify(!overlay.prompt.visible)
            compare(overlay.toolBar.x, x1 + 240 - overlay.toolBar.width)
            compare(overlay.toolBar.y, y1 + 120 + 8)
            compare(overlay.toolBar.width, english ? 320 : 302)
        }

        function test_copyGivesTheRegionsPixels() {
            var x1 = paintArea.x + 100, y1 = paintArea.y + 50
            verify(harness.xDrag(x1, y1, x1 + 100, y1 + 60))
            tryCompare(overlay.toolBar, "visible", true)
            mouseClick(findChild(overlay.toolBar, "copyButton"))
            tryCompare(BizDelegate.screenshots, "length", 1)
            verify(!overlay.visible)
            compare(BizDelegate.screenshots[0][1], 2)
            var shot = BizDelegate.screenshotImage(0)
            compare(harness.imageSize(shot), Qt.size(100, 60))
            // The region straddles the colour border at x = 150 of the painter.
            for (var x = 0; x < 100; x += 7) {
                for (var y = 0; y < 60; y += 11) {
                    var expected = (x1 - paintArea.x + x) < paintArea.width / 2 ? leftColour : rightColour
                    verify(fuzzyColour(BizDelegate.screenshotPixel(0, x, y), expected), "pixel " + x + "," + y)
                }
            }
            verify(fuzzyColour(BizDelegate.screenshotPixel(0, 49, 30), leftColour))
            verify(fuzzyColour(BizDelegate.screenshotPixel(0, 50, 30), rightColour))
            compare(SettingsHelper.indexSaves, [])
            compare(BizDelegate.windowCalls, ["saveScreenshot 2"])
        }

        function test_translateSavesPairThenPulsesThenRecognises() {
            BizDelegate.ocr_data = "old text"
            BizDelegate.ocr_trans_data = "old translation"
            BizDelegate.clearRecords()
            SettingsHelper.ocrFrom = 2
            SettingsHelper.ocrTo = 5
            verify(harness.xDrag(paintArea.x + 10, paintArea.y + 10, paintArea.x + 60, paintArea.y + 40))
            tryCompare(overlay.toolBar, "visible", true)
            var pair = findChild(overlay.toolBar, "languages")
            // The saved pair is shown, then the user picks another.
            compare(pair.sourceIndex, 2)
            compare(pair.targetIndex, 5)
            pair.sourceIndex = 1
            pair.targetIndex = 6
            mouseClick(findChild(overlay.toolBar, "translateButton"))
            tryCompare(BizDelegate.screenshots, "length", 1)
            compare(SettingsHelper.indexSaves, ["ocrTransCodeFromIndex=1", "ocrTransCodeToIndex=6"])
            // The hub starts the run (and clears the last run's texts), then
            // the OCR window is asked for.
            compare(BizDelegate.windowCalls, ["saveScreenshot 1", "ocr_activate_window"])
            compare(BizDelegate.ocr_data, "old text")
            compare(BizDelegate.ocr_trans_data, "old translation")
            compare(harness.imageSize(BizDelegate.screenshotImage(0)), Qt.size(50, 30))
            verify(!overlay.visible)
        }

        function test_regionWithoutPictureHandsNothingOver_data() {
            return [{ tag: "translation", button: "translateButton" }, { tag: "copy", button: "copyButton" }]
        }

        // The picture is gone (as after a refused grab): the overlay closes
        // and hands nothing over, so no OCR window waits for an answer.
        function test_regionWithoutPictureHandsNothingOver(data) {
            BizDelegate.clearRecords()
            var pulse = BizDelegate.ocr_activate_window
            overlay.imageCount = 9999
            verify(harness.xDrag(paintArea.x + 10, paintArea.y + 10, paintArea.x + 90, paintArea.y + 70))
            tryCompare(overlay.toolBar, "visible", true)
            mouseClick(findChild(overlay.toolBar, data.button))
            tryCompare(overlay, "visible", false)
            wait(100)
            compare(BizDelegate.screenshots.length, 0)
            compare(BizDelegate.windowCalls, [])
            compare(BizDelegate.ocr_activate_window, pulse)
            compare(SettingsHelper.indexSaves, [])
        }

        function test_closingReleasesThePicture_data() {
            return [{ tag: "copy", button: "copyButton" }, { tag: "cancel", button: "cancelButton" },
                    { tag: "Escape", button: "" }]
        }

        // The screen may show private content: once the overlay is closed,
        // neither the provider nor the overlay's picture item keeps it.
        function test_closingReleasesThePicture(data) {
            var id = overlay.pictureId
            verify(harness.xDrag(paintArea.x + 10, paintArea.y + 10, paintArea.x + 90, paintArea.y + 70))
            tryCompare(overlay.toolBar, "visible", true)
            if (data.button === "")
                verify(harness.xKey("Escape"))
            else
                mouseClick(findChild(overlay.toolBar, data.button))
            tryCompare(overlay, "visible", false)
            verify(harness.imageSize(ScreenCapture.crop(id, Qt.rect(paintArea.x, paintArea.y, 5, 5), 1)).width <= 0)
            compare(overlay.picture.source.toString(), "")
        }

        function test_swap() {
            verify(harness.xDrag(paintArea.x + 10, paintArea.y + 10, paintArea.x + 60, paintArea.y + 40))
            tryCompare(overlay.toolBar, "visible", true)
            var pair = findChild(overlay.toolBar, "languages")
            mouseClick(findChild(overlay.toolBar, "swapButton"))
            compare(pair.sourceIndex, 1)
            compare(pair.targetIndex, 0)
            compare(SettingsHelper.indexSaves, [])
        }

        function test_languageNamesShown_data() { return languagePairRows() }
        function test_languageNamesShown(data) {
            verify(harness.xDrag(paintArea.x + 10, paintArea.y + 10, paintArea.x + 60, paintArea.y + 40))
            tryCompare(overlay.toolBar, "visible", true)
            var copy = findChild(overlay.toolBar, "copyButton")
            verifyLanguagePair(overlayTest, findChild(overlay.toolBar, "languages"), copy, copy.parent.spacing, data)
        }

        function test_smallDrags_data() {
            return [
                { tag: "click", w: 0, h: 0, bar: false, capture: false },
                { tag: "5x5", w: 5, h: 5, bar: false, capture: true },
                { tag: "10x10", w: 10, h: 10, bar: false, capture: true },
                { tag: "11 wide, 0 high", w: 11, h: 0, bar: true, capture: false },
                { tag: "0 wide, 11 high", w: 0, h: 11, bar: true, capture: false },
                { tag: "11 wide, 3 high", w: 11, h: 3, bar: true, capture: true }
            ]
        }

        function test_smallDrags(data) {
            var x = paintArea.x + 40, y = paintArea.y + 40
            verify(harness.xDrag(x, y, x + data.w, y + data.h))
            wait(150)
            compare(overlay.toolBar.visible, data.bar)
            compare(overlay.selectionRect.width, data.w)
            compare(overlay.selectionRect.height, data.h)
            if (data.capture) {
                verify(overlay.capture(2))
                compare(harness.imageSize(BizDelegate.screenshotImage(0)), Qt.size(data.w, data.h))
            } else {
                // No empty image is ever handed over, whichever button.
                verify(!overlay.capture(1))
                verify(!overlay.capture(2))
                compare(BizDelegate.screenshots.length, 0)
                compare(BizDelegate.windowCalls, [])
                verify(overlay.visible)
            }
        }

        function test_toolBarStaysOnScreen_data() {
            return [
                { tag: "bottom edge", from: [300, Screen.height - 100], to: [500, Screen.height - 2] },
                { tag: "left edge", from: [2, 300], to: [40, 360] },
                { tag: "bottom-left corner", from: [1, Screen.height - 20], to: [30, Screen.height - 1] }
            ]
        }

        function test_toolBarStaysOnScreen(data) {
            verify(harness.xDrag(data.from[0], data.from[1], data.to[0], data.to[1]))
            tryCompare(overlay.toolBar, "visible", true)
            var bar = overlay.toolBar
            verify(bar.x >= 0 && bar.x + bar.width <= overlay.width, "x " + bar.x)
            verify(bar.y >= 0 && bar.y + bar.height <= overlay.height, "y " + bar.y)
        }

        function test_escapeAndCancelGiveNothing_data() {
            return [{ tag: "Escape", key: true }, { tag: "cancel button", key: false }]
        }

        function test_escapeAndCancelGiveNothing(data) {
            BizDelegate.clearRecords()
            var pulse = BizDelegate.ocr_activate_window
            verify(harness.xDrag(paintArea.x + 10, paintArea.y + 10, paintArea.x + 90, paintArea.y + 90))
            tryCompare(overlay.toolBar, "visible", true)
            if (data.key)
                verify(harness.xKey("Escape"))
            else
                mouseClick(findChild(overlay.toolBar, "cancelButton"))
            tryCompare(overlay, "visible", false)
            wait(100)
            compare(BizDelegate.screenshots.length, 0)
            compare(BizDelegate.windowCalls, [])
            compare(SettingsHelper.indexSaves, [])
            compare(BizDelegate.ocr_activate_window, pulse)
        }

        function test_z_screenshot() {
            verify(harness.xDrag(paintArea.x + 40, paintArea.y + 40, paintArea.x + 280, paintArea.y + 170))
            tryCompare(overlay.toolBar, "visible", true)
            wait(200)
            verify(harness.saveScreen(harness.artefactDir + "/overlay_" + harness.locale + ".png"))
        }
    }

    TestCase {
        id: launcherTest
        name: "ScreenshotLauncher"
        when: windowShown

        property var launcher: null

        function test_eachPulseANewOverlay() {
            var component = Qt.createComponent("qrc:/qt/qml/Tobrin/res/ScreenshotLauncher.qml")
            compare(component.status, Component.Ready, component.errorString())
            launcher = component.createObject(root)
            BizDelegate.screenshot_activate_window = !BizDelegate.screenshot_activate_window
            tryVerify(function () { return launcher.overlay && launcher.overlay.visible })
            var first = launcher.overlay
            compare(first.imageCount, 2)
            compare(first.picture.source.toString(), "image://desktop/2")
            Shots.rendered(launcherTest, first.contentItem)
            // A second pulse while it is on screen: the old one goes before the
            // new picture is taken, which therefore does not show it.
            BizDelegate.screenshot_activate_window = !BizDelegate.screenshot_activate_window
            tryVerify(function () { return launcher.overlay && launcher.overlay.visible })
            var second = launcher.overlay
            compare(second.imageCount, 3)
            compare(second.picture.source.toString(), "image://desktop/3")
            // The dimming of the first overlay (black at alpha 0x20) is not in
            // the second picture: the helper window's colour is exact.
            var image = ScreenCapture.crop(second.pictureId, Qt.rect(paintArea.x + 5, paintArea.y + 5, 2, 2), 1)
            verify(fuzzyColour(harness.imagePixel(image, 0, 0), leftColour), String(harness.imagePixel(image, 0, 0)))
            second.close()
            // A pulse after closing makes the next overlay at once.
            BizDelegate.screenshot_activate_window = !BizDelegate.screenshot_activate_window
            tryVerify(function () { return launcher.overlay && launcher.overlay.visible })
            compare(launcher.overlay.imageCount, 4)
            launcher.overlay.close()
            launcher.destroy()
        }
    }

    TestCase {
        id: ocrTest
        name: "OcrWindow"
        when: windowShown

        property var window: null

        function initTestCase() {
            var component = Qt.createComponent("qrc:/qt/qml/Tobrin/res/OcrWindow.qml")
            compare(component.status, Component.Ready, component.errorString())
            window = component.createObject(null)
            verify(window)
            verify(!window.visible)
        }

        function screen() { return window.contentArea.children[0].item }

        function test_a_pulseShowsRingUntilText() {
            // What the hub does when a run starts.
            BizDelegate.ocr_data = ""
            BizDelegate.ocr_trans_data = ""
            BizDelegate.ocr_busy = true
            BizDelegate.ocr_activate_window = !BizDelegate.ocr_activate_window
            tryCompare(window, "visible", true)
            compare(window.width, 533)
            compare(window.height, 277)
            var s = findChild(window.contentItem, "busyRing")
            verify(s.visible)
            // The translation comes first, then the recognised text.
            BizDelegate.ocr_trans_data = english ? "Hello, world" : "你好，世界"
            verify(s.visible)
            compare(findChild(window.contentItem, "transText").text, BizDelegate.ocr_trans_data)
            // The run's text ends it.
            BizDelegate.ocr_data = "Hello, world"
            BizDelegate.ocr_busy = false
            verify(!s.visible)
            verify(!findChild(window.contentItem, "noText").visible)
            compare(findChild(window.contentItem, "ocrText").text, "Hello, world")
        }

        function test_a_texts() {
            var labels = findChildrenByText(window.contentItem)
            verify(labels.indexOf(english ? "OCR text:" : "ocr 文本：") >= 0, labels.join("|"))
            verify(labels.indexOf(english ? "Translation:" : "翻译：") >= 0, labels.join("|"))
        }

        function findChildrenByText(item) {
            var found = []
            if (item.text !== undefined && typeof item.text === "string")
                found.push(item.text)
            for (var i = 0; i < item.children.length; ++i)
                found = found.concat(findChildrenByText(item.children[i]))
            return found
        }

        function test_b_editingStaysOnScreen() {
            var area = findChild(window.contentItem, "ocrText")
            window.requestActivate()
            tryCompare(window, "active", true)
            area.forceActiveFocus()
            area.cursorPosition = area.length
            keyClick(Qt.Key_X)
            compare(area.text, "Hello, worldx")
            compare(BizDelegate.ocr_data, "Hello, world")
            // The next result replaces the edited text.
            BizDelegate.ocr_data = "Second text"
            compare(area.text, "Second text")
        }

        function test_c_screenshot() {
            BizDelegate.ocr_data = english ? "Pellaro reads the text on screen." : "Pellaro 识别屏幕上的文字。"
            BizDelegate.ocr_trans_data = english ? "Pellaro 识别屏幕上的文字。" : "Pellaro reads the text on screen."
            window.x = 200
            window.y = 150
            window.show()
            Shots.rendered(ocrTest, window.contentItem)
            var image = Shots.grab(ocrTest, window.contentItem)
            image.save(harness.artefactDir + "/ocr_window_" + harness.locale + ".png")
        }

        function test_d_closeAndShowAgain() {
            mouseClick(findChild(window.contentItem, "ocrCloseButton"))
            tryCompare(window, "visible", false)
            BizDelegate.ocr_activate_window = !BizDelegate.ocr_activate_window
            tryCompare(window, "visible", true)
        }

        function test_e_newOcrClearsBoth() {
            BizDelegate.ocr_data = "previous"
            BizDelegate.ocr_trans_data = "vorige"
            window.hide()
            // What the hub does when a region is handed over for recognition.
            BizDelegate.ocr_data = ""
            BizDelegate.ocr_trans_data = ""
            BizDelegate.ocr_busy = true
            BizDelegate.ocr_activate_window = !BizDelegate.ocr_activate_window
            tryCompare(window, "visible", true)
            compare(findChild(window.contentItem, "ocrText").text, "")
            compare(findChild(window.contentItem, "transText").text, "")
            verify(findChild(window.contentItem, "busyRing").visible)
        }

        function test_f_coinRefusalWhileWaitingHides() {
            verify(window.visible)
            BizDelegate.notification = { "event": BizEV.CB_EV_COIN_NOT_ENOUGH, "t": Date.now() }
            tryCompare(window, "visible", false)
            // The hub ends the refused run.
            BizDelegate.ocr_busy = false
            // With a result on screen the refusal of some other feature leaves it.
            BizDelegate.ocr_data = "shown"
            window.show()
            BizDelegate.notification = { "event": BizEV.CB_EV_COIN_NOT_ENOUGH, "t": Date.now() + 1 }
            wait(50)
            verify(window.visible)
            window.hide()
        }

        // The region held no text: the run ends with an empty text, which
        // ends the ring and is shown as such; a failure text shows instead.
        function test_g_emptyResultEndsTheRingAndSaysSo() {
            BizDelegate.ocr_data = ""
            BizDelegate.ocr_trans_data = ""
            BizDelegate.ocr_busy = true
            BizDelegate.ocr_activate_window = !BizDelegate.ocr_activate_window
            tryCompare(window, "visible", true)
            var ring = findChild(window.contentItem, "busyRing")
            var noText = findChild(window.contentItem, "noText")
            verify(ring.visible)
            verify(!noText.visible)
            BizDelegate.ocr_trans_data = "[en>cn]"
            BizDelegate.ocr_busy = false
            verify(!ring.visible)
            verify(noText.visible)
            compare(noText.text, english ? "No text recognized" : "未识别到文字")
            compare(findChild(window.contentItem, "ocrText").text, "")
            compare(findChild(window.contentItem, "transText").text, "[en>cn]")
            BizDelegate.ocr_data = "ocr net err2:Timeout was reached"
            verify(!noText.visible)
            verify(!ring.visible)
            window.hide()
        }
    }

    TestCase {
        id: popupTest
        name: "HuaciToolWindow"
        when: windowShown

        property var popup: null

        function initTestCase() {
            AppInfo.recg_Lang_list = languageList()
            var component = Qt.createComponent("qrc:/qt/qml/Tobrin/res/HuaciToolWindow.qml")
            compare(component.status, Component.Ready, component.errorString())
            popup = component.createObject(null)
            verify(popup)
            verify(!popup.visible)
            compare(popup.width, english ? 320 : 300)
            compare(popup.height, 150)
        }

        function init() {
            BizDelegate.clearRecords()
            SettingsHelper.clearIndexSaves()
        }

        // The cases after this one read the painter's colours from the
        // screen: the popup goes, and the painter is drawn again where it was.
        function cleanupTestCase() {
            popup.hide()
            tryCompare(popup, "visible", false)
            screenShows(paintArea.x + paintArea.width - 10, paintArea.y + paintArea.height - 10, rightColour)
        }

        function cleanup() {
            if (compositorTaken) {
                compositorTaken = false
                verify(harness.releaseCompositorSelection())
                tryCompare(WindowHelper, "compositing", false)
            }
        }

        function showAt(x, y, text) {
            BizDelegate.emitShowTransBar(x, y, text)
            tryCompare(popup, "visible", true)
            tryCompare(popup, "active", true)
        }

        function test_placement_data() {
            return [
                { tag: "inside", x: 200, y: 300, ex: 200, ey: 300 },
                { tag: "right edge", x: Screen.width - 10, y: 300, ex: Screen.width - popup.width, ey: 300 },
                { tag: "bottom edge", x: 200, y: Screen.height - 5, ex: 200, ey: Screen.height - 150 },
                { tag: "off the top left", x: -40, y: -10, ex: 0, ey: 0 }
            ]
        }

        function test_placement(data) {
            showAt(data.x, data.y, "placed")
            tryCompare(popup, "x", data.ex)
            tryCompare(popup, "y", data.ey)
        }

        function test_languageNamesShown_data() { return languagePairRows() }
        function test_languageNamesShown(data) {
            showAt(220, 320, "names")
            var close = findChild(popup.contentItem, "closeButton")
            verifyLanguagePair(popupTest, popup.languages, close, close.parent.spacing, data)
        }

        function test_translateRequestAndResult() {
            SettingsHelper.huaCiFrom = 1
            SettingsHelper.huaCiTo = 0
            showAt(220, 320, "hello world")
            var pair = popup.languages
            compare(pair.sourceIndex, 1)
            compare(pair.targetIndex, 0)
            verify(!popup.resultPane.visible)
            pair.targetIndex = 6
            mouseClick(findChild(popup.contentItem, "translateButton"))
            compare(BizDelegate.requests.length, 1)
            compare(BizDelegate.requests[0][0], BizEV.CB_EV_XUNFEI_HUACI_OTS_FINISH)
            compare(BizDelegate.requests[0][0], BizEV.CB_EV_XUNFEI_HUACI_OTS_FINISH)
            compare(BizDelegate.requests[0][1], "hello world")
            compare(BizDelegate.requests[0][2], "")
            compare(BizDelegate.requests[0][3], popup.transCb)
            compare(SettingsHelper.indexSaves, ["huaCiTransCodeFromIndex=1", "huaCiTransCodeToIndex=6"])
            verify(popup.resultPane.visible)
            compare(popup.resultText.text, "")
            popup.transCb.success(english ? "こんにちは世界" : "你好世界")
            compare(popup.resultText.text, english ? "こんにちは世界" : "你好世界")
            // A second request is a run of its own, with its own callback.
            mouseClick(findChild(popup.contentItem, "translateButton"))
            compare(BizDelegate.requests.length, 2)
            compare(BizDelegate.requests[1][3], popup.transCb)
            popup.transCb.success("Authentication Error!")
            compare(popup.resultText.text, "Authentication Error!")
        }

        function test_newSelectionClearsAndPickersNotSavedWithoutTranslate() {
            SettingsHelper.huaCiFrom = 0
            SettingsHelper.huaCiTo = 1
            showAt(230, 330, "first")
            mouseClick(findChild(popup.contentItem, "translateButton"))
            popup.transCb.success("erste")
            popup.languages.sourceIndex = 4
            SettingsHelper.clearIndexSaves()
            showAt(240, 340, "second")
            tryCompare(popup, "x", 240)
            // It stays open at the new place (no focus churn hides it).
            wait(300)
            verify(popup.visible)
            verify(!popup.resultPane.visible)
            compare(popup.resultText.text, "")
            compare(popup.transText, "second")
            compare(popup.languages.sourceIndex, 0)
            compare(SettingsHelper.indexSaves, [])
        }

        // A stalled earlier request, then a quick second one for the same
        // text: the answer of the replaced run never shows.
        function test_lateAnswerOfAReplacedRunIsDropped() {
            showAt(225, 325, "hello")
            mouseClick(findChild(popup.contentItem, "translateButton"))
            var first = popup.transCb
            verify(first)
            mouseClick(findChild(popup.contentItem, "translateButton"))
            var second = popup.transCb
            verify(second)
            verify(first !== second, "each run has its own callback")
            compare(popup.resultText.text, "")
            second.success("你好")
            // The first answer comes late, before its callback is gone.
            first.success("Timeout was reached")
            compare(popup.resultText.text, "你好")
            // Its callback goes, and with it every later answer.
            tryVerify(function () { return BizDelegate.requests[0][3] === null })
            compare(BizDelegate.requests[1][3], second)
        }

        // A new selection ends the run of the last one: its answer, arriving
        // after the new selection, is not shown for it.
        function test_newSelectionRetiresTheRun() {
            showAt(235, 335, "first")
            mouseClick(findChild(popup.contentItem, "translateButton"))
            var first = popup.transCb
            verify(first)
            BizDelegate.emitShowTransBar(245, 345, "second")
            compare(popup.transCb, null)
            first.success("erste, spät")
            compare(popup.resultText.text, "")
            verify(!popup.resultPane.visible)
            tryCompare(popup, "x", 245)
            mouseClick(findChild(popup.contentItem, "translateButton"))
            compare(BizDelegate.requests.length, 2)
            compare(BizDelegate.requests[1][1], "second")
            popup.transCb.success("zweite")
            compare(popup.resultText.text, "zweite")
        }

        function test_emptyTextSendsNothing() {
            showAt(250, 350, "")
            mouseClick(findChild(popup.contentItem, "translateButton"))
            compare(BizDelegate.requests.length, 0)
            verify(!popup.resultPane.visible)
            compare(SettingsHelper.indexSaves, [])
        }

        function test_hidesWhenAnotherWindowIsActivated() {
            showAt(260, 360, "text")
            otherWindow.show()
            otherWindow.requestActivate()
            tryCompare(popup, "visible", false)
            otherWindow.hide()
            // The same instance comes back for the next selection.
            showAt(270, 370, "again")
            verify(popup.visible)
        }

        function test_hidesByClickElsewhere() {
            showAt(260, 360, "text")
            otherWindow.show()
            Shots.rendered(popupTest, otherWindow.contentItem)
            showAt(260, 360, "text")
            verify(harness.xClick(otherWindow.x + 100, otherWindow.y + 60, 1))
            tryCompare(popup, "visible", false)
            otherWindow.hide()
        }

        function test_closeButton() {
            showAt(280, 380, "text")
            mouseClick(findChild(popup.contentItem, "closeButton"))
            tryCompare(popup, "visible", false)
        }

        // A long translation wraps between words, never inside one.
        function test_longResultBreaksBetweenWords() {
            showAt(290, 390, "text")
            Pointer.click(popupTest, findChild(popup.contentItem, "translateButton"))
            tryVerify(function () { return popup.transCb !== null })
            popup.transCb.success("The translation service answered with a sentence long enough to need "
                                  + "several lines in this small window, which it must wrap between words.")
            var result = popup.resultText
            tryVerify(function () { return result.lineCount > 1 })
            compare(Fit.brokenWordsInEdit(result), [])
            Pointer.leave(popupTest, Screen)
        }

        // The bar with its margins, all the popup shows of itself without a
        // compositor until a translation is asked for.
        readonly property int barAreaHeight: 38
        property bool compositorTaken: false

        function isBlack(c) { return c.r < 0.05 && c.g < 0.05 && c.b < 0.05 }

        // The popup's window as the X server has it, once it is placed at
        // `x`, `y` with its full size.
        function xGeometryAt(x, y) {
            var g = null
            tryVerify(function () {
                g = harness.xGeometry(popup)
                return g.x === x && g.y === y && g.width === popup.width && g.height === popup.height
            }, screenWaitMs, "the popup's window is at " + x + "," + y)
            return g
        }

        // The painter stands for the lines under the selection: shown, and
        // below the popup (both stay on top of other windows).
        function painterUnderThePopup() {
            painter.show()
            painter.lower()
            Shots.rendered(popupTest, painter.contentItem)
        }

        // The bar's middle shows the bar, not the painter: the popup is on top.
        function verifyBarOnTop(g) {
            var y = g.y + Math.round(barAreaHeight / 2)
            tryVerify(function () { return !fuzzyColour(harness.screenPixel(g.x + g.width / 2, y), leftColour)
                                           && !fuzzyColour(harness.screenPixel(g.x + g.width / 2, y), rightColour) },
                      screenWaitMs, "the popup's bar shows at " + (g.x + g.width / 2) + "," + y + ", not "
                      + harness.screenPixel(g.x + g.width / 2, y))
        }

        function screenShows(x, y, colour) {
            tryVerify(function () { return fuzzyColour(harness.screenPixel(x, y), colour) }, screenWaitMs,
                      "at " + x + "," + y + " the screen shows " + colour + ", not " + harness.screenPixel(x, y))
        }

        // Where no compositor runs, the popup covers only what it shows: the
        // lines under the selection stay readable (and clickable) below the
        // bar, and the bar's rounded corners are opaque; the result pane then
        // takes the whole window, opaque too.
        function test_withoutCompositorOnlyWhatItShowsCovers() {
            verify(!WindowHelper.compositing, "openbox runs without a compositor")
            popup.hide()
            painterUnderThePopup()
            showAt(paintArea.x + 20, paintArea.y + 20, "covered lines")
            Shots.rendered(popupTest, popup.contentItem)
            var g = xGeometryAt(paintArea.x + 20, paintArea.y + 20)
            verifyBarOnTop(g)
            // Under the bar the window below (the painter's left half) shows.
            screenShows(g.x + 40, g.y + barAreaHeight + 40, leftColour)
            screenShows(g.x + 40, g.y + g.height - 2, leftColour)
            var corner = harness.screenPixel(g.x, g.y)
            verify(!isBlack(corner), "the bar's corner is covered, not black: " + corner)

            Pointer.click(popupTest, findChild(popup.contentItem, "translateButton"))
            tryVerify(function () { return popup.transCb !== null })
            popup.transCb.success(english ? "covered lines, translated" : "被遮住的行")
            verify(popup.resultPane.visible)
            Shots.rendered(popupTest, popup.contentItem)
            tryVerify(function () { return !isBlack(harness.screenPixel(g.x + 1, g.y + g.height - 2)) }, screenWaitMs,
                      "the result pane's corner is covered, not black")
            verify(harness.saveScreen(harness.artefactDir + "/huaci_popup_no_compositor_" + harness.locale + ".png"))

            // A new selection shows the bar alone again; a click under it
            // reaches the window below, and the popup goes.
            showAt(paintArea.x + 20, paintArea.y + 20, "covered lines")
            verify(!popup.resultPane.visible)
            screenShows(g.x + 40, g.y + barAreaHeight + 40, leftColour)
            verify(harness.saveScreen(harness.artefactDir + "/huaci_bar_no_compositor_" + harness.locale + ".png"))
            verify(harness.xClick(g.x + 40, g.y + barAreaHeight + 40, 1))
            tryCompare(popup, "visible", false)
        }

        // With a compositor (a stand-in client owning the compositing-manager
        // selection, taken while the program runs) the popup keeps its
        // translucent look; when the compositor goes, the popup is opaque
        // and only its bar covers again.
        function test_withCompositorTheWindowStaysTranslucent() {
            verify(harness.takeCompositorSelection())
            compositorTaken = true
            tryCompare(WindowHelper, "compositing", true)
            popup.hide()
            painterUnderThePopup()
            showAt(paintArea.x + 30, paintArea.y + 30, "composited")
            Shots.rendered(popupTest, popup.contentItem)
            var g = xGeometryAt(paintArea.x + 30, paintArea.y + 30)
            verifyBarOnTop(g)
            verify(!findChild(popup.contentItem, "backdrop").visible)
            // The whole window is the popup's: its clear part is not cut out
            // (on this server, which draws no translucency, it is black).
            tryVerify(function () { return isBlack(harness.screenPixel(g.x + 40, g.y + barAreaHeight + 40)) }, screenWaitMs,
                      "the clear part is the popup's own, not " + harness.screenPixel(g.x + 40, g.y + barAreaHeight + 40))
            compositorTaken = false
            verify(harness.releaseCompositorSelection())
            tryCompare(WindowHelper, "compositing", false)
            verify(findChild(popup.contentItem, "backdrop").visible)
            screenShows(g.x + 40, g.y + barAreaHeight + 40, leftColour)
            mouseClick(findChild(popup.contentItem, "closeButton"))
            tryCompare(popup, "visible", false)
        }

        function test_z_screenshot() {
            showAt(300, 260, english ? "The quick brown fox" : "The quick brown fox")
            popup.languages.sourceIndex = 1
            popup.languages.targetIndex = 0
            mouseClick(findChild(popup.contentItem, "translateButton"))
            popup.transCb.success(english ? "敏捷的棕色狐狸" : "敏捷的棕色狐狸")
            Shots.rendered(popupTest, popup.contentItem)
            wait(100)
            verify(popup.visible)
            verify(harness.saveScreen(harness.artefactDir + "/huaci_popup_" + harness.locale + ".png"))
            verify(popup.visible)
        }
    }
}
