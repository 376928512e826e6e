import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Tobrin 1.0
import Tobrin.Kit 1.0
import "qrc:/qt/qml/Tobrin/res/components/net_util.js" as Net

// VideoListDialog: the videos of a garden tool; a click opens one in the
// browser and the dialog stays open.
DialogWindow {
    id: dialog
    objectName: "videoDialog"
    property var model: []

    dialogWidth: 346
    color: "transparent"

    Rectangle {
        width: dialog.width
        height: column.implicitHeight + 10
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
                title: qsTr("视频列表")
                onCloseClicked: dialog.close()
            }
            ListView {
                id: list
                objectName: "videoList"
                Layout.fillWidth: true
                Layout.preferredHeight: 320
                Layout.leftMargin: 4
                Layout.rightMargin: 4
                spacing: 10
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                model: dialog.model
                delegate: AbstractButton {
                    id: entry
                    x: 12
                    width: list.width - 24
                    height: 70
                    hoverEnabled: true
                    onClicked: Net.openWeb(BizDelegate, modelData.visitUrl)
                    background: Rectangle {
                        radius: 6
                        color: "#FFFFFF"
                        Shadow { radius: 6; elevation: 2 }
                    }
                    contentItem: RowLayout {
                        spacing: 8
                        Item { Layout.preferredWidth: 2 }
                        Image {
                            objectName: "videoIcon"
                            Layout.preferredWidth: 94
                            Layout.preferredHeight: 50
                            // The backend's picture, from the web only.
                            source: Net.webImage(modelData.icon)
                            fillMode: Image.PreserveAspectCrop
                            asynchronous: true
                            MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; acceptedButtons: Qt.NoButton }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            Layout.topMargin: 10
                            Layout.bottomMargin: 10
                            Layout.rightMargin: 10
                            Text {
                                objectName: "videoTitle"
                                Layout.fillWidth: true
                                text: modelData.title || ""
                                // The backend's texts: never markup.
                                textFormat: Text.PlainText
                                font.pixelSize: 11
                                font.bold: true
                                color: entry.hovered ? "#0F61EB" : "#323E54"
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                            }
                            Item { Layout.fillHeight: true }
                            Text {
                                text: qsTr("来源：") + (modelData.source || "")
                                textFormat: Text.PlainText
                                font.pixelSize: 9
                                color: "#99323E54"
                            }
                        }
                    }
                }
            }
        }
    }
}
