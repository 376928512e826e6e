import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Tobrin 1.0
import Tobrin.Kit 1.0

// FavoriteAddEditDialog: a tool of the user's own (picture, title, web
// address, description) for the garden to create as a favourite.  It sends
// nothing itself: "立即添加" delivers {logoInex, title, visitUrl, memo}.
DialogWindow {
    id: dialog
    objectName: "favoriteDialog"
    signal addClicked(var data)
    signal dlgClose()

    property string apiErrorText: ""
    readonly property int pictureCount: 4
    property int pictureIndex: Math.floor(Math.random() * pictureCount)
    readonly property var urlPattern: /^(https?:\/\/|ftp:\/\/|www\.)[a-zA-Z0-9\-]+\.[a-zA-Z0-9\-\.]+\S*$/
    readonly property string urlExample: "https://www.example.com"
    readonly property int maxTitle: 50
    readonly property int maxUrl: 200
    readonly property int maxMemo: 200

    property bool titleError: false
    property string titleErrorText: ""
    property bool urlError: false
    property string urlErrorText: ""
    property bool memoError: false
    property string memoErrorText: ""
    readonly property string errorLine: titleError ? titleErrorText
                                       : urlError ? urlErrorText
                                       : memoError ? memoErrorText : apiErrorText

    dialogWidth: 320
    color: "transparent"
    // Closed by its close button or Escape.
    onDismissed: dlgClose()

    function clear() {
        titleField.text = ""
        urlField.text = ""
        memoField.text = ""
        titleError = false
        urlError = false
        memoError = false
    }

    function checkTitle() {
        titleError = titleField.text.length > maxTitle
        titleErrorText = titleError ? qsTr("标题字数需小于50") : ""
    }
    function checkUrl() {
        var t = urlField.text
        if (!urlPattern.test(t)) {
            urlError = true
            urlErrorText = qsTr("url格式错误，例：") + urlExample
        } else if (t.length > maxUrl) {
            urlError = true
            urlErrorText = qsTr("url地址长度需小于200")
        } else {
            urlError = false
            urlErrorText = ""
        }
    }
    function checkMemo() {
        memoError = memoField.text.length > maxMemo
        memoErrorText = memoError ? qsTr("简介长度需小于200") : ""
    }

    function submit() {
        if (titleField.text === "") {
            titleError = true
            return
        }
        if (urlField.text === "") {
            urlError = true
            return
        }
        if (memoField.text === "") {
            memoError = true
            return
        }
        if (titleError || urlError || memoError)
            return
        addClicked({ "logoInex": pictureIndex + 1, "title": titleField.text, "visitUrl": urlField.text,
                     "memo": memoField.text })
    }

    Rectangle {
        width: dialog.width
        height: column.implicitHeight + 20
        radius: 6
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#B0D7FE" }
            GradientStop { position: 1.0; color: "#FFFFFF" }
        }

        ColumnLayout {
            id: column
            width: parent.width
            spacing: 10

            DialogHead {
                Layout.fillWidth: true
                title: qsTr("新增收藏")
                onCloseClicked: dialog.dismiss()
            }
            AbstractButton {
                objectName: "pictureButton"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 60
                Layout.preferredHeight: 60
                onClicked: dialog.pictureIndex = (dialog.pictureIndex + 1) % dialog.pictureCount
                background: Rectangle { radius: 30; color: "#FFFFFF" }
                contentItem: Item {
                    Image {
                        anchors.centerIn: parent
                        width: 30
                        height: 30
                        source: "qrc:/qt/qml/Tobrin/res/imgs/url_image_" + (dialog.pictureIndex + 1) + ".png"
                    }
                }
            }
            Rectangle {
                objectName: "titleRow"
                Layout.fillWidth: true
                Layout.leftMargin: 4
                Layout.rightMargin: 4
                height: 28
                radius: 14
                border.color: dialog.titleError ? "#1161EA" : "#FFFFFF"
                Text {
                    id: titleFieldLabel
                    width: Math.max(48, implicitWidth)
                    anchors.verticalCenter: parent.verticalCenter
                    horizontalAlignment: Text.AlignRight
                    text: qsTr("标题")
                    font.pixelSize: 10
                    color: "#323E54"
                }
                TextField {
                    id: titleField
                    objectName: "titleField"
                    anchors.left: titleFieldLabel.right
                    anchors.leftMargin: 16
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    height: 24
                    topPadding: 0
                    bottomPadding: 0
                    font.pixelSize: 10
                    selectByMouse: true
                    background: null
                    placeholderText: qsTr("请输入标题")
                    onTextChanged: dialog.checkTitle()
                }
            }
            Rectangle {
                objectName: "urlRow"
                Layout.fillWidth: true
                Layout.leftMargin: 4
                Layout.rightMargin: 4
                height: 28
                radius: 14
                border.color: dialog.urlError ? "#1161EA" : "#FFFFFF"
                Text {
                    id: urlFieldLabel
                    width: Math.max(48, implicitWidth)
                    anchors.verticalCenter: parent.verticalCenter
                    horizontalAlignment: Text.AlignRight
                    text: qsTr("Url")
                    font.pixelSize: 10
                    color: "#323E54"
                }
                TextField {
                    id: urlField
                    objectName: "urlField"
                    anchors.left: urlFieldLabel.right
                    anchors.leftMargin: 16
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    height: 24
                    topPadding: 0
                    bottomPadding: 0
                    font.pixelSize: 10
                    selectByMouse: true
                    background: null
                    placeholderText: qsTr("请输入Url地址")
                    onTextChanged: dialog.checkUrl()
                }
            }
            Rectangle {
                objectName: "memoRow"
                Layout.fillWidth: true
                Layout.leftMargin: 4
                Layout.rightMargin: 4
                height: 75
                radius: 14
                border.color: dialog.memoError ? "#1161EA" : "#FFFFFF"
                Text {
                    id: memoLabel
                    y: 6
                    width: Math.max(48, implicitWidth)
                    horizontalAlignment: Text.AlignRight
                    text: qsTr("简介")
                    font.pixelSize: 10
                    color: "#323E54"
                }
                TextArea {
                    id: memoField
                    objectName: "memoField"
                    anchors.left: memoLabel.right
                    anchors.leftMargin: 16
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    topPadding: 6
                    font.pixelSize: 10
                    wrapMode: TextEdit.Wrap
                    selectByMouse: true
                    background: null
                    placeholderText: qsTr("请输入简介")
                    onTextChanged: dialog.checkMemo()
                }
            }
            Text {
                objectName: "errorLine"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: dialog.errorLine
                // May hold a server's message: never markup.
                textFormat: Text.PlainText
                font.pixelSize: 11
                color: Colors.warningColor
            }
            RadiusButton {
                objectName: "addButton"
                Layout.preferredWidth: 137
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("立即添加")
                onClicked: dialog.submit()
            }
        }
    }
}
