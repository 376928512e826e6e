import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import Tobrin.Kit 1.0

// Style: switch; the track fills with the accent when on.
T.Switch {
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
        implicitWidth: 40
        implicitHeight: 20
        x: control.text ? (control.mirrored ? control.width - width - control.rightPadding : control.leftPadding)
                        : control.leftPadding + (control.availableWidth - width) / 2
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: height / 2
        color: !control.enabled ? Theme.disabledColor
             : control.checked ? (control.hovered ? Theme.accentColor.light : Theme.primaryColor)
             : control.hovered ? Theme.hoverColor : Theme.controlColor
        border.width: control.checked ? 0 : 1
        border.color: Theme.secondaryTextColor
        Rectangle {
            width: 12
            height: 12
            radius: 6
            y: (parent.height - height) / 2
            x: control.checked ? parent.width - width - 4 : 4
            color: control.checked ? "#FFFFFF" : Theme.secondaryTextColor
            Behavior on x {
                enabled: !control.pressed
                NumberAnimation { duration: Theme.fastDuration; easing.type: Theme.curve }
            }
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
