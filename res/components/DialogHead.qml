import QtQuick 2.15
import QtQuick.Layouts 1.15
import Tobrin.Kit 1.0

// DialogHead: a dialog's title row with a close button.  It only reports the
// click; each dialog decides whether closing means hide, reject or quit.
RowLayout {
    id: root
    property string title: ""
    signal closeClicked()

    spacing: 0

    Text {
        objectName: "titleText"
        visible: root.title !== ""
        text: root.title
        textFormat: Text.PlainText
        font.pixelSize: 12
        font.bold: true
        color: Theme.textColor
        elide: Text.ElideRight
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignTop
        Layout.leftMargin: 14
        Layout.topMargin: 14
    }
    Item {
        Layout.fillWidth: true
    }
    IconButton {
        objectName: "closeButton"
        iconSource: FluentIcons.graph_StatusErrorFull
        iconSize: 14
        implicitWidth: 14
        implicitHeight: 14
        Layout.preferredWidth: 14
        Layout.preferredHeight: 14
        Layout.alignment: Qt.AlignTop
        Layout.rightMargin: 14
        Layout.topMargin: 14
        onClicked: root.closeClicked()
    }
}
