import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import Tobrin 1.0
import Tobrin.Kit 1.0
import "../../../qml/shots.js" as Shots
import "../../../qml/pointer.js" as Pointer

// The garden page and its dialogs in the locale of the run: the tabs from the
// registration profile, the request per block kind, the replies filling the
// cards, each card action (clicked with the pointer through the X server),
// the user-blocks refresh and the two dialogs.
TestCase {
    id: test
    name: "Garden"
    when: windowShown

    readonly property bool english: harness.locale === "en_US"
    function tr(zh, en) { return english ? en : zh }

    readonly property var profile: ({
        "partnerBlocks": [{ "Title": "Partner", "BlockID": "learningTools", "BlockParam": "p1", "SubTitle": "sub p" }],
        "userBlocks": [{ "Title": "Course A", "BlockID": "courseList", "BlockParam": "c1", "SubTitle": "sub c" },
                       { "Title": "Odd", "BlockID": "somethingElse", "BlockParam": "", "SubTitle": "" }]
    })
    readonly property var tool: ({ "name": "Writer", "memo": "writes", "icon": "", "visitUrl": "www.writer.test/x",
                                   "appID": "a1", "appSource": 2, "viewNum": 9, "visitNum": 4, "videoNum": 2, "playNum": 1 })

    Window {
        id: host
        width: 900
        height: 600
        visible: true
        Loader { id: loader; anchors.fill: parent; active: false; sourceComponent: Page_garden {} }
    }

    function initTestCase() {
        AppInfo.error_info_code = { "code-1": tr("未知错误", "Unknown Error"),
                                    "code-215": tr("该App标题已存在", "The app title already exists.") }
    }

    function init() {
        BizDelegate.requests = []
        BizDelegate.user_type = 1
        BizDelegate.err_info = ""
        BizDelegate.dev_reg_info = profile
        loader.active = true
        tryVerify(function() { return loader.item !== null })
    }
    function cleanup() {
        Pointer.leave(test, Screen)
        loader.active = false
    }

    function page() { return loader.item }
    function opened_() {
        // The addresses the hub's check let through.
        var out = []
        var calls = BizDelegate.callsOf("openWebUrl")
        for (var i = 0; i < calls.length; ++i)
            if (/^https?:\/\/[^\/]/.test(calls[i][0]))
                out.push(calls[i][0])
        return out
    }
    function usages_() { return BizDelegate.callsOf("bizUseCount") }
    function lastRequest() { return BizDelegate.requests[BizDelegate.requests.length - 1] }
    function grid(i) { return page().grids[i] }
    function cards(i) {
        var g = grid(i), out = []
        var lay = g.contentItem.children[0]
        for (var k = 0; k < lay.children.length; ++k)
            if (lay.children[k].hasOwnProperty("videoListShowClicked") || lay.children[k].hasOwnProperty("coverUrl"))
                out.push(lay.children[k])
        return out
    }
    function fillFavorites(list) {
        page().clickTab(0)
        lastRequest()[3].success(JSON.stringify(list))
    }
    function fillRecommended(list) {
        page().clickTab(1)
        lastRequest()[3].success(JSON.stringify(list))
    }

    // The request a click sent, once the click has reached the page.
    function requestAfterClick(event, count) {
        tryVerify(function () { return BizDelegate.requests.length > count }, 5000, "a request was sent")
        compare(lastRequest()[0], event)
        return lastRequest()
    }
    function waitOpened(count) {
        tryVerify(function () { return opened_().length === count }, 5000, count + " pages opened")
    }

    // The pointer on a card, which shows the bar with its buttons; the
    // card's button of that name, once drawn.
    function pointAtCard(card, button) {
        Shots.rendered(test, card)
        Pointer.move(test, card)
        var pill = findChild(card, "pill")
        tryCompare(pill, "visible", true)
        var b = findChild(card, button)
        verify(b !== null, button)
        Shots.rendered(test, b)
        return b
    }
    // The accent-coloured pixels the screen shows in the play button's circle.
    function playButtonAccent(circle) {
        return Pointer.countColor(circle, 0, 0, 16, 16, Theme.primaryColor, 0.1)
    }
    // The circle with the play icon, where the user sees the video button;
    // the pointer goes there, whatever the button's own geometry says.
    function playCircle(card) {
        pointAtCard(card, "videoButton")
        var circle = findChild(card, "playCircle")
        verify(circle !== null)
        return circle
    }

    function test_tabs_from_profile() {
        var t = page().tabModel
        compare(t.count, 5)
        compare(t.get(0).title, tr("我的收藏", "My Favorite"))
        compare(t.get(0).subTitle, tr("【你自己喜爱的应用，由你做主】", "【Your favorite applications are up to you to decide】"))
        compare(t.get(1).title, tr("推荐应用", "Recommended App"))
        compare(t.get(1).subTitle, "【精选顶尖AI工具，包括最新热门应用，点击访问官方网站】")
        compare([t.get(2).blockID, t.get(2).param, t.get(2).type], ["learningTools", "p1", 1])
        compare([t.get(3).title, t.get(3).type], ["Course A", 2])
        // at creation: the favourites with attach "0"
        compare(BizDelegate.requests.length, 1)
        compare(lastRequest()[0], BizEV.CB_EV_MY_FAVORAI_POST)
        compare(lastRequest()[3].attach, "0")
    }

    function test_no_blocks() {
        loader.active = false
        BizDelegate.dev_reg_info = ({})
        loader.active = true
        tryVerify(function() { return loader.item !== null })
        compare(page().tabModel.count, 2)
    }

    function test_request_per_block_data() {
        return [
            { tag: "favourites", tab: 0, event: BizEV.CB_EV_MY_FAVORAI_POST, first: "" },
            { tag: "recommended", tab: 1, event: BizEV.CB_EV_SYS_RECOMM_AI_POST, first: "" },
            { tag: "learning tools", tab: 2, event: BizEV.CB_EV_LEARNING_TOOLS_POST, first: '{"param":"p1"}' },
            { tag: "courses", tab: 3, event: BizEV.CB_EV_COURSE_RES_POST, first: '{"param":"c1"}' }
        ]
    }
    function test_request_per_block(row) {
        page().clickTab(row.tab)
        compare(lastRequest()[0], row.event)
        compare(lastRequest()[1], row.first)
        compare(lastRequest()[2], "")
        compare(lastRequest()[3].attach, String(row.tab))
        compare(page().currentTab, row.tab)
    }

    function test_unknown_block_requests_nothing() {
        var n = BizDelegate.requests.length
        page().clickTab(4)
        compare(BizDelegate.requests.length, n)
        compare(page().currentTab, 4)
    }

    function test_favorites_reply() {
        fillFavorites([tool])
        var c = cards(0)
        compare(c.length, 2)
        compare(c[0].type, 1)
        compare(c[0].title, "Writer")
        compare(c[1].type, 0)
        // an empty array: only the "new" card; a reply that is not JSON changes nothing
        page().clickTab(0)
        lastRequest()[3].success("[]")
        compare(cards(0).length, 1)
        page().clickTab(0)
        lastRequest()[3].success("oops")
        compare(cards(0).length, 1)
        // a failed list: the error table's text as the screen's warning
        page().clickTab(0)
        lastRequest()[3].error('{"errorcode":-215,"target":"x"}')
        compare(BizDelegate.err_info, tr("该App标题已存在", "The app title already exists."))
        compare(cards(0).length, 1)
    }

    function test_learning_and_course_replies() {
        page().clickTab(2)
        lastRequest()[3].success(JSON.stringify({ "errorcode": 0, "aiList": [tool, tool] }))
        compare(cards(2).length, 2)
        compare(cards(2)[0].type, 2)
        compare(grid(2).tabIndex, 2)
        lastRequest()[3].success('{"errorcode":-999}')
        compare(BizDelegate.err_info, tr("未知错误", "Unknown Error") + " -999")
        compare(cards(2).length, 2)

        page().clickTab(3)
        lastRequest()[3].success(JSON.stringify({ "errorcode": 0, "courseList": [
            { "title": "Python 101", "coverUrl": "", "code": "https://course.test/101", "videoNum": 3, "viewNum": 7 }] }))
        var course = cards(3)
        compare(course.length, 1)
        course[0].clicked()
        var qr = null
        for (var i = 0; i < page().children.length; ++i)
            ;
        qr = page().showCourse({ "title": "Python 101", "code": "https://course.test/101" })
        tryCompare(qr, "visible", true)
        var code = findChild(qr.contentItem, "courseQr")
        compare(code.text, "https://course.test/101")
        compare(code.width, 200)
        qr.destroy()
    }

    function test_card_actions() {
        fillFavorites([tool])
        var fav = cards(0)[0]
        var opened = opened_().length
        Shots.rendered(test, fav)
        Pointer.click(test, fav, fav.width / 2, 30)
        waitOpened(opened + 1)
        compare(opened_()[opened], "http://www.writer.test/x")
        var use = usages_()[usages_().length - 1]
        compare(use[0], "visit_app")
        compare(use[1], '{"appID":"a1","appSource":2,"duration":0}')

        var n = BizDelegate.requests.length
        Pointer.click(test, pointAtCard(fav, "deleteButton"))
        requestAfterClick(BizEV.CB_EV_DEL_MYFAVOR_POST, n)
        compare(lastRequest()[1], '{"appID":"a1","appSource":2}')
        compare(opened_().length, opened + 1, "the delete button does not open the card's page")
        lastRequest()[3].success("{}")
        compare(lastRequest()[0], BizEV.CB_EV_MY_FAVORAI_POST)

        // a refused address opens nothing and records no visit
        var usages = usages_().length
        page().openVisit({ "visitUrl": "file:///etc/passwd", "appID": "x", "appSource": "1" })
        page().openVisit({ "visitUrl": "tobrin://run", "appID": "x", "appSource": "1" })
        compare(usages_().length, usages)
        compare(opened_().length, opened + 1)
    }

    function test_add_recommended_reloads_its_tab() {
        page().clickTab(2)
        lastRequest()[3].success(JSON.stringify({ "errorcode": 0, "aiList": [tool] }))
        var card = cards(2)[0]
        var opened = opened_().length, n = BizDelegate.requests.length
        Pointer.click(test, pointAtCard(card, "favorButton"))
        requestAfterClick(BizEV.CB_EV_ADD_MYFAVOR_POST, n)
        compare(opened_().length, opened, "the star does not open the card's page")
        compare(lastRequest()[1], '{"appID":"a1","appSource":2,"fromBlock":"learningTools"}')
        compare(lastRequest()[3].attach, "learningTools")
        compare(lastRequest()[3].attachNumb, 2)
        lastRequest()[3].success("{}")
        compare(lastRequest()[0], BizEV.CB_EV_LEARNING_TOOLS_POST)
    }

    function test_guest_is_sent_to_registration() {
        fillFavorites([tool])
        page().clickTab(1)
        lastRequest()[3].success(JSON.stringify([tool]))
        BizDelegate.user_type = 0
        var n = BizDelegate.requests.length
        var c = cards(0)
        c[1].clicked()
        compare(BizDelegate.notification.event, BizEV.CB_EV_NEED_LOGIN)
        BizDelegate.notification = ({})
        c[0].delClicked(c[0].data_)
        compare(BizDelegate.notification.event, BizEV.CB_EV_NEED_LOGIN)
        BizDelegate.notification = ({})
        cards(1)[0].favorClicked(cards(1)[0].data_)
        compare(BizDelegate.notification.event, BizEV.CB_EV_NEED_LOGIN)
        compare(BizDelegate.requests.length, n)
        compare(page().favoriteDialog, null)
    }

    function test_user_blocks_refresh() {
        page().clickTab(4)
        BizDelegate.emitUiEvent(BizEV.CB_EV_REFRESH_USERBLOCKS,
                                [{ "Title": "New", "BlockID": "learningTools", "BlockParam": "n1", "SubTitle": "s" }])
        var t = page().tabModel
        compare(t.count, 4)
        compare(t.get(3).title, "New")
        // tab 4 went away: tab 0 is current and reloaded
        compare(page().currentTab, 0)
        compare(lastRequest()[0], BizEV.CB_EV_MY_FAVORAI_POST)
        page().clickTab(3)
        compare(lastRequest()[1], '{"param":"n1"}')
        lastRequest()[3].success(JSON.stringify({ "errorcode": 0, "aiList": [tool] }))
        compare(cards(3).length, 1)
        BizDelegate.emitUiEvent(BizEV.CB_EV_REFRESH_USERBLOCKS, [])
        compare(t.count, 3)
        compare(t.get(2).type, 1)
    }

    // A refresh carries the list of blocks itself or an object whose
    // "userBlocks" is the list; anything else keeps the tabs.
    function test_user_blocks_refresh_shapes_data() {
        var blocks = [{ "Title": "New", "BlockID": "courseList", "BlockParam": "n1", "SubTitle": "s" },
                      { "Title": "Newer", "BlockID": "learningTools", "BlockParam": "n2", "SubTitle": "t" }]
        return [
            { tag: "list", data: blocks, titles: ["Partner", "New", "Newer"] },
            { tag: "object", data: { "userBlocks": blocks }, titles: ["Partner", "New", "Newer"] },
            { tag: "object with empty list", data: { "userBlocks": [] }, titles: ["Partner"] },
            { tag: "object without list", data: { "userBlocks": { "Title": "x" } }, warns: true,
              titles: ["Partner", "Course A", "Odd"] },
            { tag: "nothing", data: null, warns: true, titles: ["Partner", "Course A", "Odd"] }
        ]
    }
    function test_user_blocks_refresh_shapes(row) {
        var t = page().tabModel
        if (row.warns)
            ignoreWarning(/user-blocks refresh without a list of blocks/)
        BizDelegate.emitUiEvent(BizEV.CB_EV_REFRESH_USERBLOCKS, row.data)
        compare(t.count, 2 + row.titles.length)
        compare(t.get(0).blockID, "myfavorai")
        compare(t.get(1).blockID, "sysRecommAi")
        var titles = []
        for (var i = 2; i < t.count; ++i)
            titles.push(t.get(i).title)
        compare(titles, row.titles)
        compare(t.get(2).type, 1)
    }

    // ---- the favourite dialog -------------------------------------------
    function openFavoriteDialog() {
        fillFavorites([])
        cards(0)[0].clicked()
        var d = page().favoriteDialog
        verify(d !== null)
        tryCompare(d, "visible", true)
        return d
    }

    function test_favorite_dialog_flow() {
        var d = openFavoriteDialog()
        var title = findChild(d.contentItem, "titleField"), url = findChild(d.contentItem, "urlField")
        var memo = findChild(d.contentItem, "memoField"), add = findChild(d.contentItem, "addButton")
        var line = findChild(d.contentItem, "errorLine")
        var n = BizDelegate.requests.length
        add.clicked()
        verify(d.titleError)
        compare(line.text, "")
        compare(BizDelegate.requests.length, n)
        title.text = "x".repeat(51)
        compare(line.text, tr("标题字数需小于50", "The title's character count must be less than 50."))
        title.text = "x".repeat(50)
        verify(!d.titleError)
        url.text = "ftp//bad"
        verify(line.text.indexOf(tr("url格式错误，例：", "Invalid URL format. Example: ")) === 0)
        url.text = "https://a.b/" + "c".repeat(190)
        compare(line.text, tr("url地址长度需小于200", "The URL character length must be less than 200 characters."))
        url.text = "www.tool.test/home"
        memo.text = "y".repeat(201)
        compare(line.text, tr("简介长度需小于200", "The character length of the details must be less than 200 characters."))
        memo.text = "a tool"
        compare(line.text, "")
        add.clicked()
        compare(lastRequest()[0], BizEV.CB_EV_NEW_MYFAVOR_POST)
        var body = JSON.parse(lastRequest()[1])
        verify(body.logoInex >= 1 && body.logoInex <= 4)
        compare(Object.keys(body), ["logoInex", "title", "visitUrl", "memo"])
        compare(body.visitUrl, "www.tool.test/home")
        lastRequest()[3].success('{"errorcode":-215}')
        compare(line.text, tr("该App标题已存在", "The app title already exists."))
        verify(d.visible)
        add.clicked()
        compare(line.text, "")
        lastRequest()[3].error('{"errorcode":-1000,"target":"x"}')
        compare(line.text, tr("未知错误", "Unknown Error") + " -1000")
        add.clicked()
        lastRequest()[3].success('{"errorcode":0}')
        verify(!d.visible)
        compare(lastRequest()[0], BizEV.CB_EV_MY_FAVORAI_POST)
    }

    function test_url_pattern_data() {
        return [
            { tag: "https path", url: "https://tool.test/a/b?c=1", ok: true },
            { tag: "ftp", url: "ftp://files.test", ok: true },
            { tag: "www", url: "www.tool.test", ok: true },
            { tag: "no scheme", url: "tool.test", ok: false },
            { tag: "no dot", url: "https://localhost/x", ok: false },
            { tag: "space", url: "https://tool.test/a b", ok: false },
            { tag: "non ascii host", url: "https://tööl.test", ok: false }
        ]
    }
    function test_url_pattern(row) {
        var d = openFavoriteDialog()
        findChild(d.contentItem, "urlField").text = row.url
        compare(d.urlError, !row.ok)
    }

    function test_picture_cycles() {
        var d = openFavoriteDialog()
        var start = d.pictureIndex
        var button = findChild(d.contentItem, "pictureButton")
        for (var i = 0; i < 4; ++i)
            button.clicked()
        compare(d.pictureIndex, start)
    }

    // The play button of a favourite and of a recommended card, as the user
    // meets it: it lights under the pointer and shows its tip (not the
    // card's, although the card's details are cut short), and a click asks
    // for the video list and opens it, never the card's page.  A tool
    // without videos neither lights nor asks.
    function test_play_button_data() {
        var longMemo = "A helpful tool that writes, draws, answers questions, summarises long documents, "
                 + "translates them and reads them aloud"
        var withVideos = Object.assign({}, tool, { "memo": longMemo })
        var without = Object.assign({}, withVideos, { "appID": "a2", "videoNum": 0 })
        return [
            { tag: "favourite", tab: 0, item: withVideos, button: "deleteButton", videos: true, shots: true },
            { tag: "recommended", tab: 1, item: withVideos, button: "favorButton", videos: true },
            { tag: "favourite without videos", tab: 0, item: without, button: "deleteButton", videos: false },
            { tag: "recommended without videos", tab: 1, item: without, button: "favorButton", videos: false }
        ]
    }
    function test_play_button(row) {
        if (row.tab === 0)
            fillFavorites([row.item])
        else
            fillRecommended([row.item])
        var card = cards(row.tab)[0]
        verify(findChild(card, "cardDetails").truncated, "the card has a tip of its own")
        var play = findChild(card, "videoButton")
        var circle = playCircle(card)
        verify(findChild(card, row.button) !== null)
        var unlit = playButtonAccent(circle)

        Pointer.move(test, circle)
        tryCompare(play, "hovered", true)
        var tip = play.ToolTip.toolTip
        tryCompare(tip, "opened", true)
        compare(tip.text, tr("视频列表（访问数/视频数）", "Video List (Views/Video Count)"))
        Shots.rendered(test, circle)
        if (row.videos)
            tryVerify(function () { return playButtonAccent(circle) > unlit + 60 }, 5000,
                      "lit: " + playButtonAccent(circle) + " accent pixels, " + unlit + " before")
        else
            verify(playButtonAccent(circle) < unlit + 20, "no videos: the button stays unlit")
        if (row.shots) {
            wait(150)
            verify(harness.saveScreen(harness.artefactDir + "/garden_play_tip_" + harness.locale + ".png"))
        }

        var opened = opened_().length, usages = usages_().length, requests = BizDelegate.requests.length
        var files = harness.openedUrls.length
        var dlg = findChild(page(), "videoDialog")
        Pointer.click(test, circle)
        if (row.videos) {
            requestAfterClick(BizEV.CB_EV_VIDEO_LIST_POST, requests)
            compare(BizDelegate.requests.length, requests + 1)
            compare(lastRequest()[1], '{"appID":"a1","appSource":2}')
            compare(lastRequest()[2], "")
            lastRequest()[3].success(JSON.stringify({ "videoList": [
                { "icon": "qrc:/qt/qml/Tobrin/res/imgs/url_image_1.png", "title": "Intro", "source": "tube",
                  "visitUrl": "https://video.test/1" }] }))
            tryCompare(dlg, "visible", true)
            compare(findChild(dlg.contentItem, "videoList").count, 1)
            if (row.shots) {
                Shots.rendered(test, dlg.contentItem)
                wait(150)
                verify(harness.saveScreen(harness.artefactDir + "/garden_video_list_" + harness.locale + ".png"))
            }
            Pointer.click(test, findChild(dlg.contentItem, "closeButton"))
            tryCompare(dlg, "visible", false)
        } else {
            // Whatever the click did has reached the page when a later
            // move has: the pointer leaving the button takes its tip.
            Pointer.move(test, card, card.width / 2, 30)
            tryCompare(tip, "visible", false)
            compare(BizDelegate.requests.length, requests)
            verify(!dlg.visible)
        }
        compare(opened_().length, opened, "the card's page was not opened")
        compare(usages_().length, usages, "no visit recorded")
        compare(harness.openedUrls.length, files)
    }

    function test_video_dialog() {
        fillFavorites([tool])
        var fav = cards(0)[0]
        var n = BizDelegate.requests.length
        Pointer.click(test, playCircle(fav))
        requestAfterClick(BizEV.CB_EV_VIDEO_LIST_POST, n)
        lastRequest()[3].success(JSON.stringify({ "videoList": [
            { "icon": "", "title": "Intro", "source": "tube", "visitUrl": "https://video.test/1" },
            { "icon": "", "title": "Deep", "source": "tube", "visitUrl": "javascript:alert(1)" }] }))
        var dlg = findChild(page(), "videoDialog")
        tryCompare(dlg, "visible", true)
        var list = findChild(dlg.contentItem, "videoList")
        compare(list.count, 2)
        Shots.rendered(test, dlg.contentItem)
        var before = opened_().length
        Pointer.click(test, list.itemAtIndex(0))
        waitOpened(before + 1)
        compare(opened_()[before], "https://video.test/1")
        var calls = BizDelegate.callsOf("openWebUrl").length
        Pointer.click(test, list.itemAtIndex(1))
        tryVerify(function () { return BizDelegate.callsOf("openWebUrl").length === calls + 1 })
        compare(opened_().length, before + 1)
        verify(dlg.visible)
        dlg.close()
        tryCompare(dlg, "visible", false)
        // an empty list: an empty dialog
        n = BizDelegate.requests.length
        Pointer.click(test, playCircle(fav))
        requestAfterClick(BizEV.CB_EV_VIDEO_LIST_POST, n)
        lastRequest()[3].success('{"videoList":[]}')
        tryCompare(dlg, "visible", true)
        compare(list.count, 0)
        dlg.close()
        tryCompare(dlg, "visible", false)
    }

    // ---- Escape ---------------------------------------------------------
    function openVideoDialog() {
        fillFavorites([tool])
        var fav = cards(0)[0]
        fav.videoListShowClicked(fav.data_)
        lastRequest()[3].success(JSON.stringify({ "videoList": [
            { "icon": "", "title": "Intro", "source": "tube", "visitUrl": "https://video.test/1" }] }))
        var d = findChild(page(), "videoDialog")
        tryCompare(d, "visible", true)
        return d
    }
    function openCourseQr() {
        var d = page().showCourse({ "title": "Python 101", "code": "https://course.test/101" })
        tryCompare(d, "visible", true)
        return d
    }

    // Escape through the X server in an active dialog of the garden does what
    // its close button does: the favourite dialog and a course's QR code are
    // closed and dropped (made anew for the next use), the video list closed.
    function test_escape_data() {
        return [
            { tag: "favourite", open: "openFavoriteDialog", name: "favoriteDialog", dropped: true },
            { tag: "video list", open: "openVideoDialog", name: "videoDialog", dropped: false },
            { tag: "course QR code", open: "openCourseQr", name: "qrDialog", dropped: true }
        ]
    }
    function test_escape(row) {
        var d = test[row.open]()
        d.requestActivate()
        tryCompare(d, "active", true)
        var requests = BizDelegate.requests.length
        verify(harness.xKey("Escape"))
        if (row.dropped) {
            tryVerify(function () { return findChild(page(), row.name) === null }, 3000, "dropped")
        } else {
            tryCompare(d, "visible", false)
            verify(findChild(page(), row.name) !== null)
        }
        if (row.name === "favoriteDialog")
            compare(page().favoriteDialog, null)
        compare(BizDelegate.requests.length, requests, "nothing sent")
    }

    // Screenshots of the garden, its favourite dialog and its video dialog
    // in the locale of the run, for the record.
    function test_zz_screenshots() {
        var img = "qrc:/qt/qml/Tobrin/res/imgs/url_image_"
        var list = []
        for (var i = 1; i <= 4; ++i)
            list.push({ "name": "Tool " + i, "memo": "A helpful tool number " + i + " that writes, draws and answers questions",
                        "icon": img + i + ".png", "visitUrl": "https://tool.test/" + i, "appID": "t" + i, "appSource": 1,
                        "viewNum": 10 * i, "visitNum": i, "videoNum": i - 1, "playNum": 0 })
        fillFavorites(list)
        wait(300)
        Shots.save(test, host.contentItem, harness.artefactDir + "/garden_" + harness.locale + ".png")
        page().clickTab(3)
        lastRequest()[3].success(JSON.stringify({ "errorcode": 0, "courseList": [
            { "title": "Course", "coverUrl": "qrc:/qt/qml/Tobrin/res/imgs/prize.png", "code": "https://course.test/1",
              "videoNum": 3, "viewNum": 7 }] }))
        wait(300)
        Shots.save(test, host.contentItem, harness.artefactDir + "/garden_courses_" + harness.locale + ".png")
        var qr = page().showCourse({ "title": "Python 101", "code": "https://course.test/101" })
        tryCompare(qr, "visible", true)
        wait(200)
        Shots.save(test, qr.contentItem, harness.artefactDir + "/garden_qr_" + harness.locale + ".png")
        qr.destroy()
        page().clickTab(0)
        lastRequest()[3].success(JSON.stringify(list))
        var d = openFavoriteDialog()
        findChild(d.contentItem, "titleField").text = "My tool"
        findChild(d.contentItem, "urlField").text = "not a url"
        wait(200)
        Shots.save(test, d.contentItem, harness.artefactDir + "/favorite_dialog_" + harness.locale + ".png")
        d.close()
        fillFavorites(list)
        var fav = cards(0)[1]
        var n = BizDelegate.requests.length
        Pointer.click(test, playCircle(fav))
        requestAfterClick(BizEV.CB_EV_VIDEO_LIST_POST, n)
        lastRequest()[3].success(JSON.stringify({ "videoList": [
            { "icon": img + "1.png", "title": "Getting started with the tool in five minutes", "source": "Tube", "visitUrl": "https://video.test/1" },
            { "icon": img + "2.png", "title": "Advanced use", "source": "Tube", "visitUrl": "https://video.test/2" }] }))
        var v = findChild(page(), "videoDialog")
        tryCompare(v, "visible", true)
        wait(200)
        Shots.save(test, v.contentItem, harness.artefactDir + "/video_dialog_" + harness.locale + ".png")
        v.close()
    }
}
