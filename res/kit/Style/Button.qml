import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import Tobrin.Kit 1.0

// Style: push button.  Outlined on the control colour; `highlighted` fills it
// with the accent; `flat` drops the outline until hovered.
T.Button {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 6
    leftPadding: 12
    rightPadding: 12
    spacing: 6
    hoverEnabled: true
    font: Typography.body

    contentItem: Text {
        text: control.text
        // Labels may come from a server (task actions): never markup.
        textFormat: Text.PlainText
        font: control.font
        color: !control.enabled ? Theme.disabledTextColor
             : (control.highlighted || control.checked) ? "#FFFFFF" : Theme.textColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        implicitWidth: 72
        implicitHeight: 30
        radius: Theme.radius
        readonly property bool filled: control.highlighted || control.checked
        color: !control.enabled ? (filled ? Theme.disabledColor : Theme.controlColor)
             : filled ? (control.pressed ? Theme.accentColor.dark
                         : control.hovered ? Theme.accentColor.light : Theme.primaryColor)
             : control.pressed ? Qt.darker(Theme.controlColor, 1.08)
             : control.hovered ? Qt.darker(Theme.controlColor, 1.04)
             : control.flat ? "transparent" : Theme.controlColor
        border.width: filled || (control.flat && !control.hovered) ? 0 : 1
        border.color: Theme.controlBorderColor
    }
}
