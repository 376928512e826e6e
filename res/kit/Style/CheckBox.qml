import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import Tobrin.Kit 1.0

// Style: check box; checked and partly checked fill the box with the accent.
T.CheckBox {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)
    padding: 4
    spacing: 8
    hoverEnabled: true
    font: Typography.body

    indicator: Rectangle {
        implicitWidth: 18
        implicitHeight: 18
        x: control.text ? (control.mirrored ? control.width - width - control.rightPadding : control.leftPadding)
                        : control.leftPadding + (control.availableWidth - width) / 2
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: Theme.radius
        readonly property bool on: control.checkState !== Qt.Unchecked
        color: !control.enabled ? (on ? Theme.disabledColor : "transparent")
             : on ? (control.hovered ? Theme.accentColor.light : Theme.primaryColor)
             : control.hovered ? Theme.hoverColor : Theme.controlColor
        border.width: on ? 0 : 1
        border.color: control.enabled ? Theme.secondaryTextColor : Theme.disabledColor
        Icon {
            anchors.centerIn: parent
            iconSize: 14
            iconColor: "#FFFFFF"
            visible: control.checkState === Qt.Checked
            iconSource: FluentIcons.graph_CheckMark
        }
        Rectangle {
            anchors.centerIn: parent
            width: 8
            height: 2
            color: "#FFFFFF"
            visible: control.checkState === Qt.PartiallyChecked
        }
    }
    contentItem: Text {
        leftPadding: control.indicator && !control.mirrored ? control.indicator.width + control.spacing : 0
        rightPadding: control.indicator && control.mirrored ? control.indicator.width + control.spacing : 0
        text: control.text
        font: control.font
        color: control.enabled ? Theme.textColor : Theme.disabledTextColor
        verticalAlignment: Text.AlignVCenter
    }
}
