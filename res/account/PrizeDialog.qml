import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Tobrin 1.0
import Tobrin.Kit 1.0

// PrizeDialog: offered to a user who has run out of coins; "抽奖" accepts
// (the main screen then asks for the daily prize), "取消" closes.  Modal; it
// ignores clicks outside and the Escape key.
DialogWindow {
    id: dialog
    objectName: "prizeDialog"
    signal accepted()

    readonly property real widthDivisor: 1.8
    readonly property int fallbackWidth: 400
    // The sizes of the other dialogs' texts and buttons.
    readonly property int bodySize: 11
    readonly property int buttonSize: 10

    dialogWidth: transientParent ? Math.ceil(transientParent.width / widthDivisor) : fallbackWidth
    color: "transparent"
    closesOnEscape: false

    function accept() {
        close()
        accepted()
    }

    Rectangle {
        objectName: "frame"
        width: dialog.width
        // The layout's own height, which counts the margin under the
        // buttons (its children's bounds end at the buttons).
        height: column.height
        radius: 6
        color: Theme.surfaceColor
        border.color: Theme.dividerColor

        ColumnLayout {
            id: column
            width: parent.width
            spacing: 12
            DialogHead {
                Layout.fillWidth: true
                title: qsTr("加油站")
                onCloseClicked: dialog.close()
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                spacing: 12
                Image {
                    Layout.preferredWidth: 100
                    Layout.preferredHeight: 100
                    source: "qrc:/qt/qml/Tobrin/res/imgs/prize.png"
                    fillMode: Image.PreserveAspectFit
                }
                Text {
                    Layout.fillWidth: true
                    objectName: "bodyText"
                    text: qsTr("你的算力豆数不足了，需要进行加油。请参与抽奖，获取免费的银豆，每日仅限一次哦！")
                    // The dialogs' body size, under their 12-pixel titles.
                    font.pixelSize: dialog.bodySize
                    wrapMode: Text.Wrap
                    color: Theme.textColor
                }
            }
            Row {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 8
                Layout.bottomMargin: 20
                spacing: 16
                Button {
                    objectName: "lotteryButton"
                    width: 100
                    highlighted: true
                    font.pixelSize: dialog.buttonSize
                    text: qsTr("抽奖")
                    onClicked: dialog.accept()
                }
                Button {
                    objectName: "cancelButton"
                    width: 100
                    font.pixelSize: dialog.buttonSize
                    text: qsTr("取消")
                    onClicked: dialog.close()
                }
            }
        }
    }
}
