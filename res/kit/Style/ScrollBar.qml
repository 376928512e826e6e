import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import Tobrin.Kit 1.0

// Style: thin scroll bar that widens under the pointer; hidden when all fits.
T.ScrollBar {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 2
    hoverEnabled: true
    visible: policy !== T.ScrollBar.AlwaysOff && size < 1.0
    minimumSize: orientation === Qt.Horizontal ? height / width : width / height

    contentItem: Rectangle {
        implicitWidth: control.hovered || control.pressed ? 6 : 3
        implicitHeight: control.hovered || control.pressed ? 6 : 3
        radius: 3
        color: control.pressed ? Theme.secondaryTextColor : Theme.disabledTextColor
        opacity: control.policy === T.ScrollBar.AlwaysOn || control.active ? 1.0 : 0.6
    }
}
