import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import Tobrin.Kit 1.0

// Style: in-window dialog (a popup with a title row) on the surface colour.
T.Dialog {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding,
                            implicitHeaderWidth, implicitFooterWidth)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding
                             + (implicitHeaderHeight > 0 ? implicitHeaderHeight + spacing : 0)
                             + (implicitFooterHeight > 0 ? implicitFooterHeight + spacing : 0))
    padding: 12
    font: Typography.body

    header: Text {
        text: control.title
        visible: control.title
        elide: Text.ElideRight
        font: Typography.bodyStrong
        color: Theme.textColor
        padding: 12
        horizontalAlignment: Text.AlignHCenter
    }
    background: Rectangle {
        color: Theme.surfaceColor
        radius: 6
        border.width: 1
        border.color: Theme.dividerColor
        Shadow { radius: 6 }
    }
    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.3) }
    T.Overlay.modeless: Rectangle { color: "transparent" }
}
