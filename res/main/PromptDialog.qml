import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Tobrin 1.0
import Tobrin.Kit 1.0

// PromptDialog: a small modal dialog with a title, a text and, at the bottom
// right, an optional action that the caller supplies as a component (given
// `model` when it loads).  The owner sets title, promptText, action and model,
// then calls open().
DialogWindow {
    id: dialog
    objectName: "promptDialog"
    property string title: qsTr("提示")
    property string promptText: "这是一个提示"
    property Component action: null
    property string actionText
    property var model: []
    readonly property Item actionItem: actionLoader.item

    dialogWidth: 310
    color: "transparent"

    onModelChanged: {
        if (actionLoader.item && "model" in actionLoader.item)
            actionLoader.item.model = model
    }

    Rectangle {
        id: frame
        width: dialog.width
        height: column.y + column.height + 14
        radius: 6
        color: Theme.surfaceColor
        border.width: 1
        border.color: Theme.dividerColor

        DialogHead {
            id: head
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            title: dialog.title
            onCloseClicked: dialog.close()
        }

        ColumnLayout {
            id: column
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: head.bottom
            anchors.leftMargin: 14
            anchors.rightMargin: 14
            anchors.topMargin: 10
            spacing: 10

            Text {
                objectName: "promptText"
                Layout.fillWidth: true
                Layout.topMargin: 2
                text: dialog.promptText
                // Task and prize texts come from the backend: never markup.
                textFormat: Text.PlainText
                font.pixelSize: 10
                color: Theme.primaryColor
                wrapMode: Text.Wrap
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 8
                visible: dialog.actionText !== "" || dialog.action !== null
                Text {
                    visible: dialog.actionText !== ""
                    text: dialog.actionText
                    textFormat: Text.PlainText
                    font.pixelSize: 10
                    color: Theme.textColor
                    Layout.alignment: Qt.AlignVCenter
                }
                Loader {
                    id: actionLoader
                    objectName: "actionLoader"
                    sourceComponent: dialog.action
                    Layout.alignment: Qt.AlignVCenter
                    onLoaded: {
                        if ("model" in item)
                            item.model = dialog.model
                    }
                }
            }
        }
    }
}
