import QtQuick 2.15
import QtQuick.Templates 2.15 as T

// FilledButton: the accent-filled button for primary actions.  Shows an
// optional glyph (`iconSource`) before the text; either may be empty.
T.Button {
    id: control
    property string iconSource
    property color normalColor: Theme.primaryColor
    property color hoverColor: Qt.lighter(normalColor, 1.08)
    property color pressedColor: Qt.darker(normalColor, 1.1)
    property color textColor: "#FFFFFF"
    property int radius: Theme.radius

    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight, implicitContentHeight + topPadding + bottomPadding)
    padding: 6
    leftPadding: 12
    rightPadding: 12
    hoverEnabled: true
    font: Typography.body

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 4
            Icon {
                visible: control.iconSource !== ""
                iconSource: control.iconSource
                iconSize: 16
                iconColor: control.enabled ? control.textColor : Theme.disabledTextColor
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                visible: control.text !== ""
                text: control.text
                font: control.font
                color: control.enabled ? control.textColor : Theme.disabledTextColor
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
    background: Rectangle {
        implicitWidth: 64
        implicitHeight: 30
        radius: control.radius
        color: !control.enabled ? Theme.disabledColor
             : control.pressed ? control.pressedColor
             : control.hovered ? control.hoverColor : control.normalColor
    }
}
