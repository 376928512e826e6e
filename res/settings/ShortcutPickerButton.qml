import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtQuick.Templates 2.15 as T
import Tobrin.Kit 1.0
import "shortcut_keys.js" as ShortcutKeys

// ShortcutPickerButton: a button whose click opens a modal dialog that
// records the next key combination.  `current` holds the chosen key names
// (the vocabulary of the "ocrHotkey" setting); "confirm" takes the recorded
// combination and emits `accepted`, the close button keeps the old one.
Button {
    id: control
    property var current: ["Ctrl", "Shift", "A"]
    property string title: qsTr("激活快捷键")
    property string message: qsTr("按下组合键以更改此快捷键")
    property string saveText: qsTr("确认")
    property string resetText: qsTr("重置")
    // The open dialog, null while none is loaded.
    readonly property var dialog: dialogLoader.item

    signal accepted()

    text: control.current.join("+")

    onClicked: {
        dialogLoader.active = true
        dialogLoader.item.open()
    }

    Loader {
        id: dialogLoader
        active: false
        sourceComponent: dialogComponent
    }

    Component {
        id: dialogComponent
        T.Popup {
            id: popup
            objectName: "shortcutDialog"
            property var keysModel: []

            parent: T.Overlay.overlay
            x: parent ? Math.round((parent.width - width) / 2) : 0
            y: parent ? Math.round((parent.height - height) / 2) : 0
            width: 320
            implicitHeight: implicitContentHeight + topPadding + bottomPadding
            modal: true
            // Escape is a key the user may be trying to record: it must
            // neither close the dialog nor change the combination.
            closePolicy: T.Popup.NoAutoClose
            padding: 0

            function setKeys(names) { keysModel = names }

            onAboutToShow: {
                keysModel = control.current.slice()
                keyArea.forceActiveFocus()
            }
            onOpened: keyArea.forceActiveFocus()
            // Unloaded once closed; later, so the popup does not delete itself
            // inside its own signal.
            onClosed: Qt.callLater(function () { dialogLoader.active = false })

            T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.3) }

            background: Rectangle {
                radius: 6
                gradient: Gradient {
                    GradientStop { position: 0; color: "#B0D7FE" }
                    GradientStop { position: 1; color: "#FFFFFF" }
                }
            }

            contentItem: ColumnLayout {
                spacing: 0
                Item {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 40
                    Text {
                        objectName: "titleText"
                        x: 16
                        y: 12
                        text: control.title
                        font.pixelSize: 12
                        font.bold: true
                        color: "#000000"
                    }
                    T.Button {
                        id: closeButton
                        objectName: "closeButton"
                        width: 16
                        height: 16
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        y: 12
                        focusPolicy: Qt.NoFocus
                        background: Rectangle { radius: width / 2; color: "#000000" }
                        contentItem: Text {
                            text: "\u00D7"
                            color: "#FFFFFF"
                            font.pixelSize: 12
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        onClicked: popup.close()
                    }
                }
                Rectangle {
                    Layout.fillWidth: true
                    Layout.leftMargin: 14
                    Layout.rightMargin: 14
                    Layout.preferredHeight: body.implicitHeight + 24
                    radius: 14
                    color: "#FFFFFF"
                    Column {
                        id: body
                        anchors.centerIn: parent
                        width: parent.width - 24
                        spacing: 8
                        Text {
                            objectName: "messageText"
                            width: parent.width
                            text: control.message
                            font.pixelSize: 11
                            color: Theme.primaryColor
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                        }
                        FocusScope {
                            id: keyArea
                            objectName: "keyArea"
                            width: parent.width
                            height: 50
                            focus: true
                            // Every key press is taken, Tab and Escape too, so the
                            // focus stays here and the dialog stays open.
                            Keys.onPressed: {
                                event.accepted = true
                                var names = ShortcutKeys.combination(event.key, event.modifiers)
                                if (names !== null)
                                    popup.keysModel = names
                            }
                            Keys.onShortcutOverride: event.accepted = true
                            Row {
                                anchors.centerIn: parent
                                spacing: 5
                                Repeater {
                                    id: chips
                                    objectName: "chips"
                                    model: popup.keysModel
                                    Rectangle {
                                        readonly property color fill: Theme.dark ? Qt.lighter(Theme.primaryColor, 1.3)
                                                                                 : Theme.primaryColor
                                        readonly property real luminance: 0.299 * fill.r + 0.587 * fill.g + 0.114 * fill.b
                                        width: Math.max(28, chipText.implicitWidth + 12)
                                        height: 28
                                        radius: 4
                                        color: fill
                                        Text {
                                            id: chipText
                                            anchors.centerIn: parent
                                            text: modelData
                                            font.pixelSize: 12
                                            color: parent.luminance > 0.6 ? "#000000" : "#FFFFFF"
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 14
                    Layout.rightMargin: 14
                    Layout.topMargin: 12
                    Layout.bottomMargin: 12
                    T.Button {
                        id: resetButton
                        objectName: "resetButton"
                        implicitWidth: 137
                        implicitHeight: 28
                        focusPolicy: Qt.NoFocus
                        text: control.resetText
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
                            popup.keysModel = control.current.slice()
                            keyArea.forceActiveFocus()
                        }
                    }
                    Item { Layout.fillWidth: true }
                    T.Button {
                        id: saveButton
                        objectName: "saveButton"
                        implicitWidth: 137
                        implicitHeight: 28
                        focusPolicy: Qt.NoFocus
                        text: control.saveText
                        font.pixelSize: 10
                        background: Rectangle {
                            radius: height / 2
                            color: Theme.primaryColor
                        }
                        contentItem: Text {
                            text: saveButton.text
                            font: saveButton.font
                            color: "#FFFFFF"
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        onClicked: {
                            control.current = popup.keysModel.slice()
                            control.accepted()
                            popup.close()
                        }
                    }
                }
            }
        }
    }
}
