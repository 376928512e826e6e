import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import Tobrin 1.0
import Tobrin.Kit 1.0
import "../../../qml/shots.js" as Shots

// The garden page inside the main screen: its navigation entry loads it by
// route "/garden" once and keeps it; a screenshot with the favourites for the
// record.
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

    function test_garden_route() {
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
}
