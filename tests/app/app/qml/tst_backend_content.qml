import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import Tobrin 1.0
import Tobrin.Kit 1.0
import "../../../qml/pointer.js" as Pointer
import "../../../qml/shots.js" as Shots

// What the backend sends is shown as data, in every component that shows it:
// a picture address loads only from the web (any other shows the
// component's default picture, and an image://desktop/ address never grabs
// the screen), and a text with markup is shown as it is, never as rich text.
TestCase {
    id: test
    name: "BackendContent"
    when: windowShown

    readonly property string manAvatar: "qrc:/qt/qml/Tobrin/res/imgs/default_man.png"
    // Written by initTestCase: a picture on the local disk.
    property string localPicture: ""
    // A picture as wide as the one a notice once drew from the local disk.
    readonly property int drawnPictureWidth: 1240

    Rectangle {
        id: swatch
        width: 40
        height: 40
        color: "#1161EA"
    }

    FramelessWindow {
        id: host
        width: 900
        height: 600
        visible: true
        MainScreen {
            id: main
            anchors.fill: parent
        }
    }
    Component { id: panelComponent; UserInfoDialog {} }
    Component { id: profileComponent; UserInfoModifyDialog {} }
    Component { id: updateComponent; UpdateDialog {} }
    Component { id: videoComponent; VideoListDialog {} }
    Component {
        id: cardComponent
        Window {
            width: 260
            height: 180
            visible: true
            property alias card: card
            GardenButton { id: card; type: 1 }
        }
    }
    Component {
        id: courseComponent
        Window {
            width: 260
            height: 180
            visible: true
            property alias card: card
            CourseCard { id: card }
        }
    }
    Component {
        id: gardenComponent
        Window {
            width: 900
            height: 600
            visible: true
            property alias page: page
            Page_garden { id: page; anchors.fill: parent }
        }
    }

    // The hub's state that these cases change, put back after each.
    property var savedRegInfo
    property int savedUserType: 0

    function initTestCase() {
        var path = harness.artefactDir + "/backend_local_picture.png"
        // From the test's own window, which is shown by now (a grab of a
        // window that has not drawn yet crashes).
        Shots.save(test, swatch, path)
        localPicture = "file://" + path
        main.marquee.startDelay = 10
    }

    function init() {
        savedRegInfo = BizDelegate.dev_reg_info
        savedUserType = BizDelegate.user_type
        BizDelegate.user_type = 1
    }

    function cleanup() {
        if (main.prompt)
            main.prompt.close()
        if (main.notePrompt)
            main.notePrompt.close()
        host.infoBar.clear()
        main.marquee.model = []
        BizDelegate.dev_reg_info = savedRegInfo
        BizDelegate.user_type = savedUserType
        BizDelegate.clearRecords()
    }

    function regInfo(extra) {
        var d = { "goldCoin": 1, "silverCoin": 1, "userType": 1, "sex": 1, "imageUrl": "", "title": "",
                  "qrCodeUrl": "", "qrMemo": "", "logoIconUrl": "", "logoHomeUrl": "", "menuList": [] }
        for (var k in extra)
            d[k] = extra[k]
        return JSON.stringify(d)
    }

    function child(root, name) {
        var c = findChild(root, name)
        verify(c !== null, name)
        return c
    }

    // ---- pictures --------------------------------------------------------

    // The components that show a picture from the backend: each puts the
    // address where the backend's reply puts it and answers the picture
    // item, with the default picture a refused address shows.
    readonly property var pictureShowers: [
        { "where": "main screen logo", "fallback": "",
          "show": function (url) {
              main.setDevRegInfo(regInfo({ "logoIconUrl": url }))
              return child(main, "logo")
          } },
        { "where": "main screen avatar", "fallback": manAvatar,
          "show": function (url) {
              main.setDevRegInfo(regInfo({ "userType": 1, "sex": 1, "imageUrl": url }))
              return child(main, "avatarImage")
          } },
        { "where": "user panel avatar", "fallback": manAvatar,
          "show": function (url) {
              var panel = createTemporaryObject(panelComponent, test)
              panel.applyRecord(JSON.stringify({ "sex": 1, "imageUrl": url }))
              panel.open()
              return child(panel.contentItem, "avatarImage")
          } },
        { "where": "profile avatar", "fallback": manAvatar,
          "show": function (url) {
              var profile = createTemporaryObject(profileComponent, test, { "sex": 1, "imageUrl": url })
              profile.open()
              return child(profile.contentItem, "avatarImage")
          } },
        { "where": "garden card icon", "fallback": "",
          "show": function (url) {
              var w = createTemporaryObject(cardComponent, test)
              w.card.imageSource = url
              return child(w.card, "cardIcon")
          } },
        { "where": "course cover", "fallback": "",
          "show": function (url) {
              var w = createTemporaryObject(courseComponent, test)
              w.card.coverUrl = url
              return child(w.card, "courseCover")
          } },
        { "where": "video list icon", "fallback": "",
          "show": function (url) {
              var d = createTemporaryObject(videoComponent, test)
              d.model = [{ "title": "v", "source": "s", "icon": url, "visitUrl": "https://127.0.0.1:9/v" }]
              d.open()
              var icon = null
              tryVerify(function () { icon = findChild(d.contentItem, "videoIcon"); return icon !== null })
              return icon
          } }
    ]

    function addresses() {
        // Only loopback addresses: a picture that is loaded goes nowhere else.
        return [
            { "kind": "file", "url": function () { return localPicture }, "web": false },
            { "kind": "qrc", "url": function () { return "qrc:/qt/qml/Tobrin/res/imgs/prize.png" }, "web": false },
            { "kind": "desktop", "url": function (where) { return "image://desktop/" + where }, "web": false },
            { "kind": "data", "web": false,
              "url": function () {
                  return "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg=="
              } },
            { "kind": "http", "url": function () { return "http://127.0.0.1:9/picture.png" }, "web": true },
            { "kind": "https", "url": function () { return "https://127.0.0.1:9/picture.png" }, "web": true }
        ]
    }

    function test_picture_addresses_data() {
        var rows = []
        var list = addresses()
        for (var i = 0; i < pictureShowers.length; ++i)
            for (var j = 0; j < list.length; ++j)
                rows.push({ "tag": pictureShowers[i].where + ", " + list[j].kind, "shower": i, "address": j })
        return rows
    }
    function test_picture_addresses(row) {
        var shower = pictureShowers[row.shower]
        var address = addresses()[row.address]
        var url = address.url(shower.where.replace(/ /g, "_"))
        var grabs = harness.desktopRequests().length
        var picture = shower.show(url)
        // A refused address never reaches an image provider or the disk.
        compare(harness.desktopRequests().length, grabs, "the screen was grabbed")
        compare(String(picture.source), address.web ? url : shower.fallback)
        if (!address.web && shower.fallback === "")
            verify(picture.status !== Image.Ready)
    }

    // A web address of the backend whose server redirects (a server on
    // 127.0.0.1): the picture loads only when the redirect leads to a web
    // address.  A local picture, a FIFO that nobody writes, a resource or a
    // data: address never shows, nothing holds the FIFO open, and the next
    // picture loads.
    function test_redirected_pictures_data() {
        var targets = [{ "target": "file", "loads": false }, { "target": "fifo", "loads": false },
                       { "target": "resource", "loads": false }, { "target": "data", "loads": false },
                       { "target": "server then file", "loads": false }, { "target": "web", "loads": true }]
        var rows = []
        for (var i = 0; i < pictureShowers.length; ++i)
            for (var j = 0; j < targets.length; ++j)
                rows.push({ "tag": pictureShowers[i].where + ", to " + targets[j].target, "shower": i,
                            "target": targets[j].target, "loads": targets[j].loads })
        return rows
    }
    function test_redirected_pictures(row) {
        var shower = pictureShowers[row.shower]
        var url = harness.redirectedPicture(row.target, row.tag)
        var picture = shower.show(url)
        compare(String(picture.source), url)
        tryVerify(function () { return picture.status !== Image.Loading }, 10000, "the picture settles")
        compare(picture.status, row.loads ? Image.Ready : Image.Error)
        verify(!harness.pictureFifoHasReader(), "the FIFO was opened")
        // As the user sees it, in the middle of the picture's place.
        Shots.rendered(test, picture)
        var centre = Pointer.at(picture)
        var shown = function () { return harness.screenPixel(centre.x, centre.y) }
        if (row.loads)
            tryVerify(function () { return Qt.colorEqual(shown(), harness.servedPictureColour()) }, 5000,
                      "the served picture shows")
        else
            verify(!Qt.colorEqual(shown(), harness.localPictureColour()), "the local picture shows")
        if (shower.where === "garden card icon")
            Shots.save(test, picture.Window.window.contentItem, harness.artefactDir + "/redirected_card_picture_"
                       + row.target.replace(/ /g, "_") + "_" + harness.locale + ".png")

        var later = createTemporaryQmlObject("import QtQuick 2.15; Image { cache: false }", test)
        later.source = harness.servedPicture(row.tag)
        tryVerify(function () { return later.status === Image.Ready }, 10000, "the next picture loads")
    }

    // ---- texts -----------------------------------------------------------

    function markupTexts() {
        return [
            { "kind": "bold", "text": "<b>bold</b> notice" },
            { "kind": "local picture", "text": "<img src='" + localPicture + "' width=" + drawnPictureWidth + ">" },
            { "kind": "link", "text": "<a href='https://127.0.0.1:9/'>link</a>" },
            { "kind": "font", "text": "<font color='red' size='7'>big</font> words" }
        ]
    }

    // The items of a window or item that show `wanted` (in their text).
    function textsShowing(root, wanted) {
        var out = []
        function walk(item) {
            if (!item)
                return
            if (item.textFormat !== undefined && typeof item.text === "string" && item.text.indexOf(wanted) >= 0)
                out.push(item)
            var kids = item.children
            if (kids)
                for (var i = 0; i < kids.length; ++i)
                    walk(kids[i])
        }
        walk(root)
        return out
    }

    // The components that show a text from the backend: each puts the text
    // where the backend's reply puts it and answers the root items under
    // which it shows, with how many places show it there.
    readonly property var textShowers: [
        { "where": "notice", "places": 1,
          "show": function (text) {
              main.showNotices([{ "msg": text, "link": "", "action": 1, "duration": 1, "startMode": 0 }])
              return [main.marquee]
          } },
        { "where": "task prompt", "places": 2,
          "show": function (text) {
              main.showTaskPrompt({ "message": text, "actions": [{ "buttonTitle": text, "actionID": 1 }] },
                                  { "taskID": 5 })
              tryCompare(main.prompt, "visible", true)
              return [main.prompt.contentItem]
          } },
        { "where": "prize prompt", "places": 1,
          "show": function (text) {
              main.showNote(text)
              tryCompare(main.notePrompt, "visible", true)
              return [main.notePrompt.contentItem]
          } },
        { "where": "update dialog", "places": 2,
          "show": function (text) {
              var d = createTemporaryObject(updateComponent, test,
                                            { "status": 1, "version_str": text, "promptText": text })
              d.open()
              return [d.contentItem]
          } },
        { "where": "garden tabs", "places": 2,
          "show": function (text) {
              BizDelegate.dev_reg_info = { "userBlocks": [{ "Title": text, "BlockID": "none", "BlockParam": "",
                                                            "SubTitle": text }] }
              var w = createTemporaryObject(gardenComponent, test)
              w.page.clickTab(2)
              return [w.page]
          } },
        { "where": "garden card", "places": 2,
          "show": function (text) {
              var w = createTemporaryObject(cardComponent, test)
              w.card.title = text
              w.card.details = text
              return [w.card]
          } },
        { "where": "course title", "places": 1,
          "show": function (text) {
              var w = createTemporaryObject(gardenComponent, test)
              var qr = w.page.showCourse({ "title": text, "code": "c" })
              tryCompare(qr, "visible", true)
              return [qr.contentItem]
          } },
        { "where": "video list", "places": 2,
          "show": function (text) {
              var d = createTemporaryObject(videoComponent, test)
              d.model = [{ "title": text, "source": text, "icon": "", "visitUrl": "" }]
              d.open()
              tryVerify(function () { return findChild(d.contentItem, "videoIcon") !== null })
              return [d.contentItem]
          } },
        { "where": "error bar", "places": 1,
          "show": function (text) {
              main.showError(text)
              return [host.infoBar]
          } },
        { "where": "user panel", "places": 2,
          "show": function (text) {
              var panel = createTemporaryObject(panelComponent, test)
              panel.applyRecord(JSON.stringify({ "userNickName": text, "phoneNo": text, "sex": 1 }))
              panel.open()
              return [panel.contentItem]
          } },
        { "where": "main screen bar and menu", "places": 4,
          "show": function (text) {
              main.setDevRegInfo(regInfo({ "title": text, "qrCodeUrl": "https://127.0.0.1:9/qr", "qrMemo": text,
                                           "menuList": [{ "name": text, "startMode": 0, "visitMode": 0,
                                                          "visitUrl": "https://127.0.0.1:9/m" }] }))
              return [child(main, "appBarRow"), child(main, "leftPane"), host.appBar]
          } }
    ]

    function test_markup_texts_data() {
        var rows = []
        var list = markupTexts()
        for (var i = 0; i < textShowers.length; ++i)
            for (var j = 0; j < list.length; ++j)
                rows.push({ "tag": textShowers[i].where + ", " + list[j].kind, "shower": i, "text": j })
        return rows
    }
    function test_markup_texts(row) {
        var shower = textShowers[row.shower]
        var text = markupTexts()[row.text].text
        var roots = shower.show(text)
        var shown = []
        for (var i = 0; i < roots.length; ++i)
            shown = shown.concat(textsShowing(roots[i], text))
        compare(shown.length, shower.places, "places that show the text")
        for (var k = 0; k < shown.length; ++k) {
            compare(shown[k].textFormat, Text.PlainText, shower.where + " shows markup")
            // Drawn as its characters: no picture of the local disk in it.
            verify(shown[k].contentWidth < drawnPictureWidth, "drawn " + shown[k].contentWidth + " wide")
        }
    }
}
