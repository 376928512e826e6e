import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import Tobrin.Kit 1.0

// Style: tool tip on the surface colour with a shadow.
T.ToolTip {
    id: control
    x: parent ? (parent.width - implicitWidth) / 2 : 0
    y: -implicitHeight - 4
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    margins: 6
    padding: 6
    leftPadding: 8
    rightPadding: 8
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent | T.Popup.CloseOnReleaseOutsideParent
    font: Typography.caption

    contentItem: Text {
        text: control.text
        // Tips may repeat a server's text: shown as it is.
        textFormat: Text.PlainText
        font: control.font
        wrapMode: Text.Wrap
        color: Theme.textColor
    }
    background: Rectangle {
        color: Theme.surfaceColor
        radius: Theme.radius
        border.width: 1
        border.color: Theme.dividerColor
        Shadow { radius: Theme.radius; elevation: 3 }
    }
}
