import QtQuick 2.15
import QtQuick.Controls 2.15
import Tobrin.Kit 1.0
import "qrc:/qt/qml/Tobrin/res/components/net_util.js" as Net

// CourseCard: a course's cover; while hovered a pill shows its video and
// view counts.  A click asks for the course's QR code.
Item {
    id: card
    property string title: ""
    property string coverUrl: ""
    property int videoNum: 0
    property int viewNum: 0
    signal clicked()

    width: 198
    height: 134

    RoundImage {
        objectName: "courseCover"
        anchors.fill: parent
        radius: 6
        // The backend's picture, from the web only.
        source: Net.webImage(card.coverUrl)
        cache: true
    }
    MouseArea {
        id: hover
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: card.clicked()
    }
    Rectangle {
        visible: hover.containsMouse
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        width: card.width - 36
        height: 22
        radius: 11
        color: "#FFFFFF"
        Row {
            anchors.centerIn: parent
            spacing: 16
            Row {
                spacing: 4
                ToolTip.visible: videoHover.containsMouse
                ToolTip.text: qsTr("视频数")
                Icon { iconSource: FluentIcons.graph_Video; iconSize: 14; iconColor: Theme.primaryColor }
                Text { text: card.videoNum; font.pixelSize: 11; font.bold: true; color: Theme.primaryColor }
                MouseArea { id: videoHover; width: 40; height: 16; hoverEnabled: true; acceptedButtons: Qt.NoButton }
            }
            Row {
                spacing: 4
                ToolTip.visible: viewHover.containsMouse
                ToolTip.text: qsTr("访问数")
                Icon { iconSource: FluentIcons.graph_People; iconSize: 14; iconColor: Theme.primaryColor }
                Text { text: card.viewNum; font.pixelSize: 11; font.bold: true; color: Theme.primaryColor }
                MouseArea { id: viewHover; width: 40; height: 16; hoverEnabled: true; acceptedButtons: Qt.NoButton }
            }
        }
    }
}
