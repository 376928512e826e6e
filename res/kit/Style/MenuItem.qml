import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import Tobrin.Kit 1.0

// Style: menu entry; a check mark shows for checkable entries.
T.MenuItem {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)
    padding: 6
    leftPadding: 28
    hoverEnabled: true
    font: Typography.body

    indicator: Icon {
        x: 6
        y: control.topPadding + (control.availableHeight - height) / 2
        visible: control.checked
        iconSource: FluentIcons.graph_CheckMark
        iconSize: 14
        iconColor: Theme.primaryColor
    }
    contentItem: Text {
        text: control.text
        font: control.font
        color: control.enabled ? Theme.textColor : Theme.disabledTextColor
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        implicitWidth: 150
        implicitHeight: 30
        radius: Theme.radius
        color: control.down ? Theme.pressColor : control.highlighted ? Theme.hoverColor : "transparent"
    }
}
