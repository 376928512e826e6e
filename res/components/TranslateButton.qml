import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Templates 2.15 as T
import Tobrin.Kit 1.0

// TranslateButton: the small accent button with a globe that starts a
// translation (screenshot tool bar, word-selection popup).
T.Button {
    id: control
    text: qsTr("翻译")
    implicitHeight: 21
    implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
    leftPadding: 8
    rightPadding: 8
    font.pixelSize: 11
    hoverEnabled: true

    contentItem: Row {
        spacing: 4
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            width: 12
            height: 12
            iconSize: 12
            iconSource: FluentIcons.graph_Globe
            iconColor: "#FFFFFF"
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            font: control.font
            color: "#FFFFFF"
        }
    }
    background: Rectangle {
        radius: height / 2
        color: Theme.primaryColor
        opacity: !control.enabled ? 0.3 : control.pressed ? 0.8 : control.hovered ? 0.9 : 1.0
    }
}
