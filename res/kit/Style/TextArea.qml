import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import Tobrin.Kit 1.0

// Style: multi-line text area, in the text field's look.
T.TextArea {
    id: control
    implicitWidth: Math.max(contentWidth + leftPadding + rightPadding, implicitBackgroundWidth + leftInset + rightInset,
                            placeholder.implicitWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(contentHeight + topPadding + bottomPadding,
                             implicitBackgroundHeight + topInset + bottomInset,
                             placeholder.implicitHeight + topPadding + bottomPadding)
    padding: 8
    selectByMouse: true
    font: Typography.body
    color: enabled ? Theme.textColor : Theme.disabledTextColor
    selectionColor: Theme.primaryColor
    selectedTextColor: "#FFFFFF"
    placeholderTextColor: Theme.disabledTextColor

    Text {
        id: placeholder
        x: control.leftPadding
        y: control.topPadding
        width: control.width - (control.leftPadding + control.rightPadding)
        text: control.placeholderText
        font: control.font
        color: control.placeholderTextColor
        visible: !control.length && !control.preeditText
        elide: Text.ElideRight
    }
    background: Rectangle {
        implicitWidth: 160
        implicitHeight: 60
        radius: Theme.radius
        color: control.enabled ? Theme.controlColor : Theme.disabledColor
        border.width: 1
        border.color: control.activeFocus ? Theme.primaryColor : Theme.controlBorderColor
    }
}
