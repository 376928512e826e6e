import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Tobrin 1.0
import Tobrin.Kit 1.0

// The main screen's app bar row, left to right: the device owner's logo, the
// title, the notice line, the avatar, the pin, minimise and close buttons.
// The main window's own bar underneath moves the window; the items of
// `hitTestItems` take their clicks instead.
Item {
    id: bar
    objectName: "appBarRow"

    // The main window, which the buttons pin, minimise and hide.
    property var window: null
    property string title
    property string logoSource
    property string logoHomeUrl
    property string avatarSource

    readonly property alias marquee: noticeLine
    readonly property alias avatar: avatarBox
    readonly property var hitTestItems: [logo, noticePane, avatarBox, pinButton, minimizeButton, closeButton]

    signal avatarClicked()
    signal noticeClicked(var notice)

    height: 50

    RowLayout {
        anchors.fill: parent
        spacing: 0
        Item { Layout.preferredWidth: 12 }
        Image {
            id: logo
            objectName: "logo"
            Layout.preferredWidth: 48
            Layout.preferredHeight: 48
            fillMode: Image.PreserveAspectFit
            source: bar.logoSource
            sourceSize: Qt.size(96, 96)
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: BizDelegate.openWebUrl(bar.logoHomeUrl)
            }
        }
        Item { Layout.preferredWidth: 4 }
        Text {
            objectName: "titleText"
            text: bar.title !== "" ? bar.title : qsTr("AI智能语音鼠标")
            // The backend's texts are shown as they are, never as markup.
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: Theme.textColor
            elide: Text.ElideRight
            Layout.maximumWidth: 220
        }
        Item { Layout.fillWidth: true }
        Rectangle {
            id: noticePane
            objectName: "noticePane"
            Layout.preferredWidth: 304
            Layout.preferredHeight: 26
            radius: 3
            color: Qt.rgba(201 / 255, 228 / 255, 1, 0.5)
            border.width: 1
            border.color: Theme.dark ? Qt.rgba(0, 0, 0, 0.4) : Qt.rgba(1, 1, 1, 0.4)
            Icon {
                id: volumeIcon
                anchors.left: parent.left
                anchors.leftMargin: 6
                anchors.verticalCenter: parent.verticalCenter
                iconSource: FluentIcons.graph_Volume
                iconSize: 14
                iconColor: Theme.primaryColor
            }
            CoolMarquee {
                id: noticeLine
                anchors.left: volumeIcon.right
                anchors.leftMargin: 4
                anchors.right: parent.right
                anchors.rightMargin: 4
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                speedFactor: 30
                layoutDirection: Qt.RightToLeft
                delegate: Button {
                    flat: true
                    padding: 0
                    height: 26
                    font.pixelSize: 10
                    opacity: 0.6
                    text: modelData && modelData.title !== undefined ? modelData.title : ""
                    background: Item {}
                    contentItem: Text {
                        text: parent.text
                        textFormat: Text.PlainText
                        font: parent.font
                        color: Theme.primaryColor
                        verticalAlignment: Text.AlignVCenter
                    }
                    onClicked: bar.noticeClicked(modelData)
                }
            }
        }
        Item { Layout.preferredWidth: 25 }
        Item {
            id: avatarBox
            objectName: "avatar"
            Layout.preferredWidth: 30
            Layout.preferredHeight: 30
            RoundImage {
                objectName: "avatarImage"
                anchors.centerIn: parent
                width: 28
                height: 28
                radius: 14
                source: bar.avatarSource
                sourceSize: Qt.size(56, 56)
            }
            Rectangle {
                anchors.fill: parent
                radius: 15
                color: "transparent"
                border.width: avatarArea.containsMouse ? 1 : 0
                border.color: Theme.primaryColor
            }
            MouseArea {
                id: avatarArea
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: bar.avatarClicked()
            }
        }
        Item { Layout.preferredWidth: 20 }
        IconButton {
            id: pinButton
            objectName: "pinButton"
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
            iconSource: FluentIcons.graph_Pin
            iconSize: 12
            readonly property bool pinned: bar.window ? bar.window.stayTop : false
            iconColor: pinned ? Theme.primaryColor : Theme.textColor
            text: pinned ? qsTr("取消置顶") : qsTr("置顶")
            onClicked: bar.window.stayTop = !bar.window.stayTop
        }
        Item { Layout.preferredWidth: 10 }
        IconButton {
            id: minimizeButton
            objectName: "minimizeButton"
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
            iconSource: FluentIcons.graph_ChromeMinimize
            iconSize: 10
            text: qsTr("最小化")
            onClicked: bar.window.showMinimized()
        }
        Item { Layout.preferredWidth: 10 }
        IconButton {
            id: closeButton
            objectName: "screenCloseButton"
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
            iconSource: FluentIcons.graph_ChromeClose
            iconSize: 10
            hoverIconColor: "#FFFFFF"
            text: qsTr("关闭")
            background: Rectangle {
                radius: Theme.radius
                color: closeButton.pressed ? Qt.darker(Colors.red.normal, 1.1)
                     : closeButton.hovered ? Colors.red.normal : "transparent"
            }
            onClicked: {
                if (Qt.platform.os === "osx")
                    bar.window.showMinimized()
                else
                    bar.window.hide()
            }
        }
        Item { Layout.preferredWidth: 12 }
    }
}
