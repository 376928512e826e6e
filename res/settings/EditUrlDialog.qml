import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtQuick.Templates 2.15 as T
import Tobrin 1.0
import Tobrin.Kit 1.0

// EditUrlDialog: sets what a single click of the AI key opens, a web page
// (`openType` 0) or an application (1).  It only answers with setUrl or
// setApp (name, address, 1 when both are given, else 0); the page stores the
// answer.  The list below fills both fields from the user's favourites on the
// backend or from the installed applications.
DialogWindow {
    id: dialog
    objectName: "editUrlDialog"
    property int openType: -1
    readonly property alias nameText: nameField.text
    readonly property alias urlText: urlField.text
    readonly property alias listModel: entries
    readonly property alias errorVisible: errorLine.visible
    readonly property alias errorMessage: errorLine.text
    readonly property alias favouritesChecked: listCheck.checked

    signal setUrl(string name, string url, int type)
    signal setApp(string name, string url, int type)

    dialogWidth: 330
    color: "transparent"

    // Addresses of the backend's favourites end up opened in the browser;
    // only web pages qualify.
    function isWebAddress(text) {
        return /^https?:\/\/[^\s\/?#]+/i.test(String(text).trim())
    }

    function hideError() {
        errorLine.text = ""
        errorLine.visible = false
    }

    function showError(text) {
        errorLine.text = text
        errorLine.visible = true
    }

    function fill(list, webOnly) {
        entries.clear()
        if (!list)
            return
        for (var i = 0; i < list.length; ++i) {
            var e = list[i]
            if (!e || e.name === undefined || e.visitUrl === undefined)
                continue
            if (webOnly && !isWebAddress(e.visitUrl))
                continue
            entries.append({ "name": String(e.name), "visitUrl": String(e.visitUrl) })
        }
        listView.currentIndex = -1
    }

    function storedTarget(kind) {
        var obj = kind === 0 ? SettingsHelper.getkeyOneUrlObj() : SettingsHelper.getkeyOneAppObj()
        if (obj && typeof obj.url === "string") {
            nameField.text = obj.name !== undefined ? String(obj.name) : ""
            urlField.text = obj.url
        }
    }

    // Runs only when the kind changes, so reopening for the same kind keeps
    // what the user left in the fields.
    onOpenTypeChanged: {
        hideError()
        entries.clear()
        listCheck.checked = false
        nameField.text = ""
        urlField.text = ""
        if (openType === 0) {
            storedTarget(0)
        } else if (openType === 1) {
            storedTarget(1)
            fill(AppInfo.allAppInstallName2(), false)
        }
    }

    function confirm() {
        var type = nameField.text !== "" && urlField.text !== "" ? 1 : 0
        if (openType === 0)
            setUrl(nameField.text, urlField.text, type)
        else
            setApp(nameField.text, urlField.text, type)
        close()
    }

    function listChecked(on) {
        if (on) {
            if (openType === 0 && BizDelegate.user_type === HubState.UserGuest) {
                showError(qsTr("此功能需要登录"))
                listCheck.checked = false
                return
            }
            entries.clear()
            if (openType === 0) {
                if (BizDelegate.sn !== "")
                    BizDelegate.requestNet(BizEV.CB_EV_MY_FAVORAI_POST, "", "", favouritesCallback)
            } else {
                fill(AppInfo.allAppInstallName(), false)
            }
        } else {
            entries.clear()
            if (openType === 1)
                fill(AppInfo.allAppInstallName2(), false)
        }
    }

    ListModel { id: entries }

    NetworkCB {
        id: favouritesCallback
        onSuccess: {
            var list = null
            try {
                list = JSON.parse(result)
            } catch (e) {
                list = null
            }
            dialog.fill(Array.isArray(list) ? list : [], true)
        }
        onError: {
            var shown = result
            try {
                var reply = JSON.parse(result)
                var known = AppInfo.error_info_code["code" + reply.errorcode]
                if (reply && reply.errorcode !== undefined && known !== undefined)
                    shown = known
            } catch (e) {
                shown = result
            }
            dialog.showError(shown)
        }
    }

    Rectangle {
        objectName: "dialogBackground"
        width: dialog.width
        height: column.implicitHeight + 28
        radius: 14
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.dark ? "#2C3A50" : "#DDEBFF" }
            GradientStop { position: 1; color: Theme.surfaceColor }
        }

        ColumnLayout {
            id: column
            x: 14
            y: 14
            width: parent.width - 28
            spacing: 6

            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: head.implicitHeight
                DialogHead {
                    id: head
                    anchors.fill: parent
                    anchors.leftMargin: -14
                    anchors.rightMargin: -14
                    anchors.topMargin: -14
                    title: dialog.openType === 0 ? qsTr("弹出网页") : qsTr("弹出应用")
                    onCloseClicked: dialog.close()
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 28
                radius: 14
                color: "#FFFFFF"
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 16
                    anchors.rightMargin: 16
                    Text { text: qsTr("名称"); font.pixelSize: 10; color: "#323E54" }
                    TextField {
                        id: nameField
                        objectName: "nameField"
                        Layout.fillWidth: true
                        font.pixelSize: 10
                        color: Theme.primaryColor
                        focus: true
                        selectByMouse: true
                        Layout.fillHeight: true
                        padding: 0
                        leftPadding: 4
                        rightPadding: 0
                        verticalAlignment: Text.AlignVCenter
                        placeholderText: qsTr("请输入名称")
                        placeholderTextColor: Theme.disabledTextColor
                        background: null
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 28
                radius: 14
                color: "#FFFFFF"
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 16
                    anchors.rightMargin: 16
                    Text {
                        objectName: "urlLabel"
                        text: dialog.openType === 0 ? qsTr("网址") : qsTr("应用")
                        font.pixelSize: 10
                        color: "#323E54"
                    }
                    TextField {
                        id: urlField
                        objectName: "urlField"
                        Layout.fillWidth: true
                        font.pixelSize: 10
                        color: Theme.primaryColor
                        selectByMouse: true
                        Layout.fillHeight: true
                        padding: 0
                        leftPadding: 4
                        rightPadding: 0
                        verticalAlignment: Text.AlignVCenter
                        placeholderText: dialog.openType === 0 ? qsTr("请输入网址") : qsTr("请输入应用地址")
                        placeholderTextColor: Theme.disabledTextColor
                        background: null
                    }
                }
            }

            Row {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 4
                spacing: 20
                T.Button {
                    id: resetButton
                    objectName: "resetButton"
                    width: 137
                    height: 28
                    text: qsTr("重置")
                    font.pixelSize: 10
                    background: Rectangle {
                        radius: height / 2
                        color: "transparent"
                        border.color: Theme.primaryColor
                        border.width: 1
                    }
                    contentItem: Text {
                        text: resetButton.text
                        font: resetButton.font
                        color: Theme.primaryColor
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    onClicked: {
                        nameField.text = ""
                        urlField.text = ""
                    }
                }
                T.Button {
                    id: confirmButton
                    objectName: "confirmButton"
                    width: 137
                    height: 28
                    text: qsTr("确认")
                    font.pixelSize: 10
                    background: Rectangle {
                        radius: height / 2
                        color: Theme.primaryColor
                        opacity: confirmButton.hovered ? 0.9 : 1.0
                    }
                    contentItem: Text {
                        text: confirmButton.text
                        font: confirmButton.font
                        color: "#FFFFFF"
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    onClicked: dialog.confirm()
                }
            }

            CheckBox {
                id: listCheck
                objectName: "listCheck"
                Layout.alignment: Qt.AlignHCenter
                text: dialog.openType === 0 ? qsTr("我的收藏") : qsTr("已安装的桌面快捷方式")
                font.pixelSize: 10
                Component.onCompleted: {
                    indicator.implicitWidth = 14
                    indicator.implicitHeight = 14
                }
                contentItem: Text {
                    leftPadding: listCheck.indicator.width + listCheck.spacing
                    text: listCheck.text
                    font: listCheck.font
                    color: Theme.primaryColor
                    verticalAlignment: Text.AlignVCenter
                }
                onToggled: dialog.listChecked(checked)
            }

            Text {
                id: errorLine
                objectName: "errorLine"
                Layout.fillWidth: true
                visible: false
                // May hold a server's message: never markup.
                textFormat: Text.PlainText
                color: Colors.errorColor
                font.pixelSize: 10
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }

            ListView {
                id: listView
                objectName: "entryList"
                Layout.fillWidth: true
                Layout.preferredHeight: 130
                clip: true
                model: entries
                currentIndex: -1
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                delegate: T.Button {
                    id: entry
                    width: ListView.view.width
                    height: 30
                    checkable: true
                    checked: ListView.isCurrentItem
                    readonly property color textColor: checked ? Theme.primaryColor : "#000000"
                    background: Rectangle { color: index % 2 === 0 ? "#90ECF0F5" : "#90ffffff" }
                    contentItem: Row {
                        spacing: 6
                        Text {
                            x: 10
                            leftPadding: 10
                            width: 130
                            height: 30
                            text: model.name
                            // The favourites come from the backend: never markup.
                            textFormat: Text.PlainText
                            font.pixelSize: 10
                            color: entry.textColor
                            elide: Text.ElideRight
                            verticalAlignment: Text.AlignVCenter
                        }
                        Text {
                            width: entry.width - 140
                            height: 30
                            text: model.visitUrl
                            textFormat: Text.PlainText
                            font.pixelSize: 10
                            color: entry.textColor
                            elide: Text.ElideRight
                            verticalAlignment: Text.AlignVCenter
                        }
                    }
                    onClicked: {
                        listView.currentIndex = index
                        nameField.text = model.name
                        urlField.text = model.visitUrl
                    }
                }
            }
        }
    }
}
