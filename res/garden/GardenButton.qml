import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Shapes 1.15
import Tobrin.Kit 1.0
import "qrc:/qt/qml/Tobrin/res/components/net_util.js" as Net

// GardenButton: a card of the garden.  `type` 0 is the "new" card (a dashed
// outline with an add icon), 1 a favourite (with a delete button), 2 a
// recommended tool (with a star button).  The data signals carry the card's
// {appID, appSource}.
Item {
    id: card
    property int type: 1
    property string title: ""
    property string details: ""
    property string imageSource: ""
    property int viewNum: 0
    property int visitNum: 0
    property var appID: ""
    property var appSource: ""
    property int videoNum: 0
    property int playNum: 0

    signal clicked()
    signal delClicked(var data)
    signal favorClicked(var data)
    signal videoListShowClicked(var data)

    readonly property int radius: 6
    readonly property bool hovered: hover.containsMouse || videoButton.hovered || actionButton.hovered
    readonly property var data_: ({ "appID": appID, "appSource": appSource })

    width: 198
    height: 134

    // Only over the card itself: the buttons of its bar have tips of their
    // own, and the tip is one shared window.
    ToolTip.visible: hover.containsMouse && (type === 0 || detailsText.truncated)
    ToolTip.text: type === 0 ? qsTr("新建") : details
    ToolTip.delay: 500

    Rectangle {
        anchors.fill: parent
        visible: card.type !== 0
        radius: card.radius
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.3; color: "#DBEBFF" }
            GradientStop { position: 1.0; color: "#B0D7FE" }
        }
    }
    Shape {
        anchors.fill: parent
        visible: card.type === 0
        ShapePath {
            strokeColor: Theme.primaryColor
            strokeWidth: 1
            fillColor: "transparent"
            strokeStyle: ShapePath.DashLine
            dashPattern: [4, 4]
            capStyle: ShapePath.RoundCap
            startX: card.radius; startY: 0.5
            PathLine { x: card.width - card.radius; y: 0.5 }
            PathArc { x: card.width - 0.5; y: card.radius; radiusX: card.radius; radiusY: card.radius }
            PathLine { x: card.width - 0.5; y: card.height - card.radius }
            PathArc { x: card.width - card.radius; y: card.height - 0.5; radiusX: card.radius; radiusY: card.radius }
            PathLine { x: card.radius; y: card.height - 0.5 }
            PathArc { x: 0.5; y: card.height - card.radius; radiusX: card.radius; radiusY: card.radius }
            PathLine { x: 0.5; y: card.radius }
            PathArc { x: card.radius; y: 0.5; radiusX: card.radius; radiusY: card.radius }
        }
    }
    Icon {
        anchors.centerIn: parent
        visible: card.type === 0
        iconSource: FluentIcons.graph_Add
        iconSize: 50
        iconColor: Theme.primaryColor
    }

    Image {
        objectName: "cardIcon"
        x: 10
        y: 10
        width: 32
        height: 32
        visible: card.type !== 0
        // The backend's picture, from the web only.
        source: Net.webImage(card.imageSource)
        fillMode: Image.PreserveAspectFit
        asynchronous: true
    }
    Text {
        objectName: "counts"
        anchors.right: parent.right
        anchors.rightMargin: 10
        y: 10
        visible: card.type !== 0
        text: card.visitNum + "/" + card.viewNum
        font.pixelSize: 11
        font.bold: true
        color: Theme.primaryColor
    }
    Column {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: 4
        visible: card.type !== 0
        spacing: 4
        Text {
            width: card.width - 24
            horizontalAlignment: Text.AlignHCenter
            text: card.title
            // The backend's texts: never markup.
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 14
            font.bold: true
            color: Theme.textColor
        }
        Text {
            id: detailsText
            objectName: "cardDetails"
            width: card.width - 24
            horizontalAlignment: Text.AlignHCenter
            text: card.details
            textFormat: Text.PlainText
            font: Typography.caption
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: Theme.textColor
            opacity: 0.7
        }
    }

    MouseArea {
        id: hover
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: card.clicked()
    }

    Rectangle {
        anchors.fill: parent
        radius: card.radius
        color: "#FFFFFF"
        opacity: card.hovered ? 0.3 : 0
        Behavior on opacity { NumberAnimation { duration: 50 } }
    }

    Rectangle {
        objectName: "pill"
        visible: card.type !== 0 && card.hovered
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        width: card.width - 36
        height: 22
        radius: 11
        color: "#FFFFFF"

        AbstractButton {
            id: videoButton
            objectName: "videoButton"
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            // Sized by what it shows: the control sizes its content item to
            // itself, so a size bound to the content would collapse to none
            // and leave the clicks to the card below.
            padding: 0
            implicitWidth: implicitContentWidth
            implicitHeight: implicitContentHeight
            hoverEnabled: true
            ToolTip.visible: hovered
            ToolTip.text: qsTr("视频列表（访问数/视频数）")
            onClicked: if (card.videoNum > 0) card.videoListShowClicked(card.data_)
            contentItem: Row {
                spacing: 4
                Rectangle {
                    objectName: "playCircle"
                    width: 16
                    height: 16
                    radius: 8
                    readonly property bool lit: videoButton.hovered && card.videoNum > 0
                    color: lit ? Theme.primaryColor : "transparent"
                    border.color: Theme.primaryColor
                    Icon {
                        anchors.centerIn: parent
                        iconSource: FluentIcons.graph_Play
                        iconSize: 12
                        iconColor: parent.lit ? "#FFFFFF" : Theme.primaryColor
                    }
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.playNum + "/" + card.videoNum
                    font.pixelSize: 11
                    font.bold: true
                    color: Theme.primaryColor
                }
            }
            background: null
        }

        AbstractButton {
            id: actionButton
            objectName: card.type === 1 ? "deleteButton" : "favorButton"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18
            hoverEnabled: true
            readonly property color tint: card.type === 1 ? "red" : Theme.primaryColor
            ToolTip.visible: hovered
            ToolTip.text: card.type === 1 ? qsTr("删除") : qsTr("收藏")
            onClicked: card.type === 1 ? card.delClicked(card.data_) : card.favorClicked(card.data_)
            background: Rectangle {
                radius: 4
                border.color: actionButton.tint
                color: actionButton.hovered ? actionButton.tint : "transparent"
            }
            contentItem: Icon {
                iconSource: card.type === 1 ? FluentIcons.graph_Delete : FluentIcons.graph_FavoriteStar
                iconSize: 12
                iconColor: actionButton.hovered ? "#FFFFFF" : actionButton.tint
            }
        }
    }
}
