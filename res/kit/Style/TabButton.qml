import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import Tobrin.Kit 1.0

// Style: tab; the current one is bold in the accent colour and underlined.
T.TabButton {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 6
    leftPadding: 10
    rightPadding: 10
    hoverEnabled: true
    font: Typography.body

    contentItem: Text {
        text: control.text
        font.pixelSize: control.font.pixelSize
        font.family: control.font.family
        font.bold: control.checked
        color: !control.enabled ? Theme.disabledTextColor
             : control.checked ? Theme.primaryColor : Theme.textColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        implicitHeight: 30
        color: control.hovered && !control.checked ? Theme.hoverColor : "transparent"
        radius: Theme.radius
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            width: 16
            height: 3
            radius: 1.5
            color: Theme.primaryColor
            visible: control.checked
        }
    }
}
