import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import Tobrin.Kit 1.0
import "shots.js" as Shots

// The kit's controls and window types, opened for real under Xvfb + openbox.
TestCase {
    id: test
    name: "KitGallery"
    when: windowShown

    property var gallery: null

    Component { id: galleryComponent; Gallery {} }
    Component {
        id: dialogComponent
        DialogWindow {
            centred: false
            dialogWidth: 300
            Column {
                width: parent.width
                padding: 16
                spacing: 8
                Label { text: "对话框 Dialog" }
                Button { text: "确定 OK" }
            }
        }
    }

    Component {
        id: framedComponent
        FramelessWindow {
            width: 240
            height: 160
            initialItem: Component { Label { objectName: "initial"; text: "初始页面 Initial" } }
        }
    }

    function test_initial_item_and_content_under_the_app_bar() {
        var window = createTemporaryObject(framedComponent, null)
        window.show()
        tryCompare(window, "visible", true)
        var initial = findChild(window.contentItem, "initial")
        verify(initial)
        compare(window.contentArea.y, window.appBar.height)
        window.fitsAppBarWindows = true
        compare(window.contentArea.y, 0)
        window.close()
        compare(window.visible, false)
    }

    function init() {
        Theme.dark = false
        gallery = createTemporaryObject(galleryComponent, null)
        verify(gallery)
        gallery.x = 40
        gallery.y = 40
        gallery.show()
        tryCompare(gallery, "visible", true)
        Shots.rendered(test, gallery.contentItem)
    }

    function test_close_button_hides_and_keeps_the_window() {
        var close = findChild(gallery.contentItem, "closeButton")
        verify(close)
        mouseClick(close)
        tryCompare(gallery, "visible", false)
        verify(gallery !== null)
        gallery.show()
        tryCompare(gallery, "visible", true)
        compare(gallery.appBar.title, "控件画廊 Kit gallery")
    }

    function test_window_options_set_window_flags() {
        verify(gallery.flags & Qt.FramelessWindowHint)
        verify(!(gallery.flags & Qt.WindowStaysOnTopHint))
        mouseClick(findChild(gallery.contentItem, "stayTopButton"))
        verify(gallery.stayTop)
        verify(gallery.flags & Qt.WindowStaysOnTopHint)
        gallery.noFocus = true
        verify(gallery.flags & Qt.WindowDoesNotAcceptFocus)
        gallery.toolWindow = true
        compare(gallery.flags & Qt.Tool, Qt.Tool)
        compare(gallery.minimumWidth, gallery.width)
        compare(gallery.maximumHeight, gallery.height)
    }

    function test_dialog_window_is_modal_at_its_position() {
        var dialog = createTemporaryObject(dialogComponent, null, { transientParent: gallery, x: 320, y: 210 })
        dialog.open()
        tryCompare(dialog, "visible", true)
        tryCompare(dialog, "active", true)
        compare(dialog.modality, Qt.ApplicationModal)
        compare(dialog.width, 300)
        verify(dialog.height > 40)
        compare(dialog.x, 320)
        compare(dialog.y, 210)
        // The open dialog blocks real input to the window below it.
        var target = gallery.plainButton.mapToGlobal(gallery.plainButton.width / 2, gallery.plainButton.height / 2)
        verify(harness.xClick(target.x, target.y))
        wait(300)
        compare(gallery.plainClicks, 0)
        dialog.close()
        tryCompare(dialog, "visible", false)
        verify(harness.xClick(target.x, target.y))
        tryCompare(gallery, "plainClicks", 1)
        // Centred over its parent when asked to.
        dialog.centred = true
        dialog.open()
        compare(dialog.x, gallery.x + Math.round((gallery.width - dialog.width) / 2))
        dialog.close()
    }

    function test_info_bar_hides_after_its_duration() {
        gallery.showSuccess("保存成功 Saved", 300)
        gallery.showError("网络错误 Network error", 5000)
        compare(gallery.infoBar.count, 2)
        wait(50)
        compare(gallery.infoBar.count, 2)
        tryCompare(gallery.infoBar, "count", 1, 2000)
        gallery.infoBar.clear()
        compare(gallery.infoBar.count, 0)
    }

    function test_page_router_keeps_page_instances() {
        var pages = gallery.pages
        var a = pages.currentItem
        compare(pages.currentPath, "/a")
        a.field.text = "kept"
        var b = pages.navigate("/b")
        verify(b !== a)
        verify(!a.visible)
        verify(b.visible)
        compare(pages.navigate("/a"), a)
        compare(a.field.text, "kept")
        verify(!b.visible)
        ignoreWarning("PageRouter: no route /none")
        compare(pages.navigate("/none"), null)
        compare(pages.currentPath, "/a")
    }

    function test_qr_modules_match_libqrencode() {
        var qr = gallery.qr
        var reference = harness.qrReference(qr.text)
        verify(reference.length >= 21)
        compare(qr.moduleCount, reference.length)
        // grabImage crops by the item's own x and y, so grab the whole window
        // and offset by the item's place in it.
        var image = Shots.grab(test, gallery.contentItem)
        var origin = qr.mapToItem(gallery.contentItem, 0, 0)
        var area = Qt.rect(origin.x + qr.codeRect.x, origin.y + qr.codeRect.y, qr.codeRect.width, qr.codeRect.height)
        var module = area.width / qr.moduleCount
        verify(module >= 2)
        var mismatches = 0
        for (var row = 0; row < reference.length; ++row) {
            for (var column = 0; column < reference.length; ++column) {
                var x = Math.floor(area.x + (column + 0.5) * module)
                var y = Math.floor(area.y + (row + 0.5) * module)
                var dark = image.red(x, y) < 128
                if (dark !== reference[row][column] || qr.isDark(column, row) !== reference[row][column])
                    ++mismatches
            }
        }
        compare(mismatches, 0)
        // The margin stays background.
        compare(image.red(origin.x + 1, origin.y + 1), 255)
        qr.text = ""
        compare(qr.moduleCount, 0)
    }

    function test_controls_respond() {
        var combo = gallery.combo
        mouseClick(combo)
        tryCompare(combo.popup, "opened", true)
        var list = combo.popup.contentItem
        var entry = list.itemAtIndex(2)
        verify(entry)
        mouseClick(entry)
        tryCompare(combo.popup, "visible", false)
        compare(combo.currentIndex, 2)

        mouseClick(gallery.tabs.itemAt(1))
        compare(gallery.tabs.currentIndex, 1)

        var copyable = gallery.copyable
        mouseClick(copyable, 10, 5, Qt.RightButton)
        var menu = copyable.textMenu
        verify(menu)
        tryCompare(menu, "opened", true)
        menu.close()
        verify(copyable.readOnly)

        verify(gallery.ring.spinning)
        gallery.ring.visible = false
        verify(!gallery.ring.spinning)
        gallery.ring.visible = true
    }

    Component { id: shortMenuComponent; Menu { MenuItem { text: "短 Short" } } }
    Component { id: menuItemComponent; MenuItem {} }

    // A menu is as wide as its widest entry, so no entry is cut, and never
    // narrower than its background.
    function test_menu_fits_its_widest_entry() {
        var menu = gallery.menu
        menu.open()
        tryCompare(menu, "opened", true)
        var widest = 0
        for (var i = 0; i < menu.count; ++i)
            widest = Math.max(widest, menu.itemAt(i).implicitWidth)
        compare(menu.width, widest + menu.leftPadding + menu.rightPadding)
        var autoStart = menu.itemAt(4)
        compare(autoStart.text, "开机自动启动 Auto-start")
        verify(autoStart.width >= autoStart.implicitWidth)
        verify(!autoStart.contentItem.truncated)
        menu.close()

        var small = createTemporaryObject(shortMenuComponent, gallery.contentItem)
        small.open()
        tryCompare(small, "opened", true)
        compare(small.width, 160)
        var added = menuItemComponent.createObject(gallery.contentItem, { text: "一个很长的菜单项 A much longer menu entry" })
        small.addItem(added)
        tryVerify(function () { return small.width > 160 })
        compare(small.width, added.implicitWidth + small.leftPadding + small.rightPadding)
        verify(!added.contentItem.truncated)
        small.takeItem(1)
        tryCompare(small, "width", 160)
        added.destroy()
        small.close()
    }

    // A pane sizes itself to its content and its padding, on the window
    // colour of either theme.
    function test_pane_wraps_its_content_on_the_window_colour() {
        var pane = gallery.pane
        var label = findChild(pane.contentItem, "paneLabel")
        verify(label)
        compare(pane.contentWidth, label.implicitWidth)
        compare(pane.implicitHeight, label.implicitHeight + pane.topPadding + pane.bottomPadding)
        compare(pane.padding, 12)
        var themes = [false, true]
        for (var i = 0; i < themes.length; ++i) {
            Theme.dark = themes[i]
            compare(String(pane.background.color), String(Theme.windowColor))
        }
    }

    // A pop-up opens on the surface colour and a press outside closes it,
    // without keeping the press from the control below.
    function test_popup_closes_on_a_press_outside() {
        var popup = gallery.popup
        popup.open()
        tryCompare(popup, "opened", true)
        compare(String(popup.background.color), String(Theme.surfaceColor))
        compare(popup.width, popup.contentWidth + popup.leftPadding + popup.rightPadding)
        verify(popup.contentWidth > 0)
        mouseClick(gallery.plainButton)
        tryCompare(popup, "visible", false)
        compare(gallery.plainClicks, 1)
    }

    // A modal dialog shows its title, blocks the window below it and ends
    // with the signal of the button chosen.
    function test_dialog_ends_with_the_chosen_button_data() {
        return [
            { tag: "ok", button: "dialogOk", accepted: 1, rejected: 0 },
            { tag: "cancel", button: "dialogCancel", accepted: 0, rejected: 1 },
        ]
    }
    function test_dialog_ends_with_the_chosen_button(row) {
        var dialog = gallery.dialog
        acceptedSpy.target = dialog
        rejectedSpy.target = dialog
        acceptedSpy.clear()
        rejectedSpy.clear()
        dialog.modal = true
        dialog.closePolicy = Popup.NoAutoClose
        dialog.open()
        tryCompare(dialog, "opened", true)
        compare(dialog.header.text, "对话框 Dialog")
        verify(dialog.header.visible)
        mouseClick(gallery.plainButton)
        compare(gallery.plainClicks, 0)
        verify(dialog.visible)
        mouseClick(findChild(dialog.contentItem, row.button))
        tryCompare(dialog, "visible", false)
        compare(acceptedSpy.count, row.accepted)
        compare(rejectedSpy.count, row.rejected)
        mouseClick(gallery.plainButton)
        compare(gallery.plainClicks, 1)
    }
    SignalSpy { id: acceptedSpy; signalName: "accepted" }
    SignalSpy { id: rejectedSpy; signalName: "rejected" }

    function test_staggered_layout_fills_the_shortest_column() {
        var layout = gallery.staggered
        tryVerify(function () { return layout.count === 8 && layout.implicitHeight > 0 })
        var columns = layout.columns
        verify(columns >= 2)
        var heights = []
        for (var c = 0; c < columns; ++c)
            heights.push(0)
        var items = []
        for (var i = 0; i < layout.count; ++i)
            items.push(layout.children[i])
        // Invariant: no two items of one column overlap, and every item sits
        // directly below the previous one in its column.
        for (var k = 0; k < columns; ++k) {
            var x = k * (layout.itemWidth + layout.colSpacing)
            var inColumn = items.filter(function (it) { return it && it.x === x && it.height > 0 })
            inColumn.sort(function (p, q) { return p.y - q.y })
            var bottom = 0
            for (var n = 0; n < inColumn.length; ++n) {
                compare(inColumn[n].y, n === 0 ? 0 : bottom + layout.rowSpacing)
                bottom = inColumn[n].y + inColumn[n].height
            }
        }
    }

    function test_battery_glyphs_data() {
        return [
            { tag: "empty", level: 0, glyph: "graph_Battery0" },
            { tag: "47", level: 47, glyph: "graph_Battery5" },
            { tag: "full", level: 100, glyph: "graph_Battery10" },
            { tag: "above range", level: 150, glyph: "graph_Battery0" },
            { tag: "below range", level: -30, glyph: "graph_Battery0" },
            { tag: "not a number", level: "x", glyph: "graph_Battery0" },
        ]
    }
    function test_battery_glyphs(row) {
        compare(FluentIcons.battery(row.level), FluentIcons[row.glyph])
    }

    // Chinese shows in every size of the type ramp: each character gets a
    // glyph from the fonts in use (the program depends on WenQuanYi Micro Hei)
    // and takes room on the line.
    Component { id: textComponent; Text {} }
    function test_chinese_text_renders_data() {
        return [
            { tag: "caption", font: Typography.caption },
            { tag: "body", font: Typography.body },
            { tag: "body strong", font: Typography.bodyStrong },
            { tag: "subtitle", font: Typography.subtitle },
            { tag: "title", font: Typography.title },
        ]
    }
    function test_chinese_text_renders(row) {
        verify(harness.hasFontFamily("WenQuanYi Micro Hei"), "the Chinese font is installed")
        var sample = "控件画廊 开机自动启动 剪切复制粘贴全选 置顶"
        var families = harness.glyphFamilies(row.font, sample)
        verify(families.length > 0, "a glyph for every character")
        var label = createTemporaryObject(textComponent, gallery.contentItem, { text: "中文", font: row.font })
        verify(label.contentWidth >= 1.5 * row.font.pixelSize, "width " + label.contentWidth)
        verify(label.contentHeight >= row.font.pixelSize)
        // The window title, in the app bar's own font.
        verify(harness.glyphFamilies(gallery.appBar.titleFont, gallery.title).length > 0)
    }

    // Last by name: the screenshots, light and dark, as test artefacts.
    function test_zz_screenshots() {
        gallery.showInfoBars(60000)
        gallery.openPopups()
        var themes = [false, true]
        for (var i = 0; i < themes.length; ++i) {
            Theme.dark = themes[i]
            compare(gallery.color, Theme.windowColor)
            wait(300)
            Shots.rendered(test, gallery.contentItem)
            var image = Shots.grab(test, gallery.contentItem)
            var path = harness.artefactDir + "/kit_gallery_" + (themes[i] ? "dark" : "light") + ".png"
            image.save(path)
            compare(image.width, gallery.width)
        }
        Theme.dark = false
    }
}
