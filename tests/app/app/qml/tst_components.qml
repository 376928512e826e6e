import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import Tobrin 1.0
import Tobrin.Kit 1.0
import "qrc:/qt/qml/Tobrin/res/components" as Own
import "../../../qml/shots.js" as Shots
import "../../../qml/pointer.js" as Pointer

// The shared controls: sizes, colours, and the signals their users rely on.
Item {
    id: root
    width: 600
    height: 400

    Component { id: groupComponent; RadiusCheckButtonGroup {} }
    Component { id: comboComponent; RadiusComboBox {} }
    Component { id: headComponent; DialogHead { width: 300 } }
    Component { id: progressComponent; FilledProgressButton { text: "OK" } }
    Component { id: buttonComponent; RadiusButton { text: "OK"; width: 80; height: 30 } }
    Component { id: shapeComponent; Own.RadiusRectangle { width: 40; height: 40; color: "#FF0000" } }
    Component { id: labelComponent; Item { width: 400; height: 30; property alias label: label
            GradientLabel { id: label; title: "T"; subTitle: "S"
                Rectangle { objectName: "extra"; width: 20; height: 10 } } } }
    Component { id: checkComponent; CheckButton { text: "Home"; icoName: "qrc:/qt/qml/Tobrin/logo_win.png" } }

    Component { id: copyableComponent; CopyableText { text: "PX-0042" } }
    Component { id: barWindowComponent; FramelessWindow { width: 300; height: 100; appBar.showStayTop: true } }

    SignalSpy { id: spy }
    TextMetrics { id: metrics }

    // All controls side by side, for the eye (saved as an artefact), with
    // texts of the program's own translations, so that each locale's picture
    // shows its language.
    Component {
        id: galleryComponent
        Rectangle {
            width: 600
            height: 400
            color: Theme.windowColor
            Column {
                x: 10
                y: 10
                spacing: 10
                Item { width: 500; height: 30
                    GradientLabel { title: qsTranslate("MainWindow", "开机自动启动")
                        subTitle: qsTranslate("MainScreen", "版本 %1").arg("1.0")
                        RadiusCheckButtonGroup { currentIndex: 1
                            buttonModel: [qsTranslate("App", "中文"), qsTranslate("App", "英语"), qsTranslate("App", "日语")] } } }
                Row { spacing: 10
                    RadiusComboBox { model: [qsTranslate("App", "广东话"), qsTranslate("App", "上海话")] }
                    RadiusButton { text: qsTranslate("MainWindow", "检查更新"); width: 80; height: 28 }
                    FilledProgressButton { id: busy; text: qsTranslate("MainWindow", "退出")
                        Component.onCompleted: enableProgress(true) } }
                Rectangle { width: 300; height: 40; color: "#DDE6F5"
                    DialogHead { anchors.fill: parent; title: qsTranslate("App", "网络错误") } }
                Column { spacing: 4
                    CheckButton { width: 160; height: 30; text: qsTranslate("MainWindow", "打开主页"); checked: true
                        icoName: FluentIcons.graph_Mouse }
                    CheckButton { width: 160; height: 30; text: qsTranslate("MainWindow", "检查更新")
                        icoName: "qrc:/qt/qml/Tobrin/logo_win.png" } }
                Own.RadiusRectangle { width: 120; height: 40; color: "#1161EA"; cornersRadius: [20, 0, 8, 0]
                    borderColor: "#0095FF"; borderWidth: 2 }
            }
        }
    }

    TestCase {
        id: controlsTest
        name: "SharedControls"
        when: windowShown

        function init() {
            spy.clear()
            spy.target = null
            spy.signalName = ""
            Theme.dark = false
        }

        function test_checkButtonGroupShapes() {
            var group = createTemporaryObject(groupComponent, root, { buttonModel: ["A", "B", "C"], currentIndex: 2 })
            verify(group)
            Shots.rendered(controlsTest, group)
            var expected = [
                { checked: false, corners: [11, 0, 0, 11], fill: "#ecf0f5", text: "#000000" },
                { checked: false, corners: [0, 0, 0, 0], fill: "#ecf0f5", text: "#000000" },
                { checked: true, corners: [0, 11, 11, 0], fill: "#1161ea", text: "#ffffff" }
            ]
            for (var i = 0; i < 3; ++i) {
                var b = group.buttonAt(i)
                compare(b.width, 74, "width " + i)
                compare(b.height, 22, "height " + i)
                compare(b.font.pixelSize, 10)
                verify(b.font.bold)
                compare(b.checked, expected[i].checked, "checked " + i)
                compare(b.background.cornersRadius, expected[i].corners, "corners " + i)
                compare(String(b.background.color), expected[i].fill, "fill " + i)
                compare(String(b.contentItem.color), expected[i].text, "text " + i)
            }
            // A single segment rounds only its left side.
            var single = createTemporaryObject(groupComponent, root, { buttonModel: ["Only"] })
            compare(single.buttonAt(0).background.cornersRadius, [11, 0, 0, 11])
        }

        function test_checkButtonGroupEmitsOnlyUserChanges() {
            var group = createTemporaryObject(groupComponent, root, { buttonModel: ["A", "B", "C"], currentIndex: 0 })
            spy.target = group
            spy.signalName = "clicked"
            Shots.rendered(controlsTest, group)

            mouseClick(group.buttonAt(0))
            compare(spy.count, 0, "clicking the current segment emits nothing")
            verify(group.buttonAt(0).checked, "the current segment stays checked")

            mouseClick(group.buttonAt(2))
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], 2)
            compare(group.currentIndex, 2)
            verify(group.buttonAt(2).checked)
            verify(!group.buttonAt(0).checked)

            group.currentIndex = 1
            compare(spy.count, 1, "setting the index from outside emits nothing")
            verify(group.buttonAt(1).checked)
            verify(!group.buttonAt(2).checked)

            // The binding survives a click: outside changes still show.
            mouseClick(group.buttonAt(0))
            compare(spy.count, 2)
            group.currentIndex = 2
            verify(group.buttonAt(2).checked)
            verify(!group.buttonAt(0).checked)
        }

        function test_comboBoxLook() {
            var combo = createTemporaryObject(comboComponent, root, { model: ["One", "Two", "Three"] })
            Shots.rendered(controlsTest, combo)
            compare(combo.bgColor, "#ECF0F5")
            compare(combo.popupExWidth, 0)
            compare(combo.width, 120)
            compare(combo.height, 28)
            compare(combo.background.radius, 14)
            compare(String(combo.background.color), "#ecf0f5")
            compare(combo.font.pixelSize, 11)
            compare(combo.leftPadding, 8)
            compare(combo.contentItem.leftPadding, 8)
            compare(String(combo.contentItem.color), "#323e54")
            compare(combo.indicator.width, 28)
            compare(combo.indicator.x, combo.width - 28)
            combo.enabled = false
            compare(String(combo.contentItem.color), String(Theme.disabledTextColor))
        }

        function test_comboBoxPopupAndChoice() {
            var combo = createTemporaryObject(comboComponent, root,
                                              { model: ["One", "Two", "Three"], popupExWidth: 40, x: 100, y: 150 })
            spy.target = combo
            spy.signalName = "activated"
            Shots.rendered(controlsTest, combo)
            mouseClick(combo)
            tryCompare(combo.popup, "opened", true)
            compare(combo.popup.width, combo.width + 40)
            compare(combo.popup.background.radius, 14)
            compare(String(combo.popup.background.color), "#ffffff")
            compare(combo.popup.padding, 8)
            compare(combo.popup.topPadding, 6)
            compare(combo.popup.topMargin, 8)
            // Not editable: a quarter of the list's height above the control.
            var list = combo.popup.contentItem
            tryCompare(combo.popup, "grow", 1)
            compare(combo.popup.y, -(list.contentHeight + 12) / 4)
            compare(combo.popup.height, list.contentHeight + 12)

            var third = list.itemAtIndex(2)
            verify(third)
            compare(third.height, 28)
            compare(third.leftPadding, 18)
            compare(String(list.itemAtIndex(0).contentItem.color), "#ffffff", "current entry in white")
            compare(String(third.contentItem.color), "#000000")
            mouseClick(third)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], 2)
            compare(combo.currentIndex, 2)
            tryCompare(combo.popup, "visible", false)
        }

        // Entries named by the backend or by desktop files are shown as
        // they are written, in the opened list and as the shown choice:
        // markup draws nothing and loads no picture.
        function test_comboBoxShowsPlainText_data() {
            var picture = Qt.resolvedUrl("../../../../res/imgs/url_image_1.png")
            return [
                { tag: "local picture", name: "<img src='" + picture + "' width=60 height=60>" },
                { tag: "provider picture", name: "<img src='image://desktop/combo-entry'>" },
                { tag: "bold", name: "<b>bold</b> &amp; more" }
            ]
        }
        function test_comboBoxShowsPlainText(row) {
            var combo = createTemporaryObject(comboComponent, root, {
                model: [{ "name": "(None)" }, { "name": row.name }], textRole: "name", width: 254, x: 20, y: 150 })
            var grabs = harness.desktopRequests().length
            Shots.rendered(controlsTest, combo)
            Pointer.click(controlsTest, combo)
            tryCompare(combo.popup, "opened", true)
            tryCompare(combo.popup, "grow", 1)
            var list = combo.popup.contentItem
            var entry = list.itemAtIndex(1)
            verify(entry)
            Shots.rendered(controlsTest, entry)
            metrics.font = entry.contentItem.font
            metrics.text = row.name
            compare(entry.contentItem.text, row.name)
            compare(entry.contentItem.lineCount, 1)
            fuzzyCompare(entry.contentItem.implicitWidth, metrics.advanceWidth, 2, "the entry's width is its text's")
            Pointer.click(controlsTest, entry)
            tryCompare(combo.popup, "visible", false)
            compare(combo.currentIndex, 1)
            compare(combo.contentItem.text, row.name)
            metrics.font = combo.contentItem.font
            fuzzyCompare(combo.contentItem.contentWidth, metrics.advanceWidth, 2, "the choice's width is its text's")
            compare(harness.desktopRequests().length, grabs, "no picture was asked for")
            Pointer.leave(controlsTest, Screen)
        }

        function test_dialogHead_data() {
            return [
                { tag: "with title", title: "Login", titleShown: true },
                { tag: "empty title", title: "", titleShown: false }
            ]
        }
        function test_dialogHead(data) {
            var head = createTemporaryObject(headComponent, root, { title: data.title })
            spy.target = head
            spy.signalName = "closeClicked"
            Shots.rendered(controlsTest, head)
            var title = findChild(head, "titleText")
            var close = findChild(head, "closeButton")
            compare(title.visible, data.titleShown)
            compare(title.font.pixelSize, 12)
            verify(close.visible)
            compare(close.width, 14)
            compare(close.height, 14)
            compare(close.y, 14)
            compare(head.width - (close.x + close.width), 14)
            mouseClick(close)
            compare(spy.count, 1)
        }

        function test_filledProgressButton() {
            var button = createTemporaryObject(progressComponent, root)
            Shots.rendered(controlsTest, button)
            var ring = findChild(button, "progressRing")
            compare(button.width, 120)
            compare(button.radius, Math.floor(button.height / 2))
            compare(ring.width, 20)
            compare(ring.strokeWidth, 2)
            compare(ring.x, 12)
            verify(!ring.visible)
            verify(!ring.spinning)
            verify(button.enabled)

            button.enableProgress(true)
            verify(ring.visible)
            verify(ring.spinning)
            verify(!button.enabled)

            button.enableProgress(false)
            verify(!ring.visible)
            verify(!ring.spinning)
            verify(button.enabled)
        }

        function test_radiusButton() {
            var button = createTemporaryObject(buttonComponent, root)
            Shots.rendered(controlsTest, button)
            compare(button.font.pixelSize, 10)
            verify(button.highlighted)
            compare(button.background.radius, 15)
            compare(String(button.background.color), String(Theme.primaryColor))
            compare(button.background.opacity, 1)
            button.enabled = false
            compare(button.background.opacity, 0.3)
        }

        // Square corners fill the corner pixel with red; rounded ones leave
        // the white window behind it.
        function test_radiusRectangle_data() {
            return [
                { tag: "square", corners: [0, 0, 0, 0], filled: [true, true, true, true] },
                { tag: "all round", corners: [12, 12, 12, 12], filled: [false, false, false, false] },
                { tag: "left round", corners: [12, 0, 0, 12], filled: [false, true, true, false] }
            ]
        }
        function test_radiusRectangle(data) {
            var shape = createTemporaryObject(shapeComponent, root, { cornersRadius: data.corners })
            Shots.rendered(controlsTest, shape)
            var image = Shots.grab(controlsTest, shape)
            var points = [[1, 1], [38, 1], [38, 38], [1, 38]]
            for (var i = 0; i < 4; ++i) {
                var pixel = image.pixel(points[i][0], points[i][1])
                compare(pixel.g < 0.5, data.filled[i], "corner " + i)
            }
            var centre = image.pixel(20, 20)
            verify(centre.r > 0.9 && centre.g < 0.1, "filled with the colour")
        }

        function test_gradientLabel() {
            var holder = createTemporaryObject(labelComponent, root)
            Shots.rendered(controlsTest, holder)
            var label = holder.label
            var bar = findChild(label, "bar")
            compare(bar.width, 6)
            compare(bar.height, 20)
            compare(bar.x, 0)
            compare(label.x, 8)
            compare(String(bar.gradient.stops[0].color), String(Theme.primaryColor))
            compare(String(bar.gradient.stops[1].color), "#0095ff")
            var title = findChild(label, "titleText")
            var sub = findChild(label, "subTitleText")
            compare(title.x, 18)
            verify(title.font.bold)
            compare(title.font.pixelSize, 14)
            compare(String(sub.color), String(Theme.primaryColor))
            // A control declared inside sits at the right end.
            var extra = findChild(label, "extra")
            compare(extra.x + extra.width, label.width)
        }

        // The kit's own texts are English sources with a translation per
        // locale.
        function test_kitTexts_data() {
            return [
                { tag: "cut", entry: 0, zh_CN: "剪切", en_US: "Cut" },
                { tag: "copy", entry: 1, zh_CN: "复制", en_US: "Copy" },
                { tag: "paste", entry: 2, zh_CN: "粘贴", en_US: "Paste" },
                { tag: "undo", entry: 3, zh_CN: "撤销", en_US: "Undo" },
                { tag: "select all", entry: 4, zh_CN: "全选", en_US: "Select All" },
                { tag: "pin on top", stayTop: false, zh_CN: "置顶", en_US: "Pin on top" },
                { tag: "unpin", stayTop: true, zh_CN: "取消置顶", en_US: "Unpin" }
            ]
        }
        function test_kitTexts(row) {
            var expected = row[harness.locale]
            verify(expected !== undefined, "a row for " + harness.locale)
            if (row.stayTop !== undefined) {
                var window = createTemporaryObject(barWindowComponent, null, { stayTop: row.stayTop })
                var pin = findChild(window.contentItem, "stayTopButton")
                verify(pin)
                compare(pin.text, expected)
                return
            }
            var text = createTemporaryObject(copyableComponent, root)
            compare(text.textMenu, null, "the menu waits for the first right click")
            var menu = text.menu()
            verify(menu)
            compare(text.textMenu, menu)
            compare(menu.itemAt(row.entry).text, expected)
        }

        function test_zz_gallery() {
            var gallery = createTemporaryObject(galleryComponent, root)
            Shots.rendered(controlsTest, gallery)
            wait(200)
            Shots.save(controlsTest, gallery, harness.artefactDir + "/shared_controls_" + harness.locale + ".png")
        }

        // The icon is a glyph of the icon font or a picture, drawn either way
        // in the entry's colour.
        function test_checkButtonIcon_data() {
            return [
                { tag: "glyph", icon: FluentIcons.graph_Mouse, glyph: true },
                { tag: "robot glyph", icon: FluentIcons.graph_Robot, glyph: true },
                { tag: "picture", icon: "qrc:/qt/qml/Tobrin/logo_win.png", glyph: false }
            ]
        }
        function test_checkButtonIcon(row) {
            var button = createTemporaryObject(checkComponent, root, { icoName: row.icon, checked: true, width: 120, height: 30 })
            Shots.rendered(controlsTest, button)
            compare(button.iconIsGlyph, row.glyph)
            var glyph = findChild(button.indicator, "iconGlyph")
            var picture = findChild(button.indicator, "iconPicture")
            compare(glyph.visible, row.glyph)
            if (row.glyph) {
                compare(glyph.text, row.icon)
                compare(glyph.font.family, FluentIcons.fontFamily)
                compare(glyph.font.pixelSize, 14)
                compare(String(glyph.color), String(button.color))
                compare(String(picture.source), "")
            } else {
                compare(String(picture.source), row.icon)
                tryCompare(picture, "status", Image.Ready)
            }
            // Pixels of the entry's colour inside the 14 by 14 icon.
            var image = Shots.grab(controlsTest, button)
            var tint = button.color
            var inked = 0
            for (var y = button.indicator.y; y < button.indicator.y + 14; ++y) {
                for (var x = button.indicator.x; x < button.indicator.x + 14; ++x) {
                    var p = image.pixel(x, y)
                    if (Math.abs(p.r - tint.r) < 0.1 && Math.abs(p.g - tint.g) < 0.1 && Math.abs(p.b - tint.b) < 0.1)
                        ++inked
                }
            }
            verify(inked >= 10, "icon drawn in the entry's colour: " + inked + " pixels")
        }

        function test_checkButton() {
            var button = createTemporaryObject(checkComponent, root)
            Shots.rendered(controlsTest, button)
            compare(button.padding, 2)
            compare(button.font.pixelSize, 12)
            compare(button.indicator.width, 14)
            compare(String(button.color), "#000000")
            compare(String(button.background.color), "#00000000")
            compare(button.background.cornersRadius[1], 0)
            compare(button.background.cornersRadius[0], (button.height + 4) / 2)

            button.checked = true
            compare(String(button.color), String(Theme.primaryColor))
            compare(button.background.color.a.toFixed(2), "0.85")
            compare(button.background.color.r, 1)

            Theme.dark = true
            compare(button.background.color.a.toFixed(2), "0.45")
            compare(button.background.color.r, 0)
            button.checked = false
            compare(String(button.color), "#ffffff")
        }
    }
}
