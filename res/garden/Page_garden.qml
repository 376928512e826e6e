import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtQuick.Window 2.15
import Tobrin 1.0
import Tobrin.Kit 1.0
import "qrc:/qt/qml/Tobrin/res/components/net_util.js" as Net
import "qrc:/qt/qml/Tobrin/res/components/placement.js" as Place

// Page_garden: the user's AI tools and learning material as grids of cards,
// one grid per tab: the favourites, the recommendations, and the blocks the
// registration profile and the account add.  Every list is a backend request
// through the hub; guests are sent to registration for every change of the
// favourites.
Item {
    id: page
    objectName: "gardenPage"

    readonly property int cardWidth: 198
    readonly property int cardHeight: 134
    readonly property int cardGap: 20
    readonly property int pageMargin: 20
    readonly property int builtIn: 0
    readonly property int partnerBlock: 1
    readonly property int userBlock: 2
    // The page's dialogs open centred on the main window, this much above
    // its centre.
    readonly property int dialogRaise: 20

    property int currentTab: 0
    // Tab index -> its grid.
    property var grids: ({})
    property var favoriteDialog: null
    readonly property alias tabModel: tabs
    readonly property Window window_: Window.window

    ListModel { id: tabs }

    function isGuest() { return BizDelegate.user_type === HubState.UserGuest }

    function needLogin() {
        BizDelegate.postNotice(BizEV.CB_EV_NEED_LOGIN)
    }

    function warn(code) {
        BizDelegate.postError(Net.codeText(AppInfo.error_info_code, code))
    }

    function warnEnvelope(text) {
        var r = Net.parse(text)
        BizDelegate.postError(r && r.errorcode !== undefined ? Net.codeText(AppInfo.error_info_code, r.errorcode) : text)
    }

    function blockTab(b, type) {
        return { "title": String(b.Title || ""), "blockID": String(b.BlockID || ""),
                 "param": String(b.BlockParam || ""), "subTitle": String(b.SubTitle || ""), "type": type }
    }

    function buildTabs() {
        tabs.clear()
        tabs.append({ "title": qsTr("我的收藏"), "blockID": "myfavorai", "param": "",
                      "subTitle": qsTr("【你自己喜爱的应用，由你做主】"), "type": builtIn })
        tabs.append({ "title": qsTr("推荐应用"), "blockID": "sysRecommAi", "param": "",
                      "subTitle": "【精选顶尖AI工具，包括最新热门应用，点击访问官方网站】", "type": builtIn })
        var info = BizDelegate.dev_reg_info
        if (info && Array.isArray(info.partnerBlocks))
            for (var i = 0; i < info.partnerBlocks.length; ++i)
                tabs.append(blockTab(info.partnerBlocks[i], partnerBlock))
        var own = info ? Net.userBlockList(info.userBlocks) : null
        if (own)
            for (var j = 0; j < own.length; ++j)
                tabs.append(blockTab(own[j], userBlock))
        rebuildGrids()
    }

    // One content per tab, under the tab's index.
    function rebuildGrids() {
        for (var k in grids)
            if (grids[k])
                grids[k].destroy()
        var made = {}
        for (var i = 0; i < tabs.count; ++i) {
            var id = tabs.get(i).blockID
            var c = id === "myfavorai" ? favoritesGrid
                  : id === "sysRecommAi" || id === "learningTools" ? recommendGrid
                  : id === "courseList" ? courseGrid : emptyGrid
            var props = { "visible": Qt.binding(function(n) { return function() { return page.currentTab === n } }(i)) }
            if (id === "sysRecommAi")
                props.blockName = ""
            else if (id === "learningTools")
                props.blockName = "learningTools"
            made[i] = c.createObject(stack, props)
        }
        grids = made
    }

    function request(event, first, cb) {
        BizDelegate.requestNet(event, first, "", cb)
    }

    function clickTab(index) {
        if (index < 0 || index >= tabs.count)
            return
        currentTab = index
        var t = tabs.get(index)
        var attach = String(index)
        if (t.blockID === "myfavorai") {
            favoritesCb.attach = attach
            request(BizEV.CB_EV_MY_FAVORAI_POST, "", favoritesCb)
        } else if (t.blockID === "sysRecommAi") {
            recommendCb.attach = attach
            request(BizEV.CB_EV_SYS_RECOMM_AI_POST, "", recommendCb)
        } else if (t.blockID === "learningTools") {
            learningCb.attach = attach
            request(BizEV.CB_EV_LEARNING_TOOLS_POST, JSON.stringify({ "param": t.param }), learningCb)
        } else if (t.blockID === "courseList") {
            courseCb.attach = attach
            request(BizEV.CB_EV_COURSE_RES_POST, JSON.stringify({ "param": t.param }), courseCb)
        }
    }

    function gridOf(attach) {
        var g = grids[Number(attach)]
        return g === undefined ? null : g
    }

    function requestFavorites() {
        request(BizEV.CB_EV_MY_FAVORAI_POST, "", favoritesCb)
    }

    function openVisit(item) {
        if (Net.openWeb(BizDelegate, item.visitUrl))
            BizDelegate.bizUseCount("visit_app", JSON.stringify({ "appID": item.appID, "appSource": item.appSource,
                                                                   "duration": 0 }))
    }

    function showVideos(card) {
        if (card.videoNum > 0)
            request(BizEV.CB_EV_VIDEO_LIST_POST, JSON.stringify(card.data_), videosCb)
    }

    function placeOverWindow(dlg) {
        Place.overWindow(dlg, page.window_, page.dialogRaise)
    }

    function newFavorite() {
        if (isGuest()) {
            needLogin()
            return
        }
        if (favoriteDialog)
            favoriteDialog.destroy()
        favoriteDialog = favoriteComponent.createObject(page, { "transientParent": page.window_ })
        favoriteDialog.open()
    }

    // `data` is the list of blocks, or an object whose "userBlocks" is the
    // list (as the main screen sends it after a task was joined); anything
    // else leaves the tabs as they are.
    function refreshUserBlocks(data) {
        var blocks = Net.userBlockList(data)
        if (blocks === null) {
            console.warn("Page_garden: a user-blocks refresh without a list of blocks")
            return
        }
        for (var i = tabs.count - 1; i >= 0; --i)
            if (tabs.get(i).type === userBlock)
                tabs.remove(i)
        for (var j = 0; j < blocks.length; ++j)
            tabs.append(blockTab(blocks[j], userBlock))
        var keep = currentTab < tabs.count ? currentTab : 0
        rebuildGrids()
        currentTab = -1
        clickTab(keep)
    }

    Component.onCompleted: {
        buildTabs()
        favoritesCb.attach = "0"
        requestFavorites()
    }

    Connections {
        target: BizDelegate
        function onUiEvent(event, data) {
            if (event === BizEV.CB_EV_REFRESH_USERBLOCKS)
                page.refreshUserBlocks(data)
        }
    }

    // The reply to a list request fills the grid of the tab named by its
    // `attach`.  The lists differ only in their shape: `listKey` empty for a
    // bare array, else the key of the list in an object whose errorcode
    // must be 0 (another code is shown as the screen's warning); whether
    // the grid remembers its tab; whether the "new" card ends the list; and
    // whether a failed request is shown.
    component ListReply: NetworkCB {
        id: reply
        property string listKey: ""
        property bool remembersTab: false
        property bool newCard: false
        property bool showsFailure: false
        onSuccess: page.fillGrid(reply, result)
        onError: if (showsFailure) page.warnEnvelope(result)
    }

    function fillGrid(reply, result) {
        var r = Net.parse(result)
        var list
        if (reply.listKey === "") {
            if (!Array.isArray(r))
                return
            list = r
        } else {
            if (!r || typeof r !== "object")
                return
            if (r.errorcode !== 0) {
                warn(r.errorcode)
                return
            }
            list = Array.isArray(r[reply.listKey]) ? r[reply.listKey] : []
        }
        var g = gridOf(reply.attach)
        if (!g)
            return
        if (reply.remembersTab)
            g.tabIndex = Number(reply.attach)
        g.clear()
        for (var i = 0; i < list.length; ++i)
            g.add(list[i])
        if (reply.newCard)
            g.add({ "name": "", "memo": "", "icon": "", "viewNum": 0, "visitNum": 0 })
    }

    ListReply { id: favoritesCb; newCard: true; showsFailure: true }
    ListReply { id: recommendCb; remembersTab: true; showsFailure: true }
    ListReply { id: learningCb; listKey: "aiList"; remembersTab: true }
    ListReply { id: courseCb; listKey: "courseList" }
    NetworkCB {
        id: deleteCb
        onSuccess: page.requestFavorites()
    }
    NetworkCB {
        id: addCb
        onSuccess: page.clickTab(attachNumb)
    }
    NetworkCB {
        id: videosCb
        onSuccess: {
            var r = Net.parse(result)
            if (!r || typeof r !== "object")
                return
            videoDialog.model = Array.isArray(r.videoList) ? r.videoList : []
            videoDialog.open()
        }
        onError: console.warn("my_favorai_playList_cb err", result)
    }
    NetworkCB {
        id: newFavoriteCb
        onSuccess: {
            var r = Net.parse(result)
            if (!r || typeof r !== "object" || !page.favoriteDialog)
                return
            if (r.errorcode === 0) {
                page.favoriteDialog.close()
                page.requestFavorites()
            } else {
                page.favoriteDialog.apiErrorText = Net.codeText(AppInfo.error_info_code, r.errorcode)
            }
        }
        onError: {
            var r = Net.parse(result)
            if (page.favoriteDialog)
                page.favoriteDialog.apiErrorText = r && r.errorcode !== undefined
                        ? Net.codeText(AppInfo.error_info_code, r.errorcode) : result
        }
    }

    VideoListDialog {
        id: videoDialog
        transientParent: page.window_
        placement: page.placeOverWindow
    }

    Component {
        id: favoriteComponent
        FavoriteAddEditDialog {
            id: dlg
            placement: page.placeOverWindow
            onAddClicked: {
                apiErrorText = ""
                BizDelegate.requestNet(BizEV.CB_EV_NEW_MYFAVOR_POST, JSON.stringify(data), "", newFavoriteCb)
            }
            onDlgClose: {
                if (page.favoriteDialog === dlg)
                    page.favoriteDialog = null
                dlg.destroy()
            }
        }
    }

    Component {
        id: qrComponent
        DialogWindow {
            id: qr
            objectName: "qrDialog"
            property string title: ""
            property string code: ""
            dialogWidth: 300
            transientParent: page.window_
            // Made for each course: its close button and Escape drop it.
            onDismissed: qr.destroy()
            Column {
                width: qr.width
                spacing: 8
                bottomPadding: 12
                RowLayout {
                    width: parent.width
                    Text {
                        Layout.fillWidth: true
                        Layout.topMargin: 14
                        Layout.leftMargin: 28
                        horizontalAlignment: Text.AlignHCenter
                        text: qr.title
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        font.bold: true
                        elide: Text.ElideRight
                    }
                    IconButton {
                        Layout.topMargin: 14
                        Layout.rightMargin: 14
                        implicitWidth: 14
                        implicitHeight: 14
                        iconSource: FluentIcons.graph_StatusErrorFull
                        iconSize: 14
                        onClicked: qr.dismiss()
                    }
                }
                QrCode {
                    objectName: "courseQr"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 200
                    height: 200
                    text: qr.code
                    color: "#000000"
                    background: "#FFFFFF"
                    margin: 12
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("扫码学习")
                    font.pixelSize: 11
                }
            }
        }
    }

    function showCourse(item) {
        var d = qrComponent.createObject(page, { "title": String(item.title || ""), "code": String(item.code || "") })
        d.open()
        return d
    }

    // ---- grids -------------------------------------------------------------
    Component {
        id: favoritesGrid
        CardGrid {
            id: grid
            delegate: GardenButton {
                id: card
                readonly property bool isNew: index === grid.count - 1
                type: isNew ? 0 : 1
                title: modelData.name || ""
                details: modelData.memo || ""
                imageSource: modelData.icon || ""
                viewNum: modelData.viewNum || 0
                visitNum: modelData.visitNum || 0
                appID: modelData.appID !== undefined ? modelData.appID : ""
                appSource: modelData.appSource !== undefined ? modelData.appSource : ""
                videoNum: modelData.videoNum || 0
                playNum: modelData.playNum || 0
                onClicked: isNew ? page.newFavorite() : page.openVisit(modelData)
                onDelClicked: {
                    if (page.isGuest()) {
                        page.needLogin()
                        return
                    }
                    BizDelegate.requestNet(BizEV.CB_EV_DEL_MYFAVOR_POST, JSON.stringify(data), "", deleteCb)
                }
                onVideoListShowClicked: page.showVideos(card)
            }
        }
    }

    Component {
        id: recommendGrid
        CardGrid {
            id: grid
            property string blockName: ""
            delegate: GardenButton {
                id: card
                type: 2
                title: modelData.name || ""
                details: modelData.memo || ""
                imageSource: modelData.icon || ""
                viewNum: modelData.viewNum || 0
                visitNum: modelData.visitNum || 0
                appID: modelData.appID !== undefined ? modelData.appID : ""
                appSource: modelData.appSource !== undefined ? modelData.appSource : ""
                videoNum: modelData.videoNum || 0
                playNum: modelData.playNum || 0
                onClicked: page.openVisit(modelData)
                onFavorClicked: {
                    if (page.isGuest()) {
                        page.needLogin()
                        return
                    }
                    var body = { "appID": data.appID, "appSource": data.appSource, "fromBlock": grid.blockName }
                    addCb.attach = grid.blockName
                    addCb.attachNumb = grid.tabIndex
                    BizDelegate.requestNet(BizEV.CB_EV_ADD_MYFAVOR_POST, JSON.stringify(body), "", addCb)
                }
                onVideoListShowClicked: page.showVideos(card)
            }
        }
    }

    Component {
        id: courseGrid
        CardGrid {
            delegate: CourseCard {
                title: modelData.title || ""
                coverUrl: modelData.coverUrl || ""
                videoNum: modelData.videoNum || 0
                viewNum: modelData.viewNum || 0
                onClicked: page.showCourse(modelData)
            }
        }
    }

    Component {
        id: emptyGrid
        CardGrid {}
    }

    // ---- layout ------------------------------------------------------------
    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: page.pageMargin
        anchors.leftMargin: page.pageMargin
        spacing: 0

        Row {
            objectName: "tabBar"
            Layout.preferredHeight: 35
            spacing: 40
            Repeater {
                model: tabs
                Text {
                    objectName: "gardenTab" + index
                    height: 35
                    verticalAlignment: Text.AlignVCenter
                    text: model.title
                    // Block titles come from the backend: never markup.
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    font.bold: page.currentTab === index
                    color: page.currentTab === index ? Theme.primaryColor : "#000000"
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: page.clickTab(index)
                    }
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.rightMargin: 20
            Layout.preferredHeight: 26
            radius: 6
            color: "#DDEEFF"
            Text {
                objectName: "subTitle"
                anchors.centerIn: parent
                text: page.currentTab >= 0 && page.currentTab < tabs.count ? tabs.get(page.currentTab).subTitle : ""
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: Theme.primaryColor
            }
        }
        Item {
            id: stack
            objectName: "gridStack"
            Layout.topMargin: 4
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
    }
}
