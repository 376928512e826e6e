import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15
import Tobrin 1.0
import Tobrin.Kit 1.0

// The content of the OCR window: its own app bar (logo, close), then the
// recognised text and its translation side by side, both editable for
// copying; edits stay on screen and never reach the hub.  A busy ring covers
// the window while the hub's OCR run waits for its answer; a run that found
// no text says so.
Item {
    id: screen
    readonly property QtObject hub: typeof BizDelegate !== "undefined" ? BizDelegate : null
    readonly property alias ocrText: ocrText
    readonly property alias transText: transText
    readonly property alias busyRing: ring
    readonly property alias closeButton: closeButton
    readonly property bool busy: screen.hub ? screen.hub.ocr_busy : false

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.dark ? "#70B0D7FE" : "#B0D7FE" }
            GradientStop { position: 1; color: Theme.dark ? "#40EEF4FF" : "#EEF4FF" }
        }
    }

    Item {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 46
        Image {
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            width: 21
            height: 21
            source: "qrc:/qt/qml/Tobrin/logo_win.png"
        }
        IconButton {
            id: closeButton
            objectName: "ocrCloseButton"
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            width: 22
            height: 22
            iconSize: 14
            iconSource: FluentIcons.graph_StatusErrorFull
            hoverIconColor: "#E5484D"
            onClicked: screen.Window.window.close()
            Component.onCompleted: {
                var w = screen.Window.window
                if (w && w.setHitTestVisible)
                    w.setHitTestVisible(closeButton)
            }
        }
    }

    Shadow {
        anchors.fill: panel
        radius: panel.radius
    }
    Rectangle {
        id: panel
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        anchors.bottomMargin: 14
        radius: 6
        color: "#FFFFFF"

        Row {
            anchors.fill: parent
            Item {
                width: parent.width / 2
                height: parent.height
                Label {
                    id: ocrLabel
                    text: qsTr("ocr 文本：")
                    font.bold: true
                    color: Theme.primaryColor
                    topPadding: 12
                    leftPadding: 12
                    bottomPadding: 10
                }
                ScrollView {
                    anchors.top: ocrLabel.bottom
                    anchors.topMargin: 8
                    anchors.left: parent.left
                    anchors.leftMargin: 6
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    clip: true
                    ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
                    CopyableText {
                        id: ocrText
                        objectName: "ocrText"
                        readOnly: false
                        padding: 8
                        font.pixelSize: 12
                        color: "#323E54"
                        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                        text: screen.hub ? screen.hub.ocr_data : ""
                    }
                }
                // An empty recognition, shown as such: the area stays empty
                // (nothing to copy), a hint stands in it.
                Label {
                    id: noText
                    objectName: "noText"
                    anchors.top: ocrLabel.bottom
                    anchors.topMargin: 8
                    anchors.left: parent.left
                    anchors.leftMargin: 6
                    padding: 8
                    font.pixelSize: 12
                    color: "#8A94A6"
                    text: qsTr("未识别到文字")
                    visible: !screen.busy && screen.hub !== null && screen.hub.ocr_data === "" && ocrText.text === ""
                }
            }
            Item {
                width: parent.width / 2
                height: parent.height
                Label {
                    id: transLabel
                    text: qsTr("翻译：")
                    font.bold: true
                    color: Theme.primaryColor
                    topPadding: 12
                    bottomPadding: 10
                }
                ScrollView {
                    anchors.top: transLabel.bottom
                    anchors.topMargin: 8
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.bottom: parent.bottom
                    clip: true
                    ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
                    CopyableText {
                        id: transText
                        objectName: "transText"
                        readOnly: false
                        padding: 8
                        font.pixelSize: 12
                        color: "#323E54"
                        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                        text: screen.hub ? screen.hub.ocr_trans_data : ""
                    }
                }
            }
        }
    }

    ProgressRing {
        id: ring
        objectName: "busyRing"
        anchors.centerIn: parent
        visible: screen.busy
        running: visible
    }
}
