import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import Tobrin.Kit 1.0

// Style: pane on the window colour.
T.Pane {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    padding: 12
    font: Typography.body
    background: Rectangle {
        color: Theme.windowColor
    }
}
