import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import Tobrin.Kit 1.0

// Style: list entry (combo box lists and plain lists); hover tints it,
// `highlighted` marks the current entry in the accent colour.
T.ItemDelegate {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 6
    leftPadding: 10
    hoverEnabled: true
    font: Typography.body

    contentItem: Text {
        text: control.text
        font: control.font
        color: !control.enabled ? Theme.disabledTextColor : control.highlighted ? "#FFFFFF" : Theme.textColor
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        implicitHeight: 30
        radius: Theme.radius
        color: control.highlighted ? Theme.primaryColor
             : control.pressed ? Theme.pressColor : control.hovered ? Theme.hoverColor : "transparent"
    }
}
