import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import Tobrin 1.0
import Tobrin.Kit 1.0
import "../../../qml/shots.js" as Shots
import "../../../qml/pointer.js" as Pointer

// The garden page inside the main screen: its navigation entry loads it by
// route "/garden" once and keeps it; its dialogs open centred on the main
// window, 20 pixels above its centre; a screenshot with the favourites for
// the record.
TestCase {
    id: test
    name: "GardenInMainScreen"
    when: windowShown

    property var window: null
    property var screen: null

    function lastOf(event) {
        for (var i = BizDelegate.requests.length - 1; i >= 0; --i)
            if (BizDelegate.requests[i][0] === event)
                return BizDelegate.requests[i]
        return null
    }

    // The main window with the garden chosen in its navigation.
    function openGarden() {
        WindowRouter.routes = { "/": "qrc:/qt/qml/Tobrin/res/MainWindow.qml" }
        BizDelegate.clearRecords()
        BizDelegate.user_type = 1
        BizDelegate.dev_reg_info = { "userBlocks": [{ "Title": "AI Course", "BlockID": "courseList",
                                                      "BlockParam": "c1", "SubTitle": "" }] }
        window = WindowRouter.findWindow("/") || WindowRouter.navigate("/")
        verify(window)
        window.show()
        screen = findChild(window.contentItem, "mainScreen")
        verify(screen)
        var entry = findChild(window.contentItem, "nav_garden")
        verify(entry)
        tryCompare(entry, "enabled", true)
        mouseClick(entry)
        var page = null
        tryVerify(function() { page = findChild(window.contentItem, "gardenPage"); return page !== null })
        return page
    }

    function test_garden_route() {
        var page = openGarden()
        var entry = findChild(window.contentItem, "nav_garden")
        var favourites = lastOf(BizEV.CB_EV_MY_FAVORAI_POST)
        verify(favourites !== null)
        var img = "qrc:/qt/qml/Tobrin/res/imgs/url_image_"
        var list = []
        for (var i = 1; i <= 3; ++i)
            list.push({ "name": "Tool " + i, "memo": "Writes, draws and answers questions", "icon": img + i + ".png",
                        "visitUrl": "https://tool.test/" + i, "appID": "t" + i, "appSource": 1,
                        "viewNum": 10 * i, "visitNum": i, "videoNum": 0, "playNum": 0 })
        favourites[3].success(JSON.stringify(list))
        compare(page.tabModel.count, 3)
        // the page is kept: going away and back makes no second one
        mouseClick(findChild(window.contentItem, "nav_dev"))
        mouseClick(entry)
        compare(findChild(window.contentItem, "gardenPage"), page)
        wait(400)
        Shots.save(test, window.contentItem, harness.artefactDir + "/main_garden_" + harness.locale + ".png")
    }

    // Waits until the X server shows the dialog at its size, then checks that
    // it sits centred on the main window, 20 pixels above its centre.
    function verifyPlacedOverMainWindow(d) {
        tryCompare(d, "visible", true)
        Shots.rendered(test, d.contentItem)
        var g = null
        tryVerify(function () {
            g = harness.xGeometry(d)
            return g.width === d.width && g.height === d.height
        }, 5000, "the dialog has its size")
        var m = harness.xGeometry(window)
        var x = m.x + Math.round((m.width - g.width) / 2)
        var y = m.y + Math.round((m.height - g.height) / 2) - 20
        tryVerify(function () {
            g = harness.xGeometry(d)
            return g.x === x && g.y === y
        }, 5000, "placed at " + x + "," + y + ", not at " + g.x + "," + g.y)
    }

    // The video list and the new-favourite dialog, opened with the pointer.
    function test_page_dialogs_over_main_window() {
        var page = openGarden()
        window.requestActivate()
        tryCompare(window, "active", true)
        var tool = { "name": "Tool", "memo": "Writes", "icon": "", "visitUrl": "https://tool.test/1",
                     "appID": "t1", "appSource": 1, "viewNum": 3, "visitNum": 1, "videoNum": 2, "playNum": 0 }
        page.clickTab(0)
        lastOf(BizEV.CB_EV_MY_FAVORAI_POST)[3].success(JSON.stringify([tool]))
        var lay = page.grids[0].contentItem.children[0]
        var card = null, add = null
        for (var k = 0; k < lay.children.length; ++k) {
            var c = lay.children[k]
            if (c.hasOwnProperty("videoListShowClicked"))
                if (c.type === 1)
                    card = c
                else
                    add = c
        }
        verify(card && add)
        Shots.rendered(test, card)
        Pointer.move(test, card)
        tryCompare(findChild(card, "pill"), "visible", true)
        var n = BizDelegate.requests.length
        Pointer.click(test, findChild(card, "playCircle"))
        tryVerify(function () { return BizDelegate.requests.length > n })
        var videos = lastOf(BizEV.CB_EV_VIDEO_LIST_POST)
        verify(videos !== null)
        videos[3].success(JSON.stringify({ "videoList": [
            { "icon": "", "title": "Intro", "source": "tube", "visitUrl": "https://video.test/1" }] }))
        var dlg = findChild(page, "videoDialog")
        verifyPlacedOverMainWindow(dlg)
        wait(150)
        verify(harness.saveScreen(harness.artefactDir + "/main_garden_videos_" + harness.locale + ".png"))
        Pointer.click(test, findChild(dlg.contentItem, "closeButton"))
        tryCompare(dlg, "visible", false)

        Pointer.click(test, add)
        tryVerify(function () { return page.favoriteDialog !== null })
        verifyPlacedOverMainWindow(page.favoriteDialog)
        Pointer.click(test, findChild(page.favoriteDialog.contentItem, "closeButton"))
        tryCompare(page, "favoriteDialog", null)
        Pointer.leave(test, Screen)
    }
}
