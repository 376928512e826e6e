import QtQuick 2.15
import QtQuick.Controls 2.15
import Tobrin.Kit 1.0

// InputBox: a rounded white entry row of the account dialogs: a right-aligned
// label, a borderless field and, at the right, whatever the row adds (a
// button, a picture).  A marked box gets the accent border.
Rectangle {
    id: box
    property string label: ""
    property int labelWidth: 52
    property bool marked: false
    property alias field: input
    property alias text: input.text
    property alias placeholder: input.placeholderText
    default property alias extras: tail.data

    implicitWidth: 300
    height: 28
    radius: 14
    color: "#FFFFFF"
    border.width: 1
    border.color: marked ? "#1161EA" : "#FFFFFF"

    Text {
        id: caption
        width: Math.max(box.labelWidth, implicitWidth)
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignRight
        text: box.label
        font.pixelSize: 10
        color: "#323E54"
    }
    TextField {
        id: input
        anchors.left: caption.right
        anchors.leftMargin: 8
        anchors.right: tail.left
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        height: 24
        topPadding: 0
        bottomPadding: 0
        leftPadding: 2
        font.pixelSize: 10
        selectByMouse: true
        background: null
    }
    Row {
        id: tail
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
    }
}
