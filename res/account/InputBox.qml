import QtQuick 2.15
import QtQuick.Controls 2.15
import Tobrin.Kit 1.0

// InputBox: a rounded white entry row of the account dialogs: a right-aligned
// label, a borderless field and, at the right, whatever the row adds (a
// button, a picture).  A marked box gets the accent border.  The label sits
// in a column of `labelWidth`; a dialog gives all its boxes one width, at
// least the largest `labelNeed` of them in the running language, so that no
// label reaches the rounded end and the fields line up.
Rectangle {
    id: box
    property string label: ""
    property real labelWidth: 52
    // Keeps a label's first letter off the rounded left end, where a marked
    // box's border runs.
    readonly property int labelInset: 10
    readonly property real labelNeed: caption.implicitWidth + labelInset
    // Between the right end and what the row adds there.
    readonly property int tailMargin: 4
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
        objectName: "caption"
        width: Math.max(box.labelWidth, box.labelNeed)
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
        anchors.rightMargin: box.tailMargin
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
    }
}
